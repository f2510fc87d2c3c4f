#include "lists/ListFilter.h"

#include "lists/EmailAddr.h"
#include "lists/ListTable.h"
#include "platform/base/Error.h"
#include "util/DigitValue.h"
#include "util/TempDirectory.h"

#include <QList>

namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// The groups of "{.+?}" over the whole text, left to right, without
// overlapping: at least one character that is no line break, up to the first
// right brace after it. Only the first four are ever used.
QList<QStringView> braceGroups(QStringView text)
{
    QList<QStringView> groups;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && groups.size() < 4) {
        if (text[i] != u'{') {
            ++i;
            continue;
        }
        // The first character is taken whatever it is, even a right brace.
        qsizetype j = i + 1;
        if (j >= n || isLineBreak(text[j])) {
            ++i;
            continue;
        }
        ++j;
        while (j < n && text[j] != u'}' && !isLineBreak(text[j]))
            ++j;
        if (j < n && text[j] == u'}') {
            groups.append(text.mid(i + 1, j - i - 1));
            i = j + 1;
        } else {
            ++i;
        }
    }
    return groups;
}

} // namespace

std::optional<std::int32_t> ReadFilterInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    // One past the largest magnitude still needed (2^31 for a negative value);
    // stopping there keeps long digit strings from overflowing.
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 value = 0;
    for (; i < n; ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0)
            return std::nullopt;
        value = value * base + d;
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

TListFilter ParseListFilter(const QString &condition)
{
    TListFilter filter;
    const QList<QStringView> groups = braceGroups(condition);
    for (qsizetype g = 0; g < groups.size(); ++g) {
        switch (g) {
        case 0: {
            QString rest = groups[g].toString();
            const qsizetype at = rest.indexOf(QLatin1String("COL_"));
            if (at >= 0)
                rest.remove(at, 4);
            const std::optional<std::int32_t> col = ReadFilterInteger(rest);
            if (!col)
                throw TarvoloError(QStringLiteral("'%1' is not a valid integer value for %2 type")
                                       .arg(rest, QStringLiteral("Integer")));
            filter.FCol = *col;
            break;
        }
        case 1:
            filter.FOperator = groups[g].toString();
            break;
        case 2:
            filter.FValue1 = groups[g].toString();
            break;
        case 3:
            filter.FValue2 = groups[g].toString();
            break;
        }
    }
    return filter;
}

bool ListFilterMatches(const TListFilter &filter, const QString &cell)
{
    const QString &op = filter.FOperator;
    const QString &v1 = filter.FValue1;
    // QString compares by UTF-16 code unit, case-sensitively, which is the
    // ordering the filter promises.
    if (op == QLatin1String("equals"))
        return cell == v1;
    if (op == QLatin1String("starts with"))
        return cell.startsWith(v1);
    if (op == QLatin1String("contains"))
        return cell.contains(v1);
    if (op == QLatin1String("between")) {
        const QString &v2 = filter.FValue2;
        const auto c = ReadFilterInteger(cell), lo = ReadFilterInteger(v1), hi = ReadFilterInteger(v2);
        if (c && lo && hi)
            return *lo <= *c && *c <= *hi;
        return QString::compare(cell, v1) >= 0 && QString::compare(cell, v2) <= 0;
    }
    if (op == QLatin1String("greater than")) {
        const auto c = ReadFilterInteger(cell), v = ReadFilterInteger(v1);
        if (c && v)
            return *c > *v;
        return QString::compare(cell, v1) >= 0;
    }
    if (op == QLatin1String("less than")) {
        const auto c = ReadFilterInteger(cell), v = ReadFilterInteger(v1);
        if (c && v)
            return *c < *v;
        return QString::compare(cell, v1) <= 0;
    }
    return false;
}

namespace {
bool rowKept(const TListTable &list, const TListFilter &filter, std::size_t row)
{
    return ListFilterMatches(filter, TrimCellText(GetCellText(list, static_cast<int>(row), filter.FCol - 1)));
}
} // namespace

int CountFilteredRows(const QString &listPath, const QString &condition)
{
    const TListTable list = LoadListTable(listPath);
    if (condition.isEmpty())
        return GetRowCount(list);
    const TListFilter filter = ParseListFilter(condition);
    int kept = 0;
    for (std::size_t r = 0; r < list.cells.rowCount(); ++r)
        kept += rowKept(list, filter, r) ? 1 : 0;
    return kept;
}

void ApplyListFilter(const QString &listPath, const QString &filteredPath, const TListFilter &filter)
{
    const TListTable list = LoadListTable(listPath);
    const CellTable &in = list.cells;
    // A fresh table of one worksheet: the copy never carries the other
    // sheets of a workbook. A CSV copy is written as the list was.
    TListTable out;
    out.csv = list.csv;
    for (std::size_t r = 0; r < in.rowCount(); ++r) {
        if (!rowKept(list, filter, r))
            continue;
        const std::size_t cells = in.cellCount(r);
        for (std::size_t c = 0; c < cells; ++c)
            out.cells.appendCell(in.cellUtf8(r, c), in.cellKind(r, c));
        out.cells.endRow();
    }
    SaveListTable(out, filteredPath);
}

QString GetFilteredListPath(const QString &listPath)
{
    QString name = listPath;
    const qsizetype sep = name.lastIndexOf(u'/');
    if (sep >= 0)
        name = name.mid(sep + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    return GetTempDirectory() + base + QStringLiteral("_filtered") + ext;
}
