#include "platform/workbook/CsvReader.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::array<bool, 256> makeDelimiterTable()
{
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(',')] = true;
    t[static_cast<unsigned char>('\r')] = true;
    t[static_cast<unsigned char>('\n')] = true;
    return t;
}
constexpr std::array<bool, 256> kDelimiter = makeDelimiterTable();

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimTrailingBlanks(std::string_view v, std::size_t keep = 0)
{
    std::size_t n = v.size();
    while (n > keep && isBlank(v[n - 1]))
        --n;
    return v.substr(0, n);
}

} // namespace

void CsvParser::appendToField(const char *data, std::size_t size)
{
    if (m_field.size() + size > CellTable::MaxCellBytes)
        throw std::length_error("a cell is longer than 32 MB");
    m_field.append(data, size);
}

void CsvParser::emitCell(std::string_view value)
{
    if (value.empty()) {
        if (m_rowCells + ++m_pendingEmptyCells > CellTable::MaxCellsPerRow)
            throw std::length_error("a row has more than 65536 cells");
        return;
    }
    if (m_rowCells == 0) {
        for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
            m_out.endRow();
    }
    for (; m_pendingEmptyCells > 0; --m_pendingEmptyCells, ++m_rowCells)
        m_out.appendCell(std::string_view());
    m_out.appendCell(value);
    ++m_rowCells;
}

void CsvParser::emitUnquoted(std::string_view tail)
{
    if (m_field.empty()) {
        emitCell(trimTrailingBlanks(tail));
        return;
    }
    appendToField(tail.data(), tail.size());
    emitCell(trimTrailingBlanks(m_field));
    m_field.clear();
}

void CsvParser::emitQuoted()
{
    emitCell(trimTrailingBlanks(m_field, m_quotedLen));
    m_field.clear();
}

void CsvParser::endRow()
{
    ++m_rowsSeen;
    m_pendingEmptyCells = 0;
    if (m_rowCells == 0) {
        ++m_pendingEmptyRows;
        return;
    }
    m_out.endRow();
    m_rowCells = 0;
}

void CsvParser::feed(const char *data, std::size_t size)
{
    static const char bom[] = "\xEF\xBB\xBF";
    const char *p = data;
    const char *const end = data + size;
    // The mark may arrive split over pieces; a partial one is data after all.
    while (m_atStart && p < end) {
        if (*p != bom[m_bomMatched]) {
            m_atStart = false;
            feedBody(bom, m_bomMatched);
            break;
        }
        ++p;
        if (++m_bomMatched == 3)
            m_atStart = false;
    }
    feedBody(p, static_cast<std::size_t>(end - p));
}

void CsvParser::feedBody(const char *data, std::size_t size)
{
    const char *p = data;
    const char *const end = data + size;
    while (p < end) {
        switch (m_state) {
        case State::FieldStart: {
            const char c = *p;
            if (m_skipLf) {
                m_skipLf = false;
                if (c == '\n') {
                    ++p;
                    continue;
                }
            }
            if (isBlank(c)) {
                ++p;
            } else if (c == '"') {
                m_state = State::Quoted;
                m_field.clear();
                ++p;
            } else if (c == ',') {
                emitCell({});
                ++p;
            } else if (c == '\n' || c == '\r') {
                endRow();
                m_skipLf = c == '\r';
                ++p;
            } else {
                m_state = State::Unquoted;
            }
            continue;
        }
        case State::Unquoted: {
            const char *s = p;
            while (p < end && !kDelimiter[static_cast<unsigned char>(*p)])
                ++p;
            if (p == end) {
                appendToField(s, static_cast<std::size_t>(p - s));
                continue;
            }
            emitUnquoted(std::string_view(s, static_cast<std::size_t>(p - s)));
            m_state = State::FieldStart;
            const char c = *p++;
            if (c != ',') {
                endRow();
                m_skipLf = c == '\r';
            }
            continue;
        }
        case State::Quoted: {
            const void *q = std::memchr(p, '"', static_cast<std::size_t>(end - p));
            if (!q) {
                appendToField(p, static_cast<std::size_t>(end - p));
                p = end;
                continue;
            }
            const char *quote = static_cast<const char *>(q);
            appendToField(p, static_cast<std::size_t>(quote - p));
            p = quote + 1;
            m_state = State::QuoteInQuoted;
            continue;
        }
        case State::QuoteInQuoted:
            if (*p == '"') {
                appendToField("\"", 1);
                ++p;
                m_state = State::Quoted;
            } else {
                m_quotedLen = m_field.size();
                m_state = State::AfterQuoted;
            }
            continue;
        case State::AfterQuoted: {
            const char c = *p++;
            if (c == ',' || c == '\n' || c == '\r') {
                emitQuoted();
                m_state = State::FieldStart;
                if (c != ',') {
                    endRow();
                    m_skipLf = c == '\r';
                }
            } else {
                // Text after the closing quote is kept, as spreadsheet programs do.
                appendToField(&c, 1);
            }
            continue;
        }
        }
    }
}

void CsvParser::finish()
{
    if (m_atStart) {
        m_atStart = false;
        feedBody("\xEF\xBB\xBF", m_bomMatched);
    }
    switch (m_state) {
    case State::FieldStart:
        break;
    case State::Unquoted:
        emitUnquoted({});
        break;
    case State::Quoted:
        // An unterminated quote runs to the end of the input.
        m_quotedLen = m_field.size();
        emitQuoted();
        break;
    case State::QuoteInQuoted:
        m_quotedLen = m_field.size();
        emitQuoted();
        break;
    case State::AfterQuoted:
        emitQuoted();
        break;
    }
    m_state = State::FieldStart;
    endRow();
    // Held-back empty rows are at the end of the input: they are dropped.
    m_pendingEmptyRows = 0;
}

CellTable parseCsv(const char *data, std::size_t size)
{
    CellTable table;
    CsvParser parser(table);
    parser.feed(data, size);
    parser.finish();
    return table;
}

CellTable readCsvFile(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        throw TarvoloError(QStringLiteral("Cannot open file \"%1\". It is a folder, not a list file.").arg(shown));
    // A pipe or device would block or never end.
    if (info.exists() && !info.isFile())
        throw TarvoloError(QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TarvoloError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown, file.errorString()));

    CellTable table;
    // The cell texts are never longer than the file; reserving up front avoids
    // the copies of a growing buffer (untouched pages cost no memory).
    const qint64 size = file.size();
    if (size > 0)
        table.reserveText(static_cast<std::size_t>(std::min<qint64>(size, qint64(4) << 30)));

    CsvParser parser(table);
    std::vector<char> buffer(1 << 20);
    try {
        for (;;) {
            const qint64 n = file.read(buffer.data(), static_cast<qint64>(buffer.size()));
            if (n < 0)
                throw TarvoloError(QStringLiteral("Cannot read file \"%1\". %2").arg(shown, file.errorString()));
            if (n == 0)
                break;
            parser.feed(buffer.data(), static_cast<std::size_t>(n));
        }
        parser.finish();
    } catch (const std::length_error &e) {
        throw TarvoloError(QStringLiteral("The list file \"%1\" cannot be read: row %2: %3.")
                               .arg(shown)
                               .arg(parser.rowsSeen() + 1)
                               .arg(QString::fromUtf8(e.what())));
    }
    return table;
}
