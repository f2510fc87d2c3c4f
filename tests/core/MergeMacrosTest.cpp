#include "core/MergeMacros.h"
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
        // A value holding a later token is replaced as well when that token is handled.
        {"[%COL_4%] and [%COL_2%]", "Smith and Smith"},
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

TEST(MergeMacros, FileBeforeColumnMergesColumnsInsideTheFile)
{
    const QString dir = folderWithNote();
    EXPECT_EQ(MergeMacros(QStringLiteral("[%FILE_note.txt%] [%COL_2%]"), kRow, dir),
              QStringLiteral("Note <b>Smith</b>\r\nline 2 Smith"));
}

TEST(MergeMacros, FindMacrosIsLazyAndLeftToRight)
{
    const QString text = QStringLiteral("a[%X%]b[%Y%]%]c[%");
    const QList<MacroMatch> m = FindMacros(text);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(text.mid(m[0].start, m[0].length), QStringLiteral("[%X%]"));
    EXPECT_EQ(text.mid(m[1].start, m[1].length), QStringLiteral("[%Y%]"));
}

// Cases where values hold macro text, a macro repeats or a macro could form
// across a value's edge: the result must be what replacing each macro in turn,
// everywhere in the text so far, gives.
TEST(MergeMacros, SameAsStepByStep)
{
    const QStringList row{QStringLiteral("Anna"), QStringLiteral("[%COL_1%]!"), QStringLiteral(""),
                          QStringLiteral("[%COL_2%]"), QStringLiteral("%COL_1%]"), QStringLiteral("x["),
                          QStringLiteral("<[%COL_7%]>")};
    struct {
        const char *text;
        const char *expected;
    } cases[] = {
        // A value holding a later macro gets its value, through chains too.
        {"[%COL_2%] [%COL_1%]", "Anna! Anna"},
        {"[%COL_4%] [%COL_2%] [%COL_1%]", "Anna! Anna! Anna"},
        // An earlier macro's text in a value stays.
        {"[%COL_1%] [%COL_2%]", "Anna [%COL_1%]!"},
        {"[%COL_2%] [%COL_1%] [%COL_2%] [%COL_1%]", "Anna! Anna Anna! Anna"},
        // A value holding its own macro grows at every repeat of the macro.
        {"[%COL_7%] [%COL_7%]", "<<[%COL_7%]>> <<[%COL_7%]>>"},
        // Macros formed across a value's edge: "[" before an empty value, a
        // value ending in "[", a macro holding another one.
        {"[[%COL_3%]%COL_1%] [%COL_1%]", "Anna Anna"},
        {"[%COL_6%]%COL_1%] [%COL_1%]", "xAnna Anna"},
        {"[[%COL_5%] [%COL_1%]", "Anna Anna"},
        {"[%COL_9 [%COL_1%] [%COL_1%]", "[%COL_9 Anna Anna"},
        {"[%COL_1 [%COL_2%] [%COL_2%]", "Anna [%COL_1%]!"},
        {"[%COL_3%][%COL_3%]", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MergeMacros(text, row, QString()), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(MergeMacrosStepwise(text, row, QString()), QString::fromUtf8(c.expected)) << c.text;
        // A body without encoded macros merges the same way.
        EXPECT_EQ(MergeBodyMacros(text, row, QString()), QString::fromUtf8(c.expected)) << c.text;
    }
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
        EXPECT_EQ(MergeBodyMacrosStepwise(html, row, dir), QString::fromUtf8(c.expected)) << c.html;
    }
    // The subject is no HTML: its text is merged as typed.
    EXPECT_EQ(MergeMacros(QStringLiteral("<a href=\"[%25COL_1%25]\"> [%COL_1%]"), row, QString()),
              QStringLiteral("<a href=\"[%25COL_1%25]\"> [%COL_1%]"));
}
