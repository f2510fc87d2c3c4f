/*
 * Builds lists from the list table and the override table, then numbers the paragraphs that use
 * them. A paragraph's \\ls number leads through m_overrides to a list id, through m_listIndex to a
 * place in m_lists, and so to its levels; if a step finds nothing, the paragraph gets no marker,
 * so both tables have to be read before the text. A marker the producer wrote is kept between
 * marker items in m_para, and otherwise addListMarker builds one from the level text.
 */
#include "platform/rtf/RtfConverter.h"

#include "platform/rtf/RtfLimits.h"
#include "platform/wordproc/ListNumbers.h"
#include "platform/wordproc/SymbolFonts.h"

#include <algorithm>
#include <iterator>

namespace rtf {

// A list definition of the list table.
void Converter::listTableWord(const ControlWord &w)
{
    const int param = w.param;
    switch (w.kw) {
    case Kw::List:
        if (static_cast<int>(m_lists.size()) < kMaxTableEntries)
            m_lists.emplace_back();
        return;
    case Kw::ListLevel:
        // Nine levels at most, matching the range 0 to 8 that listWord allows for \\ilvl.
        if (!m_lists.empty() && m_lists.back().levels.size() < 9)
            m_lists.back().levels.emplace_back();
        return;
    case Kw::ListId:
        // An index, unlike a pointer, stays good while m_lists grows. When an id comes twice,
        // emplace keeps the first list.
        if (!m_lists.empty()) {
            m_lists.back().id = param;
            m_listIndex.emplace(param, m_lists.size() - 1);
        }
        return;
    case Kw::LevelNfc:
        if (!m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().format = param;
        return;
    case Kw::LevelStartAt:
        if (!m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().startAt = std::clamp(param, 0, 1000000);
        return;
    case Kw::F:
        if (!m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().font = param;
        return;
    case Kw::LevelText:
        if (!m_lists.empty() && !m_lists.back().levels.empty())
            m_lists.back().levels.back().text.clear();
        m_st.dest = Dest::LevelText;
        return;
    case Kw::SkipDest: skipGroup(); return;
    default: return;
    }
}

// The list override table: which list each \\ls number stands for.
void Converter::listOverrideWord(const ControlWord &w)
{
    const int param = w.param;
    switch (w.kw) {
    // Starts each override at id 0, so one without a \\listid does not take over the id of the
    // entry before it.
    case Kw::ListOverride: m_overrideListId = 0; return;
    case Kw::ListId: m_overrideListId = param; return;
    // The id must already have been read here. A repeated \\ls number replaces the earlier entry.
    case Kw::Ls:
        if (static_cast<int>(m_overrides.size()) < kMaxTableEntries)
            m_overrides[param] = m_overrideListId;
        return;
    case Kw::SkipDest: skipGroup(); return;
    default: return;
    }
}

// Markers written by the producer, and the list of a paragraph.
bool Converter::listWord(const ControlWord &w)
{
    const int param = w.param;
    CharFormat &cf = m_st.cf;
    ParaFormat &pf = m_st.pf;
    switch (w.kw) {
    case Kw::ListText:
    case Kw::PnText:
        if (m_st.dest == Dest::Body) {
            // Text still pending belongs before the marker, so it has to reach m_para first.
            flushPending();
            m_st.dest = Dest::Marker;
            m_st.ownsMarker = true;
            m_para.items.push_back({Item::MarkerBegin, cf, {}});
        } else {
            skipGroup();
        }
        return true;
    // A negative number becomes 0, which addListMarker takes as no list.
    case Kw::Ls: pf.list = std::max(param, 0); return true;
    case Kw::Ilvl: pf.listLevel = std::clamp(param, 0, 8); return true;
    default:
        return false;
    }
}

// Numbers a list paragraph; when the producer wrote no marker of its own the
// marker is made from the list table.
void Converter::addListMarker(Paragraph &para)
{
    const ParaFormat &pf = para.pf;
    if (pf.list <= 0)
        return;
    const auto over = m_overrides.find(pf.list);
    if (over == m_overrides.end())
        return;
    const auto index = m_listIndex.find(over->second);
    const ListDef *def = index == m_listIndex.end() ? nullptr : &m_lists[index->second];
    if (!def || def->levels.empty())
        return;
    // A paragraph deeper than its list uses the deepest level there is: level 5 of a three-level
    // list becomes 2.
    const int level = std::min<int>(pf.listLevel, static_cast<int>(def->levels.size()) - 1);
    // Counters belong to the \\ls number, so two overrides of one list count separately.
    auto &counters = m_listCounters[pf.list];
    const ListLevel &lv = def->levels[level];
    // A counter of 0 means the level has not begun, hence a start of 0 is raised to 1. With
    // startAt 3 the paragraphs get 3, 4, 5.
    counters[level] = counters[level] > 0 ? counters[level] + 1 : std::max(lv.startAt, 1);
    // A new item restarts the levels below it: after 2.3, the next top item is 3 and its first
    // child begins anew.
    for (int deeper = level + 1; deeper < 9; ++deeper)
        counters[deeper] = 0;
    // This check comes after the counting, so that made markers go on correctly from paragraphs
    // that brought their own.
    for (const Item &item : para.items) {
        if (item.kind == Item::MarkerBegin)
            return;
    }
    if (lv.format == 255 || lv.text.isEmpty())
        return;
    QString marker;
    // The first character holds the count of those that follow; the text's real size bounds it if
    // the count is too large.
    const int length = std::min<int>(lv.text[0].unicode(), static_cast<int>(lv.text.size()) - 1);
    for (int i = 1; i <= length; ++i) {
        const char16_t c = lv.text[i].unicode();
        // Characters below 9 stand for the number of that level. With counters 2 and 1, the
        // characters 0, '.', 1 give "2.1" for decimal levels.
        if (c < 9) {
            const int refLevel = std::min<int>(c, static_cast<int>(def->levels.size()) - 1);
            // A level with no paragraph so far shows its start value, without being counted.
            const int value = counters[c] > 0 ? counters[c] : def->levels[refLevel].startAt;
            marker += wordproc::formatNumber(wordproc::numberFormatOfRtf(def->levels[refLevel].format), value);
        } else {
            marker += QChar(c);
        }
    }
    marker.truncate(64);
    CharFormat cf = para.items.empty() ? para.markCf : para.items.front().cf;
    // Keeps the marker out of a link that the paragraph's text may begin with.
    cf.link = -1;
    if (lv.format == 23) {
        // A bullet is drawn in the level's font, often Symbol or Wingdings.
        auto font = m_doc.fonts.find(lv.font);
        if (font != m_doc.fonts.end() && font->second.symbol != SymbolFont::None)
            marker = wordproc::symbolFontText(font->second.symbol, marker);
    }
    std::vector<Item> items;
    items.reserve(para.items.size() + 3);
    items.push_back({Item::MarkerBegin, cf, {}});
    items.push_back({Item::Text, cf, marker});
    items.push_back({Item::MarkerEnd, cf, {}});
    std::move(para.items.begin(), para.items.end(), std::back_inserter(items));
    para.items = std::move(items);
}

// Blanks around a written marker are spacing, not part of it: LibreOffice
// writes "\\plain  1.1.", with one blank more than the word needs.
void Converter::trimMarker()
{
    auto &items = m_para.items;
    // Finds the last marker begun; only items after it may be trimmed.
    std::size_t begin = items.size();
    while (begin > 0 && items[begin - 1].kind != Item::MarkerBegin)
        --begin;
    // Blanks can span several items, so items left empty are passed until one keeps text: "  " and
    // " 1." become "" and "1.".
    for (std::size_t i = begin; i < items.size() && items[i].kind == Item::Text; ++i) {
        QString &t = items[i].text;
        const qsizetype lead = std::find_if(t.cbegin(), t.cend(), [](QChar c) { return c != u' '; }) - t.cbegin();
        t.remove(0, lead);
        if (!t.isEmpty())
            break;
    }
    for (std::size_t i = items.size(); i > begin && items[i - 1].kind == Item::Text; --i) {
        QString &t = items[i - 1].text;
        while (t.endsWith(u' '))
            t.chop(1);
        if (!t.isEmpty())
            break;
    }
}

} // namespace rtf
