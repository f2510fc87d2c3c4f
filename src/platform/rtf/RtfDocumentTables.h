#pragma once

#include "platform/rtf/RtfCodePages.h"
#include "platform/rtf/RtfFormat.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <map>
#include <vector>

// The tables at the head of a document that its text refers to by number.
namespace rtf {

struct Font {
    QByteArray nameBytes;
    QString name;
    QString generic;
    int charset = -1;
    int codePage = 0;
    SymbolFont symbol = SymbolFont::None;
    bool complete = false;
};

struct Colour {
    int r = 0, g = 0, b = 0;
    bool set = false;
};

struct ListLevel {
    int format = 0; // \levelnfc
    int startAt = 1;
    int font = -1;
    QString text; // \leveltext: length, then characters; codes below 9 stand for level numbers
};

struct ListDef {
    int id = 0;
    std::vector<ListLevel> levels;
};

struct StyleDef {
    CharFormat cf;
    ParaFormat pf;
};

struct DocumentTables {
    int ansiCodePage = 1252;
    int defaultFont = 0;
    std::map<int, Font> fonts;
    std::vector<Colour> colours;
    std::vector<QString> links; // targets of the HYPERLINK fields

    // The font of the text, or the document's default font; none when neither is in the table.
    const Font *fontOf(const CharFormat &cf) const;
    // The code page of the text's bytes.
    int codePageOf(const CharFormat &cf) const;
    // "#rrggbb", or nothing for the automatic colour (0) and unknown ones.
    QString colourCss(int index) const;
};

} // namespace rtf
