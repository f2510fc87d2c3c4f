#pragma once

#include "platform/odt/OdtStyles.h"
#include "platform/wordproc/ListNumbers.h"

#include <QString>

#include <array>
#include <optional>

// List styles (text:list-style, text:outline-style) and the counters that
// give each list paragraph its label, as LibreOffice numbers them.
namespace odt {

constexpr int kListLevels = 10;

struct ListLevel {
    wordproc::NumberFormat format = wordproc::NumberFormat::None; // a level not defined shows no label
    bool bullet = false;
    QString bulletText; // the bullet as the character it looks like
    QString prefix, suffix;
    int start = 1;
    int displayLevels = 1;
    wordproc::LabelSuffix follow = wordproc::LabelSuffix::Tab;
    std::optional<int> marginLeft, textIndent; // pixels
    QString textStyle; // the label's look
};
using ListLevels = std::array<ListLevel, kListLevels>;

// The levels of a text:list-style or text:outline-style element.
ListLevels readListLevels(xml_node listStyle, const Styles &styles);

// The counters of one list, which lists that continue it share.
class ListCounter
{
public:
    // Counts an item at `level` (0-based) and gives its label; `startValue`
    // is the item's own text:start-value.
    QString next(const ListLevels &levels, int level, std::optional<int> startValue);
    void restart() { m_started.fill(false); }

private:
    std::array<int, kListLevels> m_value{};
    std::array<bool, kListLevels> m_started{};
};

} // namespace odt
