#pragma once

#include "platform/base/Error.h"
#include "platform/workbook/WorkbookTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <vector>

using Rows = std::vector<QStringList>;

// Failures show cell texts rather than their bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline QString fixture(const QString &name) { return testDataPath(QStringLiteral("workbook/") + name); }

// Reading the file must fail with a message that names it and gives the reason.
inline void expectReadError(const QString &path, const QString &reason)
{
    try {
        readListFile(path);
        ADD_FAILURE() << "no error for " << path.toStdString();
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(QFileInfo(path).fileName())) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(reason)) << e.message().toStdString();
    }
}


// The table as rows of exactly the cells each row has.
inline Rows rowsOf(const CellTable &t)
{
    Rows rows;
    for (std::size_t r = 0; r < t.rowCount(); ++r) {
        QStringList row;
        for (std::size_t c = 0; c < t.cellCount(r); ++c)
            row.append(t.cellText(r, c));
        rows.push_back(row);
    }
    return rows;
}

inline void appendRow(CellTable &t, const std::vector<std::pair<QString, CellKind>> &cells)
{
    for (const auto &[text, kind] : cells)
        t.appendCell(text, kind);
    t.endRow();
}

// A small table with a cell of every kind, a gap and a ragged row.
inline CellTable everyKindTable()
{
    CellTable t;
    appendRow(t, {{QStringLiteral("anna@example.com"), CellKind::Text},
                  {QStringLiteral("Zoë 東京 😀"), CellKind::Text},
                  {QStringLiteral("1234.5"), CellKind::Number},
                  {QStringLiteral("2024-03-01"), CellKind::Date},
                  {QStringLiteral("1"), CellKind::Boolean},
                  {QStringLiteral("2024-03-01 14:05:09"), CellKind::DateTime},
                  {QStringLiteral("14:05:09"), CellKind::Time},
                  {QStringLiteral("25:3:7"), CellKind::Duration}});
    appendRow(t, {{QStringLiteral("bob@example.com"), CellKind::Text},
                  {QString(), CellKind::Text},
                  {QStringLiteral("-1E20"), CellKind::Number},
                  {QStringLiteral("0000-00-00"), CellKind::Date},
                  {QStringLiteral("0"), CellKind::Boolean},
                  {QStringLiteral(" padded & <tagged> \"q\" "), CellKind::Text}});
    appendRow(t, {});
    appendRow(t, {{QStringLiteral("line\r\nbreak\ttab"), CellKind::Text}});
    // Text that XML cannot hold as it stands.
    appendRow(t, {{QStringLiteral("bell\x07 _x0041_ \xFFFE"), CellKind::Text}});
    return t;
}
