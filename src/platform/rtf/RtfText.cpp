/*
 * Puts incoming text where the current destination calls for it: paragraph items, font names,
 * colours, field instructions, shape names or list level text. Paragraph bytes gather in m_pending
 * under one format and are decoded together, because a character of a multi-byte code page may
 * arrive in pieces. Characters that arrive already as Unicode flush that buffer first, so document
 * order holds. The handlers for table and character words change the state that later text is read
 * with: the font or colour being defined, or the current CharFormat.
 */
#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"

#include <algorithm>

namespace rtf {

void Converter::textBytes(const char *p, qsizetype n)
{
    switch (m_st.dest) {
    case Dest::Body:
    case Dest::Marker:
        // Hidden and deleted text is dropped before it reaches the buffer, so bytes of equal
        // format on both sides of it still join into one run.
        if (m_st.cf.hidden || m_st.cf.deleted)
            return;
        // The buffer holds bytes of one format and one destination only. When either changes, the
        // old bytes must go out first, or they would be decoded with the code page of the new
        // font.
        if (!m_pending.isEmpty() && (m_pendingDest != m_st.dest || !(m_pendingCf == m_st.cf)))
            flushPending();
        if (m_pending.isEmpty()) {
            m_pendingCf = m_st.cf;
            m_pendingDest = m_st.dest;
        }
        m_pending.append(p, n);
        break;
    case Dest::FontTable:
        for (qsizetype i = 0; i < n; ++i) {
            // The semicolon ends the entry and sets m_fontDef to -1, so bytes after it are ignored
            // until the next font word. Name bytes stay undecoded until then, because the words
            // that give the code page may still follow.
            if (p[i] == ';')
                finishFontName();
            else if (m_fontDef >= 0 && m_doc.fonts[m_fontDef].nameBytes.size() < 128)
                m_doc.fonts[m_fontDef].nameBytes.append(p[i]);
        }
        break;
    case Dest::ColorTable:
        for (qsizetype i = 0; i < n; ++i) {
            // A semicolon with no colour words before it still adds a default entry. In a table
            // that starts with a lone semicolon that entry takes index 0, and the first real
            // colour gets index 1, as the text's colour numbers expect.
            if (p[i] == ';' && static_cast<int>(m_doc.colours.size()) < kMaxTableEntries) {
                m_doc.colours.push_back(m_colourDef);
                m_colourDef = Colour();
            }
        }
        break;
    case Dest::FieldInst:
        if (!m_fields.empty() && m_fields.back().instruction.size() < 65536)
            m_fields.back().instruction += m_decoders.decode(m_doc.codePageOf(m_st.cf), QByteArray(p, n));
        break;
    case Dest::ShapeName:
        // The size is tested before the append and one piece is cut to 256 bytes, so the name ends
        // at 255 + 256 = 511 bytes at most.
        if (m_shapeName.size() < 256)
            m_shapeName.append(p, std::min<qsizetype>(n, 256));
        break;
    case Dest::LevelText:
        if (!m_lists.empty() && !m_lists.back().levels.empty()) {
            QString &text = m_lists.back().levels.back().text;
            for (qsizetype i = 0; i < n && text.size() < 64; ++i) {
                // Each byte becomes the character of the same number, without a code page. The
                // cast keeps bytes from 0x80 up positive: 0xB7 becomes U+00B7. Semicolons are
                // dropped wherever they stand.
                if (p[i] != ';')
                    text += QChar(static_cast<unsigned char>(p[i]));
            }
        }
        break;
    default:
        break;
    }
}

// Takes one character that needs no decoding. In destinations without a branch here, such as the
// font and colour tables, it is dropped.
void Converter::textChar(char16_t c)
{
    if (m_st.dest == Dest::Body || m_st.dest == Dest::Marker) {
        if (m_st.cf.hidden || m_st.cf.deleted)
            return;
        if (m_st.dest == Dest::Marker && c == u'\t')
            return; // the marker's own tab: its box does the spacing
        // Bytes received earlier belong before this character, so they must reach the paragraph
        // first.
        flushPending();
        // Characters of a symbol font, and private-use characters U+F020..U+F0FF
        // that producers write even when the run's font is a text font.
        const Font *f = m_doc.fontOf(m_st.cf);
        const QChar ch(c);
        appendText(m_st.cf, wordproc::symbolFontText(f ? f->symbol : SymbolFont::None, QStringView(&ch, 1)));
    } else if (m_st.dest == Dest::FieldInst) {
        if (!m_fields.empty())
            m_fields.back().instruction += QChar(c);
    } else if (m_st.dest == Dest::LevelText) {
        if (!m_lists.empty() && !m_lists.back().levels.empty() && m_lists.back().levels.back().text.size() < 64)
            m_lists.back().levels.back().text += QChar(c);
    }
}

// Turns the buffered bytes into a text item. Until this runs they are missing from m_para, so it
// has to come before anything that reads or closes the paragraph's items.
void Converter::flushPending()
{
    if (m_pending.isEmpty())
        return;
    // The format saved with the bytes counts here, not m_st.cf, which may already have moved on to
    // the next run.
    const Font *f = m_doc.fontOf(m_pendingCf);
    QString text;
    // In a symbol font each byte stands for a glyph of its own, so the bytes are mapped one by one
    // and no code page is used.
    if (f && f->symbol != SymbolFont::None) {
        text.reserve(m_pending.size());
        for (const char b : std::as_const(m_pending))
            text += wordproc::symbolCharacter(f->symbol, static_cast<unsigned char>(b));
    } else {
        text = m_decoders.decode(m_doc.codePageOf(m_pendingCf), m_pending);
    }
    m_pending.clear();
    // Tabs that came as plain bytes are removed here, just as textChar() drops the marker's tab
    // words.
    if (m_pendingDest == Dest::Marker)
        text.remove(QLatin1Char('\t'));
    appendText(m_pendingCf, text);
}

// Extends the last item when it is text of the same format, so a run that arrived partly as bytes
// and partly as single characters still ends up as one item.
void Converter::appendText(const CharFormat &cf, const QString &text)
{
    if (text.isEmpty())
        return;
    auto &items = m_para.items;
    if (!items.empty() && items.back().kind == Item::Text && items.back().cf == cf)
        items.back().text += text;
    else
        items.push_back({Item::Text, cf, text});
}

// Closes the open font entry. It runs at the semicolon and again at the next font word, so an
// entry that lacks its semicolon is finished too; with no entry open it does nothing.
void Converter::finishFontName()
{
    if (m_fontDef < 0)
        return;
    Font &font = m_doc.fonts[m_fontDef];
    if (!font.complete) {
        // A code page of 0 means the entry named none, and the document's own is used.
        const int cp = font.codePage ? font.codePage : m_doc.ansiCodePage;
        font.name = m_decoders.decode(cp, font.nameBytes).trimmed();
        font.symbol = symbolFontByName(font.name);
        font.complete = true;
    }
    m_fontDef = -1;
}

// A font entry of the font table.
void Converter::fontTableWord(const ControlWord &w)
{
    const int param = w.param;
    switch (w.kw) {
    case Kw::F:
        finishFontName();
        // A full table takes no new numbers, but a known number may still be defined again, which
        // discards its earlier entry. When a font is refused, m_fontDef stays -1 and the rest of
        // its entry is ignored.
        if (static_cast<int>(m_doc.fonts.size()) < kMaxTableEntries || m_doc.fonts.count(param)) {
            m_fontDef = param;
            m_doc.fonts[param] = Font();
        }
        return;
    case Kw::FCharset:
        if (m_fontDef >= 0) {
            Font &f = m_doc.fonts[m_fontDef];
            f.charset = param;
            // A differing code page that is already set stays. Charset 1 leaves 0, which
            // finishFontName() replaces with the document's code page.
            if (!f.codePage || f.codePage == codePageOfCharset(f.charset))
                f.codePage = param == 1 ? 0 : codePageOfCharset(param);
        }
        return;
    case Kw::Cpg:
        if (m_fontDef >= 0 && param > 0)
            m_doc.fonts[m_fontDef].codePage = param;
        return;
    case Kw::FRoman: if (m_fontDef >= 0) m_doc.fonts[m_fontDef].generic = QStringLiteral("serif"); return;
    case Kw::FSwiss: if (m_fontDef >= 0) m_doc.fonts[m_fontDef].generic = QStringLiteral("sans-serif"); return;
    case Kw::FModern: if (m_fontDef >= 0) m_doc.fonts[m_fontDef].generic = QStringLiteral("monospace"); return;
    case Kw::FScript: if (m_fontDef >= 0) m_doc.fonts[m_fontDef].generic = QStringLiteral("cursive"); return;
    case Kw::FDecor: if (m_fontDef >= 0) m_doc.fonts[m_fontDef].generic = QStringLiteral("fantasy"); return;
    case Kw::U: return;
    case Kw::SkipDest: skipGroup(); return;
    default: return;
    }
}

// A colour of the colour table, ended by its semicolon.
void Converter::colourTableWord(const ControlWord &w)
{
    const int param = w.param;
    switch (w.kw) {
    // Values are clamped, so 300 becomes 255. The set flag lets an explicit 0, 0, 0 be told from
    // an entry without components.
    case Kw::Red: m_colourDef.r = std::clamp(param, 0, 255); m_colourDef.set = true; return;
    case Kw::Green: m_colourDef.g = std::clamp(param, 0, 255); m_colourDef.set = true; return;
    case Kw::Blue: m_colourDef.b = std::clamp(param, 0, 255); m_colourDef.set = true; return;
    default: return;
    }
}

// How characters look, and characters written as words.
bool Converter::characterWord(const ControlWord &w)
{
    const bool hasParam = w.hasParam;
    const int param = w.param;
    const int on = w.toggle();
    CharFormat &cf = m_st.cf;
    // Format words only change m_st.cf and flush nothing: textBytes() compares formats when the
    // next bytes come. Bold switched on and off again with no text between therefore splits no
    // run. A return of false means the word is not one of these.
    switch (w.kw) {
    case Kw::F:
        cf.font = param;
        return true;
    case Kw::Plain: {
        // The link is not part of how characters look, so it outlives the reset; otherwise linked
        // text would lose its target halfway.
        const int link = cf.link;
        cf = CharFormat();
        cf.link = link;
        return true;
    }
    case Kw::B: cf.bold = on != 0; return true;
    case Kw::I: cf.italic = on != 0; return true;
    case Kw::Ul: cf.underline = on != 0; return true;
    case Kw::UlNone: cf.underline = false; return true;
    case Kw::Strike:
    case Kw::StrikeD: cf.strike = on != 0; return true;
    case Kw::V: cf.hidden = on != 0; return true;
    case Kw::Deleted: cf.deleted = on != 0; return true;
    case Kw::Caps: cf.caps = on != 0; return true;
    case Kw::Scaps: cf.smallCaps = on != 0; return true;
    // Sizes are in half-points: the default 24 is 12 pt, and the range 2 to 3276 is 1 to 1638 pt.
    case Kw::Fs: cf.size = hasParam ? std::clamp(param, 2, 3276) : 24; return true;
    case Kw::Cf: cf.color = std::max(param, 0); return true;
    case Kw::Highlight: cf.highlight = std::max(param, 0); return true;
    case Kw::Cb:
    case Kw::Chcbpat: cf.background = std::max(param, 0); return true;
    case Kw::Super: cf.vertical = 1; return true;
    case Kw::Sub: cf.vertical = -1; return true;
    case Kw::NoSupSub: cf.vertical = 0; return true;
    // Characters written as words go through textChar(), so they keep their place after pending
    // bytes and are dropped in hidden text.
    case Kw::Line: textChar(u'\n'); return true;
    case Kw::Tab: textChar(u'\t'); return true;
    case Kw::Emdash: textChar(0x2014); return true;
    case Kw::Endash: textChar(0x2013); return true;
    case Kw::Bullet: textChar(0x2022); return true;
    case Kw::Lquote: textChar(0x2018); return true;
    case Kw::Rquote: textChar(0x2019); return true;
    case Kw::Ldblquote: textChar(0x201C); return true;
    case Kw::Rdblquote: textChar(0x201D); return true;
    case Kw::Emspace: textChar(0x2003); return true;
    case Kw::Enspace: textChar(0x2002); return true;
    case Kw::Qmspace: textChar(0x2005); return true;
    case Kw::Zwj: textChar(0x200D); return true;
    case Kw::Zwnj: textChar(0x200C); return true;
    default:
        return false;
    }
}

} // namespace rtf
