/*
 * Turns a table into CSV text row by row and writes it to a file in the encoding, separator and
 * line end the dialect asks for. Each cell is repaired, flattened to one line and quoted if
 * needed, then joined into a UTF-8 chunk that is encoded and written once it is large enough.
 */
#include "platform/workbook/CsvWriter.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"

#include <QDir>
#include <QIODevice>

namespace {

bool isAscii(std::string_view v)
{
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

void appendValue(QByteArray &out, std::string_view raw, char separator)
{
    // Stored bytes may be damaged UTF-8; what we write is always valid.
    QByteArray repaired;
    // Pure ASCII is valid UTF-8 already, so only other cells pay for the round trip through
    // QString, which replaces malformed bytes. After it, raw points into repaired, which must
    // therefore outlive the loop below.
    if (!isAscii(raw)) {
        repaired = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())).toUtf8();
        raw = std::string_view(repaired.constData(), static_cast<std::size_t>(repaired.size()));
    }
    QByteArray value;
    value.reserve(static_cast<qsizetype>(raw.size()) + 2);
    bool needsQuotes = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A line break becomes one space, CR LF included, so a\r\nb gives "a b" and a row stays on
        // one line.
        if (c == '\r') {
            value.append(' ');
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            value.append(' ');
        } else if (c == '"') {
            value.append("\"\"");
            needsQuotes = true;
        } else {
            // CsvParser picks the comma if the first row has one outside quotes, so files with
            // another separator quote every candidate.
            if (c == separator || (separator != ',' && (c == ',' || c == ';' || c == '\t')))
                needsQuotes = true;
            value.append(c);
        }
    }
    if (needsQuotes) {
        out.append('"');
        out.append(value);
        out.append('"');
    } else {
        out.append(value);
    }
}

} // namespace

void appendCsvRow(QByteArray &out, const CellTable &table, std::size_t row, char separator, CsvLineEnd lineEnd)
{
    std::size_t count = table.cellCount(row);
    // Trailing empty cells are dropped: a, empty, b, empty gives a,,b and an all-empty row just a
    // line end.
    while (count > 0 && table.cellUtf8(row, count - 1).empty())
        --count;
    for (std::size_t c = 0; c < count; ++c) {
        if (c > 0)
            out.append(separator);
        appendValue(out, table.cellUtf8(row, c), separator);
    }
    out.append(csvLineEndBytes(lineEnd));
}

void writeCsvFile(const CellTable &table, const QString &path, const CsvDialect &dialect)
{
    writeFileAtomically(path, [&](QIODevice &device) {
        // Rows are made in UTF-8 and encoded a chunk at a time.
        QByteArray chunk;
        auto put = [&](const QByteArray &bytes) {
            if (device.write(bytes) != bytes.size())
                throw TarvoloError(QStringLiteral("Cannot write \"%1\": %2")
                                       .arg(QDir::toNativeSeparators(path), device.errorString()));
        };
        auto flush = [&] {
            if (dialect.encoding == CsvEncoding::Utf8)
                put(chunk);
            else
                put(encodeCsvText(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())),
                                  dialect.encoding));
            chunk.clear();
        };
        if (dialect.byteOrderMark)
            put(csvByteOrderMark(dialect.encoding));
        for (std::size_t r = 0; r < table.rowCount(); ++r) {
            appendCsvRow(chunk, table, r, dialect.separator, dialect.lineEnd);
            // Checked between rows only, so no multi-byte character is split across two encoding
            // calls.
            if (chunk.size() >= (1 << 20))
                flush();
        }
        // Writes the rows left below the 1 MiB threshold.
        flush();
    });
}
