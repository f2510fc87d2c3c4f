/*
 * Checks how a list file becomes a table, how columns are named and guessed, and what is refused.
 * The tests write small files with csvFile and read them back by LoadListTable or by the functions
 * that take a path. Rows and cells count from 0 while generated names count from 1, so COL_1 names
 * cell 0. The flag given to GetListColumnNames and FindEmailAddrColumn says whether row 0 holds
 * titles or is already a contact.
 */
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>

namespace {

// Writes the bytes as they are and returns the full path. The name need not end in .csv; the
// refusal test uses that to make files of other kinds.
QString csvFile(const QString &name, const QByteArray &content)
{
    const QString path = makeTempSubdir() + u'/' + name;
    writeFile(path, content);
    return path;
}

} // namespace

TEST(ListTable, TwoLineListWithAddressFirst)
{
    const QString path = csvFile(QStringLiteral("l.csv"), "anna@example.com,Anna\nbert@example.com,Bert\n");
    const TListTable t = LoadListTable(path);
    EXPECT_EQ(GetRowCount(t), 2);
    QStringList names;
    GetListColumnNames(path, false, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("COL_1"), QStringLiteral("COL_2")}));
    // Starts at -1 so that the 0 expected below can only come from the call.
    int col = -1;
    EXPECT_TRUE(FindEmailAddrColumn(path, false, col));
    EXPECT_EQ(col, 0);
}

// The same file read both ways. Without titles, row 0 is "Name,Email" and holds no address, so the
// guess fails even though the next row has one. With titles, Anna's row is looked at and column 1
// is found.
TEST(ListTable, TitleRowIsAContact)
{
    const QString path = csvFile(QStringLiteral("l.csv"), "Name,Email\nAnna,anna@example.com\n");
    QStringList names;
    GetListColumnNames(path, false, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("COL_1"), QStringLiteral("COL_2")}));
    // 7 is no column of this file. It must still be there after the failed guess, which shows that
    // a miss leaves the caller's value alone.
    int col = 7;
    EXPECT_FALSE(FindEmailAddrColumn(path, false, col));
    EXPECT_EQ(col, 7);
    EXPECT_TRUE(FindEmailAddrColumn(path, true, col));
    EXPECT_EQ(col, 1);
    // names still holds COL_1 and COL_2 from the first call, so the result has to replace them and
    // not add to them.
    GetListColumnNames(path, true, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Name"), QStringLiteral("Email")}));
}

TEST(ListTable, GuessTestsTheCellUntrimmed)
{
    // The quoted blank survives reading; the guess does not trim it away.
    const QString path = csvFile(QStringLiteral("l.csv"), "\" anna@example.com\",bert@example.com\n");
    // The first cell begins with a blank and does not count as an address, so the guess goes on to
    // column 1.
    int col = -1;
    EXPECT_TRUE(FindEmailAddrColumn(path, false, col));
    EXPECT_EQ(col, 1);
}

// Rows may differ in length. Cells and rows outside the file read as empty instead of failing.
TEST(ListTable, RaggedRowsAndMissingCells)
{
    const QString path = csvFile(QStringLiteral("l.csv"), "a,b\nc\nd,e,f,g\n");
    const TListTable t = LoadListTable(path);
    EXPECT_EQ(GetCellText(t, 1, 1), QString());
    EXPECT_EQ(GetCellText(t, 0, -1), QString());
    EXPECT_EQ(GetCellText(t, 9, 0), QString());
    // GetRowValues fills up to the widest row, here four cells, so callers get the same length for
    // each row. Row 7 does not exist and still gives four empty cells.
    EXPECT_EQ(GetRowValues(t, 1), (QStringList{QStringLiteral("c"), "", "", ""}));
    EXPECT_EQ(GetRowValues(t, 7), (QStringList{"", "", "", ""}));
    QStringList names;
    GetListColumnNames(path, false, names);
    EXPECT_EQ(names.size(), 2); // row 0 decides, not the widest row
}

// A text file, a document, a folder or a missing path is no empty list: every
// reader of lists refuses it with the reason.
TEST(ListTable, WhatIsNotAListFileIsRefusedWithTheReason)
{
    const QString dir = makeTempSubdir();
    // The name has the right ending, so only a look at what the path is can refuse it.
    const QString folderCsv = dir + QStringLiteral("/folder.csv");
    QDir().mkpath(folderCsv);
    // Opening a pipe to read waits for a writer, so a reader that did not refuse it first would
    // hang the test.
    const QString fifo = dir + QStringLiteral("/pipe.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString kinds = QStringLiteral("Tarvolo reads lists from .csv, .xls, .xlsx and .ods files.");
    // Which reason wins is part of the check. missing.docx is refused for its kind although it
    // does not exist either, and the plain folder is called a folder although its name has no list
    // ending.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {csvFile(QStringLiteral("list.txt"), "anna@example.com,Anna\n"), kinds},
        {csvFile(QStringLiteral("noext"), "anna@example.com,Anna\n"), kinds},
        {csvFile(QStringLiteral("list.csv.bak"), "anna@example.com,Anna\n"), kinds},
        {csvFile(QStringLiteral("upper.CSV"), "anna@example.com,Anna\n"), QStringLiteral("lower case")},
        {dir + QStringLiteral("/missing.docx"), kinds},
        {dir + QStringLiteral("/missing.csv"), QStringLiteral("does not exist")},
        {dir, QStringLiteral("is a folder")},
        {folderCsv, QStringLiteral("is a folder")},
        {fifo, QStringLiteral("not a regular file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString problem = ListDataFileProblem(c.path);
        EXPECT_TRUE(problem.contains(c.reason)) << problem.toStdString();
        EXPECT_TRUE(problem.contains(c.path)) << problem.toStdString();
        // Both readers must throw the very text that ListDataFileProblem returns. std::function
        // lets two lambdas of different types stand in one list.
        for (const auto &read : std::initializer_list<std::function<void()>>{
                 [&] { LoadListTable(c.path); }, [&] { ReadListColumns(c.path); }}) {
            try {
                read();
                ADD_FAILURE() << "read as a list";
            } catch (const TarvoloError &e) {
                EXPECT_EQ(e.message(), problem);
            }
        }
    }
    // An empty .csv is an acceptable list; an empty answer means there is no problem.
    EXPECT_EQ(ListDataFileProblem(csvFile(QStringLiteral("good.csv"), "")), QString());
}

// With no row 0 there is nothing to name, and that is no error.
TEST(ListTable, EmptyFileHasNoNames)
{
    const QString path = csvFile(QStringLiteral("e.csv"), "");
    QStringList names;
    GetListColumnNames(path, false, names);
    EXPECT_TRUE(names.isEmpty());
}

TEST(ListTable, SaveToUnknownKindIsAnErrorAndWritesNothing)
{
    const TListTable t = LoadListTable(csvFile(QStringLiteral("l.csv"), "a,b\n"));
    const QString target = testTempDir() + QStringLiteral("/out.txt");
    try {
        SaveListTable(t, target);
        FAIL() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("out.txt")));
    }
    // The unknown ending must be noticed before the target is created.
    EXPECT_FALSE(QFile::exists(target));
}

// Covers a comma inside quotes, doubled quotes and a row shorter than the first. Cells are
// compared, not bytes, so the writer is free in how it quotes.
TEST(ListTable, SaveAndLoadCsvRoundTrip)
{
    const QString path = csvFile(QStringLiteral("l.csv"), "anna@example.com,\"Smith, Anna\",\"say \"\"hi\"\"\"\nb\n");
    const TListTable t = LoadListTable(path);
    const QString copy = testTempDir() + QStringLiteral("/copy.csv");
    SaveListTable(t, copy);
    const TListTable again = LoadListTable(copy);
    ASSERT_EQ(GetRowCount(again), 2);
    EXPECT_EQ(GetRowValues(again, 0), GetRowValues(t, 0));
    EXPECT_EQ(GetRowValues(again, 1), GetRowValues(t, 1));
}

// The error has to carry the whole path, so that the user sees which list is meant.
TEST(ListTable, MissingFileErrorNamesIt)
{
    const QString path = testTempDir() + QStringLiteral("/nope.csv");
    try {
        LoadListTable(path);
        FAIL() << "no error";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(path));
    }
}
