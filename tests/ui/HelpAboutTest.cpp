#include "ui/uAbt.h"
#include "ui/uHelp.h"
#include "util/ByteSize.h"
#include "util/ProductInfo.h"
#include "util/SystemInfo.h"

#include "platform/base/Error.h"

#include "FindControl.h"
#include "UiHookGuard.h"
#include "support/TestSupport.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextDocument>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QTextBrowser>

namespace {

int openManualWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->objectName() == QStringLiteral("fmHelp") ? 1 : 0;
    return n;
}

TEST(TfmHelp, OneManualWindowComesBackToTheFront)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + "/help.html", "<html><body><h1>Manual on disk</h1></body></html>");
    // The program folder of a test has no manual: the built-in copy is shown.
    QPointer<TfmHelp> first = ShowUserManual();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "Tarvolo Home Edition - User manual");
    EXPECT_FALSE(first->testAttribute(Qt::WA_QuitOnClose));
    const QString text = first->findChild<QTextBrowser *>(QStringLiteral("hvHelp"))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Test email server settings"))) << text.left(200).toStdString();

    first->showMaximized();
    QPointer<TfmHelp> second = ShowUserManual();
    EXPECT_EQ(second, first);
    EXPECT_EQ(openManualWindows(), 1);
    EXPECT_FALSE(first->windowState() & Qt::WindowMaximized);

    // Closing destroys it; the next call makes a new one.
    first->close();
    ASSERT_TRUE(waitUntil([&] { return first.isNull(); }));
    QPointer<TfmHelp> third = ShowUserManual();
    ASSERT_TRUE(third);
    EXPECT_EQ(openManualWindows(), 1);
    third->close();

    TfmHelp fromDisk(dir + "/help.html");
    fromDisk.show();
    EXPECT_TRUE(fromDisk.findChild<QTextBrowser *>()->toPlainText().contains("Manual on disk"));
}

TEST(TfmHelp, DoesNotKeepTheProgramRunningAfterTheMainWindowCloses)
{
    QWidget mainWindow;
    mainWindow.show();
    QPointer<TfmHelp> help = ShowUserManual(&mainWindow);
    ASSERT_TRUE(help && help->isVisible());
    bool stillRunning = false;
    QTimer::singleShot(0, &mainWindow, &QWidget::close);
    QTimer::singleShot(5000, [&] {
        stillRunning = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(stillRunning);
    delete help;
}

TEST(TfmHelp, AMissingManualIsReportedAndTheWindowStaysEmpty)
{
    UiHookGuard hooks;
    const QString missing = testTempDir() + "/nothing/help/help.html";
    TfmHelp w(missing, QString());
    w.show();
    EXPECT_EQ(hooks.messages, QStringList{"Tarvolo - Home Edition: Can't locate file '" + missing + "'."});
    EXPECT_TRUE(w.findChild<QTextBrowser *>()->toPlainText().isEmpty());
    EXPECT_TRUE(w.isVisible());
}

TEST(TfmHelp, EveryPictureOfTheManualIsThereAtBothScalesAndShows)
{
    const QString manual = sourcePath("resources/help/help.html");
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList pictures;
    for (const QRegularExpressionMatch &m : img.globalMatch(QString::fromUtf8(readFile(manual))))
        pictures << m.captured(1);
    ASSERT_GE(pictures.size(), 8) << "every window has its picture";
    const QString folder = QFileInfo(manual).absolutePath() + u'/';
    for (const QString &picture : pictures) {
        EXPECT_FALSE(QImage(folder + picture).isNull()) << picture.toStdString();
        QString twice = picture;
        twice.insert(twice.lastIndexOf(u'.'), QStringLiteral("@2x"));
        EXPECT_EQ(QImage(folder + twice).size(), QImage(folder + picture).size() * 2) << twice.toStdString();
    }
    // The built-in copy and the one beside the program both find them.
    for (const QString &copy : {QStringLiteral(":/help/help.html"),
                                QFileInfo(guiPath()).absolutePath() + QStringLiteral("/help/help.html")}) {
        TfmHelp w(copy, QString());
        w.show();
        QTextDocument *doc = w.findChild<QTextBrowser *>()->document();
        const QVariant shown = doc->resource(QTextDocument::ImageResource, QUrl(pictures.first()));
        EXPECT_TRUE(shown.isValid() && !shown.value<QImage>().isNull() ? true : !shown.value<QPixmap>().isNull())
            << copy.toStdString();
    }
}

// The pictures can be made again from the windows at any time: the program
// runs offscreen at both scales and makes every picture the manual has.
TEST(TfmHelp, ThePicturesCanBeMadeAgainFromTheWindows)
{
    const QString committed = sourcePath("resources/help/images");
    const QStringList expected = QDir(committed).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(expected.isEmpty());
    const QString out = makeTempSubdir(QStringLiteral("shots"));
    for (const char *scale : {"1", "2"}) {
        const ProcessResult r = runProcess(QStringLiteral(TARVOLO_SCREENSHOTS_PATH), {out}, {}, 180000,
                                           {QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                                            QStringLiteral("QT_SCALE_FACTOR=") + QLatin1String(scale)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    EXPECT_EQ(QDir(out).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), expected);
    for (const QString &name : expected)
        EXPECT_FALSE(QImage(out + u'/' + name).isNull()) << name.toStdString();
}

TEST(TfmHelp, TheBuildPutsTheManualBesideTheProgram)
{
    const QString beside = QFileInfo(guiPath()).absolutePath() + "/help/help.html";
    EXPECT_EQ(readFile(beside), readFile(sourcePath("resources/help/help.html")));
    EXPECT_TRUE(TfmHelp::ManualPath().endsWith("/help/help.html"));
}

QLabel *label(QWidget &w, const char *name) { return child<QLabel>(w, name); }

TEST(TfmAbt, ShowsVersionSystemAndFreeMemory)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TfmAbt w(nullptr, [] { return qint64(3) * 1024 * 1024 * 1024 / 2; });
    EXPECT_EQ(w.windowTitle(), "About");
    EXPECT_EQ(label(w, "lblProgVer")->text(), "1.0, " + FormatBuildDate(BuildNumber()));
    EXPECT_EQ(label(w, "lbWinVer")->text(), OperatingSystemName());
    EXPECT_EQ(label(w, "lbWinMem")->text(), "1.5 GB");
    EXPECT_EQ(label(w, "Label10")->text(), "Tarvolo ");
    EXPECT_EQ(label(w, "Label9")->text(), "Home Edition");
    EXPECT_EQ(label(w, "Label1")->text(), WebSiteUrl);
    EXPECT_EQ(label(w, "Label11")->text(), "Software user license agreement");
    EXPECT_FALSE(label(w, "Image1")->pixmap().isNull());

    TfmAbt real; // the system's own free memory
    EXPECT_TRUE(label(real, "lbWinMem")->text().contains(QRegularExpression(" (KB|MB|GB|TB)$")))
        << label(real, "lbWinMem")->text().toStdString();
}

TEST(TfmAbt, LinksOpenThePagesAndABackgroundClickCloses)
{
    UiHookGuard hooks;
    TfmAbt w(nullptr, [] { return qint64(1024); });
    w.show();
    QTest::mouseClick(label(w, "Label1"), Qt::LeftButton);
    QTest::mouseClick(label(w, "Label11"), Qt::LeftButton);
    QTest::mouseClick(label(w, "Label3"), Qt::LeftButton); // plain text: nothing happens
    EXPECT_EQ(hooks.opened, (QStringList{WebSiteUrl, LicenceAgreementUrl}));
    EXPECT_TRUE(w.isVisible());

    for (const char *where : {"Image1", "Shape2", "background"}) {
        TfmAbt box(nullptr, [] { return qint64(1024); });
        box.show();
        QWidget *target = QByteArray(where) == "background" ? static_cast<QWidget *>(&box)
                                                            : box.findChild<QWidget *>(QString::fromLatin1(where));
        ASSERT_NE(target, nullptr) << where;
        const QPoint at = QByteArray(where) == "background" ? QPoint(box.width() - 3, box.height() - 3) : QPoint(2, 2);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_FALSE(box.isVisible()) << where;
        EXPECT_EQ(box.result(), QDialog::Accepted) << where;
    }
}

TEST(TfmAbt, AFailedMemoryQueryIsReportedAndTheBoxStillOpens)
{
    UiHookGuard hooks;
    TfmAbt w(nullptr, []() -> qint64 { throw TarvoloError(QStringLiteral("The free memory cannot be read.")); });
    EXPECT_EQ(hooks.messages, QStringList{"Tarvolo - Home Edition: The free memory cannot be read."});
    EXPECT_TRUE(label(w, "lbWinMem")->text().isEmpty());
    EXPECT_FALSE(label(w, "lblProgVer")->text().isEmpty());
}

} // namespace
