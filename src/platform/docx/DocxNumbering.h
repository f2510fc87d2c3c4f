#pragma once

#include "platform/wordproc/ListNumbers.h"

#include <QHash>
#include <QString>

#include <pugixml.hpp>

#include <array>
#include <optional>

// The numbering part of a Word document: list definitions (w:abstractNum),
// their instances (w:num) and the counters that give each numbered paragraph
// its label, as Word counts them.
namespace docx {

using wordproc::LabelSuffix;

struct ListLabel {
    QString text;               // "5.1.", "Step 2)", a bullet character; may be empty
    LabelSuffix suffix = LabelSuffix::Tab;
    pugi::xml_node paragraphProperties; // the level's w:pPr (indentation)
    pugi::xml_node runProperties;       // the level's w:rPr (the label's look)
};

class Numbering
{
public:
    // Reads a parsed numbering part; the document must outlive this object.
    void load(const pugi::xml_document &doc);

    // The level's paragraph properties, for paragraph formatting before any
    // counting; an empty node when numId or the level is not defined.
    pugi::xml_node levelParagraphProperties(int numId, int level) const;

    // Counts one paragraph of list instance numId at level (0..8) and gives
    // its label; nothing when the instance is not defined (numId 0 removes
    // numbering a style gave).
    std::optional<ListLabel> next(int numId, int level);

private:
    struct Level {
        wordproc::NumberFormat format = wordproc::NumberFormat::Decimal;
        QString text;
        int start = 1;
        int restartAfter = -1; // w:lvlRestart: -1 after any shallower level, 0 never, n after levels below n
        bool legal = false;    // w:isLgl: the levels it shows are decimal
        LabelSuffix suffix = LabelSuffix::Tab;
        pugi::xml_node pPr, rPr;
    };
    using Levels = std::array<Level, 9>;
    struct Counters {
        std::array<int, 9> value{};
        std::array<bool, 9> started{};
    };
    struct Instance {
        Levels levels;
        int counterKey = 0;           // instances of one definition share its counters
        std::array<bool, 9> restarts{}; // levels a w:startOverride restarts when the instance is first used
        bool used = false;
    };

    static void readLevel(pugi::xml_node lvl, Level &level);
    QString label(const Levels &levels, const Counters &counters, int level) const;

    QHash<int, Instance> m_instances;
    QHash<int, Counters> m_counters;
};

} // namespace docx
