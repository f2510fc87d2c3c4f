/*
 * Reads the last table of an OpenDocument spreadsheet into a CellTable and writes a CellTable back
 * as such a file. Reading feeds styles.xml and then the part of content.xml before the body to
 * Styles, after which ContentReader walks the body token by token, gathering a cell, then a row,
 * and handing finished rows to the table. On the way it notes the byte range of the rows and a
 * style for each date and time kind in an OdsOrigin, together with the package itself. Writing
 * with such an origin replaces just that byte range in content.xml; without one a small package is
 * built from scratch. Offsets and styles in the origin therefore belong to exactly the bytes kept
 * beside them.
 */
#include "platform/workbook/OdsFile.h"

#include "platform/base/Error.h"
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/WorkbookFile.h"
#include "platform/workbook/WorkbookOrigin.h"
#include "platform/workbook/XmlText.h"
#include "platform/workbook/ZipPackage.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

using namespace workbookzip;

const std::string kContent = "content.xml";
const std::string kStyles = "styles.xml";

// "calcext:value-type" gives "calcext"; a name without a colon gives an empty view. The result
// points into the argument and lives no longer than it.
std::string_view prefixOf(std::string_view qualified)
{
    const std::size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

// Returns a string of its own, so names kept in the style maps do not depend on the token they
// came from.
std::string decoded(std::string_view raw)
{
    std::string out;
    workbookxml::appendDecodedText(out, raw, false);
    return out;
}

// A count attribute (repeats, blanks); anything unreadable counts as 1, and
// huge counts are kept within `cap`.
std::uint64_t countOf(std::string_view raw, std::uint64_t cap)
{
    const auto v = parseUnsigned(raw);
    if (!v || *v == 0)
        return 1;
    return std::min(*v, cap);
}

// ---------------------------------------------------------------- styles

// What the number styles of a package make of dates and times: a cell style
// names a data style (perhaps through its parent), and a data style shows a
// date, a date and time, a time of day or an elapsed duration.
class Styles
{
public:
    // Takes the tokens of styles.xml first and then those of content.xml up to its body. A data
    // style spans several tokens, so its name and class wait in members between its start and its
    // end; a later style of the same name replaces the earlier one.
    void token(const XmlTokens::Token &t)
    {
        if (t.type == XmlTokens::Type::Start) {
            if (isName(t.name, "date-style") || isName(t.name, "time-style")) {
                // Cleared first, so that a style without a name does not take over that of the one
                // before.
                m_dataName.clear();
                bool elapsed = false;
                forEachAttribute(t.attrs, [&](std::string_view n, std::string_view v) {
                    const std::string_view local = localName(n);
                    if (local == "name")
                        m_dataName = decoded(v);
                    else if (local == "truncate-on-overflow")
                        elapsed = v == "false";
                });
                // A first guess from the element alone. A time style that does not truncate on
                // overflow lets its hours run past 24, which makes it a Duration; a date style may
                // still become DateTime through its children.
                m_dataClass = isName(t.name, "date-style")
                                  ? NumberFormatClass::Date
                                  : (elapsed ? NumberFormatClass::Duration : NumberFormatClass::Time);
                // A self-closing style has no end tag that could store it, so it is stored here
                // and then.
                m_inData = !t.selfClosing;
                if (t.selfClosing)
                    m_dataStyles[m_dataName] = m_dataClass;
            } else if (m_inData && (isName(t.name, "hours") || isName(t.name, "minutes") || isName(t.name, "seconds"))) {
                // Hours, minutes or seconds inside a date style make it show both. In time styles
                // these elements are expected and change nothing.
                if (m_dataClass == NumberFormatClass::Date)
                    m_dataClass = NumberFormatClass::DateTime;
            } else if (isName(t.name, "style")) {
                std::string name;
                CellStyle style;
                bool cell = false;
                // Attributes come in any order, so the family is judged only after all have been
                // read.
                forEachAttribute(t.attrs, [&](std::string_view n, std::string_view v) {
                    const std::string_view local = localName(n);
                    if (local == "name")
                        name = decoded(v);
                    else if (local == "family")
                        cell = v == "table-cell";
                    else if (local == "data-style-name")
                        style.data = decoded(v);
                    else if (local == "parent-style-name")
                        style.parent = decoded(v);
                });
                // Styles of other families, such as those of columns, rows or text, are dropped:
                // the same name may exist in several families. Past a million entries further
                // styles are ignored, which limits the memory a file can claim.
                if (cell && m_cellStyles.size() < 1'000'000)
                    m_cellStyles[name] = std::move(style);
            }
        } else if (t.type == XmlTokens::Type::End && m_inData
                   && (isName(t.name, "date-style") || isName(t.name, "time-style"))) {
            m_inData = false;
            if (m_dataStyles.size() < 1'000'000)
                m_dataStyles[m_dataName] = m_dataClass;
        }
    }

    // The class a cell style shows dates and times in, if it has one.
    std::optional<NumberFormatClass> classOf(const std::string &cellStyle)
    {
        // Answers are remembered, including the answer that a style shows no date or time. That
        // holds only while the style maps no longer change, so questions must wait until the body
        // has begun; ContentReader stops feeding styles at that point.
        const auto cached = m_resolved.find(cellStyle);
        if (cached != m_resolved.end())
            return cached->second;
        std::optional<NumberFormatClass> cls;
        std::string name = cellStyle;
        for (int depth = 0; depth < 16; ++depth) { // parents may loop in a damaged file
            const auto it = m_cellStyles.find(name);
            if (it == m_cellStyles.end())
                break;
            // The first style on the way up that names a data style decides. Number styles are not
            // recorded, so a cell style that names one ends the search without a class, even when
            // a parent shows dates.
            if (!it->second.data.empty()) {
                const auto d = m_dataStyles.find(it->second.data);
                if (d != m_dataStyles.end())
                    cls = d->second;
                break;
            }
            name = it->second.parent;
        }
        if (m_resolved.size() < 100'000) // names no style has need not be kept
            m_resolved.emplace(cellStyle, cls);
        return cls;
    }

private:
    struct CellStyle {
        // Names as the file gives them; an empty string means that the attribute was not there.
        std::string data, parent;
    };
    // Holds date and time styles alone, so a name missing here means a style that shows neither.
    std::unordered_map<std::string, NumberFormatClass> m_dataStyles;
    std::unordered_map<std::string, CellStyle> m_cellStyles;
    std::unordered_map<std::string, std::optional<NumberFormatClass>> m_resolved;
    // This and the next two members describe the data style whose end tag has not come yet.
    std::string m_dataName;
    NumberFormatClass m_dataClass = NumberFormatClass::Date;
    bool m_inData = false;
};

// --------------------------------------------------------------- values

bool takeDigits(std::string_view s, std::size_t &pos, std::size_t count, std::int64_t &v)
{
    // Relies on pos not being past the end of s, as the subtraction is unsigned. On failure pos is
    // left alone, while v may hold some of the digits.
    if (s.size() - pos < count)
        return false;
    v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// An office:date-value ("2024-03-01" or "2024-03-01T08:30:00.5") as a serial
// of the 1904 system, which reaches back to year 1 without the 1900
// system's phantom leap day; also whether it names a time of day.
std::optional<double> serialOfDateValue(std::string_view s, bool &hasTime)
{
    std::size_t pos = 0;
    std::int64_t y, mo, d;
    // In each step the bounds test stands before the character is read, and the order of the
    // conditions moves pos along the text; they cannot be rearranged.
    if (!takeDigits(s, pos, 4, y) || pos >= s.size() || s[pos++] != '-' || !takeDigits(s, pos, 2, mo)
        || pos >= s.size() || s[pos++] != '-' || !takeDigits(s, pos, 2, d) || mo < 1 || mo > 12 || d < 1 || d > 31)
        return std::nullopt;
    double seconds = 0;
    hasTime = false;
    if (pos < s.size() && s[pos] == 'T') {
        ++pos;
        std::int64_t h, mi, se;
        // Hour 24 and second 60 are let through, since the time is simply added up: 24:00:00 gives
        // 86400 seconds and so lands on midnight of the next day.
        if (!takeDigits(s, pos, 2, h) || pos >= s.size() || s[pos++] != ':' || !takeDigits(s, pos, 2, mi)
            || pos >= s.size() || s[pos++] != ':' || !takeDigits(s, pos, 2, se) || h > 24 || mi > 59 || se > 60)
            return std::nullopt;
        double fraction = 0;
        // Both a point and a comma may start the fraction; ".25" adds 2 * 0.1 and 5 * 0.01 of a
        // second.
        if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
            double scale = 0.1;
            ++pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                fraction += (s[pos++] - '0') * scale;
                scale /= 10;
            }
        }
        seconds = static_cast<double>(h * 3600 + mi * 60 + se) + fraction;
        hasTime = true; // LibreOffice writes a time only where the value has one
    }
    // A zone or anything else after the value is ignored, as spreadsheets do.
    const std::int64_t day = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))
                             - daysFromCivil(1904, 1, 1);
    // "1904-01-02T12:00:00" is one day after the epoch plus 43200 seconds, so it gives 1.5.
    // Callers must pass the result on as a 1904 serial.
    return static_cast<double>(day) + seconds / 86400.0;
}

// An office:time-value ("PT08H30M00S", "-PT36H00M00.5S", "P1DT2H") in days.
std::optional<double> daysOfTimeValue(std::string_view s)
{
    // Adds up the parts of the duration in seconds and turns the sum into days at the end:
    // "P1DT2H" is 86400 + 7200 = 93600 seconds, or 1.0833 days.
    std::size_t pos = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative)
        ++pos;
    if (pos >= s.size() || s[pos++] != 'P')
        return std::nullopt;
    double seconds = 0;
    bool inTime = false, any = false;
    while (pos < s.size()) {
        // After the T an "M" means minutes. Before it, it would mean months, which have no fixed
        // length, so that is refused below, as are years.
        if (s[pos] == 'T') {
            inTime = true;
            ++pos;
            continue;
        }
        double v = 0;
        const auto r = std::from_chars(s.data() + pos, s.data() + s.size(), v, std::chars_format::fixed);
        // A number that runs to the end of the text has no unit, and the check also makes the read
        // of the unit below stay in bounds. !(v >= 0) refuses NaN as well as negative parts, and
        // the upper bound refuses infinity.
        if (r.ec != std::errc() || r.ptr == s.data() + s.size() || !(v >= 0) || v > 1e12)
            return std::nullopt;
        pos = static_cast<std::size_t>(r.ptr - s.data());
        const char unit = s[pos++];
        if (unit == 'D' && !inTime)
            seconds += v * 86400;
        else if (unit == 'H' && inTime)
            seconds += v * 3600;
        else if (unit == 'M' && inTime)
            seconds += v * 60;
        else if (unit == 'S' && inTime)
            seconds += v;
        else
            return std::nullopt;
        any = true;
    }
    // "P" or "PT" without a single part is not a duration.
    if (!any)
        return std::nullopt;
    return (negative ? -seconds : seconds) / 86400.0;
}

// ---------------------------------------------------------------- content

// Reads the tables of content.xml, keeping the last one: cells, and where its
// rows lie in the part for a writer.
class ContentReader
{
public:
    // Keeps references to all three, so they have to outlive the reader.
    ContentReader(Styles &styles, CellTable &out, OdsOrigin &origin) : m_styles(styles), m_out(out), m_origin(origin) {}

    // Depth ties the tags together: a start is handled before m_depth goes up and an end after it
    // has come down, so the two tags of one element see the same depth. Comparisons with
    // m_cellDepth and m_tableDepth rest on this order.
    void read(ByteSource &in)
    {
        XmlTokens tokens(in);
        XmlTokens::Token t;
        for (;;) {
            // Taken before the token is read, so it is the place where the tag begins; the writer
            // cuts content.xml at such offsets.
            const std::uint64_t at = tokens.offset();
            if (!tokens.next(t))
                break;
            switch (t.type) {
            case XmlTokens::Type::Start:
                if (m_skipDepth == 0)
                    start(t, at);
                if (!t.selfClosing)
                    ++m_depth;
                break;
            case XmlTokens::Type::End:
                if (m_depth > 0)
                    --m_depth;
                // When an element at depth 5 is skipped, m_skipDepth is 6. End tags of its
                // children leave the depth at 6 or more, and its own brings it down to 5, which
                // ends the skipping; that end tag is used up here and does not reach end().
                if (m_skipDepth > 0) {
                    if (m_depth < m_skipDepth)
                        m_skipDepth = 0;
                    break;
                }
                // Before the body, end tags matter to the styles: they are what stores a date or
                // time style with children.
                if (!m_inBody)
                    m_styles.token(t);
                else
                    end(t, at);
                break;
            case XmlTokens::Type::Text:
                // Text between the tags of a cell but outside a paragraph is layout of the XML and
                // is left out.
                if (m_skipDepth == 0 && m_paragraph > 0 && m_cellOpen)
                    text(t.text);
                break;
            case XmlTokens::Type::Eof:
                break;
            }
        }
        // A part cut short inside its table would otherwise pass for a shorter list.
        if (m_inTable)
            throw Damaged("the spreadsheet ends inside a table");
        if (!m_sawTable)
            throw Damaged("it has no table");
    }

private:
    // Routes a start tag by where the reader stands: before the body to the styles, outside a
    // table to the search for one, inside a cell to its content, and else to the structure of the
    // table. The order of the tests is what keeps a paragraph in a cell from being taken for
    // something the table should skip.
    void start(const XmlTokens::Token &t, std::uint64_t at)
    {
        if (!m_inBody) {
            if (isName(t.name, "body"))
                m_inBody = true;
            else
                m_styles.token(t);
            return;
        }
        // Between tables, elements are passed over without skipping them, so a table deeper down
        // is still found.
        if (!m_inTable) {
            if (isName(t.name, "table"))
                beginTable(t, at);
            return;
        }
        if (m_cellOpen) {
            cellContent(t);
            return;
        }
        if (isName(t.name, "table-cell") || isName(t.name, "covered-table-cell")) {
            beginCell(t);
        } else if (isName(t.name, "table-row")) {
            // The mark comes before the row is begun, as a self-closing row is finished inside
            // beginRow. With groups and header rows it is the tag of the outermost element that
            // counts, so that the writer replaces whole elements and leaves no end tag behind.
            markRows(at);
            beginRow(t);
        } else if (isName(t.name, "table-row-group") || isName(t.name, "table-header-rows")
                   || isName(t.name, "table-rows")) {
            markRows(at);
        } else if (isName(t.name, "table-column") && m_rowsBegin == 0) {
            column(t);
        } else if (!t.selfClosing && !isName(t.name, "table-columns") && !isName(t.name, "table-column-group")
                   && !isName(t.name, "table-header-columns")) {
            // Shapes, forms, conditional formats: nothing of the list.
            m_skipDepth = m_depth + 1;
        }
    }

    // Reached only in the body and outside skipped elements.
    void end(const XmlTokens::Token &t, std::uint64_t at)
    {
        if (!m_inTable)
            return;
        // While a cell is open, its own end tag is told by the depth; other end tags inside it
        // matter only if they close a paragraph.
        if (m_cellOpen) {
            if (m_depth == m_cellDepth)
                endCell();
            else if ((isName(t.name, "p") || isName(t.name, "h")) && m_paragraph > 0)
                --m_paragraph;
            return;
        }
        // Rows held in groups end here too; the end tags of the groups themselves need no action.
        if (isName(t.name, "table-row")) {
            if (m_rowOpen)
                endRow();
        } else if (isName(t.name, "table") && m_depth == m_tableDepth) {
            endTable(at);
        }
    }

    // Starts over with an empty table and fresh counters. A later table thereby replaces an
    // earlier one, and the styles and row range in the origin always belong to the same table as
    // the cells.
    void beginTable(const XmlTokens::Token &t, std::uint64_t at)
    {
        m_inTable = true;
        m_sawTable = true;
        m_tableDepth = m_depth;
        m_out = CellTable();
        m_origin.styleForKind = {};
        m_rowsBegin = 0;
        m_rowNumber = 0;
        m_emptyRows = 0;
        m_totalCells = 0;
        m_columnStyles.clear();
        m_columnsSeen = 0;
        if (t.selfClosing)
            endTable(at); // nothing to replace: a writer refuses it
    }

    // Sets the range the writer replaces: from the first row's tag up to the end tag of the table.
    // When the end tag comes without a row before it, the range is empty and new rows go in right
    // there.
    void endTable(std::uint64_t at)
    {
        m_inTable = false;
        m_out.dropTrailingEmptyRows();
        m_origin.rowsEnd = at;
        m_origin.rowsBegin = m_rowsBegin ? m_rowsBegin : at;
    }

    // Only the first call in a table counts. 0 can mean "no row yet", because a row comes after
    // the tags around it and so never starts at offset 0.
    void markRows(std::uint64_t at)
    {
        if (m_rowsBegin == 0)
            m_rowsBegin = at;
    }

    // Columns name the cell style of cells that name none.
    void column(const XmlTokens::Token &t)
    {
        std::uint64_t repeat = 1;
        std::string style;
        forEachAttribute(t.attrs, [&](std::string_view n, std::string_view v) {
            const std::string_view local = localName(n);
            if (local == "number-columns-repeated")
                repeat = countOf(v, kMaxColumn);
            else if (local == "default-cell-style-name")
                style = decoded(v);
        });
        // Columns past the last possible one are not recorded, as no cell with a value can stand
        // there.
        if (m_columnsSeen >= kMaxColumn)
            return;
        // A column without a style of its own adds no range but is still counted. A column
        // repeated 3 times with style ce1, then one with ce2, gives the ranges [0, 3) and [3, 4).
        if (!style.empty() && style != "Default")
            m_columnStyles.push_back({m_columnsSeen, m_columnsSeen + repeat, std::move(style)});
        m_columnsSeen += repeat;
    }

    // Finds the first range that ends after col by binary search. The pointer leads into
    // m_columnStyles, so it must not be kept while columns are still being added.
    const std::string *columnStyle(std::uint64_t col) const
    {
        // Ranges come in column order.
        const auto it = std::upper_bound(m_columnStyles.begin(), m_columnStyles.end(), col,
                                         [](std::uint64_t c, const ColumnStyle &s) { return c < s.end; });
        // Columns without a style leave gaps between the ranges, so the range found may begin
        // after col.
        return it != m_columnStyles.end() && col >= it->begin ? &it->style : nullptr;
    }

    // Opens a row and only gathers: cells wait in m_rowText and m_rowCells until endRow, which can
    // then repeat them and tell whether the row is empty.
    void beginRow(const XmlTokens::Token &t)
    {
        m_rowRepeat = 1;
        forEachAttribute(t.attrs, [&](std::string_view n, std::string_view v) {
            if (localName(n) == "number-rows-repeated")
                m_rowRepeat = countOf(v, kMaxRow);
        });
        m_rowOpen = true;
        m_column = 0;
        m_rowText.clear();
        m_rowCells.clear();
        if (t.selfClosing)
            endRow();
    }

    // Resets what the last cell left behind and notes the attributes. The value is worked out in
    // endCell, since it may have to fall back on paragraphs that come later.
    void beginCell(const XmlTokens::Token &t)
    {
        m_cellRepeat = 1;
        m_valueType.clear();
        m_calcType.clear();
        m_hasStringValue = false;
        m_value.clear();
        m_styleName.clear();
        m_paragraphs.clear();
        m_paragraphCount = 0;
        m_paragraph = 0;
        // A cell covered by a merged one keeps its place in the row but gives no text.
        m_covered = isName(t.name, "covered-table-cell");
        forEachAttribute(t.attrs, [&](std::string_view n, std::string_view v) {
            const std::string_view local = localName(n);
            if (local == "number-columns-repeated") {
                // The cap lies far beyond the widest row instead of at it, so that endCell can
                // still tell that a repeated value runs past the last column.
                m_cellRepeat = countOf(v, std::uint64_t(1) << 32);
            } else if (local == "value-type") {
                (prefixOf(n) == "calcext" ? m_calcType : m_valueType) = v;
            } else if (local == "style-name") {
                m_styleName = decoded(v);
            } else if (local == "value" || local == "date-value" || local == "time-value"
                       || local == "boolean-value" || local == "string-value") {
                // An attribute of the same local name under the table prefix is not the value of
                // the cell.
                if (prefixOf(n) != "table")
                    m_value = decoded(v);
                // Tells an empty string-value from a missing one: the first is an empty cell, the
                // second leaves the paragraphs to speak.
                if (local == "string-value")
                    m_hasStringValue = true;
            }
        });
        // Column and row text belong to a row; without one, the cell would be added to whatever
        // the last row left.
        if (!m_rowOpen)
            throw Damaged("a cell stands outside a row");
        m_cellOpen = true;
        // endCell is called when an end tag comes back to this depth, whatever elements the cell
        // holds.
        m_cellDepth = m_depth;
        if (t.selfClosing)
            endCell();
    }

    // Handles start tags inside an open cell. Elements it does not know, such as spans and links,
    // are neither skipped nor noted, so the text inside them still counts as part of the
    // paragraph.
    void cellContent(const XmlTokens::Token &t)
    {
        // Comments, pictures and notes have paragraphs of their own, which would otherwise be
        // mixed into the text of the cell.
        if (isName(t.name, "annotation") || isName(t.name, "frame") || isName(t.name, "custom-shape")
            || isName(t.name, "g") || isName(t.name, "note")) {
            if (!t.selfClosing)
                m_skipDepth = m_depth + 1;
            return;
        }
        if (isName(t.name, "p") || isName(t.name, "h")) {
            // Only paragraphs at the outermost level start a new line, and the first one does not:
            // "a", an empty one and "b" give "a\n\nb". A self-closing paragraph counts as a line
            // but opens nothing.
            if (m_paragraph == 0) {
                if (m_paragraphCount++ > 0)
                    addText("\n");
            }
            if (!t.selfClosing)
                ++m_paragraph;
            return;
        }
        // Blanks, tabs and line breaks mean something only within a paragraph.
        if (m_paragraph == 0)
            return;
        if (isName(t.name, "s")) {
            std::uint64_t count = 1;
            forEachAttribute(t.attrs, [&](std::string_view n, std::string_view v) {
                if (localName(n) == "c")
                    count = countOf(v, CellTable::MaxCellBytes);
            });
            // Tested before the blanks are added, as one short attribute can ask for millions of
            // them. The count is capped at the same limit, so the sum cannot wrap around.
            if (m_paragraphs.size() + count > CellTable::MaxCellBytes)
                throw Damaged("a cell is longer than 32 MB");
            m_paragraphs.append(static_cast<std::size_t>(count), ' ');
        } else if (isName(t.name, "tab")) {
            addText("\t");
        } else if (isName(t.name, "line-break")) {
            addText("\n");
        }
    }

    void addText(std::string_view s)
    {
        // Looks at the length before growing the string, so a cell never holds more than the
        // limit.
        if (m_paragraphs.size() + s.size() > CellTable::MaxCellBytes)
            throw Damaged("a cell is longer than 32 MB");
        m_paragraphs.append(s);
    }

    // Text in a paragraph, blanks and line ends as they stand: LibreOffice
    // writes a lone blank plainly and keeps runs of them when it reads.
    void text(std::string_view raw)
    {
        // A member rather than a local string, so that its memory is used again for the next piece
        // of text.
        m_decoded.clear();
        workbookxml::appendDecodedText(m_decoded, raw, false);
        addText(m_decoded);
    }

    // Turns the gathered cell into text and kind and adds it to the row. Calls cellValue only for
    // cells that are not covered.
    void endCell()
    {
        m_cellOpen = false;
        m_paragraph = 0;
        m_cellText.clear();
        const CellKind kind = m_covered ? CellKind::Text : cellValue();
        // An empty cell just moves the column on. It leaves before the width check, because sheets
        // often end their rows with one empty cell repeated up to the last column or beyond.
        if (m_cellText.empty()) {
            m_column += m_cellRepeat;
            return;
        }
        // Also bounds the loop below, which runs once per repeat.
        if (m_column + m_cellRepeat > kMaxColumn)
            throw Damaged("a row has more than 16384 cells");
        const std::string *style = m_styleName.empty() ? columnStyle(m_column) : &m_styleName;
        // Remembers the first style met for each date and time kind; appendCell gives it to the
        // cells it writes, so that they look like those of the file that was read.
        if (kind != CellKind::Text && kind != CellKind::Number && kind != CellKind::Boolean && style) {
            std::string &slot = m_origin.styleForKind[static_cast<std::size_t>(kind)];
            if (slot.empty())
                slot = *style;
        }
        // Repeated cells share one stretch of m_rowText: "ab" repeated 3 times from column 2 makes
        // three entries for columns 2, 3 and 4 with the same begin and end.
        const auto begin = static_cast<std::uint32_t>(m_rowText.size());
        m_rowText += m_cellText;
        for (std::uint64_t i = 0; i < m_cellRepeat; ++i)
            m_rowCells.push_back({static_cast<std::uint32_t>(m_column + i), begin,
                                  static_cast<std::uint32_t>(m_rowText.size()), kind});
        m_column += m_cellRepeat;
        if (m_rowText.size() > CellTable::MaxCellBytes * 4)
            throw Damaged("a row is longer than 128 MB");
    }

    // The text a cell shows, as the XLSX reader shows the same value.
    CellKind cellValue()
    {
        // Looked at first, since an error must not be read by the plain value type standing beside
        // it.
        if (m_calcType == "error") {
            m_cellText = m_paragraphs; // the error as the formula shows it
            return CellKind::Text;
        }
        // Without a type the cell is text, and its paragraphs are all there is.
        if (m_valueType.empty() || m_valueType == "string") {
            // The value, where there is one, is the text itself; the
            // paragraphs are what a format made of it.
            m_cellText = m_valueType == "string" && m_hasStringValue ? m_value : m_paragraphs;
            return CellKind::Text;
        }
        if (m_valueType == "float" || m_valueType == "percentage" || m_valueType == "currency") {
            // from_chars accepts neither blanks nor a plus sign, so both are taken off first.
            std::string_view raw = m_value;
            while (!raw.empty() && XmlTokens::isSpace(raw.front()))
                raw.remove_prefix(1);
            while (!raw.empty() && XmlTokens::isSpace(raw.back()))
                raw.remove_suffix(1);
            if (!raw.empty() && raw.front() == '+')
                raw.remove_prefix(1);
            double v = 0;
            const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
            // A value that cannot be read in full leaves the shown text, as Text, rather than a
            // number made from part of it.
            if (raw.empty() || r.ec != std::errc() || r.ptr != raw.data() + raw.size() || !std::isfinite(v)) {
                m_cellText = m_paragraphs;
                return CellKind::Text;
            }
            // Printed anew from the double, so that "1.50" and "1.5" come out alike. Percentages
            // keep their raw value: 0.25 stays 0.25, whatever the format shows.
            appendGeneralNumber(m_cellText, v);
            return CellKind::Number;
        }
        if (m_valueType == "boolean") {
            // Anything but "true" and "1" counts as false, a missing value included.
            m_cellText = m_value == "true" || m_value == "1" ? "1" : "0";
            return CellKind::Boolean;
        }
        // The same rule as in endCell: the cell's own style, else that of its column.
        const std::string *styleName = m_styleName.empty() ? columnStyle(m_column) : &m_styleName;
        // Number stands for a style that shows no date or time.
        const NumberFormatClass styled =
            styleName ? m_styles.classOf(*styleName).value_or(NumberFormatClass::Number) : NumberFormatClass::Number;
        if (m_valueType == "date") {
            bool hasTime = false;
            const auto serial = serialOfDateValue(m_value, hasTime);
            if (!serial) {
                m_cellText = m_paragraphs;
                return CellKind::Text;
            }
            // The value suggests a class, but a style that shows dates or times overrules it. A
            // value with a clock under a plain date style therefore comes out as the date alone.
            NumberFormatClass cls = hasTime ? NumberFormatClass::DateTime : NumberFormatClass::Date;
            if (styled != NumberFormatClass::Number)
                cls = styled;
            // The last argument has to be true, as serialOfDateValue counts from 1904. The kind
            // may come back as Number when the calendar cannot show the date.
            return appendSerialText(m_cellText, *serial, cls, true);
        }
        if (m_valueType == "time") {
            const auto days = daysOfTimeValue(m_value);
            if (!days) {
                m_cellText = m_paragraphs;
                return CellKind::Text;
            }
            // A date style is not followed here: the value is a length of time, and would turn
            // into a date near 1904. As a Time, 36 hours show as 12:00:00; as a Duration the hours
            // run on.
            const NumberFormatClass cls =
                styled == NumberFormatClass::Duration ? NumberFormatClass::Duration : NumberFormatClass::Time;
            return appendSerialText(m_cellText, *days, cls, true);
        }
        m_cellText = m_paragraphs; // a value type of a later version: what it shows
        return CellKind::Text;
    }

    // Passes the finished row to the table, as often as it is repeated.
    void endRow()
    {
        m_rowOpen = false;
        if (m_rowCells.empty()) {
            m_emptyRows += m_rowRepeat; // held back: empty rows at the end are dropped
            m_rowNumber += m_rowRepeat;
            return;
        }
        // Checked for rows with content only, since files often fill the sheet to its end with one
        // repeated empty row. Passing it also bounds the number of empty rows written out below.
        if (m_rowNumber + m_rowRepeat > kMaxRow)
            throw Damaged("a row number is beyond the last row a sheet can have");
        // The last cell with text sets the width. A row 3 wide repeated 1000 times adds 3000, and
        // the sum is tested before any cell is built, so a few bytes of XML cannot ask for a huge
        // table.
        const std::uint64_t width = m_rowCells.back().column + 1;
        if ((m_totalCells += width * m_rowRepeat) > kMaxCells)
            throw Damaged("the sheet has more than 67,108,864 cells");
        // A row with content follows, so the empty rows held back are now known to lie inside the
        // list.
        for (; m_emptyRows > 0; --m_emptyRows)
            m_out.endRow();
        for (std::uint64_t r = 0; r < m_rowRepeat; ++r) {
            std::uint32_t col = 0;
            for (const RowCell &c : m_rowCells) {
                // Empty cells were not recorded; they are put back here as the gap before the next
                // column with text.
                for (; col < c.column; ++col)
                    m_out.appendCell(std::string_view());
                m_out.appendCell(std::string_view(m_rowText).substr(c.begin, c.end - c.begin), c.kind);
                ++col;
            }
            m_out.endRow();
        }
        m_rowNumber += m_rowRepeat;
    }

    struct RowCell {
        // begin and end are offsets into m_rowText rather than views, because the string may move
        // in memory as it grows.
        std::uint32_t column, begin, end;
        CellKind kind;
    };
    struct ColumnStyle {
        // Column numbers from 0, with end just past the last column of the range.
        std::uint64_t begin, end;
        std::string style;
    };

    Styles &m_styles;
    CellTable &m_out;
    OdsOrigin &m_origin;

    // The number of elements open around the current token.
    std::uint64_t m_depth = 0;
    std::uint64_t m_skipDepth = 0; // inside an element whose text is no cell's, from this depth on
    bool m_inBody = false;
    bool m_inTable = false;
    bool m_sawTable = false;
    std::uint64_t m_tableDepth = 0;
    // Offset of the first row or row group, or 0 while none has been seen.
    std::uint64_t m_rowsBegin = 0;
    std::vector<ColumnStyle> m_columnStyles;
    std::uint64_t m_columnsSeen = 0;

    std::uint64_t m_rowNumber = 0; // rows before the current one, empty ones included
    // Empty rows seen since the last row with content, not yet in the table.
    std::uint64_t m_emptyRows = 0;
    std::uint64_t m_totalCells = 0;
    bool m_rowOpen = false;
    std::uint64_t m_rowRepeat = 1;
    // The column the next cell starts at, counting repeats and empty cells.
    std::uint64_t m_column = 0;
    std::string m_rowText;
    std::vector<RowCell> m_rowCells;

    bool m_cellOpen = false;
    bool m_covered = false;
    bool m_hasStringValue = false;
    std::uint64_t m_cellDepth = 0;
    std::uint64_t m_cellRepeat = 1;
    // The second holds the type given under the calcext prefix, where errors are marked.
    std::string m_valueType, m_calcType;
    std::string m_value;
    std::string m_styleName;
    int m_paragraph = 0; // depth of open paragraphs
    std::size_t m_paragraphCount = 0;
    // The shown text of the open cell, its paragraphs joined by line breaks.
    std::string m_paragraphs;
    std::string m_decoded;
    std::string m_cellText;
};

// ---------------------------------------------------------------- reading

void checkMimetype(const Package &pkg)
{
    if (!pkg.locate("mimetype"))
        return; // optional in the format
    const std::string type = readWholePart(pkg, "mimetype", 1024);
    // Compares the beginning only, so that a type with more after it, such as that of a
    // spreadsheet template, is accepted too.
    if (type.rfind("application/vnd.oasis.opendocument.spreadsheet", 0) != 0)
        throw Damaged("it is not a spreadsheet (its type is \"" + type.substr(0, 80) + "\")");
}

// Reads styles.xml before content.xml, because styles in the content may name parents or data
// styles from there, and cells ask for their class as soon as they are read.
WorkbookTable readPackage(const QByteArray &bytes)
{
    const Package pkg(bytes);
    checkMimetype(pkg);
    if (!pkg.locate(kContent))
        throw Damaged("it has no content part");
    Styles styles;
    if (pkg.locate(kStyles)) {
        PartReader in(pkg, kStyles, kMaxSmallPart);
        parsePart(in, [&](ByteSource &source) {
            XmlTokens tokens(source);
            XmlTokens::Token t;
            while (tokens.next(t))
                styles.token(t);
        });
    }
    WorkbookTable table;
    auto origin = std::make_shared<OdsOrigin>();
    PartReader in(pkg, kContent, kMaxSheet);
    // Writes straight into table.cells and the origin. If it throws, both are dropped with this
    // call, so no half-read table gets out.
    ContentReader content(styles, table.cells, *origin);
    parsePart(in, [&](ByteSource &source) { content.read(source); });
    // The row offsets are valid for these very bytes. QByteArray shares its data, so keeping them
    // makes no second copy.
    origin->package = bytes;
    table.origin = std::move(origin);
    return table;
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// ---------------------------------------------------------------- writing

// One paragraph's text: blanks after the first and at the start become
// <text:s/>, tabs <text:tab/>, so that they survive white-space collapsing.
void appendParagraph(std::string &out, std::string_view text)
{
    // For "a   b" the result is "a", one plain blank, <text:s text:c="2"/> and "b"; for " x" it is
    // <text:s/> and "x", since a blank at the start would be lost.
    out += "<text:p>";
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            std::size_t n = 0;
            while (i + n < text.size() && text[i + n] == ' ')
                ++n;
            std::size_t literal = 0;
            if (i > 0) {
                out.push_back(' ');
                literal = 1;
            }
            if (n > literal) {
                out += "<text:s";
                if (n - literal > 1)
                    out += " text:c=\"" + std::to_string(n - literal) + "\"";
                out += "/>";
            }
            i += n;
        } else if (text[i] == '\t') {
            out += "<text:tab/>";
            ++i;
        } else {
            std::size_t n = 0;
            while (i + n < text.size() && text[i + n] != ' ' && text[i + n] != '\t')
                ++n;
            workbookxml::appendEscapedText(out, text.substr(i, n), true);
            i += n;
        }
    }
    out += "</text:p>";
}

// Splits at line breaks, the reverse of how the reader joins paragraphs. "a\n" gives two
// paragraphs, the second empty, so the break at the end survives; an empty text gives one empty
// paragraph.
void appendParagraphs(std::string &out, std::string_view text)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        appendParagraph(out, text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos)
            return;
        start = nl + 1;
    }
}

// "PT08H30M00S" from "8:30:00" (or "-PT30H00M00S" from "-30:00:00").
std::string timeValueOf(std::string_view text)
{
    std::string out;
    if (!text.empty() && text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    // Both colons have to be there, for nothing checks the positions. appendCell calls this only
    // after serialFromText has accepted the text.
    const std::size_t a = text.find(':');
    const std::size_t b = text.find(':', a + 1);
    out += "PT";
    out.append(text.substr(0, a));
    out += "H";
    out.append(text.substr(a + 1, b - a - 1));
    out += "M";
    out.append(text.substr(b + 1));
    out += "S";
    return out;
}

// Writes a value attribute only when the text really has the form of its kind; otherwise kind is
// changed to Text, so the words are kept and no unreadable value is written.
void appendCell(std::string &out, std::string_view text, CellKind kind, const std::array<std::string, 7> &styles)
{
    out += "<table:table-cell";
    std::string_view shown = text;
    // Indexed by the kind passed in. It is not used if kind turns into Text below.
    const std::string &style = styles[static_cast<std::size_t>(kind)];
    switch (kind) {
    case CellKind::Number:
        if (numberFromText(text)) {
            out += " office:value-type=\"float\" office:value=\"";
            // Needs no escaping: text that reads as a finite number holds no character that is
            // special in XML.
            out.append(text);
            out += "\"";
        } else {
            kind = CellKind::Text;
        }
        break;
    case CellKind::Boolean:
        if (text == "1" || text == "0") {
            out += text == "1" ? " office:value-type=\"boolean\" office:boolean-value=\"true\""
                               : " office:value-type=\"boolean\" office:boolean-value=\"false\"";
            // The shown text follows the usual spelling, while the value attribute is what the
            // reader above goes by.
            shown = text == "1" ? "TRUE" : "FALSE";
        } else {
            kind = CellKind::Text;
        }
        break;
    case CellKind::Date:
    case CellKind::DateTime:
        // Checked in the 1904 system, where any real date from year 1 to 9999 is valid. The zero
        // date and 1900-02-29 have no place there and are written as text.
        if (serialFromText(text, kind, true)) {
            std::string value(text);
            // The blank between date and time becomes the T the format asks for; a plain date has
            // none and stays as it is.
            std::replace(value.begin(), value.end(), ' ', 'T');
            out += " office:value-type=\"date\" office:date-value=\"" + value + "\"";
        } else {
            kind = CellKind::Text;
        }
        break;
    case CellKind::Time:
    case CellKind::Duration:
        if (serialFromText(text, kind, true))
            out += " office:value-type=\"time\" office:time-value=\"" + timeValueOf(text) + "\"";
        else
            kind = CellKind::Text;
        break;
    case CellKind::Text:
        break;
    }
    if (kind == CellKind::Text) {
        // Numbers and booleans get no style, as the kinds that need one to look right are the
        // dates and times.
        out += " office:value-type=\"string\"";
    } else if (!style.empty() && kind != CellKind::Number && kind != CellKind::Boolean) {
        out += " table:style-name=\"";
        workbookxml::appendEscapedText(out, style, true);
        out += "\"";
    }
    out += ">";
    appendParagraphs(out, shown);
    out += "</table:table-cell>";
}

void appendEmptyCells(std::string &out, std::size_t n)
{
    if (n == 0)
        return;
    // Empty cells in a row are told by one element with a repeat count, which beginCell reads
    // back.
    out += n == 1 ? "<table:table-cell/>"
                  : "<table:table-cell table:number-columns-repeated=\"" + std::to_string(n) + "\"/>";
}

// Writes the rows in compact form: empty rows and cells are counted and come out as one repeated
// element as soon as something follows them. Those at the end have nothing after them and are left
// out.
std::string rowsXml(const CellTable &cells, const std::array<std::string, 7> &styles)
{
    std::string out;
    // A rough size per row to save reallocations; the string grows past it when needed.
    out.reserve(cells.rowCount() * 96);
    std::size_t emptyRows = 0;
    auto flushEmpty = [&] {
        if (emptyRows == 0)
            return;
        out += emptyRows == 1 ? "<table:table-row>"
                              : "<table:table-row table:number-rows-repeated=\"" + std::to_string(emptyRows) + "\">";
        out += "<table:table-cell/></table:table-row>";
        emptyRows = 0;
    };
    for (std::size_t r = 0; r < cells.rowCount(); ++r) {
        std::size_t n = cells.cellCount(r);
        // Finds the last cell with text, so n is the width that has to be written.
        while (n > 0 && cells.cellUtf8(r, n - 1).empty())
            --n;
        if (n == 0) {
            ++emptyRows;
            continue;
        }
        // Must come before the row itself, or the empty rows would end up after it.
        flushEmpty();
        out += "<table:table-row>";
        std::size_t gap = 0;
        for (std::size_t c = 0; c < n; ++c) {
            const std::string_view text = cells.cellUtf8(r, c);
            if (text.empty()) {
                ++gap;
                continue;
            }
            // For "a", "", "", "b" the gap is 2 when "b" is reached, so one element repeated twice
            // goes between the two.
            appendEmptyCells(out, gap);
            gap = 0;
            appendCell(out, text, cells.cellKind(r, c), styles);
        }
        out += "</table:table-row>";
    }
    return out;
}

// Puts new rows in place of the old ones and leaves the rest of content.xml as it was, byte for
// byte, including other tables, styles and column definitions.
QByteArray rewrittenPackage(const CellTable &cells, const OdsOrigin &origin)
{
    std::string content;
    {
        const Package pkg(origin.package);
        content = readWholePart(pkg, kContent, kMaxSheet);
    }
    // The offsets must fit the text they are used on. With rowsEnd equal to the size, the index
    // gives the string's terminating zero, which is not '<' and so is refused too.
    if (origin.rowsBegin > origin.rowsEnd || origin.rowsEnd > content.size()
        || content[static_cast<std::size_t>(origin.rowsEnd)] != '<')
        throw Damaged("its content part is not as it was read");
    std::string rewritten;
    rewritten.reserve(content.size());
    rewritten.append(content, 0, static_cast<std::size_t>(origin.rowsBegin));
    rewritten += rowsXml(cells, origin.styleForKind);
    // An empty table still needs a row to be valid.
    if (cells.rowCount() == 0)
        rewritten += "<table:table-row><table:table-cell/></table:table-row>";
    rewritten.append(content, static_cast<std::size_t>(origin.rowsEnd));
    content.clear();
    // Starts from the package that was read and replaces the content part alone.
    return buildArchive(&origin.package, [&](zip_t *za) { replaceEntry(za, kContent, rewritten); });
}

// Begins with a blank, so that it can follow an element's name directly. Used by the root of the
// content and of the manifest alike.
const char *const kNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0")"
    R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
    R"( xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" office:version="1.3")";

// Date styles of a new spreadsheet, shown as this program shows the cells.
const char *const kNewStyles =
    R"(<office:automatic-styles>)"
    R"(<number:date-style style:name="N1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>)"
    R"(<number:time-style style:name="N2"><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>)"
    R"(<number:date-style style:name="N3"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/><number:text> </number:text><number:hours number:style="long"/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:date-style>)"
    R"(<number:time-style style:name="N4" number:truncate-on-overflow="false"><number:hours/><number:text>:</number:text><number:minutes number:style="long"/><number:text>:</number:text><number:seconds number:style="long"/></number:time-style>)"
    R"(<style:style style:name="ce1" style:family="table-cell" style:data-style-name="N1"/>)"
    R"(<style:style style:name="ce2" style:family="table-cell" style:data-style-name="N2"/>)"
    R"(<style:style style:name="ce3" style:family="table-cell" style:data-style-name="N3"/>)"
    R"(<style:style style:name="ce4" style:family="table-cell" style:data-style-name="N4"/>)"
    R"(</office:automatic-styles>)";

QByteArray newSpreadsheet(const CellTable &cells)
{
    // The place in this array is the value of CellKind, so the two must keep the same order. ce1
    // to ce4 lead to the styles N1 to N4 above: date, time, date with time, and running hours.
    const std::array<std::string, 7> styles{"", "", "ce1", "ce2", "ce3", "ce4", ""};
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::string content = head + "<office:document-content" + kNamespaces + ">" + kNewStyles
                          + "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">"
                            "<table:table-column/>"
                          + rowsXml(cells, styles);
    if (cells.rowCount() == 0)
        content += "<table:table-row><table:table-cell/></table:table-row>";
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    // Lists the package itself and the content part; any further part added below needs an entry
    // here as well.
    const std::string manifest =
        head + "<manifest:manifest" + kNamespaces
        + R"(><manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>)"
          R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)";
    const std::string mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    return buildArchive(nullptr, [&](zip_t *za) {
        // The type comes first and uncompressed, so that it can be told
        // from the file's first bytes.
        addEntry(za, "mimetype", mimetype);
        // Index 0 is the entry just added, which holds only while the type is the first one put
        // into the new archive.
        zip_set_file_compression(za, 0, ZIP_CM_STORE, 0);
        addEntry(za, "META-INF/manifest.xml", manifest);
        addEntry(za, kContent, content);
    });
}

} // namespace

WorkbookTable parseOds(const QByteArray &bytes, const QString &path)
{
    // The first two handlers must stand before the general one, since both exceptions derive from
    // std::exception and would be caught there.
    try {
        return readPackage(bytes);
    } catch (const std::bad_alloc &) {
        throw TarvoloError(QStringLiteral("Cannot read the spreadsheet \"%1\": it does not fit in memory.").arg(native(path)));
    } catch (const std::length_error &e) {
        throw TarvoloError(QStringLiteral("Cannot read the spreadsheet \"%1\": it is too large (%2).")
                               .arg(native(path), QString::fromUtf8(e.what())));
    } catch (const std::exception &e) {
        // Such an error already carries its full message and goes on unchanged. Other messages,
        // like those of Damaged, are written as clauses without a full stop, to fit after the
        // colon here.
        if (dynamic_cast<const TarvoloError *>(&e))
            throw;
        throw TarvoloError(QStringLiteral("Cannot read the spreadsheet \"%1\": %2.")
                               .arg(native(path), QString::fromUtf8(e.what())));
    }
}

// Reading the bytes stands outside the try block of parseOds, so its errors are not reworded.
WorkbookTable readOdsFile(const QString &path)
{
    return parseOds(readWorkbookBytes(path), path);
}

void writeOdsFile(const WorkbookTable &table, const QString &path)
{
    writeWorkbookBytes(path, [&] {
        // The cast gives null both for a table without an origin and for one read from another
        // format; either way there is no package to build on, and a new one is made.
        const auto *origin = dynamic_cast<const OdsOrigin *>(table.origin.get());
        return origin ? rewrittenPackage(table.cells, *origin) : newSpreadsheet(table.cells);
    });
}
