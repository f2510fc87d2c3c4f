#include "lists/InvalidContactRemoval.h"

#include "lists/ListTable.h"
#include "platform/base/Error.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {

void appendRowOf(CellTable &to, const CellTable &from, std::size_t row)
{
    const std::size_t n = from.cellCount(row);
    for (std::size_t c = 0; c < n; ++c)
        to.appendCell(from.cellUtf8(row, c), from.cellKind(row, c));
    to.endRow();
}

// Whether two paths name one file, also through links or another spelling.
bool sameFile(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

void RemoveInvalidContacts(const QString &listDataFile, const TListRows &invalidRows, const QString &newFilePath,
                           const ListFileStamp *checkedFile)
{
    const bool keepRemoved = !newFilePath.isEmpty();
    // Writing the removed rows over the list and then the rest over them
    // would lose the removed contacts.
    if (keepRemoved && sameFile(listDataFile, newFilePath))
        throw TarvoloError(QStringLiteral("The removed contacts cannot be saved into the list data file \"%1\" "
                                          "itself. Choose another file.")
                               .arg(QDir::toNativeSeparators(newFilePath)));
    if (keepRemoved && listFileKind(newFilePath) == ListFileKind::Unknown)
        throw TarvoloError(QStringLiteral("Cannot write the list file \"%1\": its extension names no known "
                                          "list file kind (%2).")
                               .arg(QDir::toNativeSeparators(newFilePath), listFileExtensionsText(QStringLiteral("or"))));

    TListTable list = LoadListTable(listDataFile);
    // Checked after reading, so that an edit while it was read counts too.
    if (checkedFile)
        CheckListFileUnchanged(listDataFile, *checkedFile);
    const std::size_t rows = list.cells.rowCount();

    std::vector<bool> moved(rows, false);
    TListTable removed; // built in memory: one worksheet, no origin
    removed.csv = list.csv.forNewFile();
    for (const std::int32_t index : invalidRows) {
        if (index < 0 || static_cast<std::size_t>(index) >= rows)
            throw TarvoloError(QStringLiteral("The list data file \"%1\" has no row %2 any more; it has changed "
                                              "since it was checked. Check it again before removing contacts.")
                                   .arg(QDir::toNativeSeparators(listDataFile))
                                   .arg(static_cast<qint64>(index) + 1));
        // Indices, not contents, name the rows: a second copy of the same
        // contact elsewhere in the list stays where it is.
        if (moved[static_cast<std::size_t>(index)])
            continue;
        moved[static_cast<std::size_t>(index)] = true;
        appendRowOf(removed.cells, list.cells, static_cast<std::size_t>(index));
    }

    if (keepRemoved)
        SaveListTable(removed, newFilePath);
    // The rest is the list itself less those rows: no second copy of a big list.
    moved.flip();
    list.cells.keepRows(moved);
    SaveListTable(list, listDataFile);
}
