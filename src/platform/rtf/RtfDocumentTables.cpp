/*
 * Resolves the font, code page and colour numbers carried by text formats, falling back in steps
 * so that a number with no table entry still gives a usable answer.
 */
#include "platform/rtf/RtfDocumentTables.h"

namespace rtf {

const Font *DocumentTables::fontOf(const CharFormat &cf) const
{
    // A negative number means that no font was chosen. With default font 0, both font -1 and an
    // unlisted font 7 end at entry 0, if there is one.
    auto it = fonts.find(cf.font >= 0 ? cf.font : defaultFont);
    if (it == fonts.end() && cf.font >= 0)
        it = fonts.find(defaultFont);
    return it == fonts.end() ? nullptr : &it->second;
}

int DocumentTables::codePageOf(const CharFormat &cf) const
{
    const Font *f = fontOf(cf);
    // A code page of 0 means that the font names none, so the document's own applies.
    if (f && f->codePage)
        return f->codePage;
    return ansiCodePage;
}

QString DocumentTables::colourCss(int index) const
{
    // With three colours in the table, index 3 is already out of range. An entry whose set flag is
    // off counts as automatic too.
    if (index <= 0 || index >= static_cast<int>(colours.size()) || !colours[index].set)
        return QString();
    const Colour &c = colours[index];
    return QStringLiteral("#%1%2%3")
        .arg(c.r, 2, 16, QLatin1Char('0'))
        .arg(c.g, 2, 16, QLatin1Char('0'))
        .arg(c.b, 2, 16, QLatin1Char('0'));
}

} // namespace rtf
