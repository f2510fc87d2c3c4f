// Where windows open and how big they are: on the screen, centred on their
// owner, never larger than the screen, and with room for their texts.

#include "ui/UiUtil.h"
#include "ui/uEmailAddrValidate.h"
#include "ui/uHelp.h"
#include "ui/uJobCheck.h"
#include "ui/uMain.h"
#include "ui/uMainControls.h"
#include "ui/uPreview.h"
#include "ui/uSearchEditPanel.h"

#include "FindControl.h"
#include "UiHookGuard.h"
#include "WindowFit.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Runs check on the first modal window that opens, then closes it.
void onModal(const std::function<void(QWidget *)> &check)
{
    // On the heap, because this function returns before the window opens; the timer fires later,
    // inside the event loop of the modal window that the caller opens next. What check captures by
    // reference must therefore live until that window has closed.
    auto *timer = new QTimer;
    // Holds a copy of check, since the reference parameter may be gone by the first tick.
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // Stopped before check runs, so that events handled during the check cannot start it a
            // second time. deleteLater, because a timer must not be deleted inside its own signal.
            timer->stop();
            timer->deleteLater();
            check(dialog);
            // Comes after the check, which needs the window still up to measure it, and ends the
            // call that waits for the window.
            dialog->reject();
        }
    });
    timer->start(20);
}

// The bytes are written as given, so the caller supplies separators and line ends.
QString writeList(const QByteArray &csv)
{
    const QString path = makeTempSubdir() + QStringLiteral("/l.csv");
    writeFile(path, csv);
    return path;
}

} // namespace

TEST(WindowPlacement, TheValidationWindowOpensCentredOnTheMainWindow)
{
    UiHookGuard hooks;
    TfmMain main;
    main.show();
    main.OpenListFile(writeList("Ann,ann@example.org\n"));
    // A known spot near the corner, given for the frame, since move() places a top-level window's
    // frame and not its contents. It has to be reached before the click, as the expected centre is
    // worked out from it.
    const QPoint moved = screenArea(main).topLeft() + QPoint(20, 10);
    main.move(moved);
    // On a busy machine the window system takes a moment to place it.
    ASSERT_TRUE(waitUntil([&] { return main.frameGeometry().topLeft() == moved; }, 5000))
        << main.frameGeometry().x() << "," << main.frameGeometry().y();
    QRect frame;
    bool seen = false;
    // frame and seen are filled while the click below is still waiting for the modal window to
    // close.
    onModal([&](QWidget *dialog) {
        // If another dialog came up, seen stays false and the test stops before it compares the
        // wrong window's frame.
        seen = dialog->objectName() == QStringLiteral("fmEmailAddrValidate");
        frame = dialog->frameGeometry();
        EXPECT_TRUE(onScreen(*dialog));
    });
    QTest::mouseClick(child<QPushButton>(main, "btnValidateEmailAddr"), Qt::LeftButton);
    ASSERT_TRUE(seen);
    // Centred on the main window, as far as the screen's edges let it.
    const QRect area = screenArea(main);
    // Moves the ideal centre in by half the dialog where it would stick out. On an area from 0 to
    // 799 a frame 600 wide may have its centre from 300 to 499, so a main window centred at 250
    // gives 300. std::clamp needs its lower bound not above the upper, which holds while the frame
    // is smaller than the area.
    QPoint want = main.frameGeometry().center();
    want.setX(std::clamp(want.x(), area.left() + frame.width() / 2, area.right() - frame.width() / 2));
    want.setY(std::clamp(want.y(), area.top() + frame.height() / 2, area.bottom() - frame.height() / 2));
    const QPoint off = frame.center() - want;
    // Halving whole pixels rounds, for the frame and for the centre alike, so a difference of up
    // to 2 is accepted.
    EXPECT_LE(std::abs(off.x()), 2) << off.x() << " dialog " << frame.x() << "," << frame.y() << " " << frame.width()
                                    << "x" << frame.height() << " main " << main.frameGeometry().x() << ","
                                    << main.frameGeometry().y() << " " << main.frameGeometry().width() << "x"
                                    << main.frameGeometry().height();
    EXPECT_LE(std::abs(off.y()), 2) << off.y();
}

TEST(WindowPlacement, TheManualOpensOnTheScreenBesideAMainWindowInTheCorner)
{
    UiHookGuard hooks;
    TfmMain main;
    main.show();
    // In the corner, a manual centred on its owner or placed by it could reach past the left or
    // top edge.
    main.move(screenArea(main).topLeft());
    TfmHelp *help = ShowUserManual(&main);
    ASSERT_NE(help, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(onScreen(*help));
    // The manual deletes itself on closing, so help must not be used after this.
    help->close();
}

TEST(WindowPlacement, ThePreviewNeverAsksForMoreThanTheScreen)
{
    UiHookGuard hooks;
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/t.html"), "<p>Hello</p>");
    TEmailerSetup job;
    job.EmailTemplateFile = dir + QStringLiteral("/t.html");
    int rows = 0;
    TfmPreview preview(nullptr, job, false, rows);
    // Larger than any screen the tests run on by their own choice, so showing the window has to
    // cut it down.
    preview.resize(5000, 5000);
    preview.show();
    QApplication::processEvents();
    const QRect area = screenArea(preview);
    // The minimum counts as well: one larger than the screen would keep the window too big
    // whatever size it is given.
    EXPECT_LE(preview.minimumHeight(), area.height());
    EXPECT_LE(preview.minimumWidth(), area.width());
    EXPECT_TRUE(onScreen(preview));
}

// The live preview's fields, its long subject included, and the page count
// below the pages are whole on any screen; so is the template preview.
TEST(WindowTexts, ThePreviewsShowTheirFieldsAndPageCountWhole)
{
    UiHookGuard hooks;
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%]</p>");
    writeFile(dir + QStringLiteral("/l.csv"), "Anna,anna.berger-longname@example.com\n");
    writeFile(dir + QStringLiteral("/a.pdf"), "%PDF");
    TEmailerSetup job;
    job.EmailTemplateFile = dir + QStringLiteral("/t.html");
    job.ListDataFile = dir + QStringLiteral("/l.csv");
    // Counted from 0, so 1 is the second column, the address.
    job.ListDataFile_EmailColIndex = 1;
    job.EmailSubject = QStringLiteral("We are open again, [%COL_1%]: new opening hours from Monday, and a gift for "
                                      "every customer who comes by in the first week");
    job.EmailAttachments = {dir + QStringLiteral("/a.pdf")};
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live ? "live" : "template");
        int rows = 0;
        TfmPreview preview(nullptr, job, live, rows);
        preview.show();
        // The labels get their final sizes only once the window is up, and textsFit() measures
        // those sizes.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        QApplication::processEvents();
        EXPECT_TRUE(onScreen(preview));
        EXPECT_TRUE(textsFit(preview));
        // textsFit() passes over hidden labels, so a page count that is not shown at all would go
        // unnoticed without this.
        EXPECT_TRUE(child<QLabel>(preview, "lblPageStatus")->isVisible());
        // textsFit() measures whatever text a label holds, so a subject cut short beforehand would
        // pass there. Its last words prove that it is complete.
        if (live)
            EXPECT_TRUE(child<QLabel>(preview, "lblPrv_Subject")->text().endsWith(QStringLiteral("first week")));
    }
}

// The main window, the address check after a run and the job check's
// report fit the screen with every text whole.
TEST(WindowTexts, TheOtherWindowsShowTheirTextsWhole)
{
    UiHookGuard hooks;
    // One whole address and one without a domain, so that the address check has an invalid one to
    // count.
    const QString list = writeList("Anna,anna@example.org\nBen,ben@\n");
    TfmMain main;
    main.show();
    main.OpenListFile(list);
    child<QGroupBox>(main, "ckgbFilterData")->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(onScreen(main));
    EXPECT_TRUE(textsFit(main));

    TfmEmailAddrValidate validate(&main, list, 1);
    validate.show();
    // Calls the button's handler directly. The run goes on after it returns, so the sizes are
    // taken only when isRunning() is false.
    validate.btStartClick();
    ASSERT_TRUE(waitUntil([&] { return !validate.isRunning(); }, 10000));
    QApplication::processEvents();
    EXPECT_TRUE(onScreen(validate));
    EXPECT_TRUE(textsFit(validate));

    TEmailerSetup job;
    job.ListDataFile = list;
    job.ListDataFile_EmailColIndex = 1;
    job.EmailTemplateFile = makeTempSubdir() + QStringLiteral("/t.html");
    // The list has two columns, so [%COL_7%] has nothing to stand for and gives the job check
    // something to report.
    writeFile(job.EmailTemplateFile, "<p>Dear [%COL_1%] [%COL_7%]</p>");
    job.EmailSubject = QStringLiteral("Hello");
    TfmJobCheck check(&main, job, TfmJobCheck::Mode::Review);
    check.show();
    // Report() stays empty until the check is done. Measuring earlier would miss texts, since
    // textsFit() skips empty labels.
    ASSERT_TRUE(waitUntil([&] { return check.Report().has_value(); }, 10000));
    QApplication::processEvents();
    EXPECT_TRUE(onScreen(check));
    EXPECT_TRUE(textsFit(check));
}

// The manual's pictures fit its page: it never scrolls sideways.
TEST(WindowTexts, TheManualNeverScrollsSideways)
{
    UiHookGuard hooks;
    TfmHelp *help = ShowUserManual(nullptr);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    auto *browser = help->findChild<QTextBrowser *>();
    // An empty page has nothing to scroll, so the checks below would pass before the manual had
    // loaded.
    ASSERT_TRUE(waitUntil([&] { return !browser->toPlainText().isEmpty(); }, 5000));
    EXPECT_TRUE(onScreen(*help));
    // The page is laid out anew in the background after each change.
    QScrollBar *sideways = browser->horizontalScrollBar();
    // A maximum of 0 means that the scroll bar has no range: the page is no wider than its view.
    EXPECT_TRUE(waitUntil([&] { return sideways->maximum() == 0; }, 3000)) << sideways->maximum();
    // Narrower still, the pictures shrink with the page.
    help->resize(420, help->height());
    EXPECT_TRUE(waitUntil([&] { return sideways->maximum() == 0; }, 3000)) << "at 420 wide " << sideways->maximum();
    help->close();
}

TEST(WindowTexts, FilterOperatorsAndTheInvalidCountAreNotCut)
{
    UiHookGuard hooks;
    TfmMain main;
    main.show();
    main.OpenListFile(writeList("Ann,ann@example.org\n"));
    TEditPanel *row = child<TSearchEditPanel>(main, "sepDatasetFilter")->EditPanel(0);
    ASSERT_NE(row, nullptr);
    for (const QString op : {QStringLiteral("greater than"), QStringLiteral("starts with")}) {
        row->cmbOperator->setCurrentText(op);
        // The size hint includes the frame and the arrow beside the text, so this asks for more
        // than the bare width of the words.
        EXPECT_GE(row->cmbOperator->width(), row->cmbOperator->sizeHint().width()) << op.toStdString();
    }
    // right() is the last pixel inside: a box at 300 that is 100 wide ends at 399.
    EXPECT_LE(row->txtCriteriaB->geometry().right(), row->width()) << "the row fits its panel";

    // The sample counts below use commas between thousands, as this locale does. It is set before
    // the window is built, because a widget takes its locale when it is created.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TfmEmailAddrValidate validate(nullptr, QStringLiteral("unused.csv"), 0);
    QLabel *invalid = child<QLabel>(validate, "TotalInvalid");
    // The second sample is the largest 32-bit int, the widest count such a number can show.
    for (const char *text : {"50,242 (100%)", "2,147,483,647 (100%)"})
        EXPECT_GE(invalid->width(), invalid->fontMetrics().horizontalAdvance(QString::fromLatin1(text))) << text;
    QLabel *caption = child<QLabel>(validate, "Label3");
    EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
    // Positions are relative to the parent, so the comparison holds only while both labels share
    // one.
    EXPECT_LE(caption->geometry().right(), invalid->geometry().left());
}

TEST(WindowTexts, AMessageBoxIsWideEnoughForItsTitle)
{
    // With no message hook set, ShowMessage() has to open a real box, which onModal() measures and
    // closes.
    UiHooks::setMessageHook({});
    int width = 0;
    onModal([&](QWidget *box) { width = box->width(); });
    // The message is shorter than the title, so the title alone calls for the width. If no box
    // came up, width would stay 0 and the last check would fail.
    ShowMessage(nullptr, QStringLiteral("OK."));
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(kAppTitle)) << width;
}

TEST(WindowTexts, TheAttachmentListShowsFourEntriesBeforeItScrolls)
{
    UiHookGuard hooks;
    TfmMain main;
    main.show();
    auto *list = child<TFileList>(main, "jflEmailAtt");
    // The test creates none of these files and relies on the list taking the paths as they are.
    list->AddFiles({QStringLiteral("/a/1.pdf"), QStringLiteral("/a/2.pdf"), QStringLiteral("/a/3.pdf"),
                    QStringLiteral("/a/4.pdf")});
    QApplication::processEvents();
    // The range is right only after the pending layout has run, hence processEvents() before each
    // reading.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "four entries scroll";
    EXPECT_TRUE(list->visualItemRect(list->item(3)).bottom() <= list->viewport()->height());
    // Six entries must scroll, which limits the list's height from above as the four limit it from
    // below.
    list->AddFiles({QStringLiteral("/a/5.pdf"), QStringLiteral("/a/6.pdf")});
    QApplication::processEvents();
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "six fit: the list is taller than it needs";
}

// The same rules on laptop screens at scale 1 and 2, and at scale 2 on a
// screen 1000 pixels high, where a window has 500 points.
TEST(WindowPlacement, TheRulesHoldAtScaleTwo)
{
    // runOnScreen() sets this variable for the program it starts, so a run started here cannot
    // start further ones, even if the filter below let this test through.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "this is a run on another screen";
    struct Case {
        const char *scale;
        int width, height;
    };
    // Pixels divided by scale give the points a window has: 1600x1000 at 2 is 800x500, and
    // 2560x1440 at 2 is 1280x720, the same room as the second case but with twice the pixels.
    for (const Case &c : {Case{"2", 1600, 1000}, Case{"1", 1280, 720}, Case{"2", 2560, 1440}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at scale " + c.scale);
        // In the filter a colon separates patterns, and those after the minus are left out.
        const ProcessResult r =
            runOnScreen(QStringLiteral("WindowPlacement.*:WindowTexts.*:-WindowPlacement.TheRulesHoldAtScaleTwo"),
                        c.scale, c.width, c.height);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        // The exit code is also 0 when the filter matches nothing, so the number of passed tests
        // is checked too. The nine are three placement tests and six text tests; adding or
        // removing one means changing this number.
        EXPECT_TRUE(r.out.contains("[  PASSED  ] 9 tests")) << r.out.toStdString();
    }
}
