/*
 * Checks that ReadAhead passes on a source's bytes unchanged and in order, reports the source's
 * error only after the bytes before it, and can be abandoned midway. PatternSource computes each
 * byte from its position, so results are checked without a stored copy. Every test declares the
 * source before the ReadAhead, so the source outlives the thread that reads it.
 */
#include "platform/workbook/ReadAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// Hands out a known byte pattern in pieces of varying size, and throws once
// `failAt` bytes are out (when set).
class PatternSource : public ByteSource
{
public:
    PatternSource(std::size_t total, std::size_t failAt = SIZE_MAX) : m_total(total), m_failAt(failAt) {}

    std::size_t read(char *buf, std::size_t n) override
    {
        // Without this check the minimum below would be 0 at m_failAt, which a reader takes for
        // the end of the data.
        if (m_pos >= m_failAt)
            throw std::runtime_error("the source broke");
        const std::size_t piece = 1 + (m_calls++ * 7919) % 70000;
        const std::size_t take = std::min({n, piece, m_total - m_pos, m_failAt - m_pos});
        for (std::size_t i = 0; i < take; ++i)
            buf[i] = byteAt(m_pos + i);
        m_pos += take;
        return take;
    }

    // The i / 977 term breaks the period of 256: bytes 0 and 65536 are 0 and 67, so swapped blocks
    // show up.
    static char byteAt(std::size_t i) { return static_cast<char>((i * 131 + i / 977) & 0xFF); }

private:
    std::size_t m_total;
    std::size_t m_failAt;
    std::size_t m_pos = 0;
    std::size_t m_calls = 0;
};

std::string drain(ByteSource &source, std::size_t readSize)
{
    std::string out, buf(readSize, '\0');
    while (const std::size_t n = source.read(buf.data(), buf.size()))
        out.append(buf, 0, n);
    return out;
}

} // namespace

TEST(ReadAhead, HandsOutEveryByteInOrder)
{
    for (const std::size_t readSize : {std::size_t(1000), std::size_t(65536), std::size_t(3) << 20}) {
        const std::size_t total = 5'000'123;
        PatternSource source(total);
        ReadAhead ahead(source, 1u << 16, 3);
        const std::string out = drain(ahead, readSize);
        ASSERT_EQ(out.size(), total) << readSize;
        for (std::size_t i = 0; i < total; ++i)
            ASSERT_EQ(out[i], PatternSource::byteAt(i)) << "byte " << i << " with reads of " << readSize;
        // The end must stay the end: a further read gives 0 again.
        std::string more(10, '\0');
        EXPECT_EQ(ahead.read(more.data(), more.size()), 0u);
    }
}

TEST(ReadAhead, AnErrorComesAfterTheBytesBeforeIt)
{
    PatternSource source(1'000'000, 300'001);
    ReadAhead ahead(source, 1u << 16, 2);
    // Kept outside the try block so that the bytes received survive the exception; drain would
    // lose them.
    std::string out, buf(4096, '\0');
    try {
        while (const std::size_t n = ahead.read(buf.data(), buf.size()))
            out.append(buf, 0, n);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "the source broke");
    }
    EXPECT_EQ(out.size(), 300'001u);
}

TEST(ReadAhead, StoppingEarlyEndsTheThread)
{
    // Destroyed while the thread waits for room: must not hang.
    PatternSource source(50'000'000);
    {
        ReadAhead ahead(source, 1u << 16, 2);
        std::string buf(100, '\0');
        EXPECT_EQ(ahead.read(buf.data(), buf.size()), 100u);
    }
    SUCCEED();
}
