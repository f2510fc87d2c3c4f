#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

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
    int col = -1;
    EXPECT_TRUE(FindEmailAddrColumn(path, false, col));
    EXPECT_EQ(col, 0);
}

TEST(ListTable, TitleRowIsAContact)
{
    const QString path = csvFile(QStringLiteral("l.csv"), "Name,Email\nAnna,anna@example.com\n");
    QStringList names;
    GetListColumnNames(path, false, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("COL_1"), QStringLiteral("COL_2")}));
    int col = 7;
    EXPECT_FALSE(FindEmailAddrColumn(path, false, col));
    EXPECT_EQ(col, 7);
    EXPECT_TRUE(FindEmailAddrColumn(path, true, col));
    EXPECT_EQ(col, 1);
    GetListColumnNames(path, true, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Name"), QStringLiteral("Email")}));
}

TEST(ListTable, GuessTestsTheCellUntrimmed)
{
    // The quoted blank survives reading; the guess does not trim it away.
    const QString path = csvFile(QStringLiteral("l.csv"), "\" anna@example.com\",bert@example.com\n");
    int col = -1;
    EXPECT_TRUE(FindEmailAddrColumn(path, false, col));
    EXPECT_EQ(col, 1);
}

TEST(ListTable, RaggedRowsAndMissingCells)
{
    const QString path = csvFile(QStringLiteral("l.csv"), "a,b\nc\nd,e,f,g\n");
    const TListTable t = LoadListTable(path);
    EXPECT_EQ(GetCellText(t, 1, 1), QString());
    EXPECT_EQ(GetCellText(t, 0, -1), QString());
    EXPECT_EQ(GetCellText(t, 9, 0), QString());
    EXPECT_EQ(GetRowValues(t, 1), (QStringList{QStringLiteral("c"), "", "", ""}));
    EXPECT_EQ(GetRowValues(t, 7), (QStringList{"", "", "", ""}));
    QStringList names;
    GetListColumnNames(path, false, names);
    EXPECT_EQ(names.size(), 2); // row 0 decides, not the widest row
}

TEST(ListTable, ExtensionDecidesExactly)
{
    for (const char *name : {"upper.CSV", "list.txt", "noext", "list.csv.bak"}) {
        const QString path = csvFile(QString::fromLatin1(name), "anna@example.com,Anna\n");
        const TListTable t = LoadListTable(path);
        EXPECT_EQ(GetRowCount(t), 0) << name;
        QStringList names{QStringLiteral("stale")};
        GetListColumnNames(path, false, names);
        EXPECT_TRUE(names.isEmpty());
        int col = -1;
        EXPECT_FALSE(FindEmailAddrColumn(path, false, col));
    }
}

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
    EXPECT_FALSE(QFile::exists(target));
}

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
