#pragma once

#include <QByteArray>
#include <QSize>

// Windows metafiles (WMF, with or without the placeable header, and EMF) made
// into PNG, a picture every mail reader shows.
//
// A metafile that only wraps one bitmap (what a picture pasted into WordPad or
// Word becomes) gives that bitmap at its own pixel size. Any other is drawn at
// `size` pixels (its own size when `size` is empty) from its pens, brushes
// (solid, hatched, stock), lines, rectangles, rounded rectangles, ellipses,
// arcs, pies, chords, polygons, polylines and pattern fills, EMF Bezier
// curves and paths, bitmaps and text (its font, colour, alignment and angle;
// Symbol, Wingdings and Webdings as the characters they look like), through the
// window, viewport, mapping mode, world transform and saved states.
// Clipping, regions, text backgrounds other than an opaque box, and raster
// operations other than copying are not drawn. Painting stops at budgets of
// thousands of times the picture's area (letters: 64 times), counting for
// each shape the work of its edges over the rows they cross as well as its
// box, so that no metafile takes more than seconds.
namespace wordproc {

// The PNG bytes, or an empty array when the data is not a metafile that can
// be read (the caller then keeps the original).
QByteArray metafileToPng(const QByteArray &data, QSize size = QSize());

// What metafileToPng would read: the signature of a placeable WMF, a WMF
// header or an EMF header.
bool isMetafile(const QByteArray &data);

} // namespace wordproc
