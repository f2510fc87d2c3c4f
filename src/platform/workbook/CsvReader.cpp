#include "platform/workbook/CsvReader.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

[[noreturn, gnu::noinline, gnu::cold]] void cellTooLong() { throw std::length_error("a cell is longer than 32 MB"); }

// The first comma, CR or LF at or after p, or end. Sixteen bytes at a time
// where the processor allows, since most of a list's bytes are cell text.
inline std::size_t findDelimiter(const char *base, std::size_t p, std::size_t end)
{
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (p + 16 <= end) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(base + p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, cr)),
                                         _mm_cmpeq_epi8(v, lf));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return p + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        p += 16;
    }
#endif
    while (p < end && !kDelimiter[static_cast<unsigned char>(base[p])])
        ++p;
    return p;
}

} // namespace

[[noreturn, gnu::noinline, gnu::cold]] void rowTooBig(std::size_t cells)
{
    if (cells >= CellTable::MaxCellsPerRow)
        throw std::length_error("a row has more than 65536 cells");
    throw std::length_error("a row is longer than 4 GB");
}

[[gnu::always_inline]] inline void CsvParser::addCell(std::size_t begin, std::size_t end)
{
    if (end - begin > CellTable::MaxCellBytes) [[unlikely]]
        cellTooLong();
    if (m_row.size() >= CellTable::MaxCellsPerRow || end - m_rowStart > UINT32_MAX) [[unlikely]]
        rowTooBig(m_row.size());
    m_row.push_back({static_cast<std::uint32_t>(begin - m_rowStart), static_cast<std::uint32_t>(end - m_rowStart)});
}

void CsvParser::endRow()
{
    ++m_rowsSeen;
    while (!m_row.empty() && m_row.back().begin == m_row.back().end)
        m_row.pop_back();
    if (m_row.empty()) {
        ++m_pendingEmptyRows;
    } else {
        for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
            m_out.appendRow(m_rowStart, nullptr, 0);
        m_out.appendRow(m_rowStart, m_row.data(), m_row.size());
        m_row.clear();
    }
    m_atRowStart = true;
}

inline void CsvParser::afterCell(std::size_t d)
{
    if (d >= m_buf.size()) {
        m_pos = m_buf.size();
        endRow();
        return;
    }
    const char c = m_buf[d];
    m_pos = d + 1;
    if (c != ',') {
        endRow();
        m_skipLf = c == '\r';
    }
}

bool CsvParser::parseQuoted(std::size_t p, bool eof)
{
    char *const base = m_buf.data();
    const std::size_t size = m_buf.size();
    // Find the closing quote: the first one that is not doubled.
    std::size_t j = p + 1;
    std::size_t close = size; // size: unterminated, runs to the end
    bool doubled = false;
    for (;;) {
        const void *hit = j < size ? std::memchr(base + j, '"', size - j) : nullptr;
        if (!hit) {
            if (!eof) {
                if (size - p > CellTable::MaxCellBytes + 2)
                    cellTooLong();
                return false;
            }
            break;
        }
        const std::size_t q = static_cast<std::size_t>(static_cast<const char *>(hit) - base);
        if (q + 1 == size && !eof)
            return false;
        if (q + 1 < size && base[q + 1] == '"') {
            doubled = true;
            j = q + 2;
            continue;
        }
        close = q;
        break;
    }
    // Text after the closing quote up to the delimiter is kept, as spreadsheet
    // programs do; blanks at its end are not.
    std::size_t k = close < size ? close + 1 : size;
    while (k < size && !kDelimiter[static_cast<unsigned char>(base[k])])
        ++k;
    if (k == size && !eof)
        return false;

    const std::size_t afterQuote = close < size ? close + 1 : size;
    bool tail = false;
    for (std::size_t i = afterQuote; i < k; ++i)
        tail = tail || !isBlank(base[i]);
    if (!doubled && !tail) {
        addCell(p + 1, close);
        afterCell(k);
        return true;
    }
    // Rewrite in place: the result is never longer than the input.
    std::size_t w = p;
    for (std::size_t r = p + 1; r < close; ++r) {
        base[w++] = base[r];
        if (base[r] == '"' && r + 1 < close && base[r + 1] == '"')
            ++r;
    }
    const std::size_t quotedEnd = w;
    for (std::size_t r = afterQuote; r < k; ++r)
        base[w++] = base[r];
    while (w > quotedEnd && isBlank(base[w - 1]))
        --w;
    addCell(p, w);
    afterCell(k);
    return true;
}

void CsvParser::parse(bool eof)
{
    if (!m_bomChecked) {
        const std::string_view head(m_buf.data(), std::min<std::size_t>(m_buf.size(), 3));
        if (m_buf.size() < 3 && !eof && head == std::string_view("\xEF\xBB\xBF", m_buf.size()))
            return;
        m_bomChecked = true;
        if (head == "\xEF\xBB\xBF")
            m_pos = 3;
    }
    const char *const base = m_buf.data();
    const std::size_t size = m_buf.size();
    std::size_t pos = m_pos;
    for (;;) {
        if (m_atRowStart) {
            if (pos == size) {
                m_pos = pos;
                if (eof)
                    m_pendingEmptyRows = 0; // held-back empty rows were the last ones
                return;
            }
            if (m_skipLf) {
                m_skipLf = false;
                if (base[pos] == '\n') {
                    ++pos;
                    continue;
                }
            }
            m_atRowStart = false;
            m_rowStart = pos;
        }
        std::size_t p = pos;
        while (p < size && isBlank(base[p]))
            ++p;
        if (p == size) {
            m_pos = pos;
            if (!eof)
                return;
            pos = m_pos = size;
            endRow();
            continue;
        }
        if (base[p] == '"') {
            m_pos = pos;
            if (!parseQuoted(p, eof))
                return;
            pos = m_pos;
            continue;
        }
        // The common case, an unquoted cell, stays in this loop.
        const std::size_t q = findDelimiter(base, p, size);
        if (q == size && !eof) {
            if (q - p > CellTable::MaxCellBytes)
                cellTooLong();
            m_pos = pos;
            return;
        }
        std::size_t e = q;
        while (e > p && isBlank(base[e - 1]))
            --e;
        addCell(p, e);
        if (q == size) {
            pos = size;
            endRow();
            continue;
        }
        const char d = base[q];
        pos = q + 1;
        if (d != ',') {
            endRow();
            m_skipLf = d == '\r';
        }
    }
}

void CsvParser::feed(const char *data, std::size_t size)
{
    appendPlain(m_buf, data, size);
    parse(false);
}

void CsvParser::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    parse(true);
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
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw TarvoloError(QStringLiteral("Cannot open file \"%1\". %2").arg(shown, file.errorString()));

    CellTable table;
    CsvParser parser(table);
    LargeVector<char> &buf = parser.buffer();
    // The file is parsed in place, so the buffer holds it whole; reserving up
    // front avoids the copies of a growing buffer (untouched pages cost no
    // memory). Reading in pieces lets damaged input fail early.
    const qint64 size = file.size();
    if (size > 0)
        buf.reserve(static_cast<std::size_t>(std::min<qint64>(size, qint64(4) << 30)) + 1);
    constexpr std::size_t piece = 8u << 20;
    try {
        for (;;) {
            const std::size_t old = buf.size();
            // Stay inside the reserved room while the file is as long as it said.
            const std::size_t room = buf.capacity() > old ? buf.capacity() - old : piece;
            const std::size_t want = std::min(piece, room);
            buf.resize(old + want);
            const qint64 n = file.read(buf.data() + old, static_cast<qint64>(want));
            buf.resize(old + static_cast<std::size_t>(std::max<qint64>(n, 0)));
            if (n < 0)
                throw TarvoloError(QStringLiteral("Cannot read file \"%1\". %2").arg(shown, file.errorString()));
            if (n == 0)
                break;
            parser.parseAvailable();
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
