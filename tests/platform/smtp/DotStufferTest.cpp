/*
 * Checks an encoder that prepares a message body for SMTP DATA: line breaks become CRLF, a dot
 * that opens a line is doubled, and a line with a single dot ends the stream. One table of inputs
 * and outputs drives both tests, first through the one-shot call, then through append and finish
 * on a single object.
 */
#include "platform/smtp/DotStuffer.h"

#include <gtest/gtest.h>

namespace {

struct StuffCase {
    QByteArray in;
    QByteArray out;
};

const StuffCase kCases[] = {
    {"", ".\r\n"},
    {".", "..\r\n.\r\n"}, // a dot on the very first line
    {".first\r\nsecond\r\n", "..first\r\nsecond\r\n.\r\n"},
    {"a\r\n.\r\nb\r\n", "a\r\n..\r\nb\r\n.\r\n"}, // a line that is only a dot would end the message
    {"a\r\n..b", "a\r\n...b\r\n.\r\n"},
    {"a.b\r\n x.\r\n", "a.b\r\n x.\r\n.\r\n"}, // dots inside lines stay
    {"a\n.b\n", "a\r\n..b\r\n.\r\n"},          // bare LF
    {"a\r.b", "a\r\n..b\r\n.\r\n"},            // bare CR
    {"a\r", "a\r\n.\r\n"},
    {"no newline", "no newline\r\n.\r\n"},
    {"\r\n\r\n", "\r\n\r\n.\r\n"},
    {"x\r\n\r\n.", "x\r\n\r\n..\r\n.\r\n"},
};

TEST(DotStuffer, WholeMessage)
{
    for (const StuffCase &c : kCases)
        EXPECT_EQ(DotStuffer::encode(c.in), c.out) << c.in.constData();
}

TEST(DotStuffer, AnySplitGivesTheSameStream)
{
    for (const StuffCase &c : kCases) {
        // Cuts may coincide or sit at either end, so empty pieces occur too. With "a\n.b\n" and
        // cut1 = 2 the dot opens the second piece, so the encoder must remember across calls that
        // a line has just ended.
        for (qsizetype cut1 = 0; cut1 <= c.in.size(); ++cut1) {
            for (qsizetype cut2 = cut1; cut2 <= c.in.size(); ++cut2) {
                DotStuffer s;
                QByteArray out;
                s.append(c.in.left(cut1), out);
                s.append(c.in.mid(cut1, cut2 - cut1), out);
                s.append(c.in.mid(cut2), out);
                s.finish(out);
                ASSERT_EQ(out, c.out) << c.in.constData() << " cut at " << cut1 << "," << cut2;
            }
        }
    }
}

} // namespace
