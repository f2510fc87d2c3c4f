/*
 * Reads list styles into tables of ten levels and counts items against them to build labels.
 * readListLevels() bounds the numbers it takes from the file, so ListCounter::next() can use them
 * as loop limits and start values directly. The counter holds only values and started flags;
 * formats, affixes and start numbers come from the table passed with each call, which lets lists
 * of different styles share one counter.
 */
#include "platform/odt/OdtLists.h"

#include "platform/wordproc/SymbolFonts.h"

namespace odt {

namespace {

constexpr int kMaxAffix = 64;

void readLabelPosition(xml_node properties, ListLevel &level)
{
    if (const xml_node align = properties.child("style:list-level-label-alignment")) {
        level.marginLeft = pixels(align, "fo:margin-left");
        level.textIndent = pixels(align, "fo:text-indent");
        const QByteArray follow = align.attribute("text:label-followed-by").value();
        level.follow = follow == "space"     ? wordproc::LabelSuffix::Space
                       : follow == "nothing" ? wordproc::LabelSuffix::Nothing
                                             : wordproc::LabelSuffix::Tab;
        return;
    }
    // The older way: the label's start and its least width.
    const int before = pixels(properties, "text:space-before").value_or(0);
    const int width = pixels(properties, "text:min-label-width").value_or(0);
    // With a space of 24 and a width of 24, the text starts at 48 and the label hangs back to 24.
    // If both are 0 the fields stay empty and the paragraph's own indents hold.
    if (before || width) {
        level.marginLeft = before + width;
        level.textIndent = -width;
    }
}

} // namespace

ListLevels readListLevels(xml_node listStyle, const Styles &styles)
{
    ListLevels levels;
    for (xml_node l = listStyle.first_child(); l; l = l.next_sibling()) {
        // The file counts levels from 1. An entry with a missing or out-of-range level is skipped,
        // and levels without an entry keep the defaults.
        const int index = l.attribute("text:level").as_int(0) - 1;
        if (index < 0 || index >= kListLevels)
            continue;
        ListLevel &level = levels[size_t(index)];
        level.prefix = attr(l, "style:num-prefix").left(kMaxAffix);
        level.suffix = attr(l, "style:num-suffix").left(kMaxAffix);
        level.textStyle = attr(l, "text:style-name");
        level.start = qBound(0, l.attribute("text:start-value").as_int(1), 1000000);
        level.displayLevels = qBound(1, l.attribute("text:display-levels").as_int(1), kListLevels);
        if (named(l, "text:list-level-style-bullet") || named(l, "text:list-level-style-image")) {
            level.bullet = true;
            level.format = wordproc::NumberFormat::Bullet;
            // Two UTF-16 units leave room for one character outside the basic plane.
            QString bullet = attr(l, "text:bullet-char").left(2);
            if (bullet.isEmpty())
                bullet = QString(QChar(0x2022));
            // A bullet drawn with a symbol font carries the character it looks like.
            TextFormat look;
            styles.applyText(look, l.child("style:text-properties"));
            look = styles.text(look, level.textStyle);
            level.bulletText = wordproc::symbolFontText(wordproc::symbolFontByName(look.font), bullet);
        } else {
            level.format = wordproc::numberFormatOfOdf(attr(l, "style:num-format"));
        }
        readLabelPosition(l.child("style:list-level-properties"), level);
    }
    return levels;
}

QString ListCounter::next(const ListLevels &levels, int level, std::optional<int> startValue)
{
    level = qBound(0, level, kListLevels - 1);
    const size_t at = size_t(level);
    if (startValue)
        m_value[at] = qBound(0, *startValue, 1000000);
    else
        m_value[at] = m_started[at] ? m_value[at] + 1 : levels[at].start;
    m_started[at] = true;
    // Counting an item restarts the levels below it: after 2.3, a new item 3 makes its first
    // sub-item 3.1.
    for (size_t deeper = at + 1; deeper < size_t(kListLevels); ++deeper)
        m_started[deeper] = false;

    const ListLevel &own = levels[at];
    // Writer shows a bullet alone, without the affixes a level may still carry.
    if (own.bullet)
        return own.bulletText;
    // For level 2 (0-based) with two levels displayed, the loop covers 1 and 2, so counts of 4 and
    // 1 give "4.1". The affixes come from the item's own level alone.
    QString numbers;
    if (own.format != wordproc::NumberFormat::None) {
        // The upper levels it shows, in their own formats; a level not
        // counted yet shows the number it would start at.
        for (int i = qMax(0, level - own.displayLevels + 1); i <= level; ++i) {
            const ListLevel &l = levels[size_t(i)];
            if (l.format == wordproc::NumberFormat::None || l.bullet)
                continue;
            if (!numbers.isEmpty())
                numbers += u'.';
            numbers += wordproc::formatNumber(l.format, m_started[size_t(i)] ? m_value[size_t(i)] : l.start);
        }
    }
    return own.prefix + numbers + own.suffix;
}

} // namespace odt
