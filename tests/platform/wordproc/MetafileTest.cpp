#include "platform/wordproc/Metafile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

#include <cstring>

namespace {

QByteArray fixture(const char *name)
{
    return readFile(testDataPath(QStringLiteral("metafile/") + QLatin1String(name)));
}

QImage png(const QByteArray &bytes)
{
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n")) << bytes.left(8).toHex().constData();
    return QImage::fromData(bytes, "PNG");
}

struct Pixel {
    int x, y;
    QColor colour; // an alpha of 0: nothing drawn there
};

void expectPixels(const QImage &image, const std::vector<Pixel> &pixels)
{
    for (const Pixel &p : pixels) {
        const QColor c = image.pixelColor(p.x, p.y);
        if (p.colour.alpha() == 0) {
            EXPECT_EQ(c.alpha(), 0) << p.x << "," << p.y;
        } else {
            EXPECT_EQ(c.alpha(), 255) << p.x << "," << p.y;
            EXPECT_EQ(c.rgb(), p.colour.rgb()) << p.x << "," << p.y << " is " << c.name().toStdString();
        }
    }
}

TEST(Metafile, AWrappedBitmapIsThatBitmap)
{
    const QImage image = png(wordproc::metafileToPng(fixture("bitmap.emf"), QSize(300, 200)));
    ASSERT_EQ(image.size(), QSize(3, 2)); // its own size, not the one asked for
    const QColor expected[2][3] = {{QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90)},
                                   {QColor(200, 0, 100), QColor(0, 200, 100), QColor(100, 0, 200)}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixelColor(x, y).rgb(), expected[y][x].rgb()) << x << "," << y;
    }
}

TEST(Metafile, LibreOfficeFallbacksGiveBackTheirPictures)
{
    // LibreOffice saves each picture of an RTF twice: the picture itself and
    // a WMF for older readers (an EMF in escape records, pen, brush and font
    // records, then the bitmap). The WMF gives back the picture.
    const QByteArray rtf = readFile(testDataPath(QStringLiteral("rtf/letter_lo.rtf")));
    const QRegularExpression fallback(QStringLiteral("\\\\nonshppict\\{\\\\pict.*?\\\\wmetafile8\\s*([0-9a-f\\s]+)\\}"),
                                      QRegularExpression::DotMatchesEverythingOption);
    QStringList wmfs;
    for (auto it = fallback.globalMatch(QString::fromLatin1(rtf)); it.hasNext();)
        wmfs << it.next().captured(1).remove(QRegularExpression(QStringLiteral("\\s")));
    ASSERT_EQ(wmfs.size(), 2);
    const char *originals[] = {"rtf/red.png", "rtf/green.jpg"};
    for (int i = 0; i < 2; ++i) {
        const QImage picture = png(wordproc::metafileToPng(QByteArray::fromHex(wmfs[i].toLatin1())));
        const QImage original(testDataPath(QLatin1String(originals[i])));
        ASSERT_EQ(picture.size(), original.size()) << originals[i];
        int worst = 0;
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                const QColor a = picture.pixelColor(x, y), b = original.pixelColor(x, y);
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        }
        EXPECT_LE(worst, 8) << originals[i]; // JPEG decoders differ in rounding
    }
}

TEST(Metafile, VectorRecordsAreDrawnAtTheirSize)
{
    // EMF: mapping mode and extents, a stock pen, world transform inside a
    // saved state, a filled path.
    const QImage emf = png(wordproc::metafileToPng(fixture("vector.emf")));
    ASSERT_EQ(emf.size(), QSize(100, 50)); // the frame at 96 dots per inch
    expectPixels(emf, {{25, 25, QColor(0, 200, 0)}, {45, 40, QColor(0, 200, 0)}, {70, 10, QColor(255, 255, 0)},
                       {95, 45, QColor(0, 0, 255)}, {55, 5, Qt::transparent}, {75, 25, Qt::transparent}});

    // WMF: its own size from the placeable header, or the size asked for;
    // a deleted brush's table slot taken by the next one.
    const QByteArray wmf = fixture("vector.wmf");
    for (const QSize size : {QSize(), QSize(400, 200)}) {
        const QImage image = png(wordproc::metafileToPng(wmf, size));
        ASSERT_EQ(image.size(), size.isEmpty() ? QSize(200, 100) : size);
        const int k = image.width() / 200;
        expectPixels(image, {{50 * k, 50 * k, QColor(255, 0, 0)}, {150 * k, 70 * k, QColor(0, 0, 255)},
                             {100 * k, 96 * k, QColor(0, 160, 0)}, {5 * k, 5 * k, Qt::transparent},
                             {100 * k, 50 * k, Qt::transparent}});
    }
}

TEST(Metafile, PiesAndChordsGoCounterClockwiseFromStartToEnd)
{
    const QImage image = png(wordproc::metafileToPng(fixture("arcs.wmf")));
    ASSERT_EQ(image.size(), QSize(200, 100));
    expectPixels(image, {{75, 25, QColor(255, 0, 0)}, {25, 25, Qt::transparent}, {25, 75, Qt::transparent},
                         {75, 75, Qt::transparent}, {150, 75, QColor(0, 0, 255)}, {150, 25, Qt::transparent}});
}

// The box around the pixels drawn mostly in one colour (antialiased letters
// are never quite the colour asked for).
QRect boxOf(const QImage &image, int channel)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int v[3] = {c.red(), c.green(), c.blue()};
            if (c.alpha() > 128 && v[channel] > 100 && v[(channel + 1) % 3] < 60 && v[(channel + 2) % 3] < 60)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST(Metafile, TextIsDrawnInItsFontColourAlignmentAndAngle)
{
    // WMF: red text hanging from its top-left point, blue text ending at its
    // right-hand baseline point.
    const QImage wmf = png(wordproc::metafileToPng(fixture("text.wmf")));
    ASSERT_EQ(wmf.size(), QSize(200, 100));
    const QRect red = boxOf(wmf, 0), blue = boxOf(wmf, 2);
    ASSERT_FALSE(red.isEmpty());
    EXPECT_GE(red.left(), 10);
    EXPECT_LE(red.left(), 16);
    EXPECT_GE(red.top(), 10);
    EXPECT_LE(red.top(), 22);
    EXPECT_GE(red.height(), 20) << "40-unit letters";
    EXPECT_LT(red.right(), 100);
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_LE(blue.right(), 190);
    EXPECT_GE(blue.right(), 180);
    EXPECT_LE(blue.bottom(), 90);
    EXPECT_GE(blue.bottom(), 85);
    EXPECT_GT(blue.left(), 100);

    // EMF: green text centred on its point; blue text turned to run upwards
    // from its baseline point.
    const QImage emf = png(wordproc::metafileToPng(fixture("text.emf")));
    ASSERT_EQ(emf.size(), QSize(100, 50));
    const QRect green = boxOf(emf, 1), upright = boxOf(emf, 2);
    ASSERT_FALSE(green.isEmpty());
    EXPECT_NEAR(green.center().x(), 50, 3);
    EXPECT_GE(green.top(), 5);
    EXPECT_LT(green.bottom(), 30);
    ASSERT_FALSE(upright.isEmpty());
    EXPECT_GT(upright.height(), upright.width()) << "the text runs upwards";
    EXPECT_LE(upright.right(), 21);
    EXPECT_LE(upright.bottom(), 45);
    EXPECT_LT(upright.top(), 38);
}

// Letters of huge fonts are filled as outlines; past a budget of letter area
// text is no longer drawn, so that such a metafile cannot take minutes.
TEST(Metafile, TextStopsAtItsBudgetOfLetterArea)
{
    const QImage image = png(wordproc::metafileToPng(fixture("many-texts.emf")));
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(boxOf(image, 0).isEmpty()) << "the first letters are drawn";
    EXPECT_TRUE(boxOf(image, 2).isEmpty()) << "the last one is past the budget";
}

// Painting stops at a budget of thousands of times the picture's area, so
// that a metafile of endless full-size shapes cannot take minutes.
TEST(Metafile, ShapesStopAtTheirBudgetOfPaintedPixels)
{
    const QImage image = png(wordproc::metafileToPng(fixture("many-shapes.emf")));
    ASSERT_EQ(image.size(), QSize(100, 50));
    expectPixels(image, {{25, 25, QColor(0, 200, 0)}, {75, 25, QColor(0, 200, 0)}});
}

// Many edges crossing the same rows cost the rasterizer their number times
// the rows, however small their box: such shapes count their work against the
// budget, and once it is spent nothing more is drawn (the blue half is not),
// while the picture stays a picture.
TEST(Metafile, EdgesCountTheirWorkAgainstTheBudget)
{
    for (const char *name : {"many-edges.emf", "thick-polyline.emf", "many-edges.wmf"}) {
        const QImage image = png(wordproc::metafileToPng(fixture(name)));
        ASSERT_EQ(image.size(), QSize(100, 50)) << name;
        expectPixels(image, {{25, 25, QColor(0, 200, 0)}, {75, 25, QColor(Qt::transparent)}, {90, 10, QColor(Qt::transparent)}});
    }
}

TEST(Metafile, DamagedMetafilesGiveNothingOrAPicture)
{
    EXPECT_TRUE(wordproc::metafileToPng("not a metafile").isEmpty());
    EXPECT_TRUE(wordproc::metafileToPng(QByteArray()).isEmpty());
    EXPECT_FALSE(wordproc::isMetafile(QByteArray::fromHex("d7cdc69a0000")));

    // Every cut of each fixture, and records that claim more than they hold.
    std::vector<QByteArray> inputs;
    for (const char *name : {"vector.emf", "bitmap.emf", "vector.wmf", "arcs.wmf"}) {
        const QByteArray whole = fixture(name);
        for (qsizetype n = 0; n < whole.size(); ++n)
            inputs.push_back(whole.left(n));
    }
    QByteArray hugeCount = fixture("vector.emf");
    const char manyPoints[4] = {'\xff', '\xff', '\xff', '\x7f'};
    const qsizetype polygon16 = hugeCount.indexOf(QByteArray::fromHex("5600000028000000")); // type 86, 40 bytes
    ASSERT_GT(polygon16, 0);
    hugeCount.replace(polygon16 + 24, 4, QByteArray(manyPoints, 4));
    inputs.push_back(hugeCount);
    QByteArray hugeBitmap = fixture("bitmap.emf");
    const qsizetype bmi = hugeBitmap.indexOf(QByteArray::fromHex("28000000030000000200"));
    ASSERT_GT(bmi, 0);
    hugeBitmap.replace(bmi + 4, 4, QByteArray::fromHex("a0860100")); // 100000 pixels wide
    inputs.push_back(hugeBitmap);
    QByteArray hugeFrame = fixture("vector.emf");
    hugeFrame.replace(32, 4, QByteArray::fromHex("ffffff7f"));
    inputs.push_back(hugeFrame);

    for (const QByteArray &input : inputs) {
        const QByteArray out = wordproc::metafileToPng(input);
        if (out.isEmpty())
            continue;
        const QImage image = QImage::fromData(out, "PNG");
        ASSERT_FALSE(image.isNull()) << input.size();
        EXPECT_LE(image.width(), 4096);
        EXPECT_LE(qint64(image.width()) * image.height(), qint64(8) << 20);
    }
    // A bitmap too large to be real is not taken: what is left is drawn.
    const QImage drawn = png(wordproc::metafileToPng(hugeBitmap));
    EXPECT_EQ(drawn.size(), QSize(100, 50));
}

} // namespace
