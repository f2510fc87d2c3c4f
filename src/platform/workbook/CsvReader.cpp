#include "platform/workbook/CsvReader.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::array<bool, 256> makeDelimiterTable()
{
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = true;
    t[static_cast<unsigned char>('\r')] = true;
    t[static_cast<unsigned char>('\n')] = true;
    return t;
}
constexpr std::array<bool, 256> kDelimiter = makeDelimiterTable();

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

[[noreturn, gnu::noinline, gnu::cold]] void cellTooLong() { throw std::length_error("a cell is longer than 32 MB"); }

// The first comma, CR or LF at or after p, or end. Sixteen bytes at a time
// where the processor allows, since most of a list's bytes are cell text.
inline std::size_t findDelimiter(const char *base, std::size_t p, std::size_t end)
{
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (p + 16 <= end) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)),
                                         _mm_cmpeq_epi8(v, lf));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        p += 16;
    }
#endif
    while (p < end && !kDelimiter[static_cast<unsigned char>(base[p])])
        ++p;
    return p;
}

// The text of a quoted cell without its quotes and doubled quotes, followed
// by what stood after the closing quote up to the delimiter, less blanks at
// its end; written over the cell from `open` on when Write, else only
// measured. Returns where the cell's text ends.
template <bool Write>
std::size_t rewriteQuoted(char *base, std::size_t open, std::size_t close, std::size_t afterQuote,
                          std::size_t delimiter)
{
    std::size_t w = open;
    for (std::size_t r = open + 1; r < close; ++r) {
        if constexpr (Write)
            base[w] = base[r];
        ++w;
        if (base[r] == '"' && r + 1 < close && base[r + 1] == '"')
            ++r;
    }
    std::size_t tailEnd = delimiter;
    while (tailEnd > afterQuote && isBlank(base[tailEnd - 1]))
        --tailEnd;
    if constexpr (Write)
        std::memmove(base + w, base + afterQuote, tailEnd - afterQuote);
    return w + (tailEnd - afterQuote);
}

} // namespace

[[noreturn, gnu::noinline, gnu::cold]] void rowTooBig(std::size_t cells)
{
    if (cells >= CellTable::MaxCellsPerRow)
        throw std::length_error("a row has more than 65536 cells");
    throw std::length_error("a row is longer than 4 GB");
}

[[gnu::always_inline]] inline void CsvParser::addCell(std::size_t begin, std::size_t end)
{
    if (end - begin > CellTable::MaxCellBytes) [[unlikely]]
        cellTooLong();
    if (m_row.size() >= CellTable::MaxCellsPerRow || end - m_rowStart > UINT32_MAX) [[unlikely]]
        rowTooBig(m_row.size());
    m_row.push_back({static_cast<std::uint32_t>(begin - m_rowStart), static_cast<std::uint32_t>(end - m_rowStart)});
}

void CsvParser::endRow()
{
    ++m_rowsSeen;
    while (!m_row.empty() && m_row.back().begin == m_row.back().end)
        m_row.pop_back();
    if (m_row.empty()) {
        ++m_pendingEmptyRows;
    } else {
        for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
            m_out.appendRow(m_rowStart, nullptr, 0);
        m_out.appendRow(m_rowStart, m_row.data(), m_row.size());
        m_row.clear();
    }
    m_atRowStart = true;
}

inline void CsvParser::afterCell(std::size_t d)
{
    if (d >= m_end) {
        m_pos = m_end;
        endRow();
        return;
    }
    const char c = m_buf[d];
    m_pos = d + 1;
    if (c != ',') {
        endRow();
        m_skipLf = c == '\r';
    }
}

bool CsvParser::parseQuoted(std::size_t p, bool eof)
{
    char *const base = m_buf.data();
    const std::size_t size = m_end;
    // Find the closing quote: the first one that is not doubled.
    std::size_t j = p + 1;
    std::size_t close = size; // size: unterminated, runs to the end
    bool doubled = false;
    for (;;) {
        const void *hit = j < size ? std::memchr(base + j, '"', size - j) : nullptr;
        if (!hit) {
            if (!eof) {
                if (size - p > CellTable::MaxCellBytes + 2)
                    cellTooLong();
                return false;
            }
            break;
        }
        const std::size_t q = static_cast<std::size_t>(static_cast<const char *>(hit) - base);
        if (q + 1 == size && !eof)
            return false;
        if (q + 1 < size && base[q + 1] == '"') {
            doubled = true;
            j = q + 2;
            continue;
        }
        close = q;
        break;
    }
    // Text after the closing quote up to the delimiter is kept, as spreadsheet
    // programs do; blanks at its end are not.
    std::size_t k = close < size ? close + 1 : size;
    while (k < size && !kDelimiter[static_cast<unsigned char>(base[k])])
        ++k;
    if (k == size && !eof)
        return false;

    const std::size_t afterQuote = close < size ? close + 1 : size;
    bool tail = false;
    for (std::size_t i = afterQuote; i < k; ++i)
        tail = tail || !isBlank(base[i]);
    if (!doubled && !tail) {
        addCell(p + 1, close);
        afterCell(k);
        return true;
    }
    // Rewritten in place: the result is never longer than the input.
    std::size_t w;
    if (m_deferRewrites) {
        w = rewriteQuoted<false>(base, p, close, afterQuote, k);
        m_rewrites.push_back({p, close, afterQuote, k});
    } else {
        w = rewriteQuoted<true>(base, p, close, afterQuote, k);
    }
    addCell(p, w);
    afterCell(k);
    return true;
}

CsvParser::CsvParser(CellTable &out, LargeVector<char> &buffer, std::size_t start)
    : m_out(out), m_buf(buffer), m_pos(start), m_bomChecked(true), m_deferRewrites(true)
{
}

void CsvParser::parseTo(bool eof, std::size_t end)
{
    m_end = end;
    if (!m_bomChecked) {
        const std::string_view head(m_buf.data(), std::min<std::size_t>(end, 3));
        if (end < 3 && !eof && head == std::string_view("\xEF\xBB\xBF", end))
            return;
        m_bomChecked = true;
        if (head == "\xEF\xBB\xBF")
            m_pos = 3;
    }
    const char *const base = m_buf.data();
    const std::size_t size = end;
    std::size_t pos = m_pos;
    for (;;) {
        if (m_atRowStart) {
            if (pos == size) {
                m_pos = pos;
                if (eof)
                    m_pendingEmptyRows = 0; // held-back empty rows were the last ones
                return;
            }
            if (m_skipLf) {
                m_skipLf = false;
                if (base[pos] == '\n') {
                    ++pos;
                    continue;
                }
            }
            m_atRowStart = false;
            m_rowStart = pos;
        }
        std::size_t p = pos;
        while (p < size && isBlank(base[p]))
            ++p;
        if (p == size) {
            m_pos = pos;
            if (!eof)
                return;
            pos = m_pos = size;
            endRow();
            continue;
        }
        if (base[p] == '"') {
            m_pos = pos;
            if (!parseQuoted(p, eof))
                return;
            pos = m_pos;
            continue;
        }
        // The common case, an unquoted cell, stays in this loop.
        const std::size_t q = findDelimiter(base, p, size);
        if (q == size && !eof) {
            if (q - p > CellTable::MaxCellBytes)
                cellTooLong();
            m_pos = pos;
            return;
        }
        std::size_t e = q;
        while (e > p && isBlank(base[e - 1]))
            --e;
        addCell(p, e);
        if (q == size) {
            pos = size;
            endRow();
            continue;
        }
        const char d = base[q];
        pos = q + 1;
        if (d != ',') {
            endRow();
            m_skipLf = d == '\r';
        }
    }
}

void CsvParser::feed(const char *data, std::size_t size)
{
    appendPlain(m_buf, data, size);
    parse(false);
}

void CsvParser::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    parse(true);
}

void CsvParser::finishInTwo(std::size_t from, std::size_t piece)
{
    finishInTwo(from, [](char *, std::size_t count, std::size_t) { return count; }, piece);
}

bool CsvParser::finishInTwo(std::size_t from, const ReadAt &read, std::size_t piece)
{
    if (m_finished)
        return true;
    const std::size_t size = m_buf.size();
    char *const base = m_buf.data();
    from = std::clamp(from, m_pos, size);

    // Reads the piece at `at` (before `limit`) and moves on; false when the
    // file ends first.
    const auto readPiece = [&](std::size_t &at, std::size_t limit) {
        const std::size_t want = std::min(piece, limit - at);
        const std::size_t got = read(base + at, want, at);
        at += got;
        return got == want;
    };

    // The second thread reads from `from` on and parses from the first row
    // break after it. It stops early when the first thread fails, when its
    // own parse fails, or when no row break comes within a cell's length.
    std::atomic<bool> stop{false};
    std::unique_ptr<CsvParser> tail;
    CellTable tailTable;
    std::size_t tailStart = size;
    std::size_t tailRead = from;
    bool tailShort = false;
    std::exception_ptr tailError, tailReadError;
    auto second = [&] {
        try {
            std::size_t searched = from;
            while (tailRead < size && !stop.load(std::memory_order_relaxed)) {
                if (!readPiece(tailRead, size)) {
                    tailShort = true;
                    return;
                }
                if (!tail) {
                    const void *lf = std::memchr(base + searched, '\n', tailRead - searched);
                    searched = tailRead;
                    if (!lf) {
                        if (tailRead - from > CellTable::MaxCellBytes)
                            return;
                        continue;
                    }
                    tailStart = static_cast<std::size_t>(static_cast<const char *>(lf) - base) + 1;
                    if (tailStart >= size)
                        return;
                    tail.reset(new CsvParser(tailTable, m_buf, tailStart));
                }
                tail->parseTo(tailRead == size, tailRead);
            }
        } catch (const std::length_error &) {
            tailError = std::current_exception();
        } catch (...) {
            tailReadError = std::current_exception();
        }
    };

    // Each piece is parsed as soon as it is read, so a cell over the limit is
    // refused after a few pieces, not after the whole file.
    std::thread worker;
    if (from < size)
        worker = std::thread(second);
    std::size_t headRead = m_pos;
    bool headShort = false;
    try {
        while (headRead < from) {
            if (!readPiece(headRead, from)) {
                headShort = true;
                break;
            }
            parseTo(false, headRead);
        }
    } catch (...) {
        stop = true;
        if (worker.joinable())
            worker.join();
        throw;
    }
    if (worker.joinable())
        worker.join();
    if (headShort || tailShort)
        return false;
    if (tailReadError)
        std::rethrow_exception(tailReadError);

    if (tail) {
        parseTo(false, tailStart);
        if (m_atRowStart && m_pos == tailStart && !m_skipLf) {
            m_finished = true;
            m_rowsSeen += tail->m_rowsSeen;
            if (tailError)
                std::rethrow_exception(tailError);
            for (const Rewrite &r : tail->m_rewrites)
                rewriteQuoted<true>(base, r.open, r.close, r.afterQuote, r.delimiter);
            if (tailTable.rowCount() > 0) {
                for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
                    m_out.appendRow(m_rowStart, nullptr, 0);
                m_out.appendRows(tailTable);
            }
            m_pendingEmptyRows = 0; // the tail's empty rows at the end were dropped by it
            m_pos = size;
            return true;
        }
    }
    // The break was inside a quoted cell, or there was none: this thread goes
    // on alone over what the other one read and the rest of the file.
    std::size_t have = std::max(headRead, tailRead);
    parseTo(false, have);
    while (have < size) {
        if (!readPiece(have, size))
            return false;
        parseTo(false, have);
    }
    finish();
    return true;
}

CellTable parseCsv(const char *data, std::size_t size)
{
    CellTable table;
    CsvParser parser(table);
    parser.feed(data, size);
    parser.finish();
    return table;
}

namespace {

// Files this large are read and parsed on two threads.
constexpr qint64 kTwoThreadsFrom = qint64(4) << 20;
constexpr qint64 kMaxFile = qint64(4) << 30;
// Files are read and parsed in pieces of this size.
constexpr std::size_t kPiece = 8u << 20;

[[noreturn]] void throwRowError(const QString &shown, const CsvParser &parser, const std::length_error &e)
{
    throw TarvoloError(QStringLiteral("The list file \"%1\" cannot be read: row %2: %3.")
                           .arg(shown)
                           .arg(parser.rowsSeen() + 1)
                           .arg(QString::fromUtf8(e.what())));
}

// Reads count bytes at offset, fewer only where the file ends; -1 and errno
// on failure.
qint64 readAt(int fd, char *to, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, to + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<qint64>(done);
}

// The file read in two halves at once, each parsed on its own thread as it
// is read. Nothing when the file turned out longer or shorter than it said
// (it is being written): the caller reads it the plain way.
std::optional<CellTable> readCsvInTwo(int fd, std::size_t size, const QString &shown)
{
    CellTable table;
    CsvParser parser(table);
    parser.buffer().resize(size);
    const auto read = [&](char *to, std::size_t count, std::size_t offset) {
        const qint64 n = readAt(fd, to, count, offset);
        if (n < 0)
            throw TarvoloError(
                QStringLiteral("Cannot read file \"%1\". %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
        return static_cast<std::size_t>(n);
    };
    try {
        if (!parser.finishInTwo(size / 2, read, kPiece))
            return std::nullopt;
    } catch (const std::length_error &e) {
        throwRowError(shown, parser, e);
    }
    char probe = 0;
    if (readAt(fd, &probe, 1, size) != 0)
        return std::nullopt;
    return table;
}

} // namespace

CellTable readCsvFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        throw TarvoloError(QStringLiteral("Cannot open file \"%1\". It is a folder, not a list file.").arg(shown));
    // A pipe or device would block or never end.
    if (info.exists() && !info.isFile())
        throw TarvoloError(QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TarvoloError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown, file.errorString()));

    const qint64 size = file.size();
    if (size >= kTwoThreadsFrom && size <= kMaxFile && std::thread::hardware_concurrency() >= 2) {
        if (std::optional<CellTable> table = readCsvInTwo(file.handle(), static_cast<std::size_t>(size), shown))
            return std::move(*table);
    }

    CellTable table;
    CsvParser parser(table);
    LargeVector<char> &buf = parser.buffer();
    // The file is parsed in place, so the buffer holds it whole; reserving up
    // front avoids the copies of a growing buffer (untouched pages cost no
    // memory). Reading in pieces lets damaged input fail early.
    if (size > 0)
        buf.reserve(static_cast<std::size_t>(std::min<qint64>(size, kMaxFile)) + 1);
    try {
        for (;;) {
            const std::size_t old = buf.size();
            // Stay inside the reserved room while the file is as long as it said.
            const std::size_t room = buf.capacity() > old ? buf.capacity() - old : kPiece;
            const std::size_t want = std::min(kPiece, room);
            buf.resize(old + want);
            const qint64 n = file.read(buf.data() + old, static_cast<qint64>(want));
            buf.resize(old + static_cast<std::size_t>(std::max<qint64>(n, 0)));
            if (n < 0)
                throw TarvoloError(QStringLiteral("Cannot read file \"%1\". %2").arg(shown, file.errorString()));
            if (n == 0)
                break;
            parser.parseAvailable();
        }
        parser.finish();
    } catch (const std::length_error &e) {
        throwRowError(shown, parser, e);
    }
    return table;
}
