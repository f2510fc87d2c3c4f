#pragma once

#include <QByteArray>
#include <QString>

// Turns the data of an RTF \pict group into a file of its own kind.
namespace rtf {

enum class PictureKind { Unknown, Png, Jpeg, Emf, Wmf, Dib, Ddb, MacPict };

struct PictureInfo {
    PictureKind kind = PictureKind::Unknown;
    int mappingMode = 0;      // \wmetafileN
    int width = 0;            // \picw: pixels, or 0.01 mm for metafiles
    int height = 0;           // \pich
    int goalWidth = 0;        // \picwgoal, twips
    int goalHeight = 0;       // \pichgoal, twips
    int scaleX = 100;         // \picscalex, percent
    int scaleY = 100;
    int bitsPerPixel = 1;     // \wbmbitspixel
    int planes = 1;           // \wbmplanes
    int widthBytes = 0;       // \wbmwidthbytes
};

// Makes a file of the picture's data (a BMP header before a DIB, a placeable
// header before a Windows metafile, ...) and returns the extension that file
// should carry, with its leading dot. Unknown data is recognised by its
// signature where possible, otherwise it is ".bmp".
QString makePictureFile(const PictureInfo &info, QByteArray &data);

// Size shown on screen, in CSS pixels (96 per inch); 0 when unknown.
int displayWidth(const PictureInfo &info);
int displayHeight(const PictureInfo &info);

} // namespace rtf
