/*
 * Turns the BIFF8 stream inside an XLS compound file into cell tables, and builds such a stream
 * anew from tables. Reading takes the workbook-wide records first, since cells refer to shared
 * strings and cell styles by index, and then reads each worksheet at its recorded offset. Writing
 * collects the strings of all sheets, emits the workbook-wide records with blank sheet offsets,
 * then emits the sheets and fills the offsets in. Broken input and exceeded limits are thrown as
 * Damaged; parseXls turns that into a TarvoloError naming the file, and writing leaves this to
 * writeWorkbookBytes.
 */
#include "platform/workbook/XlsFile.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/workbook/CompoundFile.h"
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/WorkbookOrigin.h"
#include "platform/workbook/XmlText.h"
#include "platform/workbook/WorkbookFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

// Our own BIFF8 reader rather than FreeXL: FreeXL drops the cached values of
// formula cells, shows a [h]:mm:ss duration as a time of day, and does not
// say which number format a cell has, so XLS and XLSX lists would read
// differently. Sharing the format rules with the XLSX reader keeps one table.

namespace {

using workbookxml::Damaged;

// BIFF record ids. A record is a two-byte id, a two-byte payload length and the payload, with all
// numbers little-endian.
enum : std::uint16_t {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kContinue = 0x003C,
    kWindow1 = 0x003D,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kArray = 0x0221,
    kTable = 0x0236,
    kShrFmla = 0x04BC,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kExtSst = 0x00FF,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kWindow2 = 0x023E,
    kRk = 0x027E,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kBof = 0x0809,
};

// A record's payload may take 8224 bytes, after which the shared string writer goes on in a
// CONTINUE record. Rows and columns are the bounds of an XLS sheet and are checked on writing.
// kMaxCells is 64 times 1,048,576, the 67,108,864 named in the message of place(), and it also
// counts the empty cells filled in as gaps.
constexpr std::size_t kMaxRecord = 8224;
constexpr std::size_t kMaxRows = 65536;
constexpr std::size_t kMaxColumns = 256;
constexpr std::uint64_t kMaxCells = 64ull << 20;

// Each byte goes through unsigned char because plain char may be signed: the bytes 0xF2 0x34 must
// give 0x34F2, while a sign-extended 0xF2 would make it 0xFFF2. Reading byte by byte also works at
// any address, and record fields are not aligned.
std::uint16_t u16(const char *p)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}
std::uint32_t u32(const char *p) { return u16(p) | static_cast<std::uint32_t>(u16(p + 2)) << 16; }
// The bits are put together as an integer and then copied, since casting the pointer would break
// the alignment and aliasing rules.
double f64(const char *p)
{
    std::uint64_t bits = u32(p) | static_cast<std::uint64_t>(u32(p + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Unpacks a number squeezed into 32 bits. Bit 1 says that the upper 30 bits are a signed integer,
// otherwise they are the top bits of a double whose remaining bits are zero; bit 0 asks for a
// division by 100. So 0xC0E7 has both flags set, 0xC0E7 >> 2 is 12345, and the value is 123.45,
// while 0x3FF00000 has neither and is 1.0.
double rkValue(std::uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// Error values become ordinary text cells holding what a spreadsheet shows. A code outside the
// list reads as "#N/A" instead of failing the whole file.
const char *errorText(unsigned code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#N/A";
    }
}

struct Record {
    std::uint16_t id = 0;
    std::string_view data;
};

// Steps through the records of a stream from a given position. The views it hands out point into
// the stream, so the stream's bytes must outlive them.
class Records
{
public:
    Records(std::string_view stream, std::size_t pos) : m_s(stream), m_pos(pos) {}

    bool next(Record &r)
    {
        // Fewer than four bytes left cannot hold a header and count as a normal end, which also
        // covers a start position beyond the stream. A header whose payload is cut short is damage
        // and throws.
        if (m_pos + 4 > m_s.size())
            return false;
        r.id = u16(m_s.data() + m_pos);
        const std::size_t len = u16(m_s.data() + m_pos + 2);
        if (m_pos + 4 + len > m_s.size())
            throw Damaged("a record runs past the end of the workbook");
        r.data = m_s.substr(m_pos + 4, len);
        m_pos += 4 + len;
        return true;
    }

    // The CONTINUE records right after the current one.
    std::vector<std::string_view> continuations()
    {
        std::vector<std::string_view> out;
        Record r;
        for (;;) {
            // next() moves on even when the record turns out not to be a CONTINUE, so the position
            // is put back and the caller's next call sees that record again.
            const std::size_t save = m_pos;
            if (!next(r) || r.id != kContinue) {
                m_pos = save;
                return out;
            }
            out.push_back(r.data);
        }
    }

private:
    std::string_view m_s;
    std::size_t m_pos;
};

// A reader over a record and its continuations, where character data that
// crosses into the next piece starts with a fresh option byte.
class Pieces
{
public:
    explicit Pieces(std::vector<std::string_view> pieces) : m_pieces(std::move(pieces)) {}

    bool atEnd()
    {
        skipEmpty();
        return m_piece >= m_pieces.size();
    }

    unsigned byte()
    {
        // Moving to the next piece happens before a read, not after it, so that string() can still
        // notice that it stands exactly on a boundary.
        skipEmpty();
        if (m_piece >= m_pieces.size())
            throw Damaged("a string runs past the end of its record");
        return static_cast<unsigned char>(m_pieces[m_piece][m_off++]);
    }
    unsigned u16v() { const unsigned lo = byte(); return lo | byte() << 8; }
    std::uint32_t u32v() { const std::uint32_t lo = u16v(); return lo | static_cast<std::uint32_t>(u16v()) << 16; }

    void skip(std::uint64_t n)
    {
        while (n > 0) {
            skipEmpty();
            if (m_piece >= m_pieces.size())
                throw Damaged("a string runs past the end of its record");
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_pieces[m_piece].size() - m_off));
            m_off += take;
            n -= take;
        }
    }

    // An XLUnicodeString: count, option byte, characters, and the rich-text
    // and phonetic data that may follow.
    void string(std::string &out, bool shortCount = false)
    {
        // The text is appended to out, not assigned: readGlobals relies on this to gather all
        // shared strings in one buffer, and other callers must pass an empty string. The count is
        // in UTF-16 units, not in bytes or code points.
        const unsigned count = shortCount ? byte() : u16v();
        unsigned flags = byte();
        unsigned runs = 0;
        std::uint32_t ext = 0;
        // Both sizes stand before the characters, but the data they describe comes after them, so
        // they are kept until the skip at the end.
        if (flags & 0x08)
            runs = u16v();
        if (flags & 0x04)
            ext = u32v();
        char16_t pendingHigh = 0;
        for (unsigned i = 0; i < count; ++i) {
            // Tested by hand because skipEmpty() would cross the boundary unseen and the option
            // byte would be taken for a character. With 5 characters of which 3 fit in the first
            // piece, the fourth is read after a new option byte, which may also change the width.
            // The test stands inside the loop, so a string that ends exactly on the boundary takes
            // no option byte from the string after it.
            if (m_piece < m_pieces.size() && m_off >= m_pieces[m_piece].size()) {
                ++m_piece;
                m_off = 0;
                flags = byte(); // characters go on in the next piece with their own option byte
            }
            // An 8-bit character is the low byte of a UTF-16 unit whose high byte is zero, so it
            // needs no code page.
            const char16_t unit = (flags & 1) ? static_cast<char16_t>(u16v()) : static_cast<char16_t>(byte());
            // A high surrogate waits for its partner, even across pieces. 0xD83D followed by
            // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. If something else follows,
            // the lone half becomes U+FFFD and the new unit is then handled on its own.
            if (pendingHigh) {
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    workbookxml::appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
                    pendingHigh = 0;
                    continue;
                }
                workbookxml::appendUtf8(out, 0xFFFD);
                pendingHigh = 0;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF)
                pendingHigh = unit;
            else if (unit >= 0xDC00 && unit <= 0xDFFF)
                workbookxml::appendUtf8(out, 0xFFFD);
            else
                workbookxml::appendUtf8(out, unit);
        }
        if (pendingHigh)
            workbookxml::appendUtf8(out, 0xFFFD);
        // A formatting run takes 4 bytes. Skipping this data is what places the reader at the
        // start of the next shared string.
        skip(std::uint64_t(runs) * 4 + ext);
    }

private:
    void skipEmpty()
    {
        while (m_piece < m_pieces.size() && m_off >= m_pieces[m_piece].size()) {
            ++m_piece;
            m_off = 0;
        }
    }

    std::vector<std::string_view> m_pieces;
    std::size_t m_piece = 0;
    std::size_t m_off = 0;
};

// The offset counts from the start of the workbook stream and leads to the sheet's BOF record.
struct SheetEntry {
    std::uint32_t offset;
    bool hidden;
    QString name;
};

// What the worksheets need from the workbook-wide records. xfClass is indexed by the cell style
// number found in cell records. The shared strings lie end to end in sstText, and sstEnds holds
// where each one stops: for "ab" and "cde" the ends are 2 and 5, so string 1 is bytes 2 to 5. An
// empty string repeats the previous end.
struct Globals {
    bool date1904 = false;
    std::vector<NumberFormatClass> xfClass;
    std::string sstText;
    std::vector<std::size_t> sstEnds;
    std::vector<SheetEntry> sheets;

    // The index must be below sstEnds.size(); readSheetCells checks that before it calls. The view
    // is valid as long as this object lives and sstText is unchanged.
    std::string_view sst(std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : sstEnds[i - 1];
        return std::string_view(sstText).substr(begin, sstEnds[i] - begin);
    }
};

Globals readGlobals(std::string_view stream)
{
    Globals g;
    Records recs(stream, 0);
    Record r;
    if (!recs.next(r) || r.id != kBof || r.data.size() < 4)
        throw Damaged("it is not an Excel workbook (no BIFF header)");
    if (u16(r.data.data()) != 0x0600)
        throw Damaged("it is an Excel 5.0/95 or older workbook, which cannot be read; save it as Excel 97-2003 or "
                      "as an Excel workbook (.xlsx)");
    // Formats and cell styles are only gathered in the loop and matched after it, so a style may
    // come before the format it names.
    std::map<unsigned, NumberFormatClass> formats;
    std::vector<unsigned> xfFormat;
    while (recs.next(r)) {
        const char *d = r.data.data();
        const std::size_t n = r.data.size();
        switch (r.id) {
        case kEof:
            goto done;
        // The records after this one are encrypted and would be read as nonsense.
        case kFilePass:
            throw Damaged("it is protected with a password");
        case kDateMode:
            if (n >= 2)
                g.date1904 = u16(d) == 1;
            break;
        case kFormat:
            if (n >= 2) {
                std::string code;
                Pieces p({r.data.substr(2)});
                p.string(code);
                formats[u16(d)] = classifyFormatCode(code);
            }
            break;
        case kXf:
            if (n >= 4)
                xfFormat.push_back(u16(d + 2));
            break;
        // The sheet's offset is at byte 0, its visibility in the low two bits of byte 4, its type
        // at byte 5 and its name from byte 6. Hidden and "very hidden" sheets both count as
        // hidden.
        case kBoundSheet:
            if (n >= 8) {
                std::string name;
                Pieces p({r.data.substr(6)});
                p.string(name, true);
                // Worksheets only; charts and macro sheets have no list.
                if (static_cast<unsigned char>(d[5]) == 0)
                    g.sheets.push_back({u32(d), (d[4] & 3) != 0, QString::fromUtf8(name)});
            }
            break;
        case kSst: {
            if (n < 8)
                throw Damaged("its shared string table is damaged");
            std::vector<std::string_view> pieces{r.data.substr(8)};
            for (const std::string_view c : recs.continuations())
                pieces.push_back(c);
            const std::uint32_t unique = u32(d + 4);
            Pieces p(std::move(pieces));
            // The count comes from the file, so it must not set the size of the allocation alone.
            // A string takes at least 3 bytes, a count and an option byte, so a third of the
            // stream length is the most that can be there. If the data ends before the count is
            // reached, the strings found are kept, and a cell that names a later one is refused
            // when its sheet is read.
            g.sstEnds.reserve(std::min<std::size_t>(unique, stream.size() / 3));
            for (std::uint32_t i = 0; i < unique && !p.atEnd(); ++i) {
                p.string(g.sstText);
                g.sstEnds.push_back(g.sstText.size());
            }
            break;
        }
        default:
            break;
        }
    }
done:
    // One class for each style, in the order of the XF records, because cells name a style by its
    // position. A format defined in the workbook goes before the built-in one with the same
    // number.
    g.xfClass.reserve(xfFormat.size());
    for (const unsigned f : xfFormat) {
        const auto it = formats.find(f);
        g.xfClass.push_back(it != formats.end() ? it->second : classifyBuiltinFormat(static_cast<int>(f)));
    }
    return g;
}

// Cells in the order the sheet gives them. Files written by spreadsheet
// programs list them row by row, left to right: those go straight into the
// table. Any other order (or a cell given twice) ends that with OutOfOrder,
// and the sheet is read again collecting and sorting its cells first.
struct OutOfOrder {};

// Receives the cells of one sheet as text and lays them out in a CellTable, which grows only at
// its end. In direct mode put() passes each cell to place() at once; in collect mode it stores
// them, and fill() places them after sorting. finish() must be called once after the last cell: it
// closes the open row, or does all the placing in collect mode.
class SheetCells
{
public:
    // Cell records take at least 10 bytes; `bytes` is what is left of the stream.
    SheetCells(const Globals &g, CellTable &out, bool collect, std::size_t bytes) : m_g(g), m_out(out), m_collect(collect)
    {
        if (m_collect) {
            // A record of 10 bytes and its 4-byte header make 14. This is only a first guess,
            // since a MULRK record packs cells more tightly and the vector can grow; the caps keep
            // a huge file from reserving memory by its size alone.
            m_cells.reserve(std::min<std::size_t>(bytes / 14, kMaxCells));
            m_text.reserve(std::min<std::size_t>(bytes, 256u << 20));
        } else {
            m_out.reserveText(std::min<std::size_t>(bytes, 256u << 20));
        }
    }

    void number(unsigned row, unsigned col, unsigned xf, double v)
    {
        // A style number beyond the table is read as a plain number, so the value is kept. For
        // date and time styles appendSerialText also decides the kind of the cell.
        const NumberFormatClass cls = xf < m_g.xfClass.size() ? m_g.xfClass[xf] : NumberFormatClass::Number;
        m_number.clear();
        CellKind kind = CellKind::Number;
        if (cls == NumberFormatClass::Number)
            appendGeneralNumber(m_number, v);
        else
            kind = appendSerialText(m_number, v, cls, m_g.date1904);
        put(row, col, m_number, kind);
    }

    void text(unsigned row, unsigned col, std::string_view t, CellKind kind = CellKind::Text)
    {
        // An empty text is treated as no cell at all. It leaves a gap that place() fills if a
        // later cell follows in the row, and it takes no part in the order check.
        if (!t.empty())
            put(row, col, t, kind);
    }

    void finish()
    {
        if (m_collect)
            fill();
        else if (m_any)
            m_out.endRow();
    }

private:
    struct Cell {
        std::uint32_t row;
        std::uint16_t col;
        CellKind kind;
        std::size_t start;
        std::uint32_t length;
    };

    void put(unsigned row, unsigned col, std::string_view t, CellKind kind)
    {
        if (t.size() > CellTable::MaxCellBytes)
            throw Damaged("a cell is longer than 32 MB");
        if (m_collect) {
            m_cells.push_back({row, static_cast<std::uint16_t>(col), kind, m_text.size(),
                               static_cast<std::uint32_t>(t.size())});
            m_text.append(t);
            return;
        }
        // m_cellsInRow is also the next free column. After a cell in column 3 it is 4, so a second
        // cell in column 3 or one in column 2 of the same row cannot be appended any more.
        if (row < m_row || (row == m_row && col < m_cellsInRow))
            throw OutOfOrder{};
        place(row, col, t, kind);
    }

    // Appends a cell after the last one placed, with empty rows and cells
    // in between. Cells placed far apart must not make the table take gigabytes.
    void place(std::uint32_t row, std::uint32_t col, std::string_view t, CellKind kind)
    {
        // Counts the cells this call adds, gaps included, before any is appended, so the limit
        // stops the work in time. With 3 cells in the row, a cell in column 5 adds 5 + 1 - 3 = 3:
        // two empty ones and itself. In a later row the count starts at column 0, and rows left
        // empty add nothing.
        m_total += row == m_row ? col + 1u - m_cellsInRow : col + 1u;
        if (m_total > kMaxCells)
            throw Damaged("a worksheet has more than 67,108,864 cells");
        for (; m_row < row; ++m_row, m_cellsInRow = 0)
            m_out.endRow();
        for (; m_cellsInRow < col; ++m_cellsInRow)
            m_out.appendCell(std::string_view());
        m_out.appendCell(t, kind);
        ++m_cellsInRow;
        m_any = true;
    }

    void fill()
    {
        m_out.reserveText(m_text.size());
        // The sort must be stable: cells with the same row and column keep the order of the file,
        // which is what makes the last of them the one that wins below. The check before it saves
        // the sort when only duplicates caused the second reading.
        const auto before = [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
        if (!std::is_sorted(m_cells.begin(), m_cells.end(), before))
            std::stable_sort(m_cells.begin(), m_cells.end(), before);
        for (std::size_t i = 0; i < m_cells.size(); ++i) {
            const Cell &c = m_cells[i];
            if (i + 1 < m_cells.size() && m_cells[i + 1].row == c.row && m_cells[i + 1].col == c.col)
                continue; // the last of duplicates wins
            place(c.row, c.col, std::string_view(m_text).substr(c.start, c.length), c.kind);
        }
        if (m_any)
            m_out.endRow();
    }

    const Globals &m_g;
    CellTable &m_out;
    const bool m_collect;
    // The row being filled and the number of cells it has so far. They describe the end of m_out
    // and must change together with it.
    std::uint32_t m_row = 0;
    std::uint32_t m_cellsInRow = 0;
    std::uint64_t m_total = 0;
    bool m_any = false;
    // Kept as a member so that its memory is reused from one number to the next.
    std::string m_number;
    std::vector<Cell> m_cells;
    std::string m_text;
};

// Reads the worksheet whose BOF stands at the offset, up to the matching EOF. In direct mode
// OutOfOrder can leave it with the table partly filled; readSheet deals with that.
void readSheetCells(std::string_view stream, const Globals &g, std::uint32_t offset, CellTable &out, bool collect)
{
    Records recs(stream, offset);
    Record r;
    if (!recs.next(r) || r.id != kBof)
        throw Damaged("a worksheet does not start where the workbook says");
    // The subtraction cannot wrap around: a record was just read at the offset, so it lies within
    // the stream.
    SheetCells cells(g, out, collect, stream.size() - offset);
    int depth = 1; // charts embedded in a sheet bring their own BOF/EOF
    bool stringFollows = false;
    unsigned fRow = 0, fCol = 0;
    std::string scratch;
    while (depth > 0 && recs.next(r)) {
        const char *d = r.data.data();
        const std::size_t n = r.data.size();
        if (r.id == kBof) {
            ++depth;
            continue;
        }
        if (r.id == kEof) {
            --depth;
            continue;
        }
        // Records of an embedded chart may use the same ids as cells, but they belong to the
        // chart.
        if (depth != 1)
            continue;
        // Text for the last formula whose result was marked as text. Without such a formula just
        // before it the record is ignored.
        if (r.id == kString) {
            if (stringFollows) {
                std::vector<std::string_view> pieces{r.data};
                for (const std::string_view c : recs.continuations())
                    pieces.push_back(c);
                scratch.clear();
                Pieces(std::move(pieces)).string(scratch);
                cells.text(fRow, fCol, scratch);
            }
            stringFollows = false;
            continue;
        }
        // A shared or array formula's record may stand between a formula and its text.
        if (r.id != kShrFmla && r.id != kArray && r.id != kTable)
            stringFollows = false;
        // Cell records start with row, column and style, two bytes each, and their content follows
        // from byte 6. A record too short for the fields read from it is passed over, not treated
        // as damage.
        switch (r.id) {
        case kLabelSst:
            if (n >= 10) {
                const std::uint32_t index = u32(d + 6);
                if (index >= g.sstEnds.size())
                    throw Damaged("a cell refers to a shared string that does not exist");
                cells.text(u16(d), u16(d + 2), g.sst(index));
            }
            break;
        case kLabel:
        case kRString:
            if (n >= 8) {
                std::vector<std::string_view> pieces{r.data.substr(6)};
                for (const std::string_view c : recs.continuations())
                    pieces.push_back(c);
                scratch.clear();
                Pieces(std::move(pieces)).string(scratch);
                cells.text(u16(d), u16(d + 2), scratch);
            }
            break;
        case kNumber:
            if (n >= 14)
                cells.number(u16(d), u16(d + 2), u16(d + 4), f64(d + 6));
            break;
        case kRk:
            if (n >= 10)
                cells.number(u16(d), u16(d + 2), u16(d + 4), rkValue(u32(d + 6)));
            break;
        case kMulRk:
            if (n >= 6) {
                const unsigned row = u16(d);
                const unsigned first = u16(d + 2);
                // After row and first column come 6-byte pairs of style and packed number, then
                // the last column in 2 bytes, which is not needed. The count follows from the
                // length: 24 bytes give (24 - 6) / 6 = 3 cells.
                const std::size_t count = (n - 6) / 6;
                for (std::size_t i = 0; i < count; ++i)
                    cells.number(row, static_cast<unsigned>(first + i), u16(d + 4 + 6 * i), rkValue(u32(d + 6 + 6 * i)));
            }
            break;
        case kBoolErr:
            if (n >= 8) {
                // Byte 7 tells whether byte 6 is a truth value or an error code.
                if (d[7] == 0)
                    cells.text(u16(d), u16(d + 2), d[6] ? "1" : "0", CellKind::Boolean);
                else
                    cells.text(u16(d), u16(d + 2), errorText(static_cast<unsigned char>(d[6])));
            }
            break;
        case kFormula:
            if (n >= 14) {
                const unsigned row = u16(d), col = u16(d + 2);
                const char *res = d + 6;
                // The 8 result bytes are a double unless the top two are 0xFFFF, a pattern that as
                // a double would be a NaN. Then byte 0 tells the type of the result, and byte 2
                // holds the truth value or error code. A type other than the three handled adds no
                // cell.
                if (u16(res + 6) != 0xFFFF) {
                    cells.number(row, col, u16(d + 4), f64(res));
                } else {
                    switch (static_cast<unsigned char>(res[0])) {
                    case 0: // the text comes in a STRING record next
                        stringFollows = true;
                        fRow = row;
                        fCol = col;
                        break;
                    case 1:
                        cells.text(row, col, res[2] ? "1" : "0", CellKind::Boolean);
                        break;
                    case 2:
                        cells.text(row, col, errorText(static_cast<unsigned char>(res[2])));
                        break;
                    default:
                        break;
                    }
                }
            }
            break;
        default:
            break;
        }
    }
    if (depth > 0)
        throw Damaged("a worksheet has no end");
    cells.finish();
}

void readSheet(std::string_view stream, const Globals &g, std::uint32_t offset, CellTable &out)
{
    try {
        readSheetCells(stream, g, offset, out, false);
    } catch (const OutOfOrder &) {
        // The first reading may have filled part of the table, which would stay in front of the
        // sorted cells. Collect mode never throws OutOfOrder, so a second reading is enough.
        out = CellTable();
        readSheetCells(stream, g, offset, out, true);
    }
}

std::shared_ptr<XlsOrigin> readBook(std::string_view file)
{
    std::string storage;
    std::string_view stream;
    if (!readCompoundStream(file, u"Workbook", storage, stream)) {
        // Older versions keep their workbook in a stream of this name, so the user can be told
        // what to do instead of only that no workbook was found.
        if (readCompoundStream(file, u"Book", storage, stream))
            throw Damaged("it is an Excel 5.0/95 or older workbook, which cannot be read; save it as Excel 97-2003 "
                          "or as an Excel workbook (.xlsx)");
        throw Damaged("it holds no Excel workbook");
    }
    const Globals g = readGlobals(stream);
    if (g.sheets.empty())
        throw Damaged("it has no worksheet");
    auto origin = std::make_shared<XlsOrigin>();
    origin->date1904 = g.date1904;
    for (const SheetEntry &s : g.sheets) {
        XlsOrigin::Sheet sheet;
        sheet.name = s.name;
        sheet.hidden = s.hidden;
        readSheet(stream, g, s.offset, sheet.cells);
        origin->sheets.push_back(std::move(sheet));
    }
    // The last worksheet is the list, hidden or not. The check for an empty sheet list above keeps
    // this from wrapping around.
    origin->listSheet = origin->sheets.size() - 1;
    return origin;
}

// ----------------------------------------------------------------- writing

class Biff
{
public:
    std::string data;

    // Opens a record with a length of zero, which end() fills in once the payload is known. There
    // is one m_start, so records cannot be nested, and each begin() needs its end() before the
    // next.
    void begin(std::uint16_t id)
    {
        m_start = data.size();
        put16(id);
        put16(0);
    }
    void end()
    {
        const std::size_t len = data.size() - m_start - 4;
        data[m_start + 2] = static_cast<char>(len & 0xFF);
        data[m_start + 3] = static_cast<char>(len >> 8);
    }
    // Free payload bytes in the open record, 8224 right after begin(). Nothing here splits a
    // record by itself; a caller with long data must ask and start a CONTINUE.
    std::size_t room() const { return kMaxRecord - (data.size() - m_start - 4); }
    // Counts from the record's header, so the first payload byte is at 4.
    std::size_t offsetInRecord() const { return data.size() - m_start; }

    void put8(unsigned v) { data.push_back(static_cast<char>(v & 0xFF)); }
    void put16(unsigned v)
    {
        put8(v);
        put8(v >> 8);
    }
    void put32(std::uint32_t v)
    {
        put16(v & 0xFFFF);
        put16(v >> 16);
    }
    void putDouble(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        put32(static_cast<std::uint32_t>(bits));
        put32(static_cast<std::uint32_t>(bits >> 32));
    }
    void patch32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    // An unsplit string: 8- or 16-bit count, option byte, UTF-16 characters.
    void putString(const std::u16string &s, bool shortCount)
    {
        // put8 keeps only the low byte, so a short count needs a text of at most 255 units. Sheet
        // names are cut to 31 and the font name is fixed.
        if (shortCount)
            put8(static_cast<unsigned>(s.size()));
        else
            put16(static_cast<unsigned>(s.size()));
        put8(1);
        for (const char16_t c : s)
            put16(c);
    }

private:
    std::size_t m_start = 0;
};

std::u16string utf16(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdU16String();
}

struct SheetToWrite {
    QString name;
    bool hidden = false;
    const CellTable *cells = nullptr;
};

// Cell style (XF) indexes of the cells we write.
enum : unsigned { kXfGeneral = 15, kXfDate = 16, kXfTime = 17, kXfDateTime = 18, kXfDuration = 19 };

// The indexes stand for the order in which buildWorkbookStream writes its XF records; a change in
// one place needs the same change in the other.
unsigned xfForKind(CellKind k)
{
    switch (k) {
    case CellKind::Date: return kXfDate;
    case CellKind::Time: return kXfTime;
    case CellKind::DateTime: return kXfDateTime;
    case CellKind::Duration: return kXfDuration;
    default: return kXfGeneral;
    }
}

// Returns the whole workbook stream. The cell tables must stay unchanged while it runs, since the
// string index holds views into them.
std::string buildWorkbookStream(const std::vector<SheetToWrite> &sheets, bool date1904)
{
    // Shared strings first, since the sheets refer to them by index.
    std::unordered_map<std::string_view, std::uint32_t> index;
    std::vector<std::string_view> unique;
    std::uint32_t total = 0;
    for (const SheetToWrite &s : sheets) {
        if (s.cells->rowCount() > kMaxRows)
            throw Damaged("the list has more than 65536 rows, the most an XLS sheet can hold");
        if (s.cells->width() > kMaxColumns)
            throw Damaged("the list has more than 256 columns, the most an XLS sheet can hold");
        for (std::size_t r = 0; r < s.cells->rowCount(); ++r)
            for (std::size_t c = 0; c < s.cells->cellCount(r); ++c) {
                const std::string_view t = s.cells->cellUtf8(r, c);
                if (t.empty())
                    continue;
                ++total;
                // Text of every kind is entered, numbers and dates too, because a cell whose text
                // does not convert is written as a string below and needs an index. A repeated
                // text leaves the map as it is and keeps its first index.
                if (index.emplace(t, static_cast<std::uint32_t>(unique.size())).second)
                    unique.push_back(t);
            }
    }

    Biff b;
    b.begin(kBof);
    b.put16(0x0600);
    b.put16(0x0005);
    b.put16(0x0DBB);
    b.put16(0x07CC);
    b.put32(0);
    b.put32(6);
    b.end();
    b.begin(kCodePage);
    b.put16(1200);
    b.end();
    b.begin(kWindow1);
    for (const unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 0x0258u})
        b.put16(v);
    b.end();
    b.begin(kDateMode);
    b.put16(date1904 ? 1 : 0);
    b.end();
    for (int i = 0; i < 4; ++i) {
        b.begin(kFont);
        for (const unsigned v : {200u, 0u, 0x7FFFu, 400u, 0u})
            b.put16(v);
        b.put32(0);
        b.putString(u"Arial", true);
        b.end();
    }
    // Numbers from 164 up are free for a workbook's own formats. Durations need no entry, as the
    // built-in format 46 shows hours beyond 24.
    const std::pair<unsigned, const char16_t *> formats[] = {
        {164, u"yyyy\\-mm\\-dd"}, {165, u"yyyy\\-mm\\-dd hh:mm:ss"}, {166, u"hh:mm:ss"}};
    for (const auto &[id, code] : formats) {
        b.begin(kFormat);
        b.put16(id);
        b.putString(code, false);
        b.end();
    }
    auto xf = [&](unsigned format, bool style) {
        b.begin(kXf);
        b.put16(0);
        b.put16(format);
        b.put16(style ? 0xFFF5 : 0x0001);
        b.put8(0x20);
        b.put8(0);
        b.put8(0);
        b.put8(style ? 0x00 : 0xFC);
        b.put32(0);
        b.put32(0);
        b.put16(0x20C0);
        b.end();
    };
    // Fifteen style records take indexes 0 to 14, so the five cell formats after them get 15 to
    // 19: general, date, time, date with time, and duration. Time uses format 166 and date with
    // time 165, so the format numbers do not rise with the indexes.
    for (int i = 0; i < 15; ++i)
        xf(0, true);
    xf(0, false);
    xf(164, false);
    xf(166, false);
    xf(165, false);
    xf(46, false);
    b.begin(kStyle);
    b.put16(0x8000);
    b.put8(0);
    b.put8(0xFF);
    b.end();
    std::vector<std::size_t> sheetOffsetAt;
    for (const SheetToWrite &s : sheets) {
        b.begin(kBoundSheet);
        // Remembers where the sheet's offset goes, as the sheets come later in the stream and
        // their positions are not known yet.
        sheetOffsetAt.push_back(b.data.size());
        b.put32(0);
        b.put8(s.hidden ? 1 : 0);
        b.put8(0);
        std::u16string name = s.name.left(31).toStdU16String();
        b.putString(name, true);
        b.end();
    }

    // The shared string table, split into CONTINUE records; characters
    // that cross a record boundary carry a new option byte.
    const std::size_t bucket = std::max<std::size_t>(8, (unique.size() + 1026) / 1027);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> buckets;
    b.begin(kSst);
    b.put32(total);
    b.put32(static_cast<std::uint32_t>(unique.size()));
    for (std::size_t i = 0; i < unique.size(); ++i) {
        const std::u16string s = utf16(unique[i]);
        if (s.size() > 32767)
            throw Damaged("a cell is longer than 32767 characters, the most an XLS cell can hold");
        const bool wide = std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
        const std::size_t unit = wide ? 2 : 1;
        // A string's count, option byte and first character stay together in one record; only the
        // characters after them may be split off.
        if (b.room() < 3 + unit) {
            b.end();
            b.begin(kContinue);
        }
        // Noted after the possible move to a new record, so that the position and the offset both
        // refer to the record that really holds the string.
        if (i % bucket == 0)
            buckets.emplace_back(static_cast<std::uint32_t>(b.data.size()), static_cast<std::uint16_t>(b.offsetInRecord()));
        b.put16(static_cast<unsigned>(s.size()));
        b.put8(wide ? 1 : 0);
        for (const char16_t c : s) {
            // A first string of 5000 wide characters finds 8224 - 8 - 3 = 8213 free bytes, room
            // for 4106 of them. The byte left over stays unused, since a character must not be
            // split, and the other 894 follow in a CONTINUE after its option byte. A surrogate
            // pair may be parted here; Pieces::string joins it again.
            if (b.room() < unit) {
                b.end();
                b.begin(kContinue);
                b.put8(wide ? 1 : 0);
            }
            if (wide)
                b.put16(c);
            else
                b.put8(c);
        }
    }
    b.end();
    b.begin(kExtSst);
    b.put16(static_cast<unsigned>(bucket));
    for (const auto &[pos, off] : buckets) {
        b.put32(pos);
        b.put16(off);
        b.put16(0);
    }
    b.end();
    b.begin(kEof);
    b.end();

    for (std::size_t si = 0; si < sheets.size(); ++si) {
        const CellTable &cells = *sheets[si].cells;
        // The stream now ends where this sheet's BOF will start, which is the offset its
        // BOUNDSHEET record needs.
        b.patch32(sheetOffsetAt[si], static_cast<std::uint32_t>(b.data.size()));
        b.begin(kBof);
        b.put16(0x0600);
        b.put16(0x0010);
        b.put16(0x0DBB);
        b.put16(0x07CC);
        b.put32(0);
        b.put32(6);
        b.end();
        b.begin(kDimensions);
        b.put32(0);
        // The range is given as the first row and the row after the last one, and the same for
        // columns, so the counts fit as they are.
        b.put32(static_cast<std::uint32_t>(cells.rowCount()));
        b.put16(0);
        b.put16(static_cast<unsigned>(cells.width()));
        b.put16(0);
        b.end();
        b.begin(kWindow2);
        b.put16(si == 0 ? 0x06B6 : 0x00B6);
        for (const unsigned v : {0u, 0u, 64u, 0u, 0u, 0u})
            b.put16(v);
        b.put32(0);
        b.end();
        for (std::size_t r = 0; r < cells.rowCount(); ++r) {
            for (std::size_t c = 0; c < cells.cellCount(r); ++c) {
                const std::string_view t = cells.cellUtf8(r, c);
                if (t.empty())
                    continue;
                const CellKind kind = cells.cellKind(r, c);
                // Stays empty for text, for booleans and for any text that does not convert to its
                // kind. Such a cell is written as the string it holds, so its content is kept even
                // when the kind does not match.
                std::optional<double> value;
                if (kind == CellKind::Number)
                    value = numberFromText(t);
                else if (kind != CellKind::Text && kind != CellKind::Boolean)
                    value = serialFromText(t, kind, date1904);
                if (value) {
                    b.begin(kNumber);
                    b.put16(static_cast<unsigned>(r));
                    b.put16(static_cast<unsigned>(c));
                    b.put16(kind == CellKind::Number ? kXfGeneral : xfForKind(kind));
                    b.putDouble(*value);
                    b.end();
                } else if (kind == CellKind::Boolean && (t == "1" || t == "0")) {
                    b.begin(kBoolErr);
                    b.put16(static_cast<unsigned>(r));
                    b.put16(static_cast<unsigned>(c));
                    b.put16(kXfGeneral);
                    b.put8(t == "1" ? 1 : 0);
                    b.put8(0);
                    b.end();
                } else {
                    b.begin(kLabelSst);
                    b.put16(static_cast<unsigned>(r));
                    b.put16(static_cast<unsigned>(c));
                    b.put16(kXfGeneral);
                    // The first loop entered the same cells and skipped the same empty ones, so
                    // the text is found.
                    b.put32(index.at(t));
                    b.end();
                }
            }
        }
        b.begin(kEof);
        b.end();
    }
    // A member of a local object is not moved on return by itself; without std::move the whole
    // stream would be copied.
    return std::move(b.data);
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

WorkbookTable parseXls(std::string_view bytes, const QString &path)
{
    try {
        std::shared_ptr<XlsOrigin> origin = readBook(bytes);
        WorkbookTable table;
        // A rewrite takes the list from the table, so the origin need not keep it.
        table.cells = std::move(origin->sheets[origin->listSheet].cells);
        // A moved-from table is in no defined state, so an empty one takes its place. The sheet's
        // entry must stay, as its name, visibility and position are needed to write the workbook
        // back.
        origin->sheets[origin->listSheet].cells = CellTable();
        table.origin = std::move(origin);
        return table;
    } catch (const std::bad_alloc &) {
        throw TarvoloError(QStringLiteral("Cannot read the workbook \"%1\": it does not fit in memory.").arg(native(path)));
    } catch (const std::exception &e) {
        if (dynamic_cast<const TarvoloError *>(&e))
            throw;
        throw TarvoloError(QStringLiteral("Cannot read the workbook \"%1\": %2.")
                               .arg(native(path), QString::fromUtf8(e.what())));
    }
}

WorkbookTable readXlsFile(const QString &path)
{
    const LargeVector<char> bytes = readWorkbookData(path);
    return parseXls(std::string_view(bytes.data(), bytes.size()), path);
}

void writeXlsFile(const WorkbookTable &table, const QString &path)
{
    // The work is done inside the callback so that a limit or lack of memory met on the way is
    // reported with the file's name and before the old file is replaced.
    writeWorkbookBytes(path, [&] {
        std::vector<SheetToWrite> sheets;
        bool date1904 = false;
        // The cast gives null for a table without an origin and for one read from another kind of
        // workbook; both are written as a single new sheet. The date system is taken from the
        // origin, so the date numbers are counted from the same start as in the workbook that was
        // read.
        if (const auto *origin = dynamic_cast<const XlsOrigin *>(table.origin.get())) {
            date1904 = origin->date1904;
            for (std::size_t i = 0; i < origin->sheets.size(); ++i) {
                const XlsOrigin::Sheet &s = origin->sheets[i];
                // The list's cells come from the table being saved, as the origin's copy was
                // emptied on reading. The pointers stay valid because the table and its origin
                // outlive this call.
                sheets.push_back({s.name, s.hidden, i == origin->listSheet ? &table.cells : &s.cells});
            }
        } else {
            sheets.push_back({QStringLiteral("Sheet1"), false, &table.cells});
        }
        return writeCompoundFile(u"Workbook", buildWorkbookStream(sheets, date1904));
    });
}
