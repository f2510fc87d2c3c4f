/*
 * Builds real template and list files in a temporary folder, opens the preview window on them and
 * compares its labels, buttons, document and pages with what the files should give. A Job supplies
 * the files and the setup that points to them, and each test may alter that setup or rewrite the
 * files before constructing the window, which reads them in its constructor. The constructor's
 * bool selects merged rows (true) or the bare template (false), and its last argument hands the
 * row count back to the opener. Failures are expected as exceptions, whose text errorOf returns
 * for comparison.
 */
#include "ui/uPreview.h"

#include "core/Preview.h"
#include "platform/base/Error.h"
#include "support/Checks.h"
#include "support/TestSupport.h"

#include "FindControl.h"
#include "UiHookGuard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// dir is declared before setup and filled by its initializer, so the folder path is ready when the
// constructor body writes into it.
struct Job {
    QString dir = makeTempSubdir(QStringLiteral("job"));
    TEmailerSetup setup;

    explicit Job(const QByteArray &templateHtml, const QByteArray &list = "a@example.com,Anna\r\n"
                                                                          "b@example.com,Bob\r\n"
                                                                          "c@example.com,Cleo\r\n")
    {
        setup.EmailTemplateFile = dir + QStringLiteral("/letter.html");
        writeFile(setup.EmailTemplateFile, templateHtml);
        setup.ListDataFile = dir + QStringLiteral("/list.csv");
        writeFile(setup.ListDataFile, list);
        setup.ListDataFile_EmailColIndex = 0;
        setup.EmailSubject = QStringLiteral("Hello [%COL_2%]");
    }
};

QString labelText(QWidget &w, const char *name) { return child<QLabel>(w, name)->text(); }

// Sends a real mouse event, so a disabled button ignores it, unlike a direct call to the window's
// click method.
void click(QWidget &w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

} // namespace

TEST(PreviewWindow, LiveModeStepsRowByRowWithinTheList)
{
    Job job("<p>Dear [%COL_2%]</p>");
    // Starts at -1, a count no list can have, so the check below proves that the constructor wrote
    // the value.
    int rows = -1;
    TfmPreview w(nullptr, job.setup, true, rows);
    ASSERT_EQ(rows, 3);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Preview: Merged ouput "));
    w.show();

    // isVisible() is true only when the parents are shown too, so this check has to follow show().
    EXPECT_TRUE(child<QWidget>(w, "pnlLivePreview")->isVisible());
    EXPECT_FALSE(child<QPushButton>(w, "btPrv")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "btNext")->isEnabled());
    EXPECT_EQ(labelText(w, "lblPgCnt"), QStringLiteral("1 of 3"));
    EXPECT_EQ(labelText(w, "lblPrv_To"), QStringLiteral("a@example.com"));
    EXPECT_EQ(labelText(w, "lblPrv_Subject"), QStringLiteral("Hello Anna"));
    EXPECT_EQ(w.Document()->toPlainText(), QStringLiteral("Dear Anna"));
    EXPECT_GE(w.PageCount(), 1);

    click(w, "btNext");
    EXPECT_EQ(labelText(w, "lblPgCnt"), QStringLiteral("2 of 3"));
    EXPECT_TRUE(child<QPushButton>(w, "btPrv")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "btNext")->isEnabled());
    click(w, "btNext");
    EXPECT_EQ(labelText(w, "lblPgCnt"), QStringLiteral("3 of 3"));
    EXPECT_EQ(labelText(w, "lblPrv_To"), QStringLiteral("c@example.com"));
    EXPECT_EQ(w.Document()->toPlainText(), QStringLiteral("Dear Cleo"));
    EXPECT_FALSE(child<QPushButton>(w, "btNext")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "btPrv")->isEnabled());

    click(w, "btPrv");
    click(w, "btPrv");
    // CurrentRowNo() counts from 0 and the label from 1: two steps back from "3 of 3" end at row
    // 0, shown as "1 of 3".
    EXPECT_EQ(w.CurrentRowNo(), 0);
    EXPECT_EQ(labelText(w, "lblPrv_Subject"), QStringLiteral("Hello Anna"));
    EXPECT_FALSE(child<QPushButton>(w, "btPrv")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "btNext")->isEnabled());
}

TEST(PreviewWindow, OneRowListCannotStep)
{
    Job job("<p>x</p>", "a@example.com,Anna\r\n");
    int rows = -1;
    TfmPreview w(nullptr, job.setup, true, rows);
    EXPECT_EQ(rows, 1);
    w.show();
    EXPECT_EQ(labelText(w, "lblPgCnt"), QStringLiteral("1 of 1"));
    // Row 0 is both first and last here, so both buttons must be off.
    EXPECT_FALSE(child<QPushButton>(w, "btNext")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "btPrv")->isEnabled());
}

TEST(PreviewWindow, FilterOrEmptyListReportsNoRowsToTheOpener)
{
    // The filter is applied before counting: "starts with B" keeps only Bob, giving 1, while
    // "equals Zed" drops the only row, giving 0. An empty list without a filter also gives 0
    // rather than an error.
    const struct {
        const char *list;
        const char *condition;
        int rows;
    } cases[] = {
        {"a@example.com,Anna\r\nb@example.com,Bob\r\n", " {COL_2} {starts with} {B} \r\n", 1},
        {"a@example.com,Anna\r\n", " {COL_2} {equals} {Zed} \r\n", 0},
        {"", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.condition);
        Job job("<p>x</p>", c.list);
        job.setup.ListDataFilterCondition = QString::fromUtf8(c.condition);
        int rows = -1;
        TfmPreview w(nullptr, job.setup, true, rows);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(w.MaxRows(), c.rows);
    }
}

TEST(PreviewWindow, UnreadableListTemplateOrFilterOpensNoWindow)
{
    Job job("<p>x</p>");
    // Each copy spoils one input and keeps the rest of the working setup, so the message can be
    // traced to that input.
    TEmailerSetup noList = job.setup;
    noList.ListDataFile = job.dir + QStringLiteral("/gone.csv");
    TEmailerSetup noTemplate = job.setup;
    noTemplate.EmailTemplateFile = job.dir + QStringLiteral("/gone.html");
    TEmailerSetup badFilter = job.setup;
    badFilter.ListDataFilterCondition = QStringLiteral(" {COL_x} {equals} {1} \r\n");
    TEmailerSetup damaged = job.setup;
    damaged.ListDataFile = job.dir + QStringLiteral("/damaged.xlsx");
    writeFile(damaged.ListDataFile, "this is no workbook");

    // Taken before the failing constructions, so a window left behind by a throwing constructor
    // would raise the later count.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    int rows = -1;
    EXPECT_TRUE(errorOf([&] { TfmPreview(nullptr, noList, true, rows); }).contains(QStringLiteral("gone.csv")));
    EXPECT_TRUE(errorOf([&] { TfmPreview(nullptr, noTemplate, false, rows); }).contains(QStringLiteral("gone.html")));
    // The text after COL_ is converted to an integer, so COL_x fails with the conversion message
    // quoting 'x'.
    EXPECT_EQ(errorOf([&] { TfmPreview(nullptr, badFilter, true, rows); }),
              QStringLiteral("'x' is not a valid integer value for Integer type"));
    EXPECT_TRUE(errorOf([&] { TfmPreview(nullptr, damaged, true, rows); }).contains(QStringLiteral("damaged.xlsx")));
    // A failed constructor must leave the opener's variable untouched.
    EXPECT_EQ(rows, -1);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

TEST(PreviewWindow, PageThatFailsLeavesTheButtonsAsTheyWere)
{
    Job job("<p>[%COL_2%]</p>");
    int rows = 0;
    TfmPreview w(nullptr, job.setup, true, rows);
    w.show();
    // A folder now takes the page file's place, so the page can't be written there. The file has
    // to go first, because mkpath fails where a plain file exists.
    QFile::remove(PreviewPageFile());
    ASSERT_TRUE(QDir().mkpath(PreviewPageFile()));
    // Called directly rather than through a click, so the exception reaches errorOf without
    // passing through Qt's event delivery.
    EXPECT_TRUE(errorOf([&] { w.btNextClick(); }).contains(QStringLiteral("preview.html")));
    // The row number moves before the page is made, so it is already 1 while the label and buttons
    // still describe row 0.
    EXPECT_EQ(w.CurrentRowNo(), 1);
    EXPECT_FALSE(child<QPushButton>(w, "btPrv")->isEnabled());
    EXPECT_EQ(labelText(w, "lblPgCnt"), QStringLiteral("1 of 3"));

    ASSERT_TRUE(QDir(PreviewPageFile()).removeRecursively());
    w.btNextClick();
    // Stepping goes on from the advanced row, 1 + 1 = 2, so the label jumps from "1 of 3" to "3 of
    // 3" and the failed row is not retried.
    EXPECT_EQ(labelText(w, "lblPgCnt"), QStringLiteral("3 of 3"));
    EXPECT_FALSE(child<QPushButton>(w, "btNext")->isEnabled());
    // Next stays within the list even if called once more.
    w.btNextClick();
    EXPECT_EQ(w.CurrentRowNo(), 2);
}

TEST(PreviewWindow, TemplateModeShowsMacrosAndPicturesOnPrintedPages)
{
    QImage red(60, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The empty template is a placeholder: Job creates the folder the picture is saved in, and the
    // real HTML replaces it before the window opens.
    Job job("");
    ASSERT_TRUE(red.save(job.dir + QStringLiteral("/red.png")));
    QByteArray html = "<p>Dear [%COL_1%] on [%DATE%]</p><img src=\"red.png\">";
    // Enough paragraphs to run past one page, which the page count check needs.
    for (int i = 0; i < 150; ++i)
        html += "<p>Paragraph " + QByteArray::number(i) + "</p>";
    writeFile(job.setup.EmailTemplateFile, html);

    int rows = -1;
    TfmPreview w(nullptr, job.setup, false, rows);
    // Template mode reports 0 even though the list file holds three rows.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Preview: Email template "));
    w.show();
    EXPECT_FALSE(child<QWidget>(w, "pnlLivePreview")->isVisible());
    EXPECT_TRUE(w.Document()->toPlainText().startsWith(QStringLiteral("Dear [%COL_1%] on [%DATE%]")));
    EXPECT_GT(w.PageCount(), 1);
    EXPECT_EQ(labelText(w, "lblPageStatus"), QStringLiteral("Page 1 of %1").arg(w.PageCount()));

    // The picture is found from the working folder: it paints red.
    QImage canvas(400, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&canvas);
        w.Document()->drawContents(&painter, QRectF(0, 0, 400, 200));
    }
    int redPixels = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            redPixels += canvas.pixel(x, y) == qRgb(255, 0, 0);
    // The picture has 60 * 40 = 2400 pixels; asking for half, 1200, leaves room for scaling or
    // blended edges.
    EXPECT_GE(redPixels, 60 * 40 / 2);
}

TEST(PreviewWindow, ZoomAndPrintReachThePages)
{
    Job job("<p>Print me</p>");
    int rows = 0;
    TfmPreview w(nullptr, job.setup, false, rows);
    w.show();
    auto *frame = child<QPrintPreviewWidget>(w, "BegaPreviewFrame1");
    // Custom mode keeps the factor from being recomputed to fit the window, so the comparisons
    // reflect the clicks alone.
    frame->setZoomMode(QPrintPreviewWidget::CustomZoom);
    const qreal before = frame->zoomFactor();
    click(w, "btZoomIn");
    EXPECT_GT(frame->zoomFactor(), before);
    // Two steps out against one step in must land below the starting factor.
    click(w, "btZoomOut");
    click(w, "btZoomOut");
    EXPECT_LT(frame->zoomFactor(), before);
    click(w, "btFitWidth");
    EXPECT_EQ(frame->zoomMode(), QPrintPreviewWidget::FitToWidth);

    const QString pdf = testTempDir() + QStringLiteral("/out.pdf");
    int asked = 0;
    bool answer = false;
    // Declared after the variables the hook captures by reference, so it is destroyed before they
    // are.
    UiHookGuard hooks;
    // Stands in for the print dialog: it redirects the printer to a PDF file, and its result says
    // whether to print.
    UiHooks::setPrintHook([&](QWidget *, QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return answer;
    });
    click(w, "btPrint");
    EXPECT_EQ(asked, 1);
    // A false answer acts as cancel: the hook was asked once, yet no file may appear.
    EXPECT_FALSE(QFile::exists(pdf));
    answer = true;
    click(w, "btPrint");
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
}
