/*
 * Checks htmlToText on small HTML inputs and on one long enough to be wrapped. The first test runs
 * a table of named inputs and compares whole strings, so blank lines, list markers and the final
 * line break all count. The second builds its input from numbered words and checks properties of
 * the result, such as line width and word order, instead of one fixed text.
 */
#include "platform/html/HtmlToText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(HtmlToText, ShowsTheLetterAsText)
{
    const struct {
        const char *name;
        const char *html;
        // Exact output: neighbouring blocks are parted by one blank line, and the text ends in a
        // single line break however the HTML ends.
        const char *text;
    } cases[] = {
        {"paragraphs and breaks", "<p>Dear Ann,</p>\n<p>Line one<br>Line   two</p>", "Dear Ann,\n\nLine one\nLine two\n"},
        {"headings", "<h1>News</h1>Text", "News\n\nText\n"},
        {"lists with their markers", "<ul><li>One</li><li>Two</li></ul><ol><li>A</li><li>B</li></ol>",
         "- One\n- Two\n\n1. A\n2. B\n"},
        {"nested lists", "<ol><li>A<ul><li>a1</li></ul></li><li>B</li></ol>", "1. A\n  - a1\n2. B\n"},
        {"table rows and cells", "<table><tr><th>Name</th><th>City</th></tr><tr><td>Ann</td><td>Rome</td></tr></table>",
         "Name | City\nAnn | Rome\n"},
        // Converted documents put paragraphs (and lists) inside every cell.
        {"cells holding paragraphs keep their row on one line",
         "<p>Before</p><table><tr><td><p>Item</p></td><td><p>Price</p><p>incl. tax</p></td></tr>"
         "<tr><td><p>Tea</p></td><td><ul><li>4.50</li></ul></td></tr></table><p>After</p>",
         "Before\n\nItem | Price incl. tax\nTea | 4.50\n\nAfter\n"},
        {"a table inside a cell is part of that cell",
         "<table><tr><td>A</td><td><table><tr><td>x</td><td>y</td></tr><tr><td>z</td></tr></table></td>"
         "<td>C</td></tr><tr><td>D</td></tr></table>",
         "A | x | y z | C\nD\n"},
        {"links", "<p>See <a href=\"https://example.org/a?x=1&amp;y=2\">our shop</a>.</p>",
         "See our shop <https://example.org/a?x=1&y=2>.\n"},
        {"a link that shows its address", "<a href=\"https://example.org\">https://example.org</a>",
         "https://example.org\n"},
        {"mail links", "<a href=\"mailto:ann@example.org\">ann@example.org</a>", "ann@example.org\n"},
        {"pictures by their alt text", "<p><img src=\"cid:img1\" alt=\"Our logo\"> Hi <img src=\"x.png\"></p>",
         "[Our logo] Hi\n"},
        {"head, style and script left out",
         "<html><head><title>T</title><style>p{}</style></head><body><script>x()</script>Body</body></html>",
         "Body\n"},
        {"entities", "<p>Fish &amp; chips &lt;b&gt; &#228;&auml;&#xE4; a&nbsp;b &bogus; &</p>",
         "Fish & chips <b> \u00e4\u00e4\u00e4 a b &bogus; &\n"},
        {"comments", "a<!-- hidden <p> -->b", "ab\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(htmlToText(QString::fromUtf8(c.html)).toStdString(), std::string(c.text)) << c.name;
}

TEST(HtmlToText, WrapsLongLinesAtSpacesKeepingEveryWord)
{
    QString words;
    // Gives word0 to word59, 410 characters with their blanks, so neither the paragraph nor the
    // list item can fit on one line.
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("word%1 ").arg(i);
    // 120 characters without a blank, so there is no place to wrap it.
    const QString url = QStringLiteral("https://example.org/") + QString(100, u'x');
    const QString text = htmlToText(QStringLiteral("<p>") + words + url + QStringLiteral("</p><ul><li>") + words
                                    + QStringLiteral("</li></ul>"));
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 4);
    // A line over 76 characters passes only if it is a single word. Trimming first keeps a list
    // indent from counting as a place to wrap.
    for (const QString &line : lines)
        EXPECT_TRUE(line.size() <= 76 || !line.trimmed().contains(u' ')) << line.toStdString();
    EXPECT_TRUE(lines.contains(url)) << "an address longer than a line stays whole";
    // The list item's continuation lines hang under its text.
    const qsizetype item = lines.indexOf(QRegularExpression(QStringLiteral("- word0 .*")));
    ASSERT_GE(item, 0);
    // Two blanks match the width of the marker "- ".
    EXPECT_TRUE(lines[item + 1].startsWith(QStringLiteral("  word"))) << lines[item + 1].toStdString();
    // Turning each run of white space into one blank undoes the wraps and the hanging indent, so
    // the words can be searched for as one string.
    QString all = text;
    all.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    EXPECT_TRUE(all.contains(words.trimmed())) << "no word lost or reordered";
}
