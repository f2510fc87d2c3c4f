#include "platform/workbook/CsvReader.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::array<bool, 256> makeDelimiterTable(char separator)
{
    std::array<bool, 256> t{};
    t[static_cast<unsigned char>(separator)] = true;
    t[static_cast<unsigned char>('\r')] = true;
    t[static_cast<unsigned char>('\n')] = true;
    return t;
}
constexpr std::array<bool, 256> kCommaDelimiter = makeDelimiterTable(',');
constexpr std::array<bool, 256> kSemicolonDelimiter = makeDelimiterTable(';');
constexpr std::array<bool, 256> kTabDelimiter = makeDelimiterTable('\t');

// The separator, CR and LF.
inline const std::array<bool, 256> &delimiters(char separator)
{
    return separator == ',' ? kCommaDelimiter : separator == ';' ? kSemicolonDelimiter : kTabDelimiter;
}

inline bool isBlank(char c, char separator) { return c == ' ' || (c == '\t' && separator != '\t'); }

[[noreturn, gnu::noinline, gnu::cold]] void cellTooLong() { throw std::length_error("a cell is longer than 32 MB"); }

// The first separator, CR or LF at or after p, or end. Sixteen bytes at a
// time where the processor allows, since most of a list's bytes are cell text.
inline std::size_t findDelimiter(const char *base, std::size_t p, std::size_t end, char separator,
                                 const std::array<bool, 256> &delimiter)
{
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(separator);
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
    while (p < end && !delimiter[static_cast<unsigned char>(base[p])])
        ++p;
    return p;
}

// The text of a quoted cell without its quotes and doubled quotes, followed
// by what stood after the closing quote up to the delimiter, less blanks at
// its end; written over the cell from `open` on when Write, else only
// measured. Returns where the cell's text ends.
template <bool Write>
std::size_t rewriteQuoted(char *base, std::size_t open, std::size_t close, std::size_t afterQuote,
                          std::size_t delimiter, char separator)
{
    std::size_t w = open;
    for (std::size_t r = open + 1; r < close; ++r) {
        if constexpr (Write)
            base[w] = base[r];
        ++w;
        if (base[r] == '"' && r + 1 < close && base[r + 1] == '"')
            ++r;
    }
    std::size_t tailEnd = delimiter;
    while (tailEnd > afterQuote && isBlank(base[tailEnd - 1], separator))
        --tailEnd;
    if constexpr (Write)
        std::memmove(base + w, base + afterQuote, tailEnd - afterQuote);
    return w + (tailEnd - afterQuote);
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
    if (d >= m_end) {
        m_pos = m_end;
        endRow();
        return;
    }
    const char c = m_buf[d];
    m_pos = d + 1;
    if (c != m_sep) {
        endRow();
        m_skipLf = c == '\r';
        if (!m_lineEndKnown)
            noteBreak(c);
    }
}

void CsvParser::noteBreak(char d)
{
    m_lineEndKnown = true;
    if (d == '\r')
        m_crPending = true;
    else
        m_lineEnd = CsvLineEnd::Lf;
}

bool CsvParser::parseQuoted(std::size_t p, bool eof)
{
    char *const base = m_buf.data();
    const std::size_t size = m_end;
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
    const std::array<bool, 256> &delimiter = delimiters(m_sep);
    while (k < size && !delimiter[static_cast<unsigned char>(base[k])])
        ++k;
    if (k == size && !eof)
        return false;

    const std::size_t afterQuote = close < size ? close + 1 : size;
    bool tail = false;
    for (std::size_t i = afterQuote; i < k; ++i)
        tail = tail || !isBlank(base[i], m_sep);
    if (!doubled && !tail) {
        addCell(p + 1, close);
        afterCell(k);
        return true;
    }
    // Rewritten in place: the result is never longer than the input.
    std::size_t w;
    if (m_deferRewrites) {
        w = rewriteQuoted<false>(base, p, close, afterQuote, k, m_sep);
        m_rewrites.push_back({p, close, afterQuote, k});
    } else {
        w = rewriteQuoted<true>(base, p, close, afterQuote, k, m_sep);
    }
    addCell(p, w);
    afterCell(k);
    return true;
}

CsvParser::CsvParser(CellTable &out, LargeVector<char> &buffer, std::size_t start, char separator)
    : m_out(out), m_buf(buffer), m_pos(start), m_bomChecked(true), m_sep(separator), m_sepKnown(true),
      m_deferRewrites(true)
{
}

bool CsvParser::findSeparator(bool eof)
{
    const char *const base = m_buf.data();
    std::size_t i = std::max(m_sepScan, m_pos);
    bool rowHasText = m_semicolons + m_tabs > 0 || !m_sepScanFieldStart || m_sepScanQuoted;
    for (; i < m_end; ++i) {
        const char c = base[i];
        if (m_sepScanQuoted) {
            if (c != '"')
                continue;
            if (i + 1 == m_end && !eof) {
                m_sepScan = i; // a doubled quote or the closing one: the next byte tells
                return false;
            }
            if (i + 1 < m_end && base[i + 1] == '"')
                ++i;
            else
                m_sepScanQuoted = m_sepScanFieldStart = false;
            continue;
        }
        if (c == ',') {
            m_sepKnown = true;
            return true;
        }
        if (c == '\r' || c == '\n') {
            // Rows of blanks before the first row with text say nothing.
            if (rowHasText)
                break;
            continue;
        }
        if (c == ';' || c == '\t') {
            ++(c == ';' ? m_semicolons : m_tabs);
            m_sepScanFieldStart = rowHasText = true;
        } else if (c == '"' && m_sepScanFieldStart) {
            m_sepScanQuoted = rowHasText = true;
        } else if (c != ' ') {
            m_sepScanFieldStart = false;
            rowHasText = true;
        }
    }
    m_sepScan = i;
    if (i == m_end && !eof)
        return false;
    if (m_semicolons + m_tabs > 0)
        m_sep = m_tabs >= m_semicolons ? '\t' : ';';
    m_sepKnown = true;
    return true;
}

void CsvParser::parseTo(bool eof, std::size_t end)
{
    m_end = end;
    if (!m_bomChecked) {
        const std::string_view head(m_buf.data(), std::min<std::size_t>(end, 3));
        if (end < 3 && !eof && head == std::string_view("\xEF\xBB\xBF", end))
            return;
        m_bomChecked = true;
        if (head == "\xEF\xBB\xBF")
            m_pos = 3;
    }
    if (!m_sepKnown && !findSeparator(eof))
        return;
    const char sep = m_sep;
    const std::array<bool, 256> &delimiter = delimiters(sep);
    const char *const base = m_buf.data();
    const std::size_t size = end;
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
                if (m_crPending) {
                    m_crPending = false;
                    m_lineEnd = base[pos] == '\n' ? CsvLineEnd::CrLf : CsvLineEnd::Cr;
                }
                if (base[pos] == '\n') {
                    ++pos;
                    continue;
                }
            }
            m_atRowStart = false;
            m_rowStart = pos;
        }
        std::size_t p = pos;
        while (p < size && isBlank(base[p], sep))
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
        const std::size_t q = findDelimiter(base, p, size, sep, delimiter);
        if (q == size && !eof) {
            if (q - p > CellTable::MaxCellBytes)
                cellTooLong();
            m_pos = pos;
            return;
        }
        std::size_t e = q;
        while (e > p && isBlank(base[e - 1], sep))
            --e;
        addCell(p, e);
        if (q == size) {
            pos = size;
            endRow();
            continue;
        }
        const char d = base[q];
        pos = q + 1;
        if (d != sep) {
            endRow();
            m_skipLf = d == '\r';
            if (!m_lineEndKnown)
                noteBreak(d);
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

void CsvParser::finishInTwo(std::size_t from, std::size_t piece)
{
    finishInTwo(from, [](char *, std::size_t count, std::size_t) { return count; }, piece);
}

bool CsvParser::finishInTwo(std::size_t from, const ReadAt &read, std::size_t piece)
{
    if (m_finished)
        return true;
    const std::size_t size = m_buf.size();
    char *const base = m_buf.data();
    from = std::clamp(from, m_pos, size);

    // Reads the piece at `at` (before `limit`) and moves on; false when the
    // file ends first.
    const auto readPiece = [&](std::size_t &at, std::size_t limit) {
        const std::size_t want = std::min(piece, limit - at);
        const std::size_t got = read(base + at, want, at);
        at += got;
        return got == want;
    };

    // The second thread reads from `from` on and parses from the first row
    // break after it. It stops early when the first thread fails, when its
    // own parse fails, or when no row break comes within a cell's length.
    std::atomic<bool> stop{false};
    std::unique_ptr<CsvParser> tail;
    CellTable tailTable;
    std::size_t tailStart = size;
    std::size_t tailRead = from;
    bool tailShort = false;
    std::exception_ptr tailError, tailReadError;
    auto second = [&] {
        try {
            std::size_t searched = from;
            while (tailRead < size && !stop.load(std::memory_order_relaxed)) {
                if (!readPiece(tailRead, size)) {
                    tailShort = true;
                    return;
                }
                if (!tail) {
                    const void *lf = std::memchr(base + searched, '\n', tailRead - searched);
                    searched = tailRead;
                    if (!lf) {
                        if (tailRead - from > CellTable::MaxCellBytes)
                            return;
                        continue;
                    }
                    tailStart = static_cast<std::size_t>(static_cast<const char *>(lf) - base) + 1;
                    if (tailStart >= size)
                        return;
                    tail.reset(new CsvParser(tailTable, m_buf, tailStart, m_sep));
                }
                tail->parseTo(tailRead == size, tailRead);
            }
        } catch (const std::length_error &) {
            tailError = std::current_exception();
        } catch (...) {
            tailReadError = std::current_exception();
        }
    };

    // The second thread needs the separator, which the first row decides; a
    // first row as long as half the input is parsed by this thread alone.
    std::size_t headRead = m_pos;
    while (!m_sepKnown && headRead < from) {
        if (!readPiece(headRead, from))
            return false;
        parseTo(false, headRead);
    }

    // Each piece is parsed as soon as it is read, so a cell over the limit is
    // refused after a few pieces, not after the whole file.
    std::thread worker;
    if (from < size && m_sepKnown)
        worker = std::thread(second);
    bool headShort = false;
    try {
        while (headRead < from) {
            if (!readPiece(headRead, from)) {
                headShort = true;
                break;
            }
            parseTo(false, headRead);
        }
    } catch (...) {
        stop = true;
        if (worker.joinable())
            worker.join();
        throw;
    }
    if (worker.joinable())
        worker.join();
    if (headShort || tailShort)
        return false;
    if (tailReadError)
        std::rethrow_exception(tailReadError);

    if (tail) {
        parseTo(false, tailStart);
        if (m_atRowStart && m_pos == tailStart && !m_skipLf) {
            m_finished = true;
            m_rowsSeen += tail->m_rowsSeen;
            if (tailError)
                std::rethrow_exception(tailError);
            for (const Rewrite &r : tail->m_rewrites)
                rewriteQuoted<true>(base, r.open, r.close, r.afterQuote, r.delimiter, m_sep);
            if (tailTable.rowCount() > 0) {
                for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
                    m_out.appendRow(m_rowStart, nullptr, 0);
                m_out.appendRows(tailTable);
            }
            m_pendingEmptyRows = 0; // the tail's empty rows at the end were dropped by it
            m_pos = size;
            return true;
        }
    }
    // The break was inside a quoted cell, or there was none: this thread goes
    // on alone over what the other one read and the rest of the file.
    std::size_t have = std::max(headRead, tailRead);
    parseTo(false, have);
    while (have < size) {
        if (!readPiece(have, size))
            return false;
        parseTo(false, have);
    }
    finish();
    return true;
}

CellTable parseCsv(const char *data, std::size_t size)
{
    CellTable table;
    CsvParser parser(table);
    parser.feed(data, size);
    parser.finish();
    return table;
}

namespace {

// Files this large are read and parsed on two threads.
constexpr qint64 kTwoThreadsFrom = qint64(4) << 20;
constexpr qint64 kMaxFile = qint64(4) << 30;
// Files are read, checked and parsed in pieces of this size: small enough
// that a piece checked for UTF-8 is still in the cache when it is parsed.
constexpr std::size_t kPiece = 1u << 20;

// Thrown by a read that meets bytes which cannot be UTF-8: the file is then
// read again as Windows-1252.
struct NotUtf8 {
};

[[noreturn]] void throwRowError(const QString &shown, const CsvParser &parser, const std::length_error &e)
{
    throw TarvoloError(QStringLiteral("The list file \"%1\" cannot be read: row %2: %3.")
                           .arg(shown)
                           .arg(parser.rowsSeen() + 1)
                           .arg(QString::fromUtf8(e.what())));
}

[[noreturn]] void throwReadError(const QString &shown, const QString &reason)
{
    throw TarvoloError(QStringLiteral("Cannot read file \"%1\". %2").arg(shown, reason));
}

// Reads count bytes at offset, fewer only where the file ends; -1 and errno
// on failure.
qint64 readAt(int fd, char *to, std::size_t count, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, to + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<qint64>(done);
}

std::size_t readAtOrThrow(int fd, char *to, std::size_t count, std::uint64_t offset, const QString &shown)
{
    const qint64 n = readAt(fd, to, count, offset);
    if (n < 0)
        throwReadError(shown, QString::fromLocal8Bit(std::strerror(errno)));
    return static_cast<std::size_t>(n);
}

// The file read in two halves at once, each parsed on its own thread as it
// is read, and with check each half checked for UTF-8 as it is read.
// Nothing when the file turned out longer or shorter than it said (it is
// being written): the caller reads it the plain way.
std::optional<CellTable> readCsvInTwo(int fd, std::size_t size, const QString &shown, bool check, CsvDialect &found)
{
    CellTable table;
    CsvParser parser(table);
    parser.buffer().resize(size);
    const std::size_t from = size / 2;
    // The halves are checked apart; the sequence a cut may split is checked
    // once both are read, from the bytes kept here before any parsing.
    Utf8Check headCheck, tailCheck;
    std::string tailLead;
    std::atomic<bool> notUtf8{false};
    const auto read = [&](char *to, std::size_t count, std::size_t offset) {
        if (notUtf8.load(std::memory_order_relaxed))
            throw NotUtf8{};
        const std::size_t n = readAtOrThrow(fd, to, count, offset, shown);
        if (check) {
            bool ok;
            if (offset < from) {
                ok = headCheck.feed(to, n);
            } else {
                const std::size_t lead = offset == from ? leadingContinuationBytes(to, n) : 0;
                if (offset == from)
                    tailLead.assign(to, lead);
                ok = tailCheck.feed(to + lead, n - lead);
            }
            if (!ok) {
                notUtf8 = true;
                throw NotUtf8{};
            }
        }
        return n;
    };
    try {
        if (!parser.finishInTwo(from, read, kPiece))
            return std::nullopt;
    } catch (const std::length_error &e) {
        throwRowError(shown, parser, e);
    }
    if (check && (!headCheck.feed(tailLead.data(), tailLead.size()) || !headCheck.complete() || !tailCheck.complete()))
        throw NotUtf8{};
    char probe = 0;
    if (readAt(fd, &probe, 1, size) != 0)
        return std::nullopt;
    found.separator = parser.separator();
    found.lineEnd = parser.lineEnd();
    return table;
}

// The file read as it is, in pieces, each checked for UTF-8 (with check) and
// parsed as soon as it is read.
CellTable readCsvPlain(QFile &file, qint64 size, const QString &shown, bool check, CsvDialect &found)
{
    CellTable table;
    CsvParser parser(table);
    LargeVector<char> &buf = parser.buffer();
    Utf8Check utf8;
    // The file is parsed in place, so the buffer holds it whole; reserving up
    // front avoids the copies of a growing buffer (untouched pages cost no
    // memory). Reading in pieces lets damaged input fail early.
    if (size > 0)
        buf.reserve(static_cast<std::size_t>(std::min<qint64>(size, kMaxFile)) + 1);
    try {
        for (;;) {
            const std::size_t old = buf.size();
            // Stay inside the reserved room while the file is as long as it said.
            const std::size_t room = buf.capacity() > old ? buf.capacity() - old : kPiece;
            const std::size_t want = std::min(kPiece, room);
            buf.resize(old + want);
            const qint64 n = file.read(buf.data() + old, static_cast<qint64>(want));
            buf.resize(old + static_cast<std::size_t>(std::max<qint64>(n, 0)));
            if (n < 0)
                throwReadError(shown, file.errorString());
            if (n == 0)
                break;
            if (check && !utf8.feed(buf.data() + old, static_cast<std::size_t>(n)))
                throw NotUtf8{};
            parser.parseAvailable();
        }
        if (check && !utf8.complete())
            throw NotUtf8{};
        parser.finish();
    } catch (const std::length_error &e) {
        throwRowError(shown, parser, e);
    }
    found.separator = parser.separator();
    found.lineEnd = parser.lineEnd();
    return table;
}

// A file in another encoding, turned into UTF-8 piece by piece and parsed as
// it comes, from byte `start` on (after a byte-order mark).
CellTable readCsvTranscoded(int fd, CsvEncoding encoding, std::uint64_t start, const QString &shown, CsvDialect &found)
{
    CellTable table;
    CsvParser parser(table);
    const bool utf16 = encoding == CsvEncoding::Utf16LE || encoding == CsvEncoding::Utf16BE;
    // Keeps a character cut by a piece end for the next piece.
    QStringDecoder decoder(encoding == CsvEncoding::Utf16BE ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
    std::vector<char> piece(kPiece);
    std::string utf8;
    std::uint64_t offset = start;
    try {
        for (;;) {
            const std::size_t n = readAtOrThrow(fd, piece.data(), piece.size(), offset, shown);
            offset += n;
            utf8.clear();
            if (utf16) {
                const QString text = decoder.decode(QByteArrayView(piece.data(), static_cast<qsizetype>(n)));
                const QByteArray bytes = text.toUtf8();
                utf8.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            } else {
                appendWindows1252AsUtf8(utf8, piece.data(), n);
            }
            parser.feed(utf8.data(), utf8.size());
            if (n < piece.size())
                break;
        }
        parser.finish();
    } catch (const std::length_error &e) {
        throwRowError(shown, parser, e);
    }
    found.separator = parser.separator();
    found.lineEnd = parser.lineEnd();
    return table;
}

} // namespace

CellTable readCsvFile(const QString &path, CsvDialect *dialect)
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

    const qint64 size = file.size();
    // The byte-order mark names the encoding; a file without one is UTF-16
    // when its zero bytes say so, UTF-8 when every byte of it is, which is
    // learnt while it is read, and otherwise Windows-1252. A UTF-8 mark is
    // trusted as it stands.
    std::vector<char> head(4096);
    head.resize(readAtOrThrow(file.handle(), head.data(), head.size(), 0, shown));
    const std::string_view mark(head.data(), std::min<std::size_t>(head.size(), 3));
    CsvDialect found;
    std::uint64_t start = 0;
    if (mark.substr(0, 2) == "\xFF\xFE") {
        found.encoding = CsvEncoding::Utf16LE;
        start = 2;
    } else if (mark.substr(0, 2) == "\xFE\xFF") {
        found.encoding = CsvEncoding::Utf16BE;
        start = 2;
    } else if (const std::optional<CsvEncoding> utf16 = utf16WithoutMark(head.data(), head.size());
               utf16 && mark != "\xEF\xBB\xBF") {
        found.encoding = *utf16;
        found.byteOrderMark = false;
    }
    const bool check = mark != "\xEF\xBB\xBF";
    if (found.encoding == CsvEncoding::Utf8)
        found.byteOrderMark = !check;

    CellTable table;
    if (found.encoding == CsvEncoding::Utf8) {
        try {
            std::optional<CellTable> inTwo;
            if (size >= kTwoThreadsFrom && size <= kMaxFile && std::thread::hardware_concurrency() >= 2)
                inTwo = readCsvInTwo(file.handle(), static_cast<std::size_t>(size), shown, check, found);
            table = inTwo ? std::move(*inTwo) : readCsvPlain(file, size, shown, check, found);
        } catch (const NotUtf8 &) {
            found.encoding = CsvEncoding::Windows1252;
            found.byteOrderMark = false;
        }
    }
    if (found.encoding != CsvEncoding::Utf8)
        table = readCsvTranscoded(file.handle(), found.encoding, start, shown, found);
    if (dialect)
        *dialect = found;
    return table;
}
