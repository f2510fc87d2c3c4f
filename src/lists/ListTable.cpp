#include "lists/ListTable.h"

#include "lists/EmailAddr.h"
#include "platform/base/Error.h"

#include <QDir>
#include <QFileInfo>

QString ListDataFileProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("No list data file has been given.");
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("\"%1\" is a folder, not a list data file.").arg(shown);
    if (listFileKind(path) == ListFileKind::Unknown) {
        QString problem = QStringLiteral("\"%1\" is not a list data file. Tarvolo reads lists from %2 files.")
                              .arg(shown, listFileExtensionsText(QStringLiteral("and")));
        if (listFileKind(path.toLower()) != ListFileKind::Unknown)
            problem += QStringLiteral(" The extension is to be written in lower case.");
        return problem;
    }
    if (!info.exists())
        return QStringLiteral("The list data file \"%1\" does not exist.").arg(shown);
    // A pipe or a device would block or never end.
    if (!info.isFile())
        return QStringLiteral("\"%1\" is not a regular file, so it cannot be a list data file.").arg(shown);
    return QString();
}

void CheckListDataFile(const QString &path)
{
    if (const QString problem = ListDataFileProblem(path); !problem.isEmpty())
        throw TarvoloError(problem);
}

TListTable LoadListTable(const QString &path)
{
    CheckListDataFile(path);
    return readListFile(path);
}

void SaveListTable(const TListTable &table, const QString &path)
{
    writeListFile(table, path);
}

QString GetCellText(const TListTable &table, int rowIndex, int colIndex)
{
    if (rowIndex < 0 || colIndex < 0)
        return QString();
    return table.cells.cellText(static_cast<std::size_t>(rowIndex), static_cast<std::size_t>(colIndex));
}

QStringList GetRowValues(const TListTable &table, int rowIndex)
{
    if (rowIndex < 0) {
        QStringList empty;
        for (std::size_t c = 0; c < table.cells.width(); ++c)
            empty.append(QString());
        return empty;
    }
    return table.cells.rowValues(static_cast<std::size_t>(rowIndex));
}

int GetRowCount(const TListTable &table)
{
    return static_cast<int>(table.cells.rowCount());
}

QString ListColumnName(int colIndex)
{
    return QStringLiteral("COL_") + QString::number(colIndex + 1);
}

TListColumns ReadListColumns(const QString &path, bool namesFromFirstRow, bool firstRowIsHeader)
{
    TListColumns out;
    const TListTable table = LoadListTable(path);
    if (listFileKind(path) == ListFileKind::Csv)
        out.csvDialect = table.csv;
    const std::size_t count = table.cells.cellCount(0);
    for (std::size_t c = 0; c < count; ++c)
        out.names.append(namesFromFirstRow ? table.cells.cellText(0, c) : ListColumnName(static_cast<int>(c)));
    const std::size_t contactRow = firstRowIsHeader ? 1 : 0;
    for (std::size_t c = 0; c < count && out.emailColIndex < 0; ++c)
        if (IsValidEmailAddr(table.cells.cellText(contactRow, c)))
            out.emailColIndex = static_cast<int>(c);
    return out;
}

void GetListColumnNames(const QString &path, bool namesFromFirstRow, QStringList &names)
{
    names = ReadListColumns(path, namesFromFirstRow).names;
}

bool FindEmailAddrColumn(const QString &path, bool firstRowIsHeader, int &colIndex)
{
    const int found = ReadListColumns(path, false, firstRowIsHeader).emailColIndex;
    if (found < 0)
        return false;
    colIndex = found;
    return true;
}
