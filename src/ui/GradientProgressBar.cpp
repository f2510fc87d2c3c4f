/*
 * Sets a progress bar's range, text and gradient style; it also sets the value to 0, so calling it
 * mid-run would lose the progress shown.
 */
#include "ui/GradientProgressBar.h"

#include <QProgressBar>

void applyGradientStyle(QProgressBar *bar)
{
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(true);
    bar->setAlignment(Qt::AlignCenter);
    bar->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid #8c8c8c; background: white; color: black; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #b8e0ff, stop:0.5 #3c8ee6, stop:1 #1c5fb4); }"));
}
