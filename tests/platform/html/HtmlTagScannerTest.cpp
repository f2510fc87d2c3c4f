/*
 * Checks the HTML tag scanner on strings and on files. A table of snippets pins down which tags
 * and attributes are reported, with each result flattened to one line of text for comparison.
 * Separate tests cover attribute lookup, the limits on tags and attributes, and file scanning,
 * where failures must surface as an error that names the path.
 */
#include "platform/html/HtmlTagScanner.h"

#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// "name[attr=value,...]" per tag, "/" appended for an empty-element tag.
QString describe(const QList<HtmlTag> &tags)
{
    // Values are printed without quotes, so a bare attribute such as `hidden` comes out as
    // `hidden=`, the same as one with an empty value. A tag without attributes still gets its
    // brackets: `<br/>` becomes `br[]/`.
    QStringList parts;
    for (const HtmlTag &t : tags) {
        QStringList attrs;
        for (const auto &a : t.attributes)
            attrs << a.first + u'=' + a.second;
        parts << t.name + u'[' + attrs.join(u',') + u']' + (t.selfClosing ? QStringLiteral("/") : QString());
    }
    return parts.join(u' ');
}

struct Case {
    const char *html;
    const char *expected;
};

class ScanCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(ScanCases, ReportsTagsAsABrowserTokenizerWould)
{
    const Case &c = GetParam();
    EXPECT_EQ(describe(scanHtmlTags(QString::fromUtf8(c.html))), QString::fromUtf8(c.expected)) << c.html;
}

// Tag and attribute names keep their case, yet `src`, `SRC` and `src` on one tag count as
// duplicates and the first wins. In `<img src=a.png/>` the slash belongs to the unquoted value,
// giving `a.png/` and no empty-element mark. Entities stay undecoded. Markup inside script, style
// and title is skipped until the matching end tag, which `</styles>` is not for style. A tag cut
// off by the end of input is not reported.
INSTANTIATE_TEST_SUITE_P(
    Html, ScanCases,
    ::testing::Values(
        Case{"<p>a<img src=\"x.png\" alt='A > B'>b</p>", "p[] img[src=x.png,alt=A > B]"},
        Case{"<IMG SRC=pic.gif><img/>", "IMG[SRC=pic.gif] img[]/"},
        Case{"<br/><img src=a.png/>", "br[]/ img[src=a.png/]"},
        Case{"<img src = \"a b.png\" hidden width=3>", "img[src=a b.png,hidden=,width=3]"},
        Case{"<img src=\"first\" SRC=\"second\" src=\"third\">", "img[src=first]"},
        Case{"<img src=\"&amp;x\">", "img[src=&amp;x]"},
        Case{"a<!-- <img src=c1> -->b<img src=ok>", "img[src=ok]"},
        Case{"<!--><img src=after-empty-comment>", "img[src=after-empty-comment]"},
        Case{"<!-- unterminated <img src=x>", ""},
        Case{"<![CDATA[ <img src=cdata> ]]><i>", "i[]"},
        Case{"<!DOCTYPE html><?xml version=\"1.0\"?><b>", "b[]"},
        Case{"<script>var s = \"<img src=js>\";</script ><img src=real>", "script[] img[src=real]"},
        Case{"<STYLE>p{}</style><p><style>/* </styles> */ <img src=no></style>", "STYLE[] p[] style[]"},
        Case{"<script src=x.js/>", "script[src=x.js/]"},
        Case{"<title>a <img src=t> b</title><a href='u'>", "title[] a[href=u]"},
        Case{"</p class='>'><img src=after-end-tag>", "img[src=after-end-tag]"},
        Case{"a < b and 1<2 <3 <>", ""},
        Case{"</ junk <img src=bogus> ><em>", "em[]"},
        Case{"<img src=\"unterminated>", ""},
        Case{"<div\n\tclass=x\nid=y>", "div[class=x,id=y]"},
        Case{"<img =weird src=ok>", "img[=weird=,src=ok]"},
        Case{"<img src=é.png alt=\"日本\">", "img[src=é.png,alt=日本]"},
        Case{"<plaintext><img src=no>", "plaintext[]"},
        Case{"", ""},
        Case{"<", ""},
        Case{"<img", ""}));

TEST(HtmlTagScanner, AttributeLookupIsExactAndMissingIsEmpty)
{
    const QList<HtmlTag> tags = scanHtmlTags(u"<img Src=\"a.png\" alt=\"\">");
    // Stops the test here on a wrong count, since indexing below would otherwise run past the
    // list.
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].attribute(QStringLiteral("Src")), QStringLiteral("a.png"));
    EXPECT_EQ(tags[0].attribute(QStringLiteral("src")), QString());
    EXPECT_FALSE(tags[0].hasAttribute(QStringLiteral("src")));
    EXPECT_TRUE(tags[0].hasAttribute(QStringLiteral("alt")));
    // An empty value and a missing attribute both read as empty, so only hasAttribute tells them
    // apart.
    EXPECT_TRUE(tags[0].attribute(QStringLiteral("alt")).isEmpty());
}

TEST(HtmlTagScanner, BoundsTagAndAttributeCounts)
{
    QString manyAttrs = QStringLiteral("<p");
    for (int i = 0; i < kMaxHtmlAttributes + 50; ++i)
        manyAttrs += QStringLiteral(" a%1=1").arg(i);
    manyAttrs += u'>';
    const QList<HtmlTag> one = scanHtmlTags(manyAttrs);
    ASSERT_EQ(one.size(), 1);
    // Surplus attributes are dropped while the tag itself is still reported.
    EXPECT_EQ(one[0].attributes.size(), kMaxHtmlAttributes);

    const QString manyTags = QStringLiteral("<b>").repeated(kMaxHtmlTags + 10);
    bool complete = true;
    EXPECT_EQ(scanHtmlTags(manyTags, &complete).size(), kMaxHtmlTags);
    EXPECT_FALSE(complete);
    // Exactly the limit, with only text behind it, counts as a full scan. `complete` is still
    // false from the call above, so the scanner has to set it to true itself.
    scanHtmlTags(QStringLiteral("<b>").repeated(kMaxHtmlTags) + QStringLiteral(" the end"), &complete);
    EXPECT_TRUE(complete) << "nothing after the last tag but text";

    // A template whose pictures lie beyond the limit is refused by name, not
    // sent without them.
    const QString path = testTempDir() + QStringLiteral("/huge.html");
    writeFile(path, manyTags.toUtf8() + "<img src=\"late.png\">");
    try {
        scanHtmlFile(path);
        // Reached only if nothing was thrown; FAIL records the failure and returns from the test.
        FAIL() << "the pictures after the tag limit were dropped without a word";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

TEST(HtmlTagScanner, ScansAFileAsUtf8AndNamesAMissingFile)
{
    const QString path = testTempDir() + QStringLiteral("/page.html");
    // The bytes C3 A9 are é in UTF-8; read as Latin-1 they would become two characters and the
    // comparison below would fail.
    writeFile(path, QByteArray("<p><img src=\"caf\xC3\xA9.png\"></p>"));
    const QList<HtmlTag> tags = scanHtmlFile(path);
    ASSERT_EQ(tags.size(), 2);
    EXPECT_EQ(tags[1].attribute(QStringLiteral("src")), QString::fromUtf8("café.png"));

    const QString missing = testTempDir() + QStringLiteral("/missing.html");
    try {
        scanHtmlFile(missing);
        FAIL() << "no error for a missing file";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
}

} // namespace
