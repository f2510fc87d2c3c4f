#include "platform/wordproc/Metafile.h"

#include "platform/wordproc/CodePages.h"
#include "platform/wordproc/Dib.h"
#include "platform/wordproc/LittleEndian.h"
#include "platform/wordproc/SymbolFonts.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace wordproc {

namespace {

// Limits that keep a damaged or hostile metafile from taking the machine down.
constexpr int kMaxRecords = 1000000;
constexpr int kMaxObjects = 65535;
constexpr int kMaxSavedStates = 1024;
constexpr std::int64_t kMaxPathPoints = 4000000;
constexpr int kMaxOutputSide = 4096;
constexpr std::int64_t kMaxOutputPixels = std::int64_t(8) << 20;
constexpr int kMaxTextBytes = 8192;     // of one text record
constexpr double kMaxTextPixels = 4096; // letters taller than any picture
constexpr double kMaxCoordinate = 1e7;
// Work (in painted pixels) of all shapes and bitmaps: about a second.
constexpr double kMaxPaintWork = 6e9;

// Little-endian fields of the data, zero past its end.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data) : m_data(data) {}
    qsizetype size() const { return m_data.size(); }
    std::uint32_t u32(qsizetype at) const { return readU32(m_data, at); }
    std::int32_t i32(qsizetype at) const { return static_cast<std::int32_t>(u32(at)); }
    std::uint16_t u16(qsizetype at) const { return readU16(m_data, at); }
    std::int16_t i16(qsizetype at) const { return static_cast<std::int16_t>(u16(at)); }
    float f32(qsizetype at) const
    {
        const std::uint32_t v = u32(at);
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    // A COLORREF: red, green, blue, one byte each.
    QColor colour(qsizetype at) const
    {
        const std::uint32_t v = u32(at);
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    }
    QByteArray mid(qsizetype at, qsizetype n) const
    {
        if (at < 0 || n <= 0 || at >= m_data.size())
            return QByteArray();
        return m_data.mid(at, std::min(n, m_data.size() - at));
    }

private:
    const QByteArray &m_data;
};

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::uint32_t kEmfSignature = 0x464D4520u; // " EMF"

bool isEmf(const Bytes &b) { return b.u32(0) == 1 && b.u32(40) == kEmfSignature && b.u32(4) >= 88; }

bool isWmfHeader(const Bytes &b, qsizetype at)
{
    const std::uint16_t type = b.u16(at), headerWords = b.u16(at + 2), version = b.u16(at + 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

// A logical font as both formats describe it.
struct MetaFont {
    double height = 0;     // logical units; below 0 the letters' height, above 0 the cell's
    double escapement = 0; // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1; // DEFAULT_CHARSET
    QString face;
};

// A GDI object as the tables of both formats hold it.
struct GdiObject {
    enum Kind { Empty, Pen, Brush, Font, Other } kind = Empty;
    QPen pen;
    QBrush brush;
    MetaFont font;
};

QPen makePen(unsigned style, double width, const QColor &colour)
{
    if ((style & 0x0F) == 5) // PS_NULL
        return QPen(Qt::NoPen);
    // A zero width is one device pixel: Qt's cosmetic pen.
    QPen pen(colour, width > 0 ? width : 0);
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine};
    if ((style & 0x0F) < 5)
        pen.setStyle(styles[style & 0x0F]);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

QBrush makeBrush(unsigned style, const QColor &colour, unsigned hatch)
{
    switch (style) {
    case 0: return QBrush(colour); // BS_SOLID
    case 1: return QBrush(Qt::NoBrush);
    case 2: { // BS_HATCHED
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(colour, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
    }
    default: return QBrush(Qt::gray, Qt::Dense4Pattern); // patterns of bitmaps: a grey of that density
    }
}

GdiObject penObject(const QPen &pen)
{
    GdiObject o;
    o.kind = GdiObject::Pen;
    o.pen = pen;
    return o;
}

GdiObject brushObject(const QBrush &brush)
{
    GdiObject o;
    o.kind = GdiObject::Brush;
    o.brush = brush;
    return o;
}

// A brush of a bitmap pattern: a grey of that density.
GdiObject patternBrushObject() { return brushObject(makeBrush(3, Qt::gray, 0)); }

GdiObject fontObject(const MetaFont &font)
{
    GdiObject o;
    o.kind = GdiObject::Font;
    o.font = font;
    return o;
}

struct DcState {
    QPen pen = QPen(Qt::black, 0);
    QBrush brush = QBrush(Qt::white);
    Qt::FillRule fill = Qt::OddEvenFill;
    int mapMode = 1;
    QPointF windowOrg{0, 0};
    QSizeF windowExt{1, 1};
    bool windowExtSet = false;
    QPointF viewportOrg{0, 0};
    QSizeF viewportExt{1, 1};
    QTransform world;
    QPointF position;
    MetaFont font;
    QColor textColour = Qt::black;
    QColor backColour = Qt::white;
    unsigned textAlign = 0; // TA_TOP | TA_LEFT | TA_NOUPDATECP
};

class Player
{
public:
    Player(const QByteArray &data, QSize size) : m_b(data), m_size(size) {}

    QByteArray run()
    {
        const bool emf = isEmf(m_b);
        if (!(emf ? readEmfHeader() : readWmfHeader()))
            return QByteArray();
        if (m_size.isEmpty())
            m_size = m_ownSize;
        if (m_size.isEmpty())
            return QByteArray();
        // Keep the shape, but within reason.
        const double shrink =
            std::min({1.0, double(kMaxOutputSide) / m_size.width(), double(kMaxOutputSide) / m_size.height(),
                      std::sqrt(double(kMaxOutputPixels) / (double(m_size.width()) * m_size.height()))});
        m_size = QSize(std::max(1, int(m_size.width() * shrink)), std::max(1, int(m_size.height() * shrink)));
        m_image = QImage(m_size, QImage::Format_ARGB32_Premultiplied);
        if (m_image.isNull())
            return QByteArray();
        m_image.fill(Qt::transparent);
        m_paintBudget = std::min(2048.0 * m_size.width() * m_size.height(), kMaxPaintWork);
        {
            QPainter painter(&m_image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            m_painter = &painter;
            if (emf)
                playEmf();
            else
                playWmf();
            m_painter = nullptr;
        }
        // A metafile around one bitmap and nothing else is that bitmap.
        const QImage &result = m_shapes == 0 && m_bitmaps.size() == 1 ? m_bitmaps.front() : m_image;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!result.save(&buffer, "PNG"))
            return QByteArray();
        return png;
    }

private:
    // ----- the device context -----

    // From page (logical) space to the output image.
    QTransform pageToImage() const
    {
        const DcState &s = m_dc;
        QTransform t;
        if (m_emf) {
            // Page space to the reference device, then the frame of the
            // picture on that device onto the image.
            QTransform toDevice;
            const double mmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
            if (s.mapMode >= 2 && s.mapMode <= 6) {
                const double unit = mmPerUnit[s.mapMode];
                toDevice = QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y())
                           * QTransform::fromScale(unit * m_devicePerMm.width(), -unit * m_devicePerMm.height())
                           * QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y());
            } else if (s.mapMode == 7 || s.mapMode == 8) {
                toDevice = QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y())
                           * QTransform::fromScale(s.viewportExt.width() / s.windowExt.width(),
                                                   s.viewportExt.height() / s.windowExt.height())
                           * QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y());
            }
            t = toDevice * QTransform::fromTranslate(-m_deviceFrame.left(), -m_deviceFrame.top())
                * QTransform::fromScale(m_size.width() / m_deviceFrame.width(), m_size.height() / m_deviceFrame.height());
        } else {
            // WMF: the window is the whole picture.
            QRectF window = s.windowExtSet ? QRectF(s.windowOrg, s.windowExt) : m_placeableBox;
            if (window.width() == 0 || window.height() == 0)
                window = QRectF(0, 0, m_size.width(), m_size.height());
            t = QTransform::fromTranslate(-window.left(), -window.top())
                * QTransform::fromScale(m_size.width() / window.width(), m_size.height() / window.height());
        }
        return t;
    }

    void applyState()
    {
        const QTransform t = (m_emf ? m_dc.world : QTransform()) * pageToImage();
        m_valid = t.isInvertible() && std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21())
                  && std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
        if (m_valid)
            m_painter->setTransform(t);
        m_painter->setPen(m_dc.pen);
        m_painter->setBrush(m_dc.brush);
    }

    void save()
    {
        if (m_saved.size() < kMaxSavedStates)
            m_saved.push_back(m_dc);
    }

    void restore(int which)
    {
        // Negative: relative to the newest saved state; positive: an absolute one.
        const int n = int(m_saved.size());
        const int index = which < 0 ? n + which : which - 1;
        if (index < 0 || index >= n)
            return;
        m_dc = m_saved[size_t(index)];
        m_saved.resize(size_t(index));
    }

    void selectObject(std::uint32_t index)
    {
        if (index >= m_objects.size())
            return;
        const GdiObject &o = m_objects[index];
        if (o.kind == GdiObject::Pen)
            m_dc.pen = o.pen;
        else if (o.kind == GdiObject::Brush)
            m_dc.brush = o.brush;
        else if (o.kind == GdiObject::Font)
            m_dc.font = o.font;
    }

    void deleteObject(std::uint32_t index)
    {
        if (index < m_objects.size())
            m_objects[index] = GdiObject();
    }

    // ----- drawing -----

    bool drawable() const { return m_painter != nullptr; }

    void shape(const QPainterPath &path, bool fill)
    {
        ++m_shapes;
        if (m_inPath) {
            m_path.addPath(path);
            return;
        }
        if (drawable())
            paintPath(path, fill, true);
    }

    // Fills the path with the brush and strokes it with the pen, while the
    // budget lasts.
    void paintPath(const QPainterPath &path, bool fill, bool stroke)
    {
        applyState();
        fill = fill && m_dc.brush.style() != Qt::NoBrush;
        stroke = stroke && m_dc.pen.style() != Qt::NoPen;
        if (!m_valid || (!fill && !stroke))
            return;
        const double penWidth = stroke ? m_dc.pen.widthF() : 0;
        if (!spendPaint(path.controlPointRect(), penWidth, edgeWork(path, fill, stroke)))
            return;
        if (fill) {
            QPainterPath filled = path;
            filled.setFillRule(m_dc.fill);
            m_painter->fillPath(filled, m_dc.brush);
        }
        if (stroke)
            m_painter->strokePath(path, m_dc.pen);
    }

    // Painting far beyond the picture's area (thousands of shapes each
    // covering all of it, or thousands of edges crossing it) stops at a budget
    // of work, so that a hostile metafile cannot take minutes; real pictures
    // stay far below it. A shape costs the pixels of its box and the work of
    // its edges. Call with the painter's transform set.
    bool spendPaint(const QRectF &logical, double penWidth = 0, double edges = 0)
    {
        const double grow = penWidth / 2 + 1;
        const QRectF onImage = m_painter->transform()
                                   .mapRect(logical.normalized().adjusted(-grow, -grow, grow, grow))
                                   .intersected(QRectF(QPointF(0, 0), QSizeF(m_size)));
        m_paintBudget -= std::max(1.0, onImage.width() * onImage.height()) + edges;
        return m_paintBudget >= 0;
    }

    // Qt's antialiasing rasterizer walks every edge once for each band of
    // rows it renders, and makes the bands smaller the more cells the edges
    // leave, down to one row: the work of a shape grows with the rows its
    // edges cross times themselves (measured: some 8 ns a crossing and band,
    // about 50 crossings a band), whatever the box around them. A zig-zag of
    // thousands of points across the picture took minutes. A thick pen's
    // outline counts the rows of each segment and of the pen's width; a thin
    // pen is drawn line by line, some 10 ns a pixel of its length. The result
    // is in painted pixels (some 0.1 ns each). Call with the painter's
    // transform set.
    double edgeWork(const QPainterPath &path, bool fill, bool stroke) const
    {
        const QTransform t = m_painter->transform();
        const double rows = m_size.height(), width = m_size.width();
        double penPixels = 0;
        if (stroke && m_dc.pen.widthF() > 0)
            penPixels = m_dc.pen.widthF() * std::sqrt(std::abs(t.determinant()));
        const bool thickPen = penPixels > 1;
        double crossings = 0, thinLength = 0;
        auto edge = [&](QPointF a, QPointF b) {
            if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
                return;
            // The cells an edge walks in the picture: its rows and its columns.
            auto crossed = [&](double grow) {
                const double top = std::max(0.0, std::min(a.y(), b.y()) - grow);
                const double bottom = std::min(rows, std::max(a.y(), b.y()) + grow);
                return bottom >= top ? bottom - top + 1 + std::min(width, std::abs(b.x() - a.x()) + 2 * grow) : 0.0;
            };
            if (fill)
                crossings += crossed(0);
            if (stroke && thickPen)
                crossings += crossed(penPixels / 2);
            else if (stroke)
                thinLength += std::min(QLineF(a, b).length(), 4.0 * (rows + width));
        };
        QPointF start, last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF p = t.map(QPointF(e.x, e.y));
            if (e.isMoveTo()) {
                if (fill && i > 0)
                    edge(last, start); // a filled figure closes itself
                start = p;
            } else {
                edge(last, p); // curves by their control points
            }
            last = p;
        }
        if (fill && path.elementCount() > 0)
            edge(last, start);
        constexpr double kPixelsPerStep = 80, kCrossingsPerBand = 50, kPixelsPerThinPixel = 100;
        return kPixelsPerStep * crossings * std::min(rows, crossings / kCrossingsPerBand + 1)
               + kPixelsPerThinPixel * thinLength + path.elementCount();
    }

    void rectangle(QRectF r, bool fill) { addShape(r, fill, 0); }

    void addShape(QRectF r, bool fill, int kind, QSizeF corner = {})
    {
        QPainterPath p;
        r = r.normalized();
        if (kind == 0)
            p.addRect(r);
        else if (kind == 1)
            p.addEllipse(r);
        else
            p.addRoundedRect(r, corner.width() / 2, corner.height() / 2);
        shape(p, fill);
    }

    enum class ArcKind { Arc, Pie, Chord };

    // Part of the ellipse in `box`, counter-clockwise as seen, from the ray
    // through `start` to the ray through `end`; a pie closes through the
    // centre, a chord straight back.
    void arc(ArcKind kind, QRectF box, QPointF start, QPointF end)
    {
        box = box.normalized();
        if (box.isEmpty())
            return;
        const QPointF c = box.center();
        auto angle = [&](QPointF p) {
            return std::atan2(-(p.y() - c.y()) / box.height(), (p.x() - c.x()) / box.width()) * 180 / M_PI;
        };
        const double from = angle(start);
        double sweep = angle(end) - from;
        if (sweep <= 0)
            sweep += 360;
        QPainterPath path;
        if (kind == ArcKind::Pie)
            path.moveTo(c);
        else
            path.arcMoveTo(box, from);
        path.arcTo(box, from, sweep);
        if (kind != ArcKind::Arc)
            path.closeSubpath();
        shape(path, kind != ArcKind::Arc);
    }

    void polygon(const QPolygonF &points, bool closed)
    {
        if (points.isEmpty())
            return;
        QPainterPath p;
        p.addPolygon(points);
        if (closed)
            p.closeSubpath();
        shape(p, closed);
    }

    void lineTo(QPointF to)
    {
        if (m_inPath) {
            if (m_path.elementCount() == 0)
                m_path.moveTo(m_dc.position);
            m_path.lineTo(to);
        } else {
            QPainterPath p(m_dc.position);
            p.lineTo(to);
            shape(p, false);
        }
        m_dc.position = to;
    }

    void moveTo(QPointF to)
    {
        if (m_inPath)
            m_path.moveTo(to);
        m_dc.position = to;
    }

    void fillRectWithBrush(QRectF r)
    {
        ++m_shapes;
        if (!drawable())
            return;
        applyState();
        if (m_valid && spendPaint(r))
            m_painter->fillRect(r.normalized(), m_dc.brush);
    }

    void bitmap(const QImage &image, QRectF dest, QRect source)
    {
        if (image.isNull())
            return;
        QImage part = image;
        if (source.isValid() && QRect(QPoint(0, 0), image.size()).contains(source) && source != image.rect())
            part = image.copy(source);
        if (m_bitmaps.size() < 2) // a second one means the picture is drawn, not taken
            m_bitmaps.push_back(part);
        if (!drawable() || dest.isEmpty())
            return;
        applyState();
        if (m_valid && spendPaint(dest))
            m_painter->drawImage(dest.normalized(), part);
    }

    // Text at ref (logical units) in the selected font, colour and
    // alignment, turned by the font's escapement; opaque: the box filled
    // with the background colour first (ETO_OPAQUE).
    void text(QPointF ref, QString s, const std::optional<QRectF> &opaque)
    {
        ++m_shapes;
        // Fonts need a graphical application (offscreen will do); a program
        // without one gets the picture without its text.
        if (!drawable() || s.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        applyState();
        if (!m_valid)
            return;
        const MetaFont &f = m_dc.font;
        const SymbolFont symbols = symbolFontByName(f.face);
        if (symbols != SymbolFont::None || f.charset == 2)
            s = symbolFontText(symbols == SymbolFont::None ? SymbolFont::Symbol : symbols, s);
        if (opaque)
            m_painter->fillRect(opaque->normalized(), m_dc.backColour);
        const bool updatePosition = m_dc.textAlign & 1; // TA_UPDATECP
        if (updatePosition)
            ref = m_dc.position;
        const QTransform t = m_painter->transform();
        const QPointF at = t.map(ref);
        const double perUnitY = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(0, 1))).length();
        const double perUnitX = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(1, 0))).length();
        // A cell height holds the internal leading too; 12 units when none is set.
        const double letters = f.height < 0 ? -f.height : f.height > 0 ? f.height * 0.85 : 12;
        const double pixels = letters * perUnitY;
        if (!(pixels >= 1 && pixels <= kMaxTextPixels) || !std::isfinite(at.x()) || !std::isfinite(at.y()))
            return;
        QFont font(f.face.isEmpty() || symbols != SymbolFont::None ? QStringLiteral("Sans Serif") : f.face);
        font.setPixelSize(std::max(1, int(pixels + 0.5)));
        font.setWeight(QFont::Weight(std::clamp(f.weight > 0 ? f.weight : 400, 100, 900)));
        font.setItalic(f.italic);
        font.setUnderline(f.underline);
        font.setStrikeOut(f.strikeOut);
        // Large letters are filled as outlines: a budget of letter area keeps
        // a metafile of many huge texts from taking minutes.
        const double diagonal = std::hypot(double(m_size.width()), double(m_size.height()));
        const double shown = std::min(double(s.size()), diagonal / (pixels * 0.2) + 2);
        m_textBudget -= shown * pixels * pixels;
        if (m_textBudget < 0)
            return;
        const QFontMetricsF metrics(font, m_painter->device());
        const double width = metrics.horizontalAdvance(s);
        double x = 0, y = 0;
        if ((m_dc.textAlign & 6) == 6) // TA_CENTER
            x = -width / 2;
        else if (m_dc.textAlign & 2) // TA_RIGHT
            x = -width;
        if ((m_dc.textAlign & 24) == 0) // TA_TOP
            y = metrics.ascent();
        else if ((m_dc.textAlign & 24) == 8) // TA_BOTTOM
            y = -metrics.descent();
        m_painter->save();
        m_painter->resetTransform();
        m_painter->translate(at);
        m_painter->rotate(-f.escapement / 10.0);
        m_painter->setFont(font);
        m_painter->setPen(m_dc.textColour);
        m_painter->drawText(QPointF(x, y), s);
        m_painter->restore();
        if (updatePosition && perUnitX > 0)
            m_dc.position = ref + QPointF(width / perUnitX, 0);
    }

    // Text bytes of a font's character set.
    QString decodeText(const QByteArray &bytes)
    {
        const int codePage = codePageOfCharset(m_dc.font.charset);
        return m_decoders.decode(codePage ? codePage : 1252, bytes);
    }

    // A picture's own size in pixels; one far beyond any picture keeps its
    // shape within what an int holds (the output is made smaller anyway).
    static QSize sizeOf(double w, double h)
    {
        if (!(w >= 0.5 && h >= 0.5) || !std::isfinite(w) || !std::isfinite(h))
            return QSize();
        const double scale = std::min(1.0, 1e6 / std::max(w, h));
        return QSize(std::max(1, int(w * scale + 0.5)), std::max(1, int(h * scale + 0.5)));
    }

    // The part of a bitmap a record takes; an invalid box (the whole bitmap)
    // when its numbers cannot be one.
    static QRect sourceBox(qint64 x, qint64 y, qint64 w, qint64 h)
    {
        constexpr qint64 limit = qint64(1) << 24;
        if (w <= 0 || h <= 0 || w > limit || h > limit || std::abs(x) > limit || std::abs(y) > limit)
            return QRect();
        return QRect(int(x), int(y), int(w), int(h));
    }

    bool pointInRange(double x, double y) const
    {
        return std::abs(x) < kMaxCoordinate && std::abs(y) < kMaxCoordinate;
    }

    // ----- WMF -----

    bool readWmfHeader()
    {
        qsizetype at = 0;
        if (m_b.u32(0) == kPlaceableKey) {
            const double left = m_b.i16(6), top = m_b.i16(8), right = m_b.i16(10), bottom = m_b.i16(12);
            const int inch = m_b.u16(14);
            m_placeableBox = QRectF(QPointF(left, top), QPointF(right, bottom));
            if (inch > 0)
                m_ownSize = sizeOf(std::abs(right - left) * 96 / inch, std::abs(bottom - top) * 96 / inch);
            at = 22;
        }
        if (!isWmfHeader(m_b, at))
            return false;
        m_recordsAt = at + 18;
        // Without a placeable header the picture has no size of its own but
        // its window's, taken as pixels.
        for (qsizetype r = m_recordsAt; m_ownSize.isEmpty() && r + 10 <= m_b.size();) {
            const std::uint32_t words = m_b.u32(r);
            const std::uint16_t function = m_b.u16(r + 4);
            if (function == 0 || words < 3 || std::uint64_t(words) * 2 > std::uint64_t(m_b.size() - r))
                break;
            if (function == 0x020C) // SETWINDOWEXT: y, x
                m_ownSize = QSize(std::abs(m_b.i16(r + 8)), std::abs(m_b.i16(r + 6)));
            r += qsizetype(words) * 2;
        }
        m_objects.resize(std::min<size_t>(m_b.u16(at + 10), kMaxObjects));
        return true;
    }

    int addWmfObject(const GdiObject &o)
    {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i].kind == GdiObject::Empty) {
                m_objects[i] = o;
                return int(i);
            }
        }
        return -1;
    }

    QPointF wmfPoint(qsizetype at) const { return QPointF(m_b.i16(at + 2), m_b.i16(at)); } // y, x

    QRectF wmfRect(qsizetype at) const // bottom, right, top, left
    {
        return QRectF(QPointF(m_b.i16(at + 6), m_b.i16(at + 4)), QPointF(m_b.i16(at + 2), m_b.i16(at)));
    }

    QPolygonF wmfPoints(qsizetype at, qsizetype count, qsizetype end) const
    {
        QPolygonF points;
        if (count <= 0 || at + count * 4 > end)
            return points;
        points.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            points << QPointF(m_b.i16(at + i * 4), m_b.i16(at + i * 4 + 2));
        return points;
    }

    void wmfBitmap(qsizetype dibAt, qsizetype end, QRectF dest, QRect source)
    {
        if (dibAt >= end)
            return;
        bitmap(imageOfDib(m_b.mid(dibAt, end - dibAt)), dest, source);
    }

    void playWmf()
    {
        qsizetype at = m_recordsAt;
        for (int n = 0; n < kMaxRecords && at + 6 <= m_b.size(); ++n) {
            const std::uint32_t words = m_b.u32(at);
            const std::uint16_t function = m_b.u16(at + 4);
            if (function == 0x0000 || words < 3 || std::uint64_t(words) * 2 > std::uint64_t(m_b.size() - at))
                break; // META_EOF, or a record that does not fit
            const qsizetype end = at + qsizetype(words) * 2;
            const qsizetype p = at + 6; // the parameters
            switch (function) {
            case 0x020B: m_dc.windowOrg = wmfPoint(p); break; // SETWINDOWORG
            case 0x020C: {                                    // SETWINDOWEXT
                const QPointF e = wmfPoint(p);
                if (e.x() != 0 && e.y() != 0) {
                    m_dc.windowExt = QSizeF(e.x(), e.y());
                    m_dc.windowExtSet = true;
                }
                break;
            }
            case 0x020F: m_dc.windowOrg += wmfPoint(p); break; // OFFSETWINDOWORG
            case 0x0106: m_dc.fill = m_b.u16(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
            case 0x001E: save(); break;
            case 0x0127: restore(m_b.i16(p)); break;
            case 0x02FA: // CREATEPENINDIRECT
                addWmfObject(penObject(makePen(m_b.u16(p), m_b.i16(p + 2), m_b.colour(p + 6))));
                break;
            case 0x02FC: // CREATEBRUSHINDIRECT
                addWmfObject(brushObject(makeBrush(m_b.u16(p), m_b.colour(p + 2), m_b.u16(p + 6))));
                break;
            case 0x0142: // DIBCREATEPATTERNBRUSH
            case 0x01F9: // CREATEPATTERNBRUSH
                addWmfObject(patternBrushObject());
                break;
            case 0x02FB: { // CREATEFONTINDIRECT
                MetaFont f;
                f.height = m_b.i16(p);
                f.escapement = m_b.i16(p + 4);
                f.weight = m_b.i16(p + 8);
                f.italic = m_b.u16(p + 10) & 0xFF;
                f.underline = m_b.u16(p + 10) >> 8;
                f.strikeOut = m_b.u16(p + 12) & 0xFF;
                f.charset = m_b.u16(p + 12) >> 8;
                QByteArray face = m_b.mid(p + 18, std::min<qsizetype>(32, end - (p + 18)));
                face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
                f.face = QString::fromLatin1(face);
                addWmfObject(fontObject(f));
                break;
            }
            case 0x0209: m_dc.textColour = m_b.colour(p); break; // SETTEXTCOLOR
            case 0x0201: m_dc.backColour = m_b.colour(p); break; // SETBKCOLOR
            case 0x012E: m_dc.textAlign = m_b.u16(p); break;     // SETTEXTALIGN
            case 0x00F7: // CREATEPALETTE
            case 0x06FF: // CREATEREGION
                addWmfObject(GdiObject{GdiObject::Other, {}, {}});
                break;
            case 0x012D: selectObject(m_b.u16(p)); break;
            case 0x01F0: deleteObject(m_b.u16(p)); break;
            case 0x0214: moveTo(wmfPoint(p)); break;
            case 0x0213: lineTo(wmfPoint(p)); break;
            case 0x041B: rectangle(wmfRect(p), true); break;
            case 0x0418: addShape(wmfRect(p), true, 1); break;
            case 0x061C: addShape(wmfRect(p + 4), true, 2, QSizeF(m_b.i16(p + 2), m_b.i16(p))); break;
            case 0x0324: polygon(wmfPoints(p + 2, m_b.i16(p), end), true); break;
            case 0x0325: polygon(wmfPoints(p + 2, m_b.i16(p), end), false); break;
            case 0x0538: { // POLYPOLYGON
                const int polygons = m_b.u16(p);
                qsizetype pointsAt = p + 2 + qsizetype(polygons) * 2;
                if (pointsAt > end)
                    break;
                QPainterPath path;
                for (int i = 0; i < polygons; ++i) {
                    const int count = m_b.u16(p + 2 + i * 2);
                    const QPolygonF points = wmfPoints(pointsAt, count, end);
                    if (points.isEmpty())
                        break;
                    path.addPolygon(points);
                    path.closeSubpath();
                    pointsAt += qsizetype(count) * 4;
                }
                shape(path, true);
                break;
            }
            case 0x061D: // PATBLT: height, width, y, x after the raster operation
                fillRectWithBrush(QRectF(m_b.i16(p + 10), m_b.i16(p + 8), m_b.i16(p + 6), m_b.i16(p + 4)));
                break;
            case 0x0F43: // STRETCHDIB
                wmfBitmap(p + 22, end, QRectF(m_b.i16(p + 20), m_b.i16(p + 18), m_b.i16(p + 16), m_b.i16(p + 14)),
                          sourceBox(m_b.i16(p + 12), m_b.i16(p + 10), m_b.i16(p + 8), m_b.i16(p + 6)));
                break;
            case 0x0B41: // DIBSTRETCHBLT; without a bitmap it paints with the brush
                if (words == (0x0B41u >> 8) + 3)
                    fillRectWithBrush(QRectF(m_b.i16(p + 20), m_b.i16(p + 18), m_b.i16(p + 16), m_b.i16(p + 14)));
                else
                    wmfBitmap(p + 20, end, QRectF(m_b.i16(p + 18), m_b.i16(p + 16), m_b.i16(p + 14), m_b.i16(p + 12)),
                              sourceBox(m_b.i16(p + 10), m_b.i16(p + 8), m_b.i16(p + 6), m_b.i16(p + 4)));
                break;
            case 0x0940: // DIBBITBLT
                if (words == (0x0940u >> 8) + 3)
                    fillRectWithBrush(QRectF(m_b.i16(p + 16), m_b.i16(p + 14), m_b.i16(p + 12), m_b.i16(p + 10)));
                else
                    wmfBitmap(p + 16, end, QRectF(m_b.i16(p + 14), m_b.i16(p + 12), m_b.i16(p + 10), m_b.i16(p + 8)),
                              sourceBox(m_b.i16(p + 6), m_b.i16(p + 4), m_b.i16(p + 10), m_b.i16(p + 8)));
                break;
            case 0x0817: // ARC, PIE, CHORD: end point, start point, then the box
            case 0x081A:
            case 0x0830:
                arc(function == 0x0817 ? ArcKind::Arc : function == 0x081A ? ArcKind::Pie : ArcKind::Chord,
                    wmfRect(p + 8), wmfPoint(p + 4), wmfPoint(p));
                break;
            case 0x0521: { // TEXTOUT: length, the bytes (to an even count), then y, x
                const int length = std::max(0, int(m_b.i16(p)));
                const qsizetype after = p + 2 + (length + 1) / 2 * 2;
                if (after + 4 > end)
                    break;
                text(wmfPoint(after), decodeText(m_b.mid(p + 2, std::min(length, kMaxTextBytes))), std::nullopt);
                break;
            }
            case 0x0A32: { // EXTTEXTOUT: y, x, length, options, a box with some options, the bytes
                const int length = std::max(0, int(m_b.i16(p + 4)));
                const std::uint16_t options = m_b.u16(p + 6);
                const bool boxed = options & 0x0006; // ETO_OPAQUE, ETO_CLIPPED
                const qsizetype bytesAt = p + 8 + (boxed ? 8 : 0);
                if (bytesAt + length > end)
                    break;
                std::optional<QRectF> opaque;
                if (options & 0x0002)
                    opaque = QRectF(QPointF(m_b.i16(p + 8), m_b.i16(p + 10)), QPointF(m_b.i16(p + 12), m_b.i16(p + 14)));
                text(wmfPoint(p), decodeText(m_b.mid(bytesAt, std::min(length, kMaxTextBytes))), opaque);
                break;
            }
            default:
                break;
            }
            at = end;
        }
    }

    // ----- EMF -----

    bool readEmfHeader()
    {
        m_emf = true;
        const QRectF frame(QPointF(m_b.i32(24), m_b.i32(28)), QPointF(m_b.i32(32), m_b.i32(36)));
        const QRectF bounds(QPointF(m_b.i32(8), m_b.i32(12)), QPointF(m_b.i32(16) + 1, m_b.i32(20) + 1));
        const double devW = m_b.i32(72), devH = m_b.i32(76), mmW = m_b.i32(80), mmH = m_b.i32(84);
        if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0 && frame.width() > 0 && frame.height() > 0) {
            m_devicePerMm = QSizeF(devW / mmW, devH / mmH);
            m_deviceFrame = QRectF(frame.left() / 100 * m_devicePerMm.width(), frame.top() / 100 * m_devicePerMm.height(),
                                   frame.width() / 100 * m_devicePerMm.width(),
                                   frame.height() / 100 * m_devicePerMm.height());
            m_ownSize = sizeOf(frame.width() * 96 / 2540, frame.height() * 96 / 2540);
        } else if (bounds.width() > 0 && bounds.height() > 0) {
            m_devicePerMm = QSizeF(96 / 25.4, 96 / 25.4);
            m_deviceFrame = bounds;
            m_ownSize = sizeOf(bounds.width(), bounds.height());
        } else {
            return false;
        }
        if (!std::isfinite(m_deviceFrame.width()) || m_deviceFrame.width() <= 0 || m_deviceFrame.height() <= 0)
            return false;
        m_objects.resize(std::min<size_t>(m_b.u16(56), kMaxObjects));
        m_recordsAt = m_b.u32(4);
        return true;
    }

    QPointF emfPoint(qsizetype at) const { return QPointF(m_b.i32(at), m_b.i32(at + 4)); }

    QRectF emfRect(qsizetype at) const
    {
        return QRectF(QPointF(m_b.i32(at), m_b.i32(at + 4)), QPointF(m_b.i32(at + 8), m_b.i32(at + 12)));
    }

    QPolygonF emfPoints(qsizetype at, std::uint32_t count, qsizetype end, bool small) const
    {
        QPolygonF points;
        const qsizetype size = small ? 4 : 8;
        if (count == 0 || std::uint64_t(count) * size > std::uint64_t(std::max<qsizetype>(0, end - at))
            || std::int64_t(count) + m_pointsSoFar > kMaxPathPoints)
            return points;
        points.reserve(qsizetype(count));
        for (std::uint32_t i = 0; i < count; ++i) {
            const qsizetype p = at + qsizetype(i) * size;
            points << (small ? QPointF(m_b.i16(p), m_b.i16(p + 2)) : QPointF(m_b.i32(p), m_b.i32(p + 4)));
        }
        return points;
    }

    // Points after the first of a figure: lines, or Bezier curves by three.
    static void appendPoints(QPainterPath &path, const QPolygonF &points, qsizetype from, bool bezier)
    {
        if (bezier) {
            for (qsizetype i = from; i + 2 < points.size(); i += 3)
                path.cubicTo(points[i], points[i + 1], points[i + 2]);
        } else {
            for (qsizetype i = from; i < points.size(); ++i)
                path.lineTo(points[i]);
        }
    }

    // Polylines and polygons, Bezier curves, and their "to" forms that go on
    // from the current position.
    void emfPoly(std::uint32_t type, qsizetype at, qsizetype end)
    {
        const bool small = type >= 85;
        const std::uint32_t kind = small ? type - 83 : type; // 2 bezier, 3 polygon, 4 polyline, 5 bezierTo, 6 polylineTo
        const QPolygonF points = emfPoints(at + 28, m_b.u32(at + 24), end, small);
        if (points.isEmpty())
            return;
        m_pointsSoFar += points.size();
        const bool goesOn = kind == 5 || kind == 6;
        const bool bezier = kind == 2 || kind == 5;
        if (m_inPath) {
            ++m_shapes;
            if (!goesOn)
                m_path.moveTo(points.first());
            else if (m_path.elementCount() == 0)
                m_path.moveTo(m_dc.position);
            appendPoints(m_path, points, goesOn ? 0 : 1, bezier);
            if (kind == 3)
                m_path.closeSubpath();
        } else {
            QPainterPath path(goesOn ? m_dc.position : points.first());
            appendPoints(path, points, goesOn ? 0 : 1, bezier);
            if (kind == 3)
                path.closeSubpath();
            shape(path, kind == 3);
        }
        m_dc.position = points.last();
    }

    void emfPolyPoly(std::uint32_t type, qsizetype at, qsizetype end)
    {
        const bool small = type >= 90;
        const bool closed = type == 8 || type == 91;
        const std::uint32_t polys = m_b.u32(at + 24);
        const std::uint32_t total = m_b.u32(at + 28);
        const qsizetype countsAt = at + 32;
        if (std::uint64_t(polys) * 4 > std::uint64_t(std::max<qsizetype>(0, end - countsAt)))
            return;
        qsizetype pointsAt = countsAt + qsizetype(polys) * 4;
        const QPolygonF all = emfPoints(pointsAt, total, end, small);
        if (all.isEmpty())
            return;
        m_pointsSoFar += all.size();
        QPainterPath path;
        qsizetype from = 0;
        for (std::uint32_t i = 0; i < polys; ++i) {
            const std::uint32_t count = m_b.u32(countsAt + qsizetype(i) * 4);
            if (count > std::uint32_t(all.size() - from))
                break;
            path.addPolygon(all.mid(from, qsizetype(count)));
            if (closed)
                path.closeSubpath();
            from += qsizetype(count);
        }
        shape(path, closed);
    }

    void emfBitmap(qsizetype at, qsizetype end, qsizetype bmiOffsetAt, QRectF dest, QRect source)
    {
        const std::uint32_t offBmi = m_b.u32(bmiOffsetAt), cbBmi = m_b.u32(bmiOffsetAt + 4);
        const std::uint32_t offBits = m_b.u32(bmiOffsetAt + 8), cbBits = m_b.u32(bmiOffsetAt + 12);
        const std::uint64_t length = std::uint64_t(end - at);
        if (cbBmi == 0 || std::uint64_t(offBmi) + cbBmi > length || std::uint64_t(offBits) + cbBits > length) {
            fillRectWithBrush(dest); // no bitmap: a pattern fill
            return;
        }
        // The bits follow the info part directly in the DIB the reader takes.
        const QByteArray dib = m_b.mid(at + offBmi, cbBmi) + m_b.mid(at + offBits, cbBits);
        bitmap(imageOfDib(dib), dest, source);
    }

    void createEmfObject(std::uint32_t index, const GdiObject &o)
    {
        if (index < m_objects.size())
            m_objects[index] = o;
    }

    void selectEmfObject(std::uint32_t index)
    {
        if (index & 0x80000000u) {
            switch (index & 0x7FFFFFFFu) {
            case 0: m_dc.brush = QBrush(Qt::white); break;
            case 1: m_dc.brush = QBrush(QColor(0xC0, 0xC0, 0xC0)); break;
            case 2: m_dc.brush = QBrush(QColor(0x80, 0x80, 0x80)); break;
            case 3: m_dc.brush = QBrush(QColor(0x40, 0x40, 0x40)); break;
            case 4: m_dc.brush = QBrush(Qt::black); break;
            case 5: m_dc.brush = QBrush(Qt::NoBrush); break;
            case 6: m_dc.pen = QPen(Qt::white, 0); break;
            case 7: m_dc.pen = QPen(Qt::black, 0); break;
            case 8: m_dc.pen = QPen(Qt::NoPen); break;
            default: break;
            }
        } else {
            selectObject(index);
        }
    }

    void playEmf()
    {
        qsizetype at = m_recordsAt;
        for (int n = 0; n < kMaxRecords && at + 8 <= m_b.size(); ++n) {
            const std::uint32_t type = m_b.u32(at);
            const std::uint32_t size = m_b.u32(at + 4);
            if (size < 8 || size % 4 != 0 || size > std::uint64_t(m_b.size() - at))
                break;
            const qsizetype end = at + qsizetype(size);
            const qsizetype p = at + 8;
            switch (type) {
            case 14: return; // EOF
            case 9:          // SETWINDOWEXTEX
                if (m_b.i32(p) != 0 && m_b.i32(p + 4) != 0)
                    m_dc.windowExt = QSizeF(m_b.i32(p), m_b.i32(p + 4));
                break;
            case 10: m_dc.windowOrg = emfPoint(p); break;
            case 11: // SETVIEWPORTEXTEX
                if (m_b.i32(p) != 0 && m_b.i32(p + 4) != 0)
                    m_dc.viewportExt = QSizeF(m_b.i32(p), m_b.i32(p + 4));
                break;
            case 12: m_dc.viewportOrg = emfPoint(p); break;
            case 17: m_dc.mapMode = int(m_b.u32(p)); break;
            case 19: m_dc.fill = m_b.u32(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
            case 33: save(); break;
            case 34: restore(m_b.i32(p)); break;
            case 35:   // SETWORLDTRANSFORM
            case 36: { // MODIFYWORLDTRANSFORM
                float m[6];
                bool sane = true;
                for (int i = 0; i < 6; ++i) {
                    m[i] = m_b.f32(p + i * 4);
                    sane = sane && std::isfinite(m[i]) && std::abs(m[i]) < kMaxCoordinate;
                }
                if (!sane)
                    break;
                const QTransform x(m[0], m[1], m[2], m[3], m[4], m[5]);
                const std::uint32_t mode = type == 35 ? 4 : m_b.u32(p + 24);
                if (mode == 1)
                    m_dc.world = QTransform();
                else if (mode == 2)
                    m_dc.world = x * m_dc.world;
                else if (mode == 3)
                    m_dc.world = m_dc.world * x;
                else if (mode == 4)
                    m_dc.world = x;
                break;
            }
            case 37: selectEmfObject(m_b.u32(p)); break;
            case 38: // CREATEPEN
                createEmfObject(m_b.u32(p), penObject(makePen(m_b.u32(p + 4), m_b.i32(p + 8), m_b.colour(p + 16))));
                break;
            case 95: { // EXTCREATEPEN: a cosmetic pen is one pixel wide whatever it says
                const std::uint32_t style = m_b.u32(p + 20);
                const QPen pen = m_b.u32(p + 28) == 1 // BS_NULL
                                     ? QPen(Qt::NoPen)
                                     : makePen(style, (style & 0x00010000u) ? double(m_b.u32(p + 24)) : 0.0,
                                               m_b.colour(p + 32));
                createEmfObject(m_b.u32(p), penObject(pen));
                break;
            }
            case 39: // CREATEBRUSHINDIRECT
                createEmfObject(m_b.u32(p), brushObject(makeBrush(m_b.u32(p + 4), m_b.colour(p + 8), m_b.u32(p + 12))));
                break;
            case 93: // CREATEMONOBRUSH
            case 94: // CREATEDIBPATTERNBRUSHPT
                createEmfObject(m_b.u32(p), patternBrushObject());
                break;
            case 82: { // EXTCREATEFONTINDIRECTW: the index, then a LOGFONTW
                MetaFont f;
                f.height = m_b.i32(p + 4);
                f.escapement = m_b.i32(p + 12);
                f.weight = m_b.i32(p + 20);
                f.italic = m_b.u32(p + 24) & 0xFF;
                f.underline = (m_b.u32(p + 24) >> 8) & 0xFF;
                f.strikeOut = (m_b.u32(p + 24) >> 16) & 0xFF;
                f.charset = int(m_b.u32(p + 24) >> 24);
                for (qsizetype c = p + 32; c + 2 <= std::min(end, p + 96) && m_b.u16(c) != 0; c += 2)
                    f.face += QChar(m_b.u16(c));
                createEmfObject(m_b.u32(p), fontObject(f));
                break;
            }
            case 24: m_dc.textColour = m_b.colour(p); break; // SETTEXTCOLOR
            case 25: m_dc.backColour = m_b.colour(p); break; // SETBKCOLOR
            case 22: m_dc.textAlign = m_b.u32(p); break;     // SETTEXTALIGN
            case 49: // CREATEPALETTE
                createEmfObject(m_b.u32(p), GdiObject{GdiObject::Other, {}, {}});
                break;
            case 40: deleteObject(m_b.u32(p)); break;
            case 27: moveTo(emfPoint(p)); break;
            case 54: lineTo(emfPoint(p)); break;
            case 43: rectangle(emfRect(p), true); break;
            case 42: addShape(emfRect(p), true, 1); break;
            case 44: addShape(emfRect(p), true, 2, QSizeF(m_b.i32(p + 16), m_b.i32(p + 20))); break;
            case 2: case 3: case 4: case 5: case 6:
            case 85: case 86: case 87: case 88: case 89:
                emfPoly(type, at, end);
                break;
            case 7: case 8: case 90: case 91:
                emfPolyPoly(type, at, end);
                break;
            case 59: // BEGINPATH
                m_path = QPainterPath();
                m_inPath = true;
                break;
            case 60: m_inPath = false; break; // ENDPATH
            case 61: m_path.closeSubpath(); break;
            case 62:   // FILLPATH
            case 63:   // STROKEANDFILLPATH
            case 64: { // STROKEPATH
                m_inPath = false;
                const QPainterPath path = m_path;
                m_path = QPainterPath();
                if (!drawable() || path.isEmpty())
                    break;
                ++m_shapes;
                paintPath(path, type != 64, type != 62);
                break;
            }
            case 67: // SELECTCLIPPATH: clipping is not drawn; the path is used up
            case 68: // ABORTPATH
                m_inPath = false;
                m_path = QPainterPath();
                break;
            case 76:   // BITBLT
            case 77:   // STRETCHBLT
            case 114: { // ALPHABLEND
                const QRectF dest(m_b.i32(p + 16), m_b.i32(p + 20), m_b.i32(p + 24), m_b.i32(p + 28));
                const int cxSrc = type == 76 ? m_b.i32(p + 24) : m_b.i32(p + 92);
                const int cySrc = type == 76 ? m_b.i32(p + 28) : m_b.i32(p + 96);
                emfBitmap(at, end, p + 76, dest, sourceBox(m_b.i32(p + 36), m_b.i32(p + 40), cxSrc, cySrc));
                break;
            }
            case 81: // STRETCHDIBITS
                emfBitmap(at, end, p + 40, QRectF(m_b.i32(p + 16), m_b.i32(p + 20), m_b.i32(p + 64), m_b.i32(p + 68)),
                          sourceBox(m_b.i32(p + 24), m_b.i32(p + 28), m_b.i32(p + 32), m_b.i32(p + 36)));
                break;
            case 80: // SETDIBITSTODEVICE: the bitmap at its own size
                emfBitmap(at, end, p + 40, QRectF(m_b.i32(p + 16), m_b.i32(p + 20), m_b.i32(p + 32), m_b.i32(p + 36)),
                          sourceBox(m_b.i32(p + 24), m_b.i32(p + 28), m_b.i32(p + 32), m_b.i32(p + 36)));
                break;
            case 45: // ARC, CHORD, PIE: the box, then start and end points
            case 46:
            case 47:
                arc(type == 45 ? ArcKind::Arc : type == 47 ? ArcKind::Pie : ArcKind::Chord, emfRect(p),
                    emfPoint(p + 16), emfPoint(p + 24));
                break;
            case 83:   // EXTTEXTOUTA
            case 84: { // EXTTEXTOUTW: bounds, graphics mode, scales, then the text's
                       // reference point, length, offset from the record, options and box
                const qsizetype length = std::min<std::uint32_t>(m_b.u32(p + 36), kMaxTextBytes);
                const qsizetype bytesAt = at + qsizetype(m_b.u32(p + 40));
                const qsizetype bytes = type == 84 ? length * 2 : length;
                if (bytesAt < p + 68 || bytesAt + bytes > end)
                    break;
                const QByteArray raw = m_b.mid(bytesAt, bytes);
                QString s;
                if (type == 84) {
                    s.reserve(length);
                    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
                        s += QChar(char16_t(std::uint8_t(raw[i]) | (std::uint8_t(raw[i + 1]) << 8)));
                } else {
                    s = decodeText(raw);
                }
                std::optional<QRectF> opaque;
                if (m_b.u32(p + 44) & 0x0002)
                    opaque = emfRect(p + 48);
                text(emfPoint(p + 28), s, opaque);
                break;
            }
            case 96: // POLYTEXTOUTA
            case 97: // POLYTEXTOUTW
                ++m_shapes; // content that is not drawn
                break;
            default:
                break;
            }
            at = end;
        }
    }

    Bytes m_b;
    QSize m_size;
    QSize m_ownSize;
    bool m_emf = false;
    qsizetype m_recordsAt = 0;
    QRectF m_placeableBox;
    QSizeF m_devicePerMm{1, 1};
    QRectF m_deviceFrame;

    QImage m_image;
    QPainter *m_painter = nullptr;
    bool m_valid = true;
    DcState m_dc;
    std::vector<DcState> m_saved;
    std::vector<GdiObject> m_objects;
    QPainterPath m_path;
    bool m_inPath = false;
    std::int64_t m_pointsSoFar = 0;

    int m_shapes = 0;
    std::vector<QImage> m_bitmaps;
    CodePageDecoders m_decoders;
    // Work shapes and bitmaps may still do: 2048 times the picture's pixels,
    // at most kMaxPaintWork.
    double m_paintBudget = 0;
    // Letter area (pixels) text may still cover: 64 times the picture.
    double m_textBudget = 64.0 * double(kMaxOutputPixels);
};

} // namespace

bool isMetafile(const QByteArray &data)
{
    const Bytes b(data);
    return isEmf(b) || isWmfHeader(b, 0) || (b.u32(0) == kPlaceableKey && isWmfHeader(b, 22));
}

QByteArray metafileToPng(const QByteArray &data, QSize size)
{
    if (!isMetafile(data))
        return QByteArray();
    if (size.width() <= 0 || size.height() <= 0)
        size = QSize();
    return Player(data, size).run();
}

} // namespace wordproc
