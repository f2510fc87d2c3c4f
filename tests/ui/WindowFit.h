#pragma once

// Whether a window fits its screen and shows its texts whole.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QLabel>
#include <QScreen>
#include <QWidget>

inline QRect screenArea(const QWidget &w) { return w.screen()->availableGeometry(); }

// The window's frame lies inside the screen's free area.
inline ::testing::AssertionResult onScreen(const QWidget &w)
{
    const QRect area = screenArea(w);
    if (area.contains(w.frameGeometry()))
        return ::testing::AssertionSuccess();
    const QRect f = w.frameGeometry();
    return ::testing::AssertionFailure() << w.objectName().toStdString() << " at " << f.x() << "," << f.y() << " "
                                         << f.width() << "x" << f.height() << " on " << area.width() << "x"
                                         << area.height();
}

// Whether w lies in a view that scrolls, where it may be out of sight.
inline bool inScrolledView(const QWidget *w, const QWidget &window)
{
    for (; w && w != &window; w = w->parentWidget())
        if (auto *view = qobject_cast<const QAbstractScrollArea *>(w->parentWidget()); view && view->viewport() == w)
            return true;
    return false;
}

// Every label the window shows has room for its text by its font's
// metrics: a wrapped one for its lines at its width, any other for its
// widest line and all its lines; and, unless it scrolls, it lies inside the
// window.
inline ::testing::AssertionResult textsFit(const QWidget &window)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool ok = true;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        const QRect room = label->contentsRect();
        QSize need;
        if (label->wordWrap()) {
            need = QSize(0, label->heightForWidth(label->width()) - (label->height() - room.height()));
        } else if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text())) {
            need = label->fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, label->text()).size();
        } else {
            need = label->sizeHint() - (label->size() - room.size());
        }
        const QRect inWindow(label->mapTo(&window, QPoint(0, 0)), label->size());
        const bool inside = inScrolledView(label, window) || window.rect().contains(inWindow);
        if (room.width() < need.width() || room.height() < need.height() || !inside) {
            ok = false;
            result << "\n  " << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" has "
                   << room.width() << "x" << room.height() << ", needs " << need.width() << "x" << need.height()
                   << (inside ? "" : ", outside the window");
        }
    }
    if (ok)
        return result;
    return ::testing::AssertionFailure() << window.objectName().toStdString() << ":" << result.message();
}

// Runs this test program's tests that filter names again, offscreen on one
// screen of width x height pixels at the given scale.
inline ProcessResult runOnScreen(const QString &filter, const char *scale, int width, int height)
{
    const QString screen = makeTempSubdir() + QStringLiteral("/screen.json");
    writeFile(screen, QStringLiteral(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                          .arg(width)
                          .arg(height)
                          .toUtf8());
    return runProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter}, {},
                      120000,
                      {QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(scale),
                       QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=") + screen});
}
