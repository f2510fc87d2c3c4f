#include "ui/uMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Tarvolo - Home Edition"));
    setWindowIcon(QIcon(QStringLiteral(":/PngImage_2.png")));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createHeaderBand());
    layout->addStretch(1);
    setCentralWidget(central);
    resize(640, 560);
}

QWidget *TfmMain::createHeaderBand()
{
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("pnlHeader"));
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    band->setPalette(pal);

    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(12, 8, 12, 8);
    imgLogo = new QLabel(band);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/PngImage_1.png")));
    row->addWidget(imgLogo);

    auto *title = new QLabel(band);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setText(QStringLiteral("<span style='font-size:16pt; font-weight:600; color:#1f5fa8'>Tarvolo</span>"
                                  "<br><span style='color:#555'>Home Edition - personal e-mail to every contact</span>"));
    row->addWidget(title, 1);
    return band;
}
