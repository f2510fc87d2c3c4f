/*
 * Prints a contact list as JSON in two ways. cmdReadList loads the whole table and passes its
 * cells through a StdoutWriter row by row, while cmdColumns asks only for the column names, the
 * e-mail column and the CSV dialect and prints a single line.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "lists/ListTable.h"

int cmdReadList(const QStringList &args)
{
    const Args a(args, {});
    const TListTable table = LoadListTable(a.onlyPositional(QStringLiteral("list file")));
    StdoutWriter out;
    QByteArray &buf = out.buffer();
    buf.append("{\"rows\": [");
    for (std::size_t r = 0; r < table.cells.rowCount(); ++r) {
        buf.append(r ? ",\n  [" : "\n  [");
        // The cell count is taken per row, so the arrays may differ in length; short rows are not
        // padded.
        for (std::size_t c = 0; c < table.cells.cellCount(r); ++c) {
            if (c)
                buf.append(", ");
            appendJsonString(buf, table.cells.cellText(r, c));
        }
        buf.append(']');
        out.maybeFlush();
    }
    // A list without rows comes out as {"rows": []} on one line.
    buf.append(table.cells.rowCount() ? "\n]}\n" : "]}\n");
    return 0;
}

int cmdColumns(const QStringList &args)
{
    const Args a(args, {});
    const QString path = a.onlyPositional(QStringLiteral("list file"));
    const TListColumns columns = ReadListColumns(path);
    QByteArray out = "{\"columns\": " + jsonStringArray(columns.names) + ", \"email_column\": ";
    // This index counts from 0, unlike a column argument: 2 here is COL_3 there. A negative index
    // is printed as null.
    out += columns.emailColIndex >= 0 ? QByteArray::number(columns.emailColIndex) : QByteArray("null");
    out += ", \"dialect\": ";
    if (const std::optional<CsvDialect> &d = columns.csvDialect) {
        out += "{\"encoding\": ";
        appendJsonString(out, csvEncodingName(d->encoding));
        out += ", \"separator\": ";
        appendJsonString(out, QString(QLatin1Char(d->separator)));
        // Whether the file starts with a byte-order mark; a rewrite keeps it so.
        out += ", \"byte_order_mark\": ";
        out += d->byteOrderMark ? "true" : "false";
        out += ", \"line_end\": ";
        appendJsonString(out, csvLineEndName(d->lineEnd));
        out += '}';
    } else {
        out += "null";
    }
    out += '}';
    printJsonLine(out);
    return 0;
}
