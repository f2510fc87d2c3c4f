#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The state of the text being read: how its characters and paragraphs look.
namespace rtf {

struct CharFormat {
    int font = -1;
    int size = 24; // half-points
    int color = 0;
    int highlight = 0;
    int background = 0;
    int link = -1;
    std::int8_t vertical = 0; // 1 superscript, -1 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool deleted = false; // a tracked deletion: never shown
    bool caps = false;
    bool smallCaps = false;
    bool operator==(const CharFormat &) const = default;
};

struct ParaFormat {
    int align = 0; // 0 left, 1 centre, 2 right, 3 justified
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool inTable = false;
    int nestLevel = 1;
    int list = 0;
    int listLevel = 0;
    int style = 0;
    bool contextual = false; // no space between paragraphs of the same style
    bool rightToLeft = false;
    bool operator==(const ParaFormat &) const = default;
};

struct Item {
    enum Kind : std::uint8_t { Text, Html, MarkerBegin, MarkerEnd };
    Kind kind = Text;
    CharFormat cf;
    QString text;
};

struct Paragraph {
    ParaFormat pf;
    CharFormat markCf; // format of the paragraph mark, sizes an empty line
    std::vector<Item> items;
    QString table; // a table inside a cell, written out: this paragraph is only that
    QString after; // text boxes anchored in the paragraph, written out: they follow it
    bool empty() const { return items.empty() && after.isEmpty(); }
};

} // namespace rtf
