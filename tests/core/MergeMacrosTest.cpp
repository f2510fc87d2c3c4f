#include "core/MergeMacros.h"
#include "core/TemplateConversion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLocale>

namespace {

const QStringList kRow{QStringLiteral(" Anna "), QStringLiteral("Smith"), QStringLiteral("\t42\x01"),
                       QStringLiteral("[%COL_2%]")};

QString folderWithNote()
{
    const QString dir = makeTempSubdir(QStringLiteral("macros"));
    writeFile(dir + QStringLiteral("/note.txt"), "Note <b>[%COL_2%]</b>\r\nline 2");
    writeFile(dir + QStringLiteral("/empty.txt"), "");
    writeFile(dir + QStringLiteral("/bom.txt"), "\xEF\xBB\xBFwith mark");
    QDir().mkpath(dir + QStringLiteral("/sub"));
    writeFile(dir + QStringLiteral("/sub/inner.txt"), "inner");
    return dir;
}

} // namespace

TEST(MergeMacros, ColumnMacros)
{
    struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"Dear [%COL_1%] [%COL_2%]!", "Dear Anna Smith!"},
        {"[%col_2%] [%Col_2%] [%COL_2%]", "Smith Smith Smith"},
        {"[%COL_3%]", "42"},
        {"[%COL_0%] [%COL_x%] [%COL_5%] [%COL_-1%]", "[%COL_0%] [%COL_x%] [%COL_5%] [%COL_-1%]"},
        {"[%COL_2abc%]", "Smith"},
        {"[%COL_ 2%] [%COL_+1%]", "Smith Anna"},
        {"[%COL_$2%] [%COL_0x3%]", "Smith 42"},
        {"[%COL_99999999999999999999%]", "[%COL_99999999999999999999%]"},
        {"[%NAME%] [%%] [%COL_1", "[%NAME%] [%%] [%COL_1"},
        {"[%COL_1\n%] [%COL\n_1%]", "[%COL_1\n%] [%COL\n_1%]"},
        {"[%[%COL_1%]", "[%[%COL_1%]"},
        {"[%%%] x", "[%%%] x"},
        // A value is inserted as it is, macro text and all.
        {"[%COL_4%] and [%COL_2%]", "[%COL_2%] and Smith"},
        {"no macros at all", "no macros at all"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MergeMacros(QString::fromUtf8(c.text), kRow, QString()), QString::fromUtf8(c.expected)) << c.text;
}

TEST(MergeMacros, EmptyRowLeavesColumnsUnchanged)
{
    EXPECT_EQ(MergeMacros(QStringLiteral("[%COL_1%]"), {}, QString()), QStringLiteral("[%COL_1%]"));
}

TEST(MergeMacros, DateInShortFormatEverywhereTheSame)
{
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    EXPECT_EQ(MergeMacros(QStringLiteral("[%DATE%]/[%date%]/[%DATE%]"), kRow, QString()),
              today + u'/' + today + u'/' + today);
}

TEST(MergeMacros, FileMacros)
{
    const QString dir = folderWithNote();
    struct {
        const char *text;
        QString folder;
        const char *expected;
    } cases[] = {
        {"[%FILE_note.txt%]", QString(), "[%FILE_note.txt%]"},
        {"[%FILE_note.txt%]", dir, "Note <b>[%COL_2%]</b>\r\nline 2"},
        {"[%file_note.txt%]", dir + u'/', "Note <b>[%COL_2%]</b>\r\nline 2"},
        {"[%FILE_NOTE.TXT%]", dir, "[%FILE_NOTE.TXT%]"},
        {"[%FILE_missing.txt%]", dir, "[%FILE_missing.txt%]"},
        {"<[%FILE_empty.txt%]>", dir, "<>"},
        {"[%FILE_sub%]", dir, "[%FILE_sub%]"},
        {"[%FILE_%]", dir, "[%FILE_%]"},
        // Nothing outside the chosen folder is ever read.
        {"[%FILE_sub/inner.txt%]", dir, "[%FILE_sub/inner.txt%]"},
        {"[%FILE_../macros1/note.txt%]", dir + QStringLiteral("/sub"), "[%FILE_../macros1/note.txt%]"},
        {"[%FILE_..%]", dir + QStringLiteral("/sub"), "[%FILE_..%]"},
        {"[%FILE_/etc/hostname%]", dir, "[%FILE_/etc/hostname%]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MergeMacros(QString::fromUtf8(c.text), kRow, c.folder), QString::fromUtf8(c.expected)) << c.text;
    // The mark is not recognised: it stays as a character.
    EXPECT_EQ(MergeMacros(QStringLiteral("[%FILE_bom.txt%]"), kRow, dir), QChar(0xFEFF) + QStringLiteral("with mark"));
}

TEST(MergeMacros, FileTextIsInsertedAsItIs)
{
    const QString dir = folderWithNote();
    EXPECT_EQ(MergeMacros(QStringLiteral("[%FILE_note.txt%] [%COL_2%]"), kRow, dir),
              QStringLiteral("Note <b>[%COL_2%]</b>\r\nline 2 Smith"));
    // Nor can a cell pull a text file or another column in.
    const QStringList row{QStringLiteral("[%FILE_note.txt%]"), QStringLiteral("[%COL_1%]")};
    EXPECT_EQ(MergeMacros(QStringLiteral("[%COL_1%]|[%COL_2%]"), row, dir),
              QStringLiteral("[%FILE_note.txt%]|[%COL_1%]"));
    EXPECT_EQ(MergeBodyMacros(QStringLiteral("<p>[%COL_1%]|[%COL_2%]</p>"), row, dir),
              QStringLiteral("<p>[%FILE_note.txt%]|[%COL_1%]</p>"));
}

TEST(MergeMacros, FindMacrosIsLazyAndLeftToRight)
{
    const QString text = QStringLiteral("a[%X%]b[%Y%]%]c[%");
    const QList<MacroMatch> m = FindMacros(text);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(text.mid(m[0].start, m[0].length), QStringLiteral("[%X%]"));
    EXPECT_EQ(text.mid(m[1].start, m[1].length), QStringLiteral("[%Y%]"));
}

// Values holding macro text, repeated macros and macros that would form
// across a value's edge: every value goes in as it is and the text around it
// is read as it was written.
TEST(MergeMacros, ValuesAreNeverMergedAgain)
{
    const QStringList row{QStringLiteral("Anna"), QStringLiteral("[%COL_1%]!"), QStringLiteral(""),
                          QStringLiteral("[%COL_2%]"), QStringLiteral("%COL_1%]"), QStringLiteral("x["),
                          QStringLiteral("<[%COL_7%]>")};
    struct {
        const char *text;
        const char *expected;
    } cases[] = {
        {"[%COL_2%] [%COL_1%]", "[%COL_1%]! Anna"},
        {"[%COL_4%] [%COL_2%] [%COL_1%]", "[%COL_2%] [%COL_1%]! Anna"},
        {"[%COL_7%] [%COL_7%]", "<[%COL_7%]> <[%COL_7%]>"},
        {"[[%COL_3%]%COL_1%] [%COL_1%]", "[%COL_1%] Anna"},
        {"[%COL_6%]%COL_1%] [%COL_1%]", "x[%COL_1%] Anna"},
        {"[[%COL_5%] [%COL_1%]", "[%COL_1%] Anna"},
        {"[%COL_9 [%COL_1%] [%COL_1%]", "[%COL_9 [%COL_1%] Anna"},
        {"[%COL_3%][%COL_3%]", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MergeMacros(text, row, QString()), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(MergeBodyMacros(text, row, QString()), QString::fromUtf8(c.expected)) << c.text;
    }
}

// Cells that name each other: merged step by step, every pair of macros
// doubled the message (20 pairs made hundreds of megabytes). Merged once,
// the result is the template with each macro's cell in its place.
TEST(MergeMacros, CellsNamingEachOtherDoNotGrowTheMessage)
{
    const QStringList row{QStringLiteral("anna@example.com"), QStringLiteral("[%COL_3%][%COL_3%]"),
                          QStringLiteral("[%COL_2%]")};
    EXPECT_EQ(MergeMacros(QStringLiteral("[%COL_2%][%COL_3%]").repeated(2), row, QString()),
              QStringLiteral("[%COL_3%][%COL_3%][%COL_2%]").repeated(2));
    const QString pairs = QStringLiteral("<p>Dear [%COL_1%], hi</p>") + QStringLiteral("[%COL_2%][%COL_3%]").repeated(20);
    const QString body = MergeBodyMacros(pairs, row, QString());
    // Each of the 41 macros gives way to its own cell (18 characters at most), no more.
    EXPECT_LE(body.size(), pairs.size() + 41 * 18);
    EXPECT_EQ(body, QStringLiteral("<p>Dear anna@example.com, hi</p>")
                        + QStringLiteral("[%COL_3%][%COL_3%][%COL_2%]").repeated(20));
}

// Word processors save "[%COL_2%]" typed into a link target as "[%25COL_2%25]"
// or "%5B%25COL_2%25%5D". In attribute values these merge like typed macros,
// their values percent-encoded where they go into a URL, and an encoded "[%"
// no longer opens a typed macro that would swallow a later one.
TEST(MergeMacros, MacrosPercentEncodedInLinkTargets)
{
    const QStringList row{QStringLiteral("Anna Müller"), QStringLiteral("a&b=c d"),
                          QStringLiteral("https://x.org/p?q=1&r=2 3"), QStringLiteral("[%COL_1%]")};
    const QString dir = makeTempSubdir(QStringLiteral("links"));
    writeFile(dir + QStringLiteral("/my note.txt"), "hi there");
    struct {
        const char *html;
        const char *expected;
    } cases[] = {
        {"<a href=\"https://example.org/u?id=[%25COL_2%25]\">Hi [%COL_1%]</a>",
         "<a href=\"https://example.org/u?id=a%26b%3Dc%20d\">Hi Anna Müller</a>"},
        {"<a href='u?id=%5B%25COL_1%25%5D&amp;x=%5b%25col_1%25%5d'>", "<a href='u?id=Anna%20M%C3%BCller&amp;x=Anna%20M%C3%BCller'>"},
        {"<A HREF=u?n=[%25COL_2%25]>x</A>", "<A HREF=u?n=a%26b%3Dc%20d>x</A>"},
        // The whole target from a cell: only what cannot stand in a URL.
        {"<a href=\" [%25COL_3%25]\">", "<a href=\" https://x.org/p?q=1&amp;r=2%203\">"},
        // A value holding macro text is not merged again.
        {"<a href=\"u?[%25COL_4%25]\">[%COL_1%]</a>", "<a href=\"u?%5B%25COL_1%25%5D\">Anna Müller</a>"},
        // Encoded macros that do not resolve, or are not closed, stay as
        // written and swallow nothing.
        {"<a href=\"u?id=[%25COL_9%25]\">x</a> [%COL_2%]", "<a href=\"u?id=[%25COL_9%25]\">x</a> a&b=c d"},
        {"<a href=\"u?id=[%25COL_2\">x</a> [%COL_1%]", "<a href=\"u?id=[%25COL_2\">x</a> Anna Müller"},
        {"<a href=\"u?id=[%25COL_2%25\n]\">[%COL_1%]", "<a href=\"u?id=[%25COL_2%25\n]\">Anna Müller"},
        // Attributes that hold no URL get the value as typed macros do.
        {"<img alt=\"[%25COL_2%25]\" src=\"p.png?%5B%25COL_1%25%5D\">", "<img alt=\"a&b=c d\" src=\"p.png?Anna%20M%C3%BCller\">"},
        // Outside tags and in comments nothing is encoded.
        {"<p>[%25COL_2%25] [%COL_1%]</p>", "<p>[%25COL_2%25] [%COL_1%]</p>"},
        {"<!-- <a href=\"[%25COL_1%25]\"> -->", "<!-- <a href=\"[%25COL_1%25]\"> -->"},
        // File names are percent-decoded.
        {"<a href=\"n?%5B%25FILE_my%20note.txt%25%5D\">", "<a href=\"n?hi%20there\">"},
    };
    for (const auto &c : cases) {
        const QString html = QString::fromUtf8(c.html);
        EXPECT_EQ(MergeBodyMacros(html, row, dir), QString::fromUtf8(c.expected)) << c.html;
    }
    // The subject is no HTML: its text is merged as typed.
    EXPECT_EQ(MergeMacros(QStringLiteral("<a href=\"[%25COL_1%25]\"> [%COL_1%]"), row, QString()),
              QStringLiteral("<a href=\"[%25COL_1%25]\"> [%COL_1%]"));
}

// Fallbacks and conditions, in a subject (plain text) and in a body (HTML),
// where leaving text out keeps the tags of the elements around it.
TEST(MergeMacros, FallbacksAndConditions)
{
    const QStringList row{QStringLiteral("Anna"), QStringLiteral("  "), QStringLiteral(" vip "), QString(),
                          QStringLiteral("Gold"), QStringLiteral("[%IF COL_1%]")};
    struct {
        bool html;
        const char *text;
        const char *expected;
    } cases[] = {
        {false, "Dear [%COL_2|there%], [%COL_1|there%]", "Dear there, Anna"},
        {false, "<[%COL_4|%]> <[%COL_4%]> [%col_9|x%]", "<> <> [%col_9|x%]"},
        {false, "[%IF COL_1%]yes[%END IF%]", "yes"},
        {false, "[%IF COL_2%]yes[%ELSE%]no[%END IF%]", "no"},
        {false, "[%if col_3 = \"VIP\"%]V[%else%]S[%end if%]", "V"},
        {false, "[%IF  COL_3 <> \" VIP \"%]S[%ELSE%]V[%ENDIF%]", "V"},
        {false, "[%IF COL_5 = \xe2\x80\x9cgold\xe2\x80\x9d%]G[%END IF%]", "G"},
        {false, "[%IF COL_1%]a[%IF COL_4%]b[%ELSE%]c[%END IF%]d[%END IF%]", "acd"},
        {false, "[%IF COL_4%]a[%IF COL_1%]b[%END IF%][%ELSE%]e[%END IF%]", "e"},
        {false, "[%IF COL_9%]a[%ELSE%]b[%END IF%]", "b"},
        // Markers that do not read or pair up stay as written.
        {false, "[%IF COL_1%]a", "[%IF COL_1%]a"},
        {false, "b[%END IF%] [%ELSE%]", "b[%END IF%] [%ELSE%]"},
        {false, "[%IF COL_3 = VIP%]x[%END IF%]", "[%IF COL_3 = VIP%]x[%END IF%]"},
        {false, "[%IF COL_1%]a[%ELSE%]b[%ELSE%]c[%END IF%]", "a"},
        {false, "[%IFFY%] [%IF COL_1 =%]", "[%IFFY%] [%IF COL_1 =%]"},
        // A cell's marker text is no marker.
        {false, "[%COL_6%]x[%END IF%]", "[%IF COL_1%]x[%END IF%]"},
        // From one paragraph into another: the whole paragraphs between go.
        {true, "<p>A [%IF COL_4%]B</p><p>C</p><p>D[%END IF%] E</p>", "<p>A </p><p> E</p>"},
        {true, "<p>A [%IF COL_1%]B</p><p>C</p><p>D[%END IF%] E</p>", "<p>A B</p><p>C</p><p>D E</p>"},
        {true, "<p><b>A [%IF COL_4%]B</b></p><p>C[%END IF%]</p>", "<p><b>A </b></p><p></p>"},
        // Markers split into runs, with references for quotes, blanks and <>.
        {true, "<p><b>[%IF</b> COL_3 = &quot;VIP&quot;%]gold[%ELSE%]<i>std</i>[%END&nbsp;IF%]</p>",
         "<p><b></b>gold</p>"},
        {true, "<p>[%IF COL_3 &lt;&gt; <i>\"vip\"</i>%]x[%END IF%]y</p>", "<p>y</p>"},
        // List items whose end tags are left out.
        {true, "<ul><li>A [%IF COL_4%]B<li>C<li>D[%END IF%] E</ul>", "<ul><li>A <li> E</ul>"},
        // A tag that stays gets its macros merged; comments and pictures go.
        {true, "<p>[%IF COL_4%]x<!-- c --><br></p><p title=\"[%COL_1%]\">y[%END IF%]z</p>",
         "<p></p><p title=\"Anna\">z</p>"},
        // Inside a tag conditions do not work.
        {true, "<a href=\"x[%IF COL_1%]y[%END IF%]\">", "<a href=\"x[%IF COL_1%]y[%END IF%]\">"},
        {true, "[%IF COL_4%]a<b title=\"[%END IF%]", "[%IF COL_4%]a<b title=\"[%END IF%]"},
        {true, "<a href=\"u?n=[%25COL_2|a b%25]&amp;m=[%25COL_1|x%25]\">", "<a href=\"u?n=a%20b&amp;m=Anna\">"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString merged = c.html ? MergeBodyMacros(text, row, QString()) : MergeMacros(text, row, QString());
        EXPECT_EQ(merged, QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(MergeMacros, ConditionProblemsNameTheMarker)
{
    struct {
        bool html;
        const char *text;
        const char *problems;
    } cases[] = {
        {false, "[%IF COL_1%]a[%ELSE%]b[%END IF%]", ""},
        {false, "[%IF COL_1%]a", "[%IF COL_1%]: it has no [%END IF%]"},
        {false, "a[%END IF%]", "[%END IF%]: it closes no [%IF ...%]"},
        {false, "[%else%]", "[%else%]: it belongs to no [%IF ...%]"},
        {false, "[%IF COL_1%][%ELSE%][%ELSE%][%END IF%]", "[%ELSE%]: it is a second [%ELSE%] of one [%IF ...%]"},
        {false, "[%IF COL_x%]",
         "[%IF COL_x%]: a condition reads [%IF COL_n%], [%IF COL_n = \"text\"%] or [%IF COL_n <> \"text\"%]"},
        {true, "<b>[%IF</b> COL_1 = &quot;a&quot;%]", "[%IF COL_1 = \"a\"%]: it has no [%END IF%]"},
        {true, "<a title=\"[%IF COL_1%]\">[%END IF%]",
         "[%IF COL_1%]: conditions work in the text only, not inside a tag, a link target, a comment, a script or "
         "a style|[%END IF%]: it closes no [%IF ...%]"},
    };
    for (const auto &c : cases) {
        QStringList found;
        for (const ConditionProblem &p : FindConditionProblems(QString::fromUtf8(c.text), c.html))
            found << p.marker + QStringLiteral(": ") + p.reason;
        EXPECT_EQ(found.join(u'|'), QString::fromUtf8(c.problems)) << c.text;
    }
}

// A Word document whose markers are split into runs of different looks and
// whose section runs over paragraphs: converted and merged for two contacts,
// the body must still parse with every tag closed in order.
TEST(MergeMacros, ConditionsInAWordDocumentKeepTheHtmlWellFormed)
{
    const QString dir = makeTempSubdir(QStringLiteral("docx"));
    const QString docx = dir + QStringLiteral("/letter.docx");
    const ProcessResult made = runPython(QStringLiteral(R"(
import sys, docx
from docx.shared import RGBColor
d = docx.Document()
def para(*runs):
    p = d.add_paragraph()
    for text, look in runs:
        r = p.add_run(text)
        r.bold = look == 'b'
        r.italic = look == 'i'
        if look == 'c':
            r.font.color.rgb = RGBColor(0xC0, 0, 0)
para(('Dear ', ''), ('[%COL_1|', ''), ('friend', 'i'), ('%],', ''))
para(('[%', 'b'), ('IF COL_2 = ', ''), ('\u201cVIP\u201d', 'i'), ('%]Gold member', ''))
para(('Lounge access', 'b'))
para(('until today', ''), ('[%EL', 'b'), ('SE%]Standard', ''))
para(('[%END ', ''), ('IF%]', 'c'), (' Thanks.', ''))
d.save(sys.argv[1])
)"),
                                         {docx});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    QStringList images;
    const QString html = ConvertTemplateToHtml(docx, images);

    struct {
        QStringList row;
        QStringList present;
        QStringList absent;
    } contacts[] = {
        {{QStringLiteral("Anna"), QStringLiteral("vip")},
         {QStringLiteral("Dear Anna,"), QStringLiteral("Gold member"), QStringLiteral("Lounge access"),
          QStringLiteral("until today"), QStringLiteral("Thanks.")},
         {QStringLiteral("Standard"), QStringLiteral("[%")}},
        {{QString(), QStringLiteral("basic")},
         {QStringLiteral("Dear <i>friend</i>,"), QStringLiteral("Standard"), QStringLiteral("Thanks.")},
         {QStringLiteral("Gold"), QStringLiteral("Lounge"), QStringLiteral("until"), QStringLiteral("[%")}},
    };
    for (const auto &c : contacts) {
        const QString merged = MergeBodyMacros(html, c.row, QString());
        for (const QString &text : c.present)
            EXPECT_TRUE(merged.contains(text)) << text.toStdString() << "\n" << merged.toStdString();
        for (const QString &text : c.absent)
            EXPECT_FALSE(merged.contains(text)) << text.toStdString() << "\n" << merged.toStdString();
        const QString page = dir + QStringLiteral("/merged.html");
        writeFile(page, merged.toUtf8());
        const ProcessResult parsed = runPython(QStringLiteral(R"(
import sys
from html.parser import HTMLParser
VOID = {'area','base','br','col','embed','hr','img','input','link','meta','param','source','track','wbr'}
class Check(HTMLParser):
    def __init__(self):
        super().__init__()
        self.open = []
    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.open.append(tag)
    def handle_startendtag(self, tag, attrs):
        pass
    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            sys.exit('</%s> closes %s' % (tag, self.open[-1:] or 'nothing'))
        self.open.pop()
c = Check()
c.feed(open(sys.argv[1], encoding='utf-8').read())
c.close()
if c.open:
    sys.exit('left open: %s' % c.open)
)"),
                                               {page});
        EXPECT_EQ(parsed.exitCode, 0) << parsed.err.toStdString() << "\n" << merged.toStdString();
    }
}
