/*
 * Checks the parser that turns bytes from an SMTP server into replies. Bytes go in through feed in
 * pieces of any size; next hands out one finished reply per call, or nothing while a reply is
 * incomplete. A table runs each reply whole and byte by byte, and the other tests cover several
 * replies in one piece and input that must end in SmtpError.
 */
#include "platform/smtp/SmtpError.h"
#include "platform/smtp/SmtpReply.h"

#include <gtest/gtest.h>

namespace {

// lines keeps the raw text behind each code, while text is the form for display: the code once,
// the lines joined by blanks, and each control character replaced by a blank.
struct ReplyCase {
    const char *name;
    QByteArray input;
    int code;
    QList<QByteArray> lines;
    QString text;
};

class ReplyParse : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(ReplyParse, WholeAndByteByByte)
{
    const ReplyCase &c = GetParam();
    for (bool byteByByte : {false, true}) {
        SmtpReplyParser parser;
        std::optional<SmtpReply> reply;
        if (byteByByte) {
            // The loop ends at the first reply, so one that is reported too early is caught by the
            // index check inside.
            for (qsizetype i = 0; i < c.input.size() && !reply; ++i) {
                parser.feed(c.input.mid(i, 1));
                reply = parser.next();
                if (!reply)
                    continue;
                EXPECT_EQ(i, c.input.size() - 1) << "reply complete before its last byte";
            }
        } else {
            parser.feed(c.input);
            reply = parser.next();
        }
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->code, c.code);
        EXPECT_EQ(reply->lines, c.lines);
        EXPECT_EQ(reply->text(), c.text);
        EXPECT_FALSE(parser.hasBufferedData());
        EXPECT_FALSE(parser.next());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyParse,
    ::testing::Values(
        ReplyCase{"single", "250 2.0.0 Ok\r\n", 250, {"2.0.0 Ok"}, "250 2.0.0 Ok"},
        ReplyCase{"code only", "354\r\n", 354, {""}, "354"},
        ReplyCase{"bare LF", "220 ready\n", 220, {"ready"}, "220 ready"},
        ReplyCase{"multi-line",
                  "550-5.1.1 <x@y>: user unknown\r\n550-5.1.1 try again\r\n550 5.1.1 later\r\n",
                  550,
                  {"5.1.1 <x@y>: user unknown", "5.1.1 try again", "5.1.1 later"},
                  "550 5.1.1 <x@y>: user unknown 5.1.1 try again 5.1.1 later"},
        ReplyCase{
            "control characters in text", "554 bad\x01\x7fthing\r\n", 554, {"bad\x01\x7fthing"}, "554 bad  thing"}),
    [](const auto &info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "bare LF"
        // becomes "bare_LF".
        std::string n = info.param.name;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(ReplyParse, SeveralRepliesInOnePieceComeOneByOne)
{
    SmtpReplyParser parser;
    parser.feed("250 2.1.0 Ok\r\n550 5.1.1 <bad@x>: no\r\n354 go");
    auto a = parser.next();
    auto b = parser.next();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->code, 250);
    EXPECT_EQ(b->code, 550);
    EXPECT_EQ(b->text(), "550 5.1.1 <bad@x>: no");
    EXPECT_FALSE(parser.next());
    EXPECT_TRUE(parser.hasBufferedData()); // the partial "354 go"
    parser.feed("\r\n");
    auto c = parser.next();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->code, 354);
    EXPECT_FALSE(parser.hasBufferedData());
}

TEST(ReplyParse, MalformedInputIsRefused)
{
    // The text alone fills the limit, so the code in front of it pushes the line over.
    const QByteArray longLine = "250 " + QByteArray(SmtpReplyParser::kMaxLineLength, 'a') + "\r\n";
    QByteArray manyLines;
    // One line too many, and each has the hyphen that announces another, so the reply never
    // finishes.
    for (int i = 0; i < SmtpReplyParser::kMaxLines + 1; ++i)
        manyLines += "250-x\r\n";
    const QList<QByteArray> bad = {
        "hello\r\n",           // no code
        "25 short\r\n",        // two digits
        "250x text\r\n",       // bad separator
        "150 preliminary\r\n", // no such reply class in SMTP
        "650 ok\r\n",
        "250-first\r\n251 second\r\n", // codes differ inside one reply
        longLine,
        manyLines,
    };
    for (const QByteArray &input : bad) {
        SmtpReplyParser parser;
        parser.feed(input);
        // The loop ends quietly when next returns nothing, so input that is merely taken as
        // incomplete fails the test too.
        EXPECT_THROW(
            {
                while (parser.next()) {
                }
            },
            SmtpError)
            << input.left(40).constData();
    }
}

TEST(ReplyParse, EndlessLineWithoutNewlineIsRefusedBeforeItEnds)
{
    SmtpReplyParser parser;
    // No line end ever comes, so the parser has to throw by length alone; waiting for more would
    // let its buffer grow without bound.
    parser.feed(QByteArray(SmtpReplyParser::kMaxLineLength + 10, '2'));
    EXPECT_THROW(parser.next(), SmtpError);
}

} // namespace
