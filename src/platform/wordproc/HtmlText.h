#pragma once

#include "platform/base/PictureCallback.h"
#include "platform/wordproc/ListNumbers.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The HTML the document converters write: formatted pieces of paragraphs,
// pictures as inline parts, and the page around the body.
namespace wordproc {

// How a piece of text looks. Two pieces that look alike are written as one,
// which keeps a merge macro that a word processor split over several runs or
// spans in one piece.
struct TextLook {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool smallCaps = false;
    int vertAlign = 0;  // 1 superscript, 2 subscript
    int halfPoints = 0; // 0: the body's size
    QString font;
    QString color;      // "#RRGGBB"; empty: the body's
    QString background; // "#RRGGBB"; empty: none

    bool operator==(const TextLook &) const = default;
};

// One piece of a paragraph: formatted text, or markup that stands alone.
struct Piece {
    bool isText = true;
    TextLook look;
    QString link;
    QString text; // plain text, or markup when !isText
};

// Appends text, joined to the last piece when that looks alike and links alike.
void addText(std::vector<Piece> &pieces, const TextLook &look, const QString &link, const QString &text);
void addMarkup(std::vector<Piece> &pieces, const QString &link, const QString &markup);

// Writes a paragraph's pieces; what the body already says (font, size,
// colour) is not repeated.
void writePieces(QString &out, const std::vector<Piece> &pieces, const TextLook &body);

// How a paragraph sits on the page: lengths in pixels, sides named as the
// writing direction runs.
struct ParagraphLayout {
    QString align; // "start", "end", "left", "right", "center", "justify"; empty: the natural side
    int spaceBefore = 0;
    int spaceAfter = 0;
    int indentStart = 0;
    int indentEnd = 0;
    int firstLine = 0; // a hanging indent is negative
    QString lineHeight; // a CSS value
    QString background;
    bool pageBreakBefore = false;
    bool rightToLeft = false;
};

// Writes the paragraph as `tag` (p, h1..h6) with its pieces; an empty
// paragraph still takes a line.
void writeParagraph(QString &out, const QString &tag, const ParagraphLayout &layout, const std::vector<Piece> &pieces,
                    const TextLook &body);

// A list label before the paragraph's text. A tab after it reaches the
// text's indent: the label sits in a box as wide as the hanging indent.
void addListLabel(std::vector<Piece> &pieces, const TextLook &look, const QString &label, LabelSuffix suffix,
                  int hangingPx);

// The markup of a tab, kept wide where the reader lets it.
QString tabMarkup();

QString escapeHtml(const QString &text);
QString pt(double value);
// A CSS font-family value: the font, a metric-compatible stand-in, a generic family.
QString fontFamilyCss(const QString &font);
// "RRGGBB" or "#RRGGBB" as "#RRGGBB"; anything else empty.
QString hexColor(QString value);

// A picture of the document as an img element: metafiles become PNG, the
// callback sees it (see PictureCallback.h), and bytes it leaves go out as a
// data address. `name` gives the extension; unknown ones are told by the bytes.
QString pictureElement(QByteArray bytes, const QString &name, int width, int height, const QString &alt,
                       const PrepareImageCallback &prepareImage);

// The whole page: the <style> block for `body` and the content, then the notes.
QString pageHtml(const TextLook &body, const QString &content, const QString &notes);

} // namespace wordproc
