/*
 * Reads the last worksheet of an Excel Open XML workbook into a cell table, and writes a table
 * back into the package it came from or into a new workbook. Reading follows relationships from
 * the package root to the workbook and its parts, loads small parts as DOM trees, and streams the
 * shared strings and the sheet. Styles and shared strings are read before the sheet because its
 * cells refer to both by index. The package bytes, part names and date settings travel with the
 * table as its origin, and writing replaces the sheet, plus the calculation chain where its
 * entries name that sheet.
 */
#include "platform/workbook/XlsxFile.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/ReadAhead.h"
#include "platform/workbook/WorkbookOrigin.h"
#include "platform/workbook/XmlText.h"
#include "platform/workbook/ZipPackage.h"
#include "platform/workbook/WorkbookFile.h"

#include <QDir>
#include <QFile>

#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

using namespace workbookzip;

// Bounds on what one part may inflate to. Parts are streamed, so these bound
// time rather than memory; the declared size is checked before inflating.
constexpr std::uint64_t kMaxSharedStrings = 512ull << 20;
// Cells stored before the sheet must look likely to fit under that cap: past
// them, a sheet whose cells so far, spread over its whole size, would come to
// more than half the cap is only counted from there on (and read again if it
// fits after all), so a sheet over the cap is refused having spent about an
// eighth of what it asks for, while an even sheet that fits is read once.
constexpr std::uint64_t kCellsStoredBeforeCounting = kMaxCells / 8;

// Both namespaces are used only in what is written. Reading compares local names instead, so it
// does not depend on these strings or on a prefix.
const char *const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char *const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The r, t and s attributes of a cell in one pass.
void cellAttributes(std::string_view attrs, std::optional<std::string_view> &r, std::optional<std::string_view> &t,
                    std::optional<std::string_view> &s)
{
    // Scans by hand and stops at the first malformed attribute, keeping what it found up to there.
    // The results are views into attrs, with entities left undecoded, so they last no longer than
    // the token's text. For r="AB12" s="3" it sets r to AB12 and s to 3, and t stays empty.
    std::size_t i = 0;
    while (i < attrs.size()) {
        while (i < attrs.size() && XmlTokens::isSpace(attrs[i]))
            ++i;
        const std::size_t nameStart = i;
        while (i < attrs.size() && attrs[i] != '=' && !XmlTokens::isSpace(attrs[i]))
            ++i;
        const std::string_view name = localName(attrs.substr(nameStart, i - nameStart));
        while (i < attrs.size() && (attrs[i] == '=' || XmlTokens::isSpace(attrs[i])))
            ++i;
        // Also the normal way out after trailing spaces: the name is then empty and no quote
        // follows.
        if (i >= attrs.size() || (attrs[i] != '"' && attrs[i] != '\''))
            return;
        const char quote = attrs[i++];
        std::size_t end = i;
        while (end < attrs.size() && attrs[end] != quote)
            ++end;
        if (end == attrs.size())
            return;
        // The three wanted names have one letter each, so other attributes are passed over on
        // length alone.
        if (name.size() == 1) {
            const std::string_view value = attrs.substr(i, end - i);
            if (name[0] == 'r')
                r = value;
            else if (name[0] == 't')
                t = value;
            else if (name[0] == 's')
                s = value;
        }
        i = end + 1;
    }
}

// ------------------------------------------------------------ small parts

pugi::xml_document parseSmallPart(const Package &pkg, const std::string &name)
{
    // load_buffer copies the data into the document, so the returned tree does not depend on this
    // local string.
    const std::string data = readWholePart(pkg, name, kMaxSmallPart);
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r)
        throw Damaged("the part \"" + name + "\" is not well-formed XML (" + r.description() + ")");
    return doc;
}

// Matches on the local name, so "x:sheets" and "sheets" are both found. When nothing matches it
// returns pugixml's null node, which answers further calls with empty results; callers therefore
// chain first_child() or attribute() without a check.
pugi::xml_node childByLocal(pugi::xml_node parent, std::string_view name)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element && localName(n.name()) == name)
            return n;
    return {};
}

// The prefix flag tells a qualified attribute from a plain one of the same local name: a sheet's
// r:id is found with prefixed set to true, whatever prefix the file binds to that namespace.
pugi::xml_attribute attrByLocal(pugi::xml_node node, std::string_view name, bool prefixed)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view q = a.name();
        if (localName(q) == name && (q.find(':') != std::string_view::npos) == prefixed)
            return a;
    }
    return {};
}

// Resolves a relationship target against the part that holds it; a target
// that climbs out of the package is refused.
std::string resolveTarget(const std::string &sourcePart, std::string target)
{
    // Part names use forward slashes, so backslashes are turned round before the path is split.
    for (char &c : target)
        if (c == '\\')
            c = '/';
    std::string joined;
    if (!target.empty() && target[0] == '/') {
        // A leading slash means the package root; part names are held without it, so
        // "/xl/styles.xml" becomes "xl/styles.xml".
        joined = target.substr(1);
    } else {
        // A relative target starts from the folder of the source part: "worksheets/sheet1.xml"
        // held by "xl/workbook.xml" gives "xl/worksheets/sheet1.xml". The root relationships pass
        // an empty source part and so start at the top.
        const std::size_t slash = sourcePart.rfind('/');
        joined = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + target;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string seg = joined.substr(start, end - start);
        // Going up removes the last folder kept so far. From "xl/workbook.xml", "../a.xml" gives
        // "a.xml", while "../../a.xml" finds nothing left to remove and is refused.
        if (seg == "..") {
            if (parts.empty())
                throw Damaged("a relationship points outside the package (\"" + target + "\")");
            parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    if (parts.empty())
        throw Damaged("a relationship has an empty target");
    std::string out;
    for (const std::string &p : parts) {
        if (!out.empty())
            out.push_back('/');
        out += p;
    }
    return out;
}

// The relationships of a part sit in a _rels folder beside it: "xl/workbook.xml" has
// "xl/_rels/workbook.xml.rels". An empty name gives "_rels/.rels", the relationships of the
// package itself.
std::string relsPartOf(const std::string &part)
{
    const std::size_t slash = part.rfind('/');
    if (slash == std::string::npos)
        return "_rels/" + part + ".rels";
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

struct Relationship {
    std::string type;
    std::string target; // resolved part name
};

// Returns the internal relationships of a part, keyed by Id. A part without a relationships file
// is normal and gives an empty map; if an Id is repeated, the last one stands.
std::map<std::string, Relationship> readRelationships(const Package &pkg, const std::string &sourcePart)
{
    std::map<std::string, Relationship> rels;
    const std::string relsName = relsPartOf(sourcePart);
    if (!pkg.locate(relsName))
        return rels;
    const pugi::xml_document doc = parseSmallPart(pkg, relsName);
    for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
        if (localName(r.name()) != "Relationship")
            continue;
        // External targets are addresses rather than part names, so they must be skipped before
        // resolveTarget tries to read them as package paths.
        if (std::string_view(r.attribute("TargetMode").value()) == "External")
            continue;
        rels[r.attribute("Id").value()] = {r.attribute("Type").value(),
                                           resolveTarget(sourcePart, r.attribute("Target").value())};
    }
    return rels;
}

// Compares only the end of the type URI, because the transitional and strict forms of the standard
// differ in the front part. With several matches the first in Id order is returned. The pointer
// goes into the map and is valid only while the map lives.
const Relationship *relationshipOfType(const std::map<std::string, Relationship> &rels, std::string_view typeTail)
{
    for (const auto &[id, rel] : rels)
        if (endsWith(rel.type, typeTail))
            return &rel;
    return nullptr;
}

// Number-format class of every cell style (cellXfs), by index.
struct Styles {
    std::vector<NumberFormatClass> xfClass;
    // For each CellKind, the index of a cell style the writer can give to a cell of that kind, or
    // -1 when the workbook has none.
    std::array<int, 7> styleForKind{-1, -1, -1, -1, -1, -1, -1};
};

// Collects the custom number formats first, then classifies each cell style through them. The
// position of an xf among its siblings is the number that a cell's s attribute holds, so every xf
// must add one entry, whatever its format.
Styles readStyles(const Package &pkg, const std::string &part)
{
    Styles styles;
    const pugi::xml_document doc = parseSmallPart(pkg, part);
    const pugi::xml_node root = doc.document_element();
    std::map<unsigned, NumberFormatClass> custom;
    for (pugi::xml_node f = childByLocal(root, "numFmts").first_child(); f; f = f.next_sibling())
        if (localName(f.name()) == "numFmt")
            custom[f.attribute("numFmtId").as_uint()] = classifyFormatCode(f.attribute("formatCode").value());
    for (pugi::xml_node xf = childByLocal(root, "cellXfs").first_child(); xf; xf = xf.next_sibling()) {
        if (localName(xf.name()) != "xf")
            continue;
        const unsigned id = xf.attribute("numFmtId").as_uint();
        // A format defined in the workbook takes precedence over the built-in meaning of the same
        // id.
        const auto it = custom.find(id);
        const NumberFormatClass cls = it != custom.end() ? it->second : classifyBuiltinFormat(static_cast<int>(id));
        const int index = static_cast<int>(styles.xfClass.size());
        styles.xfClass.push_back(cls);
        CellKind kind = CellKind::Number;
        switch (cls) {
        case NumberFormatClass::Date: kind = CellKind::Date; break;
        case NumberFormatClass::Time: kind = CellKind::Time; break;
        case NumberFormatClass::DateTime: kind = CellKind::DateTime; break;
        case NumberFormatClass::Duration: kind = CellKind::Duration; break;
        case NumberFormatClass::Number: break;
        }
        // Keeps the first style of each date or time kind. If the second xf is the first one
        // classed as Date, the Date slot becomes 1 and later Date styles leave it alone. The
        // Number slot stays at -1, since numbers are written without a style.
        int &slot = styles.styleForKind[static_cast<std::size_t>(kind)];
        if (kind != CellKind::Number && slot < 0)
            slot = index;
        if (styles.xfClass.size() > 1'000'000)
            throw Damaged("the styles part holds too many cell styles");
    }
    return styles;
}

// --------------------------------------------------------- shared strings

struct SharedStrings {
    std::string text;
    // The end offset of each string in text, in index order. One buffer with offsets spares an
    // allocation per string.
    std::vector<std::uint64_t> ends;

    std::string_view at(std::size_t i) const
    {
        // Each string begins where the one before it ends: with ends 5 and 8, string 1 is the
        // three bytes from offset 5. The index must be below ends.size(); emitCell checks this
        // before it calls.
        const std::uint64_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(text).substr(begin, ends[i] - begin);
    }
};

// Gathers the text of all <t> elements in an item, so the runs of a rich text join into one plain
// string. Text outside <t> and inside <rPh> is ignored.
void readSharedStringItems(ByteSource &in, SharedStrings &strings)
{
    XmlTokens tokens(in);
    XmlTokens::Token t;
    std::string raw;
    bool inItem = false, inText = false;
    int phonetic = 0; // depth of <rPh>, whose text is a reading aid only
    while (tokens.next(t)) {
        switch (t.type) {
        case XmlTokens::Type::Start:
            if (isName(t.name, "si")) {
                raw.clear();
                inItem = !t.selfClosing;
                // An empty item still takes an index. Without this entry every later string would
                // move down by one and cells would show the wrong text.
                if (t.selfClosing)
                    strings.ends.push_back(strings.text.size());
            } else if (isName(t.name, "rPh") && !t.selfClosing) {
                ++phonetic;
            } else if (isName(t.name, "t") && inItem && phonetic == 0) {
                inText = !t.selfClosing;
            }
            break;
        case XmlTokens::Type::End:
            if (isName(t.name, "t")) {
                inText = false;
            } else if (isName(t.name, "rPh")) {
                // The floor of zero keeps a stray end tag from making the depth negative, which
                // would suppress the text that follows.
                phonetic = std::max(0, phonetic - 1);
            } else if (isName(t.name, "si") && inItem) {
                inItem = false;
                // Decoding waits for the end of the item, so a text that arrives in several tokens
                // is decoded in one piece.
                workbookxml::appendDecodedText(strings.text, raw, true);
                strings.ends.push_back(strings.text.size());
                if (strings.ends.size() > kMaxCells)
                    throw Damaged("the shared strings part holds too many strings");
            }
            break;
        case XmlTokens::Type::Text:
            if (inText) {
                // The limit applies to the raw text before it is decoded, and is checked before
                // the buffer grows.
                if (raw.size() + t.text.size() > CellTable::MaxCellBytes)
                    throw Damaged("a shared string is longer than 32 MB");
                raw.append(t.text);
            }
            break;
        case XmlTokens::Type::Eof:
            break;
        }
    }
}

SharedStrings readSharedStrings(const Package &pkg, const std::string &part)
{
    SharedStrings strings;
    PartReader in(pkg, part, kMaxSharedStrings);
    parsePart(in, [&](ByteSource &source) { readSharedStringItems(source, strings); });
    return strings;
}

// ------------------------------------------------------------------ sheet

enum class CellType { Number, Shared, Inline, Formula, Boolean, Error, IsoDate };

// Maps the t attribute of a cell to the way its content is read.
CellType cellTypeOf(std::optional<std::string_view> t)
{
    if (!t || *t == "n")
        return CellType::Number;
    if (*t == "s")
        return CellType::Shared;
    if (*t == "inlineStr")
        return CellType::Inline;
    if (*t == "str")
        return CellType::Formula;
    if (*t == "b")
        return CellType::Boolean;
    if (*t == "e")
        return CellType::Error;
    if (*t == "d")
        return CellType::IsoDate;
    // An unknown type is tried as a number; emitCell keeps the content as text if it does not
    // parse as one.
    return CellType::Number;
}

// Column index (0-based) from a reference such as "AB12".
std::optional<std::uint32_t> columnOfRef(std::string_view ref)
{
    std::uint32_t col = 0;
    std::size_t i = 0;
    // Four letters are enough to tell that a column is out of range: the smallest, AAAA, is column
    // 18279. Stopping there also keeps col from overflowing on a long run of letters.
    for (; i < ref.size() && i < 4; ++i) {
        char c = ref[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if (c < 'A' || c > 'Z')
            break;
        // Letters count from 1 in base 26. For "AB12", A gives 1 and B gives 1 * 26 + 2 = 28,
        // which is returned as index 27.
        col = col * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    }
    if (i == 0 || col > kMaxColumn)
        return std::nullopt;
    return col - 1;
}

// Turns the token stream of one sheet into rows and cells of a CellTable. start() tracks position
// and type, read() gathers the raw text, emitCell() converts it at the end tag, and put() stores
// or counts it. Rows and columns must ascend, because the table is only appended to. Blank rows
// and cells are held back until a value follows them, so blanks at the end of a row or sheet never
// reach the table. Once it switches to counting, it does not go back to storing.
class SheetReader
{
public:
    // Cells past storeUpTo are only counted when the sheet's bytes so far
    // (of sheetBytes) say it may not fit.
    SheetReader(CellTable &out, const SharedStrings &strings, const Styles &styles, bool date1904,
                std::uint64_t storeUpTo, std::uint64_t sheetBytes)
        : m_out(out), m_strings(strings), m_styles(styles), m_date1904(date1904), m_storeUpTo(storeUpTo),
          m_sheetBytes(sheetBytes)
    {
    }

    // True when the rest of the sheet was only counted: the table is
    // incomplete, but the sheet holds no more cells than the cap.
    bool countedOnly() const { return !m_storing; }

    // Skips everything before <sheetData> and returns at its end tag, so what follows the cells is
    // not looked at. A sheet with no <sheetData>, or a self-closing one, yields an empty table.
    void read(ByteSource &in)
    {
        XmlTokens tokens(in);
        m_tokens = &tokens;
        XmlTokens::Token t;
        bool inData = false;
        while (tokens.next(t)) {
            if (!inData) {
                if (t.type == XmlTokens::Type::Start && isName(t.name, "sheetData")) {
                    if (t.selfClosing)
                        break;
                    inData = true;
                }
                continue;
            }
            switch (t.type) {
            case XmlTokens::Type::Start:
                start(t);
                break;
            case XmlTokens::Type::End:
                if (isName(t.name, "sheetData"))
                    return finish();
                end(t.name);
                break;
            case XmlTokens::Type::Text:
                if (m_capture) {
                    // Checked for each token before appending, so the buffer never grows past the
                    // limit.
                    if (m_raw.size() + t.text.size() > CellTable::MaxCellBytes)
                        throw Damaged("a cell is longer than 32 MB");
                    m_raw.append(t.text);
                }
                break;
            case XmlTokens::Type::Eof:
                break;
            }
        }
        // Reaching the end of input here means </sheetData> was never seen. Accepting it would
        // pass off part of a list as the whole.
        if (inData)
            throw Damaged("the sheet ends inside its cells");
        finish();
    }

private:
    // Closes a row that has no end tag. A sheet that was only counted is left as it is, since
    // readPackage throws that table away.
    void finish()
    {
        if (m_inRow)
            endRow();
        if (m_storing)
            m_out.dropTrailingEmptyRows();
    }

    void start(const XmlTokens::Token &t)
    {
        if (isName(t.name, "c")) {
            if (!m_inRow)
                throw Damaged("a cell stands outside a row");
            std::optional<std::string_view> ref, type, style;
            cellAttributes(t.attrs, ref, type, style);
            // The r attribute is optional; a cell without it stands directly after the one before
            // it.
            std::uint32_t col = m_nextColumn;
            if (ref) {
                const auto c = columnOfRef(*ref);
                if (!c)
                    throw Damaged("a cell has a bad reference");
                col = *c;
            }
            // m_nextColumn is one past the last cell, so this refuses a repeated column as well as
            // a backward step.
            if (col < m_nextColumn)
                throw Damaged("the cells of a row are out of order");
            // Reached by cells without a reference: columnOfRef has already bounded the others.
            if (col >= kMaxColumn)
                throw Damaged("a row has more than 16384 cells");
            m_column = col;
            m_nextColumn = col + 1;
            m_type = cellTypeOf(type);
            // A missing or unreadable style index falls back to style 0.
            m_style = style ? parseUnsigned(*style).value_or(0) : 0;
            m_raw.clear();
            // A self-closing cell has a position and perhaps a style but no value. It moves the
            // next column on and emits nothing.
            m_inCell = !t.selfClosing;
            m_capture = false;
            m_phonetic = 0;
        } else if (isName(t.name, "row")) {
            // A row that was not closed ends where the next one starts.
            if (m_inRow)
                endRow();
            // A row without a number follows the last one. m_rowNumber starts at 0, so the first
            // such row is row 1.
            std::uint64_t number = m_rowNumber + 1;
            if (const auto r = attribute(t.attrs, "r")) {
                const auto n = parseUnsigned(*r);
                if (!n || *n == 0)
                    throw Damaged("a row has a bad number");
                number = *n;
            }
            if (number <= m_rowNumber)
                throw Damaged("the rows of the sheet are out of order");
            if (number > kMaxRow)
                throw Damaged("a row number is beyond the last row a sheet can have");
            m_rowNumber = number;
            // Counts from the last row that held a value, not from the last row seen. With 3 rows
            // in the table, a blank row 7 sets this to 3; if row 9 comes next it is set to 5, for
            // rows 4 to 8.
            m_emptyRows = number - 1 - m_rowsEmitted;
            m_inRow = true;
            m_nextColumn = 0;
            m_rowCells = 0;
            if (t.selfClosing)
                endRow();
        } else if (m_inCell) {
            // Only <v> and <t> are captured. The text of a formula is not, so a formula cell
            // yields its stored result.
            if (isName(t.name, "v") || (isName(t.name, "t") && m_phonetic == 0)) {
                m_capture = !t.selfClosing;
            } else if (isName(t.name, "rPh") && !t.selfClosing) {
                ++m_phonetic;
            }
        }
    }

    // Emits the cell at its end tag, when all of its text is known. The end of <v> or <t> stops
    // the capture, so white space between elements does not get into the value.
    void end(std::string_view name)
    {
        if (isName(name, "c")) {
            if (m_inCell)
                emitCell();
            m_inCell = false;
            m_capture = false;
        } else if (isName(name, "v") || isName(name, "t")) {
            m_capture = false;
        } else if (isName(name, "rPh")) {
            m_phonetic = std::max(0, m_phonetic - 1);
        } else if (isName(name, "row")) {
            if (m_inRow)
                endRow();
        }
    }

    // Completes a row that holds at least one value, and then decides whether to go on storing.
    // Deciding here means the table stops after a whole row.
    void endRow()
    {
        m_inRow = false;
        if (m_rowCells == 0) {
            // Held back: empty rows at the end of the sheet are dropped.
            return;
        }
        if (m_storing) {
            m_out.endRow();
            // Scales the cells so far to the whole sheet and compares that with half the cap,
            // multiplied out to avoid a division. With 10,000,000 cells in the first 100 MB of 500
            // MB, the forecast is 50,000,000, above half of 67,108,864, so storing stops. In a
            // sheet of 200 MB the forecast is 20,000,000 and storing goes on.
            if (m_totalCells > m_storeUpTo
                && m_totalCells * m_sheetBytes > kMaxCells / 2 * std::max<std::uint64_t>(1, m_tokens->offset()))
                m_storing = false;
        }
        // Set only for rows with a value, so the next row's count of empty rows includes the blank
        // ones just passed.
        m_rowsEmitted = m_rowNumber;
    }

    // Converts the raw text of the finished cell according to its type and hands it to put(). A
    // cell with no usable content is left out here or by put(), and the columns after it keep
    // their places.
    void emitCell()
    {
        m_value.clear();
        CellKind kind = CellKind::Text;
        switch (m_type) {
        case CellType::Shared: {
            if (m_raw.empty())
                return;
            // The content is an index into the shared strings. It must be checked here because
            // SharedStrings::at does no checking of its own.
            const auto index = parseUnsigned(m_raw);
            if (!index || *index >= m_strings.ends.size())
                throw Damaged("a cell refers to a shared string that does not exist");
            put(m_strings.at(static_cast<std::size_t>(*index)), CellKind::Text);
            return;
        }
        case CellType::Inline:
        case CellType::Formula:
        case CellType::Error:
            workbookxml::appendDecodedText(m_value, m_raw, m_type != CellType::Error);
            break;
        case CellType::Boolean: {
            workbookxml::appendDecodedText(m_value, m_raw, false);
            const auto v = parseUnsigned(m_value);
            // Boolean cells are held as "1" or "0". The word "true" and any number other than zero
            // give "1", empty content stays empty and is dropped by put(), and everything else
            // gives "0".
            m_value = (m_value.find("true") != std::string::npos || (v && *v != 0)) ? "1" : (m_value.empty() ? "" : "0");
            kind = CellKind::Boolean;
            break;
        }
        case CellType::IsoDate:
            isoDate();
            kind = m_kind;
            break;
        case CellType::Number: {
            std::string_view raw = m_raw;
            while (!raw.empty() && XmlTokens::isSpace(raw.front()))
                raw.remove_prefix(1);
            while (!raw.empty() && XmlTokens::isSpace(raw.back()))
                raw.remove_suffix(1);
            if (raw.empty())
                return;
            double v = 0;
            // Plain decimals take the short path; from_chars picks up the rest, such as 1.5E-3,
            // regardless of locale. It must use up the whole text, so "12abc" is not read as 12.
            bool number = parsePlainDecimal(raw, v);
            if (!number) {
                const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
                number = r.ec == std::errc() && r.ptr == raw.data() + raw.size();
            }
            if (!number) {
                workbookxml::appendDecodedText(m_value, raw, false); // not a number after all: keep what it says
                break;
            }
            // The file stores dates and times as plain numbers, and only the style tells them
            // apart. A style index beyond the list counts as an ordinary number.
            const NumberFormatClass cls =
                m_style < m_styles.xfClass.size() ? m_styles.xfClass[m_style] : NumberFormatClass::Number;
            if (cls == NumberFormatClass::Number) {
                appendGeneralNumber(m_value, v);
                kind = CellKind::Number;
            } else {
                kind = appendSerialText(m_value, v, cls, m_date1904);
            }
            break;
        }
        }
        put(m_value, kind);
    }

    // A "d" cell holds an ISO 8601 date, time or both.
    void isoDate()
    {
        // Splits at the T and keeps the parts only if serialFromText accepts them. The serial
        // itself is not used, so the date system passed here has no bearing on the text stored.
        std::string text;
        workbookxml::appendDecodedText(text, m_raw, false);
        const std::size_t tpos = text.find('T');
        std::string datePart = text.substr(0, tpos);
        // Eight characters cover hh:mm:ss, so fractions and a zone suffix are cut off:
        // "2024-03-05T14:30:00.000Z" becomes "2024-03-05 14:30:00".
        std::string timePart = tpos == std::string::npos ? std::string() : text.substr(tpos + 1, 8);
        m_kind = CellKind::Text;
        if (timePart.empty()) {
            if (serialFromText(datePart, CellKind::Date, false)) {
                m_value = datePart;
                m_kind = CellKind::Date;
                return;
            }
        } else if (serialFromText(datePart + ' ' + timePart, CellKind::DateTime, false)) {
            m_value = datePart + ' ' + timePart;
            m_kind = CellKind::DateTime;
            return;
        }
        // Text that was not accepted is kept whole, with kind Text, so nothing in the cell is
        // lost.
        m_value = text;
    }

    // Appends a value at m_column after filling the gap before it. Empty text returns at once and
    // leaves its place to be filled only if a value follows in the row.
    void put(std::string_view text, CellKind kind)
    {
        if (text.empty())
            return;
        // The fillers count toward the cap too, since they take up room in the table. With A and B
        // in place and a value in E, this is 5 - 2 = 3: two blanks and the value.
        const std::uint64_t cells = m_column + 1 - m_rowCells;
        if ((m_totalCells += cells) > kMaxCells)
            throw Damaged("the sheet has more than 67,108,864 cells");
        // Counting must keep m_rowCells and the total in step with what storing would do, or the
        // cap would be judged differently in the two modes.
        if (!m_storing) {
            m_emptyRows = 0;
            m_rowCells = m_column + 1;
            return;
        }
        // The held-back blank rows are written first, so the position of a row in the table
        // matches its number in the sheet.
        for (; m_emptyRows > 0; --m_emptyRows)
            m_out.endRow();
        for (; m_rowCells < m_column; ++m_rowCells)
            m_out.appendCell(std::string_view());
        m_out.appendCell(text, kind);
        ++m_rowCells;
    }

    CellTable &m_out;
    const SharedStrings &m_strings;
    const Styles &m_styles;
    bool m_date1904;
    const std::uint64_t m_storeUpTo;
    const std::uint64_t m_sheetBytes;
    // Points to the tokenizer local to read() and is valid only while that runs. endRow() asks it
    // how far into the sheet it is.
    XmlTokens *m_tokens = nullptr;
    bool m_storing = true;

    std::uint64_t m_rowNumber = 0;   // 1-based number of the current or last row
    std::uint64_t m_rowsEmitted = 0; // rows in the table so far
    std::uint64_t m_emptyRows = 0;   // empty rows held back before the current one
    std::uint64_t m_totalCells = 0;
    bool m_inRow = false;
    std::uint32_t m_nextColumn = 0;
    // Cells of the current row stored or counted so far, fillers included. It can lag behind
    // m_nextColumn when valueless cells have been passed.
    std::uint32_t m_rowCells = 0;

    bool m_inCell = false;
    // True between the start and end of an element whose text belongs to the cell's value.
    bool m_capture = false;
    int m_phonetic = 0;
    std::uint32_t m_column = 0;
    CellType m_type = CellType::Number;
    std::uint64_t m_style = 0;
    // Second result of isoDate(), beside m_value.
    CellKind m_kind = CellKind::Text;
    std::string m_raw;
    std::string m_value;
};

// ------------------------------------------------------------------ reading

struct WorkbookInfo {
    std::string workbookPart;
    std::string sheetPart;
    // The workbook's own number for the sheet, which calculation chain entries use to name it. It
    // need not match the sheet's position.
    std::string sheetId;
    std::string calcChainPart;
    std::string sharedStringsPart;
    std::string stylesPart;
    bool date1904 = false;
};

// Walks from the package root to the workbook and from there to the parts it names. The workbook
// and a worksheet are required; the other names stay empty when there is no relationship for them.
WorkbookInfo locateParts(const Package &pkg)
{
    WorkbookInfo info;
    const auto rootRels = readRelationships(pkg, "");
    if (const Relationship *r = relationshipOfType(rootRels, "/officeDocument"))
        info.workbookPart = r->target;
    else
        info.workbookPart = "xl/workbook.xml";
    if (!pkg.locate(info.workbookPart))
        throw Damaged("it has no workbook part");

    const pugi::xml_document wb = parseSmallPart(pkg, info.workbookPart);
    const pugi::xml_node root = wb.document_element();
    const pugi::xml_attribute d1904 = childByLocal(root, "workbookPr").attribute("date1904");
    // Decides from which day serial dates count, so it affects every date read from the sheet and
    // written back to it.
    info.date1904 = d1904 && (std::string_view(d1904.value()) == "1" || std::string_view(d1904.value()) == "true");

    const auto rels = readRelationships(pkg, info.workbookPart);
    for (pugi::xml_node s = childByLocal(root, "sheets").first_child(); s; s = s.next_sibling()) {
        if (localName(s.name()) != "sheet")
            continue;
        const auto it = rels.find(attrByLocal(s, "id", true).value());
        // The type check passes over sheets of other kinds, such as chart sheets, even if they
        // come last.
        if (it != rels.end() && endsWith(it->second.type, "/worksheet")) {
            info.sheetPart = it->second.target; // the last worksheet wins
            info.sheetId = s.attribute("sheetId").value();
        }
    }
    if (const Relationship *r = relationshipOfType(rels, "/calcChain"))
        info.calcChainPart = r->target;
    if (info.sheetPart.empty())
        throw Damaged("it has no worksheet");
    if (const Relationship *r = relationshipOfType(rels, "/sharedStrings"))
        info.sharedStringsPart = r->target;
    if (const Relationship *r = relationshipOfType(rels, "/styles"))
        info.stylesPart = r->target;
    return info;
}

// Reads the list's sheet into cells; false when it was only counted past
// storeUpTo cells (see SheetReader) and fits: cells are then incomplete.
bool readSheet(const Package &pkg, const WorkbookInfo &info, const SharedStrings &strings, const Styles &styles,
               CellTable &cells, std::uint64_t storeUpTo)
{
    PartReader in(pkg, info.sheetPart, kMaxSheet);
    // Room for what the sheet can hold at most (up to a few hundred MB of
    // address space), so the table seldom grows by copying; room never
    // touched costs no memory.
    const std::uint64_t declared = in.declaredSize();
    // A declared size of 28,000,000 bytes reserves 7,000,000 bytes of text and 2,000,000 cells.
    // The upper limits keep a large declared size from reserving without bound.
    cells.reserveText(static_cast<std::size_t>(std::min<std::uint64_t>(declared / 4, 256u << 20)));
    cells.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(declared / 14, 16u << 20)),
                  static_cast<std::size_t>(std::min<std::uint64_t>(declared / 11, kMaxRow)));
    SheetReader sheet(cells, strings, styles, info.date1904, storeUpTo, declared);
    parsePart(in, [&](ByteSource &source) { sheet.read(source); });
    return !sheet.countedOnly();
}

// Loads everything the table needs, and attaches what writeXlsxFile needs to put it back into the
// same package.
WorkbookTable readPackage(const QByteArray &bytes)
{
    const Package pkg(bytes);
    const WorkbookInfo info = locateParts(pkg);
    Styles styles;
    // Without a styles part each slot stays at -1. Numbers are then read as plain numbers, and
    // dates are written as text.
    if (!info.stylesPart.empty() && pkg.locate(info.stylesPart))
        styles = readStyles(pkg, info.stylesPart);
    SharedStrings strings;
    if (!info.sharedStringsPart.empty() && pkg.locate(info.sharedStringsPart))
        strings = readSharedStrings(pkg, info.sharedStringsPart);

    WorkbookTable table;
    // False means the sheet fits but was not stored completely. The second pass starts with a
    // fresh table, as the reader only appends. Its storing limit is the cap itself, which put()
    // never lets the count exceed, so this pass cannot switch to counting.
    if (!readSheet(pkg, info, strings, styles, table.cells, kCellsStoredBeforeCounting)) {
        table.cells = CellTable();
        readSheet(pkg, info, strings, styles, table.cells, kMaxCells);
    }
    auto origin = std::make_shared<XlsxOrigin>();
    // A QByteArray shares its data, so keeping the package does not duplicate the bytes.
    origin->package = bytes;
    origin->sheetPart = info.sheetPart;
    origin->sheetId = info.sheetId;
    origin->workbookPart = info.workbookPart;
    // Recorded only if the part exists, because calcChainChange reads it without looking first.
    if (!info.calcChainPart.empty() && pkg.locate(info.calcChainPart))
        origin->calcChainPart = info.calcChainPart;
    origin->date1904 = info.date1904;
    origin->styleForKind = styles.styleForKind;
    table.origin = std::move(origin);
    return table;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// ------------------------------------------------------------------ writing

void appendColumnName(std::string &out, std::size_t col)
{
    // Takes a 0-based column and builds the letters from the right, in a base 26 without a zero
    // digit, hence the c - 1. Column 27 starts with c = 28: B, then c = 1: A, which reversed gives
    // "AB". This is the inverse of columnOfRef.
    char buf[8];
    int n = 0;
    std::size_t c = col + 1;
    while (c > 0) {
        buf[n++] = static_cast<char>('A' + (c - 1) % 26);
        c = (c - 1) / 26;
    }
    while (n > 0)
        out.push_back(buf[--n]);
}

// Both indexes are 0-based: row 11 and column 27 give "AB12".
void appendRef(std::string &out, std::size_t row, std::size_t col)
{
    appendColumnName(out, col);
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, row + 1);
    out.append(buf, r.ptr);
}

// to_chars without a precision writes the shortest digits that read back as the same double, with
// a point whatever the locale.
void appendShortestDouble(std::string &out, double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The <sheetData> element of a table; `p` is the namespace prefix ("" or "x:").
std::string sheetDataXml(const CellTable &cells, const std::array<int, 7> &styleForKind, bool date1904,
                         const std::string &p)
{
    // Writes only cells that have text; since each row and cell carries its own reference, the
    // gaps keep their places. A kind is honoured only when the text still fits it, and everything
    // else becomes an inline string, so no shared strings part has to be changed.
    std::string out;
    out.reserve(cells.rowCount() * 64);
    out += "<" + p + "sheetData>";
    const std::string rowOpen = "<" + p + "row r=\"";
    const std::string rowClose = "</" + p + "row>";
    const std::string cellOpen = "<" + p + "c r=\"";
    const std::string cellClose = "</" + p + "c>";
    const std::string vOpen = "<" + p + "v>";
    const std::string vClose = "</" + p + "v>";
    for (std::size_t r = 0; r < cells.rowCount(); ++r) {
        const std::size_t n = cells.cellCount(r);
        bool any = false;
        for (std::size_t c = 0; c < n && !any; ++c)
            any = !cells.cellUtf8(r, c).empty();
        if (!any)
            continue;
        out += rowOpen;
        out += std::to_string(r + 1);
        out += "\">";
        for (std::size_t c = 0; c < n; ++c) {
            const std::string_view text = cells.cellUtf8(r, c);
            if (text.empty())
                continue;
            out += cellOpen;
            appendRef(out, r, c);
            out.push_back('"');
            const CellKind kind = cells.cellKind(r, c);
            bool done = false;
            switch (kind) {
            case CellKind::Number:
                // The text goes into the file as it stands, so the digits of the cell are kept. A
                // Number cell whose text does not parse is written as a string.
                if (numberFromText(text)) {
                    out += ">" + vOpen;
                    out.append(text);
                    out += vClose;
                    done = true;
                }
                break;
            case CellKind::Boolean:
                if (text == "1" || text == "0") {
                    out += " t=\"b\">" + vOpen;
                    out.append(text);
                    out += vClose;
                    done = true;
                }
                break;
            case CellKind::Date:
            case CellKind::Time:
            case CellKind::DateTime:
            case CellKind::Duration: {
                const int style = styleForKind[static_cast<std::size_t>(kind)];
                // The serial depends on the workbook's date system: noon on 2024-03-05 is 45356.5
                // counted from 1900 and 43894.5 counted from 1904. Using the wrong one would shift
                // every date by 1462 days.
                const auto serial = serialFromText(text, kind, date1904);
                // Without a matching style the serial would show as a bare number, so the cell is
                // written as text instead.
                if (style >= 0 && serial) {
                    out += " s=\"" + std::to_string(style) + "\">" + vOpen;
                    appendShortestDouble(out, *serial);
                    out += vClose;
                    done = true;
                }
                break;
            }
            default:
                break;
            }
            if (!done) {
                out += " t=\"inlineStr\"><" + p + "is><" + p + "t";
                // Without this attribute a reader may drop white space at the ends of the text.
                const bool preserve = workbookxml::needsSpacePreserve(text);
                if (preserve)
                    out += " xml:space=\"preserve\"";
                out.push_back('>');
                workbookxml::appendEscapedText(out, text);
                out += "</" + p + "t></" + p + "is>";
            }
            out += cellClose;
        }
        out += rowClose;
    }
    out += "</" + p + "sheetData>";
    return out;
}

// Gives the range from A1 to the last row and the widest column that hold text, such as "A1:AB12".
// An empty table, or one with only A1 filled, gives "A1" alone.
std::string dimensionRef(const CellTable &cells)
{
    std::string ref = "A1";
    std::size_t lastRow = 0, lastCol = 0;
    for (std::size_t r = 0; r < cells.rowCount(); ++r)
        for (std::size_t c = 0; c < cells.cellCount(r); ++c)
            if (!cells.cellUtf8(r, c).empty()) {
                lastRow = r;
                lastCol = std::max(lastCol, c);
            }
    if (lastRow > 0 || lastCol > 0) {
        ref += ':';
        appendRef(ref, lastRow, lastCol);
    }
    return ref;
}

// Indexed by CellKind like Styles::styleForKind. The values 1 to 4 are positions in the cellXfs
// list of kNewStylesXml, so the two must be changed together.
const std::array<int, 7> kNewStyles{-1, -1, 1, 2, 3, 4, -1};

// The cellXfs order is default, date, time, date with time, and duration. The three custom formats
// are numbered from 164, where custom ids begin; the duration style uses built-in format 46.
const char *const kNewStylesXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="3"><numFmt numFmtId="164" formatCode="yyyy\-mm\-dd"/><numFmt numFmtId="165" formatCode="hh:mm:ss"/><numFmt numFmtId="166" formatCode="yyyy\-mm\-dd hh:mm:ss"/></numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="166" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="46" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)";

// Builds a ZIP archive in memory: a new one, or `base` with some entries
// replaced (the others are copied as stored, not inflated again).

QByteArray newWorkbook(const CellTable &cells)
{
    // Owns the text of every part while entries points into it. A deque does not move its elements
    // on push_back, whereas a vector could and would leave those pointers dangling. It stands
    // outside the lambdas so that the text exists until buildArchive has returned.
    std::deque<std::string> parts;
    const std::string xmlHead = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                                "\n";
    std::vector<std::pair<std::string, const std::string *>> entries;
    auto add = [&](const std::string &name, std::string data) {
        parts.push_back(std::move(data));
        entries.emplace_back(name, &parts.back());
    };
    // A part added to this package also needs its content type listed here and a relationship that
    // leads to it.
    add("[Content_Types].xml",
        xmlHead
            + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>)");
    add("_rels/.rels",
        xmlHead
            + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
    add("xl/workbook.xml",
        xmlHead + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs
            + R"("><bookViews><workbookView/></bookViews><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)");
    add("xl/_rels/workbook.xml.rels",
        xmlHead
            + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)");
    add("xl/styles.xml", kNewStylesXml);
    // Dates are written in the 1900 system, which is what the workbook part above implies by
    // having no date1904 setting.
    add("xl/worksheets/sheet1.xml", xmlHead + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs
                                        + "\"><dimension ref=\"" + dimensionRef(cells) + "\"/>"
                                        + sheetDataXml(cells, kNewStyles, false, "") + "</worksheet>");
    return buildArchive(nullptr, [&](zip_t *za) {
        for (const auto &[name, data] : entries)
            addEntry(za, name, *data);
    });
}

// The list sheet rewritten: its view, column widths, page setup and
// drawings stay; its cells are the table's. Ranges that name cells
// (merges, conditional formats, validations, hyperlinks) are left out, since
// the rows they pointed at may have moved.
std::string rewrittenSheet(const std::string &original, const CellTable &cells, const XlsxOrigin &origin)
{
    // An element is kept only if it is named in the list for its side of <sheetData>; all others
    // are dropped. Kept elements stay in their original order, which the format prescribes.
    static const std::vector<std::string_view> before{"sheetPr", "sheetViews", "sheetFormatPr", "cols"};
    static const std::vector<std::string_view> after{"printOptions", "pageMargins", "pageSetup", "headerFooter",
                                                     "drawing",      "legacyDrawing", "legacyDrawingHF", "picture"};
    pugi::xml_document doc;
    std::string prefix;
    std::string rootName = "worksheet";
    std::string rootAttrs;
    std::ostringstream head, tail;
    if (doc.load_buffer(original.data(), original.size(), pugi::parse_default, pugi::encoding_auto)) {
        const pugi::xml_node root = doc.document_element();
        rootName = root.name();
        const std::size_t colon = rootName.find(':');
        // A root such as "x:worksheet" gives the prefix "x:", which the generated elements must
        // carry to be in the same namespace.
        if (colon != std::string::npos)
            prefix = rootName.substr(0, colon + 1);
        bool sawData = false;
        // The root's attributes include the namespace declarations that kept elements rely on,
        // such as the one behind the r:id of a drawing.
        for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
            rootAttrs += ' ';
            rootAttrs += a.name();
            rootAttrs += "=\"";
            workbookxml::appendEscapedText(rootAttrs, a.value(), true);
            rootAttrs += '"';
        }
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            const std::string_view name = localName(n.name());
            if (name == "sheetData") {
                // The old cells are not copied; from here on elements go to the part that follows
                // the new ones.
                sawData = true;
                continue;
            }
            const auto &keep = sawData ? after : before;
            if (std::find(keep.begin(), keep.end(), name) != keep.end())
                n.print(sawData ? tail : head, "", pugi::format_raw);
        }
    } else {
        // A sheet that does not parse as a tree is replaced by a plain worksheet with the table's
        // cells and none of the old layout.
        rootAttrs = std::string(" xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"";
    }
    // The dimension goes right after sheetPr.
    std::string headText = head.str();
    const std::string dimension = "<" + prefix + "dimension ref=\"" + dimensionRef(cells) + "\"/>";
    const std::string sheetPrTag = "<" + prefix + "sheetPr";
    // Finds where sheetPr ends by parsing the head again and printing its first element. The same
    // raw format was used to print the head, so the length of that output is the offset at which
    // to insert.
    if (headText.starts_with(sheetPrTag)) {
        pugi::xml_document tmp;
        tmp.load_string(headText.c_str());
        std::ostringstream first;
        tmp.first_child().print(first, "", pugi::format_raw);
        headText.insert(first.str().size(), dimension);
    } else {
        headText.insert(0, dimension);
    }
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n<"
           + rootName + rootAttrs + ">" + headText
           + sheetDataXml(cells, origin.styleForKind, origin.date1904, prefix) + tail.str() + "</" + rootName + ">";
}

// The declaration, if there was one, is a node of the document and is printed with it; the flag
// only stops pugixml from adding a default one.
std::string printed(const pugi::xml_document &doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// Unlike parseSmallPart, this keeps the XML declaration, so printed() can write it back.
pugi::xml_document parseKeepingDeclaration(const std::string &data)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_auto))
        throw Damaged("a part of the package is not well-formed XML");
    return doc;
}

// The calculation chain lists formula cells by sheet; the list's sheet holds
// values only once rewritten, and Excel calls a workbook damaged when the
// chain names cells without formulas. So the list sheet's entries go, and a
// chain left empty goes with its relationship and content type.
struct ChainChange {
    // False when the chain needs no change; the other members then mean nothing.
    bool any = false;
    // True when the whole part is to go. workbookRels and contentTypes are filled only in that
    // case, and chain only when entries remain.
    bool drop = false;
    std::string chain, workbookRels, contentTypes;
};

// Works out the new texts without touching the archive; rewrittenWorkbook applies them.
ChainChange calcChainChange(const Package &pkg, const XlsxOrigin &origin)
{
    ChainChange change;
    if (origin.calcChainPart.empty())
        return change;
    pugi::xml_document doc = parseKeepingDeclaration(readWholePart(pkg, origin.calcChainPart, kMaxSharedStrings));
    std::string current;
    // Entries are collected and removed after the loop, since removing the current node would
    // break the step to its next sibling.
    std::vector<pugi::xml_node> gone;
    bool kept = false;
    for (pugi::xml_node c = doc.document_element().first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || localName(c.name()) != "c")
            continue;
        // An entry without "i" takes the sheet of the one before it. With sheets 1, none, 2, none
        // and the list on sheet 1, the first two go, and the last is kept and marked 2.
        if (const pugi::xml_attribute i = c.attribute("i"))
            current = i.value();
        if (current == origin.sheetId || (current.empty() && origin.sheetId == "1")) {
            gone.push_back(c);
        } else {
            // A cell without "i" belongs to the sheet of the one before it,
            // which may be gone: say it.
            if (!c.attribute("i"))
                c.append_attribute("i") = current.c_str();
            kept = true;
        }
    }
    if (gone.empty())
        return change;
    change.any = true;
    for (const pugi::xml_node &c : gone)
        doc.document_element().remove_child(c);
    // While entries remain the part stays, so its relationship and content type are left alone.
    if (kept) {
        change.chain = printed(doc);
        return change;
    }
    change.drop = true;
    const std::string relsName = relsPartOf(origin.workbookPart);
    pugi::xml_document rels = parseKeepingDeclaration(readWholePart(pkg, relsName, kMaxSmallPart));
    for (pugi::xml_node r = rels.document_element().first_child(); r;) {
        // The next sibling is taken before the removal, after which r can no longer lead to it.
        const pugi::xml_node next = r.next_sibling();
        if (endsWith(r.attribute("Type").value(), "/calcChain"))
            rels.document_element().remove_child(r);
        r = next;
    }
    change.workbookRels = printed(rels);
    pugi::xml_document types = parseKeepingDeclaration(readWholePart(pkg, "[Content_Types].xml", kMaxSmallPart));
    for (pugi::xml_node o = types.document_element().first_child(); o;) {
        const pugi::xml_node next = o.next_sibling();
        // PartName starts with a slash and calcChainPart does not, so "/xl/calcChain.xml" is
        // compared as "xl/calcChain.xml".
        std::string part = o.attribute("PartName").value();
        if (!part.empty() && part[0] == '/')
            part.erase(0, 1);
        if (localName(o.name()) == "Override" && part == origin.calcChainPart)
            types.document_element().remove_child(o);
        o = next;
    }
    change.contentTypes = printed(types);
    return change;
}

// Starts from the original package and replaces only the entries affected, so other sheets, styles
// and media are carried over.
QByteArray rewrittenWorkbook(const CellTable &cells, const XlsxOrigin &origin)
{
    std::string sheet;
    ChainChange chain;
    {
        // All that is needed from the old package is read in this block. The results are declared
        // outside it because buildArchive uses them after the Package is gone.
        const Package pkg(origin.package);
        sheet = rewrittenSheet(readWholePart(pkg, origin.sheetPart, kMaxSheet), cells, origin);
        chain = calcChainChange(pkg, origin);
    }
    return buildArchive(&origin.package, [&](zip_t *za) {
        replaceEntry(za, origin.sheetPart, sheet);
        if (!chain.any)
            return;
        if (!chain.drop) {
            replaceEntry(za, origin.calcChainPart, chain.chain);
            return;
        }
        // The lookup ignores case, so an entry whose name differs from the relationship's target
        // only in case is found too.
        const zip_int64_t index = zip_name_locate(za, origin.calcChainPart.c_str(), ZIP_FL_NOCASE);
        if (index >= 0)
            zip_delete(za, static_cast<zip_uint64_t>(index));
        // These go together with the deletion: left as they were, both would still name a part
        // that no longer exists.
        replaceEntry(za, relsPartOf(origin.workbookPart), chain.workbookRels);
        replaceEntry(za, "[Content_Types].xml", chain.contentTypes);
    });
}

} // namespace

WorkbookTable parseXlsx(const QByteArray &bytes, const QString &path)
{
    try {
        // The messages thrown while reading are clauses without a capital or a full stop, because
        // they are set after the file name: Cannot read the workbook "a.xlsx": it has no
        // worksheet.
        return readPackage(bytes);
    } catch (const std::bad_alloc &) {
        throw TarvoloError(QStringLiteral("Cannot read the workbook \"%1\": it does not fit in memory.").arg(native(path)));
    } catch (const std::exception &e) {
        // An error that already has its final wording passes through unchanged; wrapping it would
        // put a second introduction in front.
        if (dynamic_cast<const TarvoloError *>(&e))
            throw;
        throw TarvoloError(QStringLiteral("Cannot read the workbook \"%1\": %2.")
                               .arg(native(path), QString::fromUtf8(e.what())));
    }
}

WorkbookTable readXlsxFile(const QString &path)
{
    return parseXlsx(readWorkbookBytes(path), path);
}

void writeXlsxFile(const WorkbookTable &table, const QString &path)
{
    writeWorkbookBytes(path, [&] {
        // The cast gives null both for a table without an origin and for one read from another
        // format. Either way a new workbook is built from the cells alone.
        const auto *origin = dynamic_cast<const XlsxOrigin *>(table.origin.get());
        return origin ? rewrittenWorkbook(table.cells, *origin) : newWorkbook(table.cells);
    });
}
