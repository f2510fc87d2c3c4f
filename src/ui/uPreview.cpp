/*
 * Shows an email template, or the merged message of one contact, as printed pages in a dialog. The
 * constructor loads the source and builds the widgets; a show event then runs FormShow, which goes
 * back to row 0 and calls UpdatePreview. That loads the row's HTML into HtmlViewer1 and refreshes
 * the preview widget, which emits paintRequested, and paintPages lays a copy of the document out
 * on the printer it is handed. FCurrentRowNo is the zero-based row shared by the paging buttons,
 * the labels and the test message, and FPrinter serves both the screen preview and real printing.
 */
#include "ui/uPreview.h"

#include "platform/base/FileText.h"
#include "ui/BusyWork.h"
#include "ui/UiUtil.h"
#include "ui/uTestMessage.h"
#include "util/TempDirectory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShowEvent>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr double kPrintMarginMm = 20.0;

QLabel *boldLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// AEmailerSetup is copied, so the opener's record need not outlive the window. ARowCount is
// written last: if the source throws, it keeps the value it had.
TfmPreview::TfmPreview(QWidget *AOwner, const TEmailerSetup &AEmailerSetup, bool ALivePreviewMode, int &ARowCount)
    : QDialog(AOwner), FLivePreviewMode(ALivePreviewMode), FEmailerSetup(AEmailerSetup)
{
    setObjectName(QStringLiteral("fmPreview"));
    KeepWindowRules();
    setWindowTitle(FLivePreviewMode ? tr("Preview: Merged ouput ") : tr("Preview: Email template "));

    // Everything that can fail comes first, so a failure leaves no window.
    // Reading and filtering a big list takes a while: the owner keeps painting.
    FSource = RunBusy([this] { return std::make_unique<TPreviewSource>(FEmailerSetup, FLivePreviewMode); });
    FHTMLTemplateFile = FSource->htmlTemplateFile();
    FImageSL = FSource->images();
    FMaxRows = FSource->rowCount();
    FListColCount = FSource->colCount();

    buildControls();
    ARowCount = FMaxRows;
}

// Defaulted here rather than in the header, where QPrinter is only declared: the unique_ptr needs
// the full type to delete it.
TfmPreview::~TfmPreview() = default;

void TfmPreview::buildControls()
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // As tall as a page where the screen has room, but the pages scroll on a
    // small screen: only the rows above and below them must be whole.
    setMinimumSize(504, 360);
    resize(504, 685);

    HtmlViewer1 = new QTextDocument(this);
    HtmlViewer1->setObjectName(QStringLiteral("HtmlViewer1"));

    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // On A4, 210 by 297 mm, 20 mm on each side leaves a page body of 170 by 257 mm, which
    // paintPages uses as its page size.
    FPrinter->setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                             QPageLayout::Millimeter);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    SetBackground(Panel1, kPanelGrey);
    outer->addWidget(Panel1);

    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    pnlLivePreview = new QWidget(Panel1);
    pnlLivePreview->setObjectName(QStringLiteral("pnlLivePreview"));
    // The buttons, then the fields each on its own row across the window,
    // as high as their texts need at any font size or scale.
    pnlLivePreview->setVisible(false);
    auto *liveRows = new QVBoxLayout(pnlLivePreview);
    liveRows->setContentsMargins(6, 2, 6, 2);
    liveRows->setSpacing(2);
    auto *live = new QHBoxLayout;
    liveRows->addLayout(live);
    btPrv = button(tr("&Prev"), QStringLiteral("btPrv"), pnlLivePreview);
    btPrv->setEnabled(false);
    btNext = button(tr("&Next"), QStringLiteral("btNext"), pnlLivePreview);
    lblPgCnt = boldLabel(tr("1 of 0"), QStringLiteral("lblPgCnt"), pnlLivePreview);
    lblPgCnt->setMinimumWidth(60);
    live->addWidget(btPrv);
    live->addWidget(btNext);
    live->addWidget(lblPgCnt);
    live->addStretch(1);
    auto *fields = new QGridLayout;
    fields->setVerticalSpacing(0);
    fields->addWidget(boldLabel(tr("To:"), QStringLiteral("Label1"), pnlLivePreview), 0, 0,
                      Qt::AlignTop);
    lblPrv_To = new QLabel(QStringLiteral("[]"), pnlLivePreview);
    lblPrv_To->setObjectName(QStringLiteral("lblPrv_To"));
    // Cells of the list are data: with automatic detection a value holding tags could be drawn as
    // rich text instead of as written.
    lblPrv_To->setTextFormat(Qt::PlainText);
    // A long cell or subject takes more lines instead of widening the window.
    lblPrv_To->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblPrv_To->setWordWrap(true);
    fields->addWidget(lblPrv_To, 0, 1);
    fields->addWidget(boldLabel(tr("Subject:"), QStringLiteral("Label2"), pnlLivePreview), 1, 0,
                      Qt::AlignTop);
    lblPrv_Subject = new QLabel(QStringLiteral("[]"), pnlLivePreview);
    lblPrv_Subject->setObjectName(QStringLiteral("lblPrv_Subject"));
    lblPrv_Subject->setTextFormat(Qt::PlainText);
    lblPrv_Subject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblPrv_Subject->setWordWrap(true);
    fields->addWidget(lblPrv_Subject, 1, 1);
    fields->addWidget(boldLabel(tr("Attachments:"), QStringLiteral("Label3"), pnlLivePreview), 2, 0,
                      Qt::AlignTop);
    lblPrv_Attachments = new QLabel(QString(), pnlLivePreview);
    lblPrv_Attachments->setObjectName(QStringLiteral("lblPrv_Attachments"));
    lblPrv_Attachments->setTextFormat(Qt::PlainText);
    lblPrv_Attachments->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblPrv_Attachments->setWordWrap(true);
    fields->addWidget(lblPrv_Attachments, 2, 1);
    fields->setColumnStretch(1, 1);
    liveRows->addLayout(fields);
    panelLayout->addWidget(pnlLivePreview);

    auto *tools = new QWidget(Panel1);
    tools->setObjectName(QStringLiteral("pnlPageTools"));
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(6, 2, 6, 2);
    btZoomOut = button(tr("Zoom &out"), QStringLiteral("btZoomOut"), tools);
    btZoomIn = button(tr("Zoom &in"), QStringLiteral("btZoomIn"), tools);
    btFitWidth = button(tr("&Fit width"), QStringLiteral("btFitWidth"), tools);
    btPrint = button(tr("P&rint..."), QStringLiteral("btPrint"), tools);
    btSendTest = button(tr("Send &test message..."), QStringLiteral("btSendTest"), tools);
    btSendTest->setVisible(false);
    toolRow->addWidget(btZoomOut);
    toolRow->addWidget(btZoomIn);
    toolRow->addWidget(btFitWidth);
    toolRow->addStretch(1);
    toolRow->addWidget(btSendTest);
    toolRow->addWidget(btPrint);
    panelLayout->addWidget(tools);

    BegaPreviewFrame1 = new QPrintPreviewWidget(FPrinter.get(), Panel1);
    BegaPreviewFrame1->setObjectName(QStringLiteral("BegaPreviewFrame1"));
    BegaPreviewFrame1->setViewMode(QPrintPreviewWidget::SinglePageView);
    BegaPreviewFrame1->fitToWidth();
    panelLayout->addWidget(BegaPreviewFrame1, 1);
    BegaPreviewFrame1->setAccessibleName(tr("Pages"));
    for (QWidget *inner : BegaPreviewFrame1->findChildren<QWidget *>())
        if (inner->focusPolicy() & Qt::TabFocus)
            inner->setAccessibleName(tr("Pages"));

    lblPageStatus = new QLabel(Panel1);
    lblPageStatus->setObjectName(QStringLiteral("lblPageStatus"));
    lblPageStatus->setContentsMargins(6, 2, 6, 2);
    panelLayout->addWidget(lblPageStatus);

    connect(btPrv, &QPushButton::clicked, this, &TfmPreview::btPrvClick);
    connect(btNext, &QPushButton::clicked, this, &TfmPreview::btNextClick);
    // The lambdas drop the bool that clicked carries. Connected directly, zoomIn and zoomOut would
    // take it as their zoom factor.
    connect(btZoomIn, &QPushButton::clicked, BegaPreviewFrame1, [this] { BegaPreviewFrame1->zoomIn(); });
    connect(btZoomOut, &QPushButton::clicked, BegaPreviewFrame1, [this] { BegaPreviewFrame1->zoomOut(); });
    connect(btFitWidth, &QPushButton::clicked, BegaPreviewFrame1, &QPrintPreviewWidget::fitToWidth);
    connect(btPrint, &QPushButton::clicked, this, &TfmPreview::btPrintClick);
    connect(btSendTest, &QPushButton::clicked, this, &TfmPreview::btSendTestClick);
    // Emitted by updatePreview() and by print() alike, so the same paintPages produces the pages
    // on screen and on paper.
    connect(BegaPreviewFrame1, &QPrintPreviewWidget::paintRequested, this, &TfmPreview::paintPages);
    connect(BegaPreviewFrame1, &QPrintPreviewWidget::previewChanged, this, &TfmPreview::updatePageStatus);
}

void TfmPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window; skipping them keeps the user on the current row.
    if (!event->spontaneous())
        FormShow();
}

// Starts over at row 0 each time the program shows the window. With one row 1 - 1 > 0 is false and
// Next stays off; with two it is on.
void TfmPreview::FormShow()
{
    pnlLivePreview->setVisible(FLivePreviewMode);
    FCurrentRowNo = 0;
    btPrv->setEnabled(false);
    btNext->setEnabled(FMaxRows - 1 > 0);
    UpdatePreview();
}

void TfmPreview::UpdatePreview()
{
    const TPreviewPage page = FSource->buildPage(FCurrentRowNo);
    if (FLivePreviewMode) {
        lblPrv_To->setText(page.To);
        lblPrv_Subject->setText(page.Subject);
        lblPrv_Attachments->setText(page.Attachments.join(QStringLiteral("; ")));
    }
    const QString html = readSystemText(page.PageFile);
    // Pictures are named by full paths; the base lets any relative rest
    // resolve against the working folder as well.
    HtmlViewer1->setBaseUrl(QUrl::fromLocalFile(GetTempDirectory()));
    HtmlViewer1->setHtml(html);
    // Must follow setHtml: it makes the widget ask for the pages again, and paintPages copies
    // whatever HtmlViewer1 holds at that moment.
    BegaPreviewFrame1->updatePreview();
    lblPgCnt->setText(tr("%1 of %2").arg(FCurrentRowNo + 1).arg(FMaxRows));
}

void TfmPreview::updateButtons()
{
    btPrv->setEnabled(FCurrentRowNo > 0);
    btNext->setEnabled(FCurrentRowNo < FMaxRows - 1);
}

void TfmPreview::btPrvClick()
{
    if (FCurrentRowNo <= 0)
        return;
    --FCurrentRowNo;
    UpdatePreview();
    updateButtons();
}

// Stops at the last row, FMaxRows - 1; with no rows at all 0 >= -1 holds and nothing happens.
void TfmPreview::btNextClick()
{
    if (FCurrentRowNo >= FMaxRows - 1)
        return;
    ++FCurrentRowNo;
    UpdatePreview();
    updateButtons();
}

void TfmPreview::btPrintClick()
{
    if (AskPrint(this, *FPrinter))
        BegaPreviewFrame1->print();
}

int TfmPreview::PageCount() const
{
    return BegaPreviewFrame1->pageCount();
}

// Works on a clone because the paint device, page size and margin set below belong to one printer
// and must not alter HtmlViewer1, which Document() hands out.
void TfmPreview::paintPages(QPrinter *printer)
{
    // Laid out to the printer's page body ourselves: an unpaginated document
    // would get Qt's own 2 cm margins on top of the printer's.
    std::unique_ptr<QTextDocument> pages(HtmlViewer1->clone());
    // Makes the layout measure fonts at the printer's resolution, the same pixels the page size
    // below is given in.
    pages->documentLayout()->setPaintDevice(printer);
    // The page body in device pixels: 170 mm at 600 dpi is 170 / 25.4 * 600, about 4016 wide. A
    // valid page size is also what makes print() treat the document as paginated.
    pages->setPageSize(printer->pageLayout().paintRectPixels(printer->resolution()).size());
    QTextFrameFormat frame = pages->rootFrame()->frameFormat();
    // The root frame has a margin of its own, which would inset the text further than the printer
    // margins do.
    frame.setMargin(0);
    pages->rootFrame()->setFrameFormat(frame);
    pages->print(printer);
}

// Counts pages of the message on show, not contacts: one long message can read "Page 1 of 3" while
// lblPgCnt says "1 of 25".
void TfmPreview::updatePageStatus()
{
    lblPageStatus->setText(
        tr("Page %1 of %2").arg(BegaPreviewFrame1->currentPage()).arg(BegaPreviewFrame1->pageCount()));
}

// Keeps copies of both records. In template mode the button stays hidden, as there is no contact
// row to build the message from.
void TfmPreview::SetTestMessageServer(const TEmailSvr &svr, const TEmailerSetup &sendJob)
{
    FTestServer = svr;
    FTestJob = sendJob;
    btSendTest->setVisible(FLivePreviewMode);
}

TEmailerSetup TfmPreview::TestMessageJob() const
{
    // The shown row of the list the preview steps through (a filtered copy
    // when a filter is on), so the test is the message this contact gets.
    TEmailerSetup job = FTestJob;
    job.ListDataFile = FSource->listFile();
    // The file has been through the filter already, and FCurrentRowNo counts its rows, so the job
    // must take it as it stands.
    job.ListDataFilterCondition.clear();
    return job;
}

void TfmPreview::btSendTestClick()
{
    if (!FTestServer)
        return;
    // exec() blocks this window until the test dialog closes, so the row passed stays the one on
    // show.
    TfmTestMessage test(this, *FTestServer, TestMessageJob(), FCurrentRowNo);
    test.exec();
}
