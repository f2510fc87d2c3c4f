/*
 * Follows a field from its group through its instruction to its result, using m_fields as a stack
 * so that nested fields keep their own instructions. Reaching the result turns a hyperlink
 * instruction into an index into m_doc.links, which the text then carries in its format. A SYMBOL
 * instruction is instead turned into the character it names and added to the text. That can happen
 * at the start of the result or, for a field without one, when the field is finished, and
 * symbolShown keeps it from happening twice.
 */
#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"
#include "platform/wordproc/FieldInstructions.h"
#include "platform/wordproc/SymbolFonts.h"

#include <QStringList>

namespace rtf {

using wordproc::fieldArguments;
using wordproc::hyperlinkTarget;

// Fields: the instruction is read, the result shown.
bool Converter::fieldWord(const ControlWord &w)
{
    CharFormat &cf = m_st.cf;
    switch (w.kw) {
    case Kw::Field:
        // Nesting is capped at 64. ownsField is set only when an entry was pushed, so the stack
        // can be popped in step with the groups that own one.
        if (m_fields.size() < 64) {
            m_fields.emplace_back();
            m_st.ownsField = true;
        }
        return true;
    case Kw::FldInst:
        m_st.dest = Dest::FieldInst;
        return true;
    case Kw::FldRslt:
        if (!m_fields.empty()) {
            Field &field = m_fields.back();
            // -2 means that the target has not been looked up yet. Setting -1 first records the
            // lookup even when there is no target or the link table is full, so a second \fldrslt
            // does not add the link again.
            if (field.link == -2) {
                const QString target = hyperlinkTarget(field.instruction);
                field.link = -1;
                if (!target.isEmpty() && static_cast<int>(m_doc.links.size()) < kMaxTableEntries * 4) {
                    field.link = static_cast<int>(m_doc.links.size());
                    m_doc.links.push_back(target);
                }
            }
            // The link goes into the format before the symbol is shown, because showSymbolField
            // appends with that format and a linked symbol would otherwise lose its anchor.
            if (field.link >= 0)
                cf.link = field.link;
            // A SYMBOL field shows its character, not the result a producer stored.
            showSymbolField(field);
            if (field.symbolShown)
                m_st.dest = Dest::Drop;
        }
        return true;
    default:
        return false;
    }
}

void Converter::finishField()
{
    if (m_fields.empty())
        return;
    showSymbolField(m_fields.back()); // a field without a result
    m_fields.pop_back();
}

void Converter::showSymbolField(Field &field)
{
    // Text that is hidden, deleted or outside the body gets no symbol. symbolShown stays false
    // then, so a later call in a visible state can still show it.
    if (field.symbolShown || m_st.dest != Dest::Body || m_st.cf.hidden || m_st.cf.deleted)
        return;
    if (const std::optional<QString> text = symbolFieldText(field.instruction)) {
        // Bytes read earlier may still wait to be decoded. They have to reach the paragraph first,
        // or the symbol would land in front of them.
        flushPending();
        appendText(m_st.cf, *text);
        field.symbolShown = true;
    }
}

// SYMBOL code [\f font] [\u | \a | \j] [\s size] [\h]: a character of a
// font (Symbol when none is named), given as a byte of the font, a Unicode
// character (\u) or a Shift-JIS pair (\j).
std::optional<QString> Converter::symbolFieldText(const QString &instruction)
{
    const QStringList args = fieldArguments(instruction);
    if (args.size() < 2 || args.first().compare(QLatin1String("SYMBOL"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    bool ok = false;
    const QString &number = args[1];
    // The code may be decimal or hexadecimal: "183" and "0xB7" both give 183.
    const uint code = number.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? number.mid(2).toUInt(&ok, 16)
                                                                                   : number.toUInt(&ok, 10);
    // Control codes, surrogates and values above the Unicode range are not characters, so the
    // field is treated as having no symbol.
    if (!ok || code < 0x20 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return std::nullopt;
    QString fontName = QStringLiteral("Symbol");
    bool unicode = false, shiftJis = false;
    for (qsizetype k = 2; k < args.size(); ++k) {
        const QString sw = args[k].toLower();
        if (sw == QLatin1String("\\f") || sw == QLatin1String("\\s")) {
            if (k + 1 < args.size() && sw == QLatin1String("\\f"))
                fontName = args[k + 1];
            // Steps over the switch's argument so that a font name or size is not read as another
            // switch.
            ++k;
        } else if (sw == QLatin1String("\\u")) {
            unicode = true;
        } else if (sw == QLatin1String("\\j")) {
            shiftJis = true;
        }
    }
    const SymbolFont font = symbolFontByName(fontName);
    if (font != SymbolFont::None && (code < 0x100 || (code >= 0xF000 && code <= 0xF0FF)))
        return wordproc::symbolCharacter(font, static_cast<unsigned char>(code & 0xFF));
    // The high byte comes first: 0x82A0 becomes the bytes 82 A0, which code page 932 decodes as
    // one hiragana letter.
    if (shiftJis && code > 0xFF && code <= 0xFFFF)
        return m_decoders.decode(932, QByteArray{char(code >> 8), char(code & 0xFF)});
    if (!unicode && code < 0x100)
        return m_decoders.decode(m_doc.ansiCodePage, QByteArray(1, char(code)));
    const char32_t c = code;
    return wordproc::symbolFontText(SymbolFont::None, QString::fromUcs4(&c, 1));
}

} // namespace rtf
