/*
 * Reads an RTF document in one pass and returns it as an HTML page. The loop in run goes by the
 * byte at the cursor: braces save and restore the state m_st, a backslash leads to a control word
 * or symbol, and the rest is text or picture digits. Words go through handleWord, which chooses by
 * the current destination who reads them. Words such as \pict set an ownership flag in m_st, and
 * popGroup does the finishing work when that group closes. The methods share the cursor m_pos, the
 * \* mark m_star and the count m_ucSkip of fallback characters still to be dropped.
 */
#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"
#include "platform/rtf/RtfBytes.h"

#include <algorithm>

namespace rtf {

QString Converter::run()
{
    m_pos = m_data;
    while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\r' || *m_pos == '\n'))
        ++m_pos;
    static const char kMagic[] = "{\\rtf";
    // The length is tested first so that the comparison stays inside the data. The cursor is not
    // moved past the signature: the loop below opens the first group and reads \rtf like other
    // words.
    if (m_end - m_pos < 5 || !std::equal(kMagic, kMagic + 5, m_pos))
        throw DamagedRtf{QStringLiteral("it is not an RTF document")};

    while (m_pos < m_end && !m_done) {
        const unsigned char c = *m_pos;
        switch (c) {
        case '{':
            ++m_pos;
            pushGroup();
            break;
        case '}':
            ++m_pos;
            popGroup();
            break;
        case '\\':
            ++m_pos;
            if (m_pos >= m_end)
                break;
            if (isLetter(*m_pos))
                controlWord();
            else
                controlSymbol(*m_pos++);
            break;
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            if (m_st.dest == Dest::Pict)
                pictureHex();
            else
                textRun();
        }
    }
    // A document cut short still shows what it holds so far.
    while (!m_stack.empty())
        popGroup();
    // The groups are closed first because popGroup may still add a picture, note or text box.
    finishBody();
    appendHtml(m_notes.html());

    // The page is written to disk as UTF-8 and says so.
    QString out = QStringLiteral("<meta charset=\"utf-8\">\n") + m_html.styleBlock();
    out += QLatin1String("<body>\n");
    // Qt's HTML reader takes a line break after the last paragraph, even one
    // after </body>, as a space at the end of that paragraph.
    if (m_body.endsWith(QLatin1Char('\n')))
        m_body.chop(1);
    out += m_body;
    out += QLatin1String("</body>");
    return out;
}

// Saves the state for popGroup and lets the new group inherit a copy of it. A brace also ends a
// pending \* and any fallback characters still to be skipped.
void Converter::pushGroup()
{
    if (static_cast<int>(m_stack.size()) >= kMaxDepth)
        throw DamagedRtf{QStringLiteral("its groups are nested more than %1 deep").arg(kMaxDepth)};
    m_star = false;
    m_ucSkip = 0;
    m_stack.push_back(m_st);
    // Only the group that opened a destination may finish it. With an inherited ownsPict, the
    // closing of a small group inside \pict would finish the picture before its digits were read.
    m_st.ownsPict = m_st.ownsField = m_st.ownsShape = m_st.ownsMarker = m_st.isShppict = m_st.ownsStyle = false;
    m_st.ownsNote = m_st.ownsBox = false;
}

// Work that needs the closing group's own state comes before m_st is restored: finishPicture, for
// one, checks m_st.dest and takes the surrounding format from m_stack.back(). Work that acts on
// the enclosing group comes after.
void Converter::popGroup()
{
    m_star = false;
    m_ucSkip = 0;
    if (m_stack.empty())
        return;
    const State closed = m_st;
    if (closed.dest == Dest::FontTable)
        finishFontName();
    if (closed.ownsPict)
        finishPicture();
    if (closed.ownsMarker) {
        flushPending();
        trimMarker();
        m_para.items.push_back({Item::MarkerEnd, closed.cf, {}});
    }
    if (closed.dest == Dest::ShapeName) {
        m_lastShapeName = QString::fromLatin1(m_shapeName).trimmed();
        m_shapeName.clear();
    }
    if (closed.ownsNote)
        finishNote();
    if (closed.ownsBox)
        finishTextBox();
    m_st = m_stack.back();
    m_stack.pop_back();
    if (closed.ownsField)
        finishField();
    if (closed.ownsShape && !m_shapes.empty())
        m_shapes.pop_back();
    if (closed.ownsStyle && m_styleDef >= 0) {
        m_styles[m_styleDef] = {closed.cf, closed.pf};
        m_styleDef = -1;
    }
    // The sibling \nonshppict group inherits this mark through pushGroup and is skipped, so the
    // picture does not appear twice.
    if (closed.isShppict)
        m_st.sawShppict = true;
    if (m_stack.empty())
        m_done = true; // the document's own group has closed
}

// Skips the rest of the current group without interpreting it: braces are
// counted, escaped braces and \bin data are stepped over.
void Converter::skipGroup()
{
    int depth = 1;
    while (m_pos < m_end) {
        m_pos = findGroupByte(m_pos, m_end);
        if (m_pos >= m_end)
            break;
        const unsigned char c = *m_pos++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                // Leave the closing brace to the main loop so the group pops.
                --m_pos;
                // Without this, popGroup would see the inherited destination and, in a font table,
                // run finishFontName for a skipped group.
                m_st.dest = Dest::Drop;
                return;
            }
        } else if (c == '\\' && m_pos < m_end) {
            // Raw bytes after \bin may hold braces that would upset the depth. The letter test
            // keeps a longer word such as \binfo from matching.
            if (*m_pos == 'b' && m_end - m_pos > 3 && m_pos[1] == 'i' && m_pos[2] == 'n'
                && !isLetter(m_pos[3])) {
                m_pos += 3;
                qint64 n = 0;
                bool negative = false;
                if (m_pos < m_end && *m_pos == '-') {
                    negative = true;
                    ++m_pos;
                }
                while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
                    n = std::min<qint64>(n * 10 + (*m_pos - '0'), qint64(1) << 40);
                    ++m_pos;
                }
                if (m_pos < m_end && *m_pos == ' ')
                    ++m_pos;
                if (!negative)
                    m_pos += std::min<qint64>(n, m_end - m_pos);
            } else {
                ++m_pos; // an escaped brace or backslash, or the first letter of a word
            }
        }
    }
}

// Reads letters, an optional signed number and one blank that ends the word: \fs24 Hi gives fs
// with 24 and leaves Hi as text, and a second blank would be text too.
void Converter::controlWord()
{
    const unsigned char *start = m_pos;
    while (m_pos < m_end && isLetter(*m_pos))
        ++m_pos;
    // One letter beyond the limit is kept, so an overlong word still measures as too long instead
    // of passing for its first kMaxWordLength letters.
    std::string_view word(reinterpret_cast<const char *>(start),
                          std::min<std::size_t>(m_pos - start, kMaxWordLength + 1));
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    if (m_pos < m_end && *m_pos == '-' && m_pos + 1 < m_end && m_pos[1] >= '0' && m_pos[1] <= '9') {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_end && *m_pos >= '0' && *m_pos <= '9') {
        hasParam = true;
        // Growth stops once the value reaches 2^31, though the digits are still consumed:
        // 99999999999 stops at 9999999999 and is then lowered to 2147483647, which can also be
        // negated in an int.
        if (value < (qint64(1) << 31))
            value = value * 10 + (*m_pos - '0');
        ++m_pos;
    }
    if (m_pos < m_end && *m_pos == ' ')
        ++m_pos;
    value = std::min<qint64>(value, 0x7FFFFFFF);
    const int param = static_cast<int>(negative ? -value : value);

    if (word == "bin") {
        // Binary data is never text and never a skipped character.
        const qint64 n = std::clamp<qint64>(hasParam ? param : 0, 0, m_end - m_pos);
        if (m_st.dest == Dest::Pict)
            m_pict.data.append(reinterpret_cast<const char *>(m_pos), n);
        m_pos += n;
        m_ucSkip = 0;
        return;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    handleWord(word, hasParam, param);
}

void Converter::controlSymbol(unsigned char c)
{
    if (c == '*') {
        m_star = true;
        return;
    }
    if (c == '\'') {
        int value = -1;
        if (m_end - m_pos >= 2 && kHex[m_pos[0]] >= 0 && kHex[m_pos[1]] >= 0) {
            value = kHex[m_pos[0]] * 16 + kHex[m_pos[1]];
            m_pos += 2;
        }
        // The skip is counted first, so even a malformed \' uses up one fallback character.
        if (consumeUnicodeSkip() || value < 0)
            return;
        const char byte = static_cast<char>(value);
        textBytes(&byte, 1);
        return;
    }
    if (consumeUnicodeSkip())
        return;
    m_star = false;
    switch (c) {
    case '\\':
    case '{':
    case '}': {
        const char byte = static_cast<char>(c);
        textBytes(&byte, 1);
        break;
    }
    case '~': textChar(0x00A0); break;
    case '_': textChar(0x2011); break;
    case '-': break; // optional hyphen
    // Only the first byte of a CR LF pair is taken here; run passes over the other, so the pair
    // ends one paragraph, not two.
    case '\r':
    case '\n': handleWord("par", false, 0); break;
    case '\t': textChar(u'\t'); break;
    default: break;
    }
}

bool Converter::consumeUnicodeSkip()
{
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return true;
    }
    return false;
}

void Converter::textRun()
{
    const unsigned char *start = m_pos;
    while (m_pos < m_end && !kSpecial[*m_pos])
        ++m_pos;
    const unsigned char *p = start;
    m_star = false;
    // A run may be longer or shorter than the skip: with 1 to skip, ?abc leaves abc; with 3, ab is
    // dropped whole and 1 remains.
    if (m_ucSkip > 0) {
        const qsizetype skip = std::min<qsizetype>(m_ucSkip, m_pos - p);
        p += skip;
        m_ucSkip -= static_cast<int>(skip);
    }
    if (p < m_pos)
        textBytes(reinterpret_cast<const char *>(p), m_pos - p);
}

void Converter::pictureHex()
{
    const unsigned char *p = m_pos;
    const unsigned char *runEnd = findGroupByte(p, m_end);
    QByteArray &data = m_pict.data;
    const qsizetype before = data.size();
    // Room for the most bytes possible: three digits after a pending one make two bytes, and 3 / 2
    // + 1 is 2.
    data.resize(before + (runEnd - p) / 2 + 1);
    char *out = data.data() + before;
    // Half a byte is kept in m_pict, -1 meaning none, so a pair of digits split by a group or
    // control word still joins.
    int nibble = m_pict.nibble;
    for (; p < runEnd; ++p) {
        const int v = kHex[*p];
        if (v < 0)
            continue; // line breaks and blanks between the digits
        if (nibble < 0) {
            nibble = v;
        } else {
            *out++ = static_cast<char>(nibble * 16 + v);
            nibble = -1;
        }
    }
    data.truncate(out - data.constData());
    m_pict.nibble = nibble;
    m_pos = runEnd;
}

void Converter::handleWord(std::string_view word, bool hasParam, int param)
{
    const ControlWord w{controlWordOf(word), word, hasParam, param};
    const Kw kw = w.kw;
    const bool star = m_star;
    m_star = false;

    if (star) {
        switch (kw) {
        case Kw::FldInst:
        case Kw::ShpInst:
        case Kw::Shppict:
        case Kw::ListTable:
        case Kw::ListOverrideTable:
        case Kw::Footnote:
        case Kw::Ud:
        case Kw::NestTableProps: // the row definition of a table in a cell, read as any
        case Kw::Do:
        case Kw::DpTxbxText:
            break;
        default:
            skipGroup();
            return;
        }
    }

    // \upr holds text twice, in the code page and in Unicode (\ud): the
    // Unicode part is read, the other dropped.
    if (kw == Kw::Upr || kw == Kw::Ud) {
        if (kw == Kw::Upr && (m_st.dest == Dest::Body || m_st.dest == Dest::Marker)) {
            flushPending();
            m_st.uprOuter = m_st.dest;
            m_st.inUpr = true;
            m_st.dest = Dest::Drop;
        } else if (kw == Kw::Ud && m_st.inUpr) {
            m_st.dest = m_st.uprOuter;
            m_st.inUpr = false;
        } else {
            skipGroup();
        }
        return;
    }

    // Words whose meaning depends on the table being read.
    switch (m_st.dest) {
    case Dest::FontTable:
        fontTableWord(w);
        return;
    case Dest::ColorTable:
        colourTableWord(w);
        return;
    case Dest::ListTable:
        listTableWord(w);
        return;
    case Dest::LevelText:
        if (kw == Kw::U)
            break;
        return;
    case Dest::ListOverrides:
        listOverrideWord(w);
        return;
    case Dest::StyleSheet:
        // Words not taken here go on to the formatting readers, which gather the style in m_st
        // until its group closes.
        if (!styleSheetWord(w))
            return;
        break;
    case Dest::Pict:
        pictureWord(w);
        return;
    default:
        break;
    }

    // Each concern reads its own words; one none of them knows is passed over.
    using WordReader = bool (Converter::*)(const ControlWord &);
    static constexpr WordReader readers[] = {&Converter::documentWord, &Converter::characterWord,
                                             &Converter::paragraphWord, &Converter::tableWord, &Converter::listWord,
                                             &Converter::fieldWord, &Converter::shapeWord, &Converter::noteWord};
    for (const WordReader read : readers) {
        if ((this->*read)(w))
            return;
    }
}

// Destinations and words of the document as a whole.
bool Converter::documentWord(const ControlWord &w)
{
    const int param = w.param;
    switch (w.kw) {
    case Kw::None:
        return true;
    case Kw::SkipDest:
        skipGroup();
        return true;
    case Kw::FontTable:
        m_st.dest = Dest::FontTable;
        return true;
    case Kw::ColorTable:
        m_st.dest = Dest::ColorTable;
        m_colourDef = Colour();
        return true;
    case Kw::ListTable:
        m_st.dest = Dest::ListTable;
        return true;
    case Kw::ListOverrideTable:
        m_st.dest = Dest::ListOverrides;
        return true;
    case Kw::Object:
    case Kw::Result:
    case Kw::Rtf:
        return true;
    case Kw::Ansi: m_doc.ansiCodePage = 1252; return true;
    case Kw::Mac: m_doc.ansiCodePage = 10000; return true;
    case Kw::Pc: m_doc.ansiCodePage = 437; return true;
    case Kw::Pca: m_doc.ansiCodePage = 850; return true;
    case Kw::AnsiCpg:
        if (param > 0)
            m_doc.ansiCodePage = param;
        return true;
    case Kw::Deff:
        m_doc.defaultFont = param;
        return true;
    case Kw::Uc:
        m_st.uc = static_cast<std::uint8_t>(std::clamp(param, 0, 16));
        return true;
    case Kw::U:
        // Code units above 32767 may be written as negative numbers: -3913 becomes 61623, which is
        // U+F0B7. A number out of range gives no character, but its fallback is skipped all the
        // same.
        if (param >= -32768 && param <= 65535)
            textChar(static_cast<char16_t>(param < 0 ? param + 65536 : param));
        m_ucSkip = m_st.uc;
        return true;
    default:
        return false;
    }
}

} // namespace rtf
