/*
 * Builds the About box in code and fills it once, during construction. The constructor makes the
 * widgets and layouts, FormCreate then sets the logo and the texts, and only after that is the
 * window's size fixed. Clicks take two paths: presses on the band, the logo or the bare background
 * end in Panel1Click, which accepts the dialog, while the two links open their addresses through
 * ShellOpen. A propagation attribute on each label decides whether a press on it gets through to
 * what lies behind.
 */
#include "ui/uAbt.h"

#include "platform/base/Error.h"
#include "ui/UiUtil.h"
#include "ui/uMainControls.h"
#include "util/ByteSize.h"
#include "util/ProductInfo.h"
#include "util/SystemInfo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <exception>

namespace {

// A pixelSize of 0 keeps the default font size. The plain text format stops Qt from reading a text
// as markup.
QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent, int pixelSize = 0, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    // A click on a plain text does nothing; it must not reach the background,
    // which closes the box.
    l->setAttribute(Qt::WA_NoMousePropagation);
    return l;
}

// Reached with Tab and opened with Enter or Space as well as by a click.
TLinkLabel *makeLink(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new TLinkLabel(text, parent, QColor(0, 0, 255));
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAttribute(Qt::WA_NoMousePropagation);
    return l;
}

} // namespace

TfmAbt::TfmAbt(QWidget *parent, MemoryQuery freeMemory) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAbt"));
    // Called before the box is shown, so that its own show event already passes through the
    // filter.
    KeepWindowRules();
    setWindowTitle(tr("About"));
    SetFixedDialogFrame(this);
    SetBackground(this, kPanelGrey);

    Shape2 = new QWidget(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFixedHeight(50);
    SetBackground(Shape2, kBandGreen, Qt::white);
    Shape2->installEventFilter(this);

    Image1 = new QLabel(Shape2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(43, 43);
    Image1->installEventFilter(this);
    auto *Label10 = makeLabel(QStringLiteral("Label10"), QStringLiteral("Tarvolo "), Shape2, 20, true);
    auto *Label9 = makeLabel(QStringLiteral("Label9"), QStringLiteral("Home Edition"), Shape2, 13, true);
    // The band's labels belong to the band: a press on them closes the box too.
    Label10->setAttribute(Qt::WA_NoMousePropagation, false);
    Label9->setAttribute(Qt::WA_NoMousePropagation, false);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(Label10);
    titles->addWidget(Label9);
    auto *bandRow = new QHBoxLayout(Shape2);
    bandRow->setContentsMargins(6, 3, 6, 3);
    bandRow->addWidget(Image1);
    bandRow->addSpacing(6);
    bandRow->addLayout(titles, 1);

    auto *Label3 = makeLabel(QStringLiteral("Label3"),
                             tr("Send individualized emails to your contact lists, with the "), this, 12);
    auto *Label5 = makeLabel(QStringLiteral("Label5"), tr("powerful and easy to use Tarvolo software."), this, 12);
    // These three start empty and get their texts in FormCreate, so they must exist before it
    // runs.
    lblProgVer = makeLabel(QStringLiteral("lblProgVer"), QString(), this);
    lbWinVer = makeLabel(QStringLiteral("lbWinVer"), QString(), this);
    lbWinMem = makeLabel(QStringLiteral("lbWinMem"), QString(), this);
    auto *info = new QGridLayout;
    info->addWidget(makeLabel(QStringLiteral("Label6"), tr("Program version:"), this), 0, 0);
    info->addWidget(lblProgVer, 0, 1);
    info->addWidget(makeLabel(QStringLiteral("Label7"), tr("System:"), this), 1, 0);
    info->addWidget(lbWinVer, 1, 1);
    info->addWidget(makeLabel(QStringLiteral("Label8"), tr("Memory available:"), this), 2, 0);
    info->addWidget(lbWinMem, 2, 1);
    info->setHorizontalSpacing(10);
    info->setColumnStretch(1, 1);

    auto *Label2 = makeLabel(QStringLiteral("Label2"), QStringLiteral("Tarvolo"), this, 0, true);
    Label1 = makeLink(QStringLiteral("Label1"), WebSiteUrl, this);
    Label11 = makeLink(QStringLiteral("Label11"), tr("Software user license agreement"), this);
    // The members are plain QLabel pointers, so a cast is needed to reach the clicked signal. It
    // holds because both labels come from makeLink.
    connect(static_cast<TLinkLabel *>(Label1), &TLinkLabel::clicked, this, &TfmAbt::Label1Click);
    connect(static_cast<TLinkLabel *>(Label11), &TLinkLabel::clicked, this, &TfmAbt::Label11Click);
    auto *links = new QGridLayout;
    links->addWidget(Label2, 0, 0);
    links->addWidget(Label1, 1, 0);
    links->addWidget(Label11, 1, 2, Qt::AlignRight);
    // The empty middle column takes the spare width and so pushes the licence link to the right
    // edge.
    links->setColumnStretch(1, 1);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 10);
    body->addWidget(Label3);
    body->addWidget(Label5);
    body->addSpacing(10);
    body->addLayout(info);
    body->addSpacing(14);
    body->addLayout(links);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Shape2);
    layout->addLayout(body);

    // An empty query falls back to the system's. This must come before the size is fixed, so that
    // the size hint counts the texts filled in here.
    FormCreate(freeMemory ? freeMemory : MemoryQuery(&FreePhysicalMemory));
    // 380 is a lower bound for the width alone: a hint of 350 x 260 gives 380 x 260, and one of
    // 420 x 260 stays as it is.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}

void TfmAbt::FormCreate(const MemoryQuery &freeMemory)
{
    const QPixmap logo(QStringLiteral(":/PngImage_2.png"));
    // Without the picture the label stays blank but keeps its 43 x 43 size, and a press on it
    // still closes the box.
    if (!logo.isNull())
        Image1->setPixmap(logo.scaled(43, 43, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The texts are set in order, so an error leaves the failed one and those after it empty. The
    // error is shown while the constructor is still running, and the box can be opened afterwards.
    try {
        lblProgVer->setText(ProgramVersionText());
        lbWinVer->setText(OperatingSystemName());
        lbWinMem->setText(FormatByteSize(freeMemory()));
    } catch (const TarvoloError &e) {
        ShowErrorMessage(this, e.message());
    } catch (const std::exception &e) {
        ShowErrorMessage(this, QString::fromLocal8Bit(e.what()));
    }
}

bool TfmAbt::eventFilter(QObject *watched, QEvent *event)
{
    // Qt passes a press on either title label up to its parent, so it arrives here as one on
    // Shape2.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == Image1 || watched == Shape2) {
            Panel1Click();
            // Swallowed, or the press would travel up to mousePressEvent and call Panel1Click a
            // second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gets the presses on the background that no child kept. The button is not checked, so a right
// press closes the box too.
void TfmAbt::mousePressEvent(QMouseEvent *event)
{
    Panel1Click();
    event->accept();
}

void TfmAbt::Label1Click() { ShellOpen(WebSiteUrl); }

void TfmAbt::Label11Click() { ShellOpen(LicenceAgreementUrl); }

void TfmAbt::Panel1Click() { accept(); }
