/*
 * Checks how a field instruction splits into arguments and how a HYPERLINK one yields its target:
 * the address, then # and the place named by \l, with other fields giving an empty string.
 */
#include "platform/wordproc/FieldInstructions.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldInstructions, HyperlinkTargets)
{
    const struct {
        const char *instruction;
        const char *target;
    } cases[] = {
        {R"(HYPERLINK "https://example.com/a b?x=[%COL_1%]")", "https://example.com/a b?x=[%COL_1%]"},
        {R"( hyperlink  https://example.com/ )", "https://example.com/"},
        {R"(HYPERLINK \l "part2")", "#part2"},
        {R"(HYPERLINK "doc.docx" \l "part2" \o "tip text")", "doc.docx#part2"},
        {R"(HYPERLINK \t "_blank" "https://example.com/")", "https://example.com/"},
        {R"(HYPERLINK "https://example.com/unclosed)", "https://example.com/unclosed"},
        {R"(PAGE \* MERGEFORMAT)", ""},
        {R"(HYPERLINKS "x")", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wordproc::hyperlinkTarget(QString::fromUtf8(c.instruction)).toStdString(), c.target) << c.instruction;
    // Quotes hold an argument together and are dropped, so the font name stays one entry despite
    // its space, while switches keep their backslash.
    EXPECT_EQ(wordproc::fieldArguments(QStringLiteral(R"(SYMBOL 97 \f "Wingdings 2" \s 12)")),
              QStringList({"SYMBOL", "97", "\\f", "Wingdings 2", "\\s", "12"}));
}

} // namespace
