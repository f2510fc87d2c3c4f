// tarvolo-screenshots: opens each window of the program with sample data and
// saves a picture of it for the manual, so the pictures can be made again
// whenever a window changes. Run on the offscreen platform, once per scale:
//
//     QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 tarvolo-screenshots OUT_DIR
//
// writes OUT_DIR/NAME.png at scale 1 and OUT_DIR/NAME@2x.png at scale 2.

#include "core/Records.h"
#include "core/SendTask.h"
#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "ui/UiUtil.h"
#include "ui/uAbt.h"
#include "ui/uEmailAddrValidate.h"
#include "ui/uJobCheck.h"
#include "ui/uMain.h"
#include "ui/uMainControls.h"
#include "ui/uPreview.h"
#include "ui/uSMTPTest.h"
#include "ui/uSend.h"
#include "ui/uSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

QString g_outDir;
QString g_suffix;

void settle(int ms = 150)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

bool waitFor(const std::function<bool()> &done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void save(QWidget &w, const char *name)
{
    settle();
    const QString path = g_outDir + u'/' + QLatin1String(name) + g_suffix + QStringLiteral(".png");
    if (!w.grab().save(path, "PNG", 9))
        throw TarvoloError(QStringLiteral("Cannot save %1").arg(path));
    std::printf("%s\n", qPrintable(path));
}

template <typename T>
T *find(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        throw TarvoloError(QStringLiteral("The window has no %1").arg(QLatin1String(name)));
    return found;
}

struct Sample {
    QString dir;
    QString list;
    QString letter;
    TEmailSvr svr;
    TEmailerSetup job;
};

Sample makeSample(const QString &dir)
{
    Sample s;
    s.dir = dir;
    s.list = dir + QStringLiteral("/customers.csv");
    writeFileAtomically(s.list, "Anna,Berger,anna.berger@example.com,Vienna\n"
                                "Bruno,Costa,bruno.costa@example.com,Porto\n"
                                "Chloe,Dubois,chloe.dubois@example,Lyon\n"
                                "David,Evans,david.evans@example.com,Leeds\n"
                                "Emma,Fischer,emma.fischer@example.com,Vienna\n");
    QFile::copy(QStringLiteral(":/icons/com.tarvolo.Tarvolo-256.png"), dir + QStringLiteral("/logo.png"));
    s.letter = dir + QStringLiteral("/letter.html");
    writeFileAtomically(s.letter,
                        "<html><body style=\"font-family: sans-serif\">"
                        "<p><img src=\"logo.png\" width=\"64\" height=\"64\"></p>"
                        "<p>Dear [%COL_1%] [%COL_2%],</p>"
                        "<p>our shop in [%COL_4%] opens its doors again on Saturday, and we would be glad to "
                        "welcome you there.</p><p>Kind regards,<br>The Tarvolo team</p>"
                        "<p style=\"color: grey\">[%DATE%]</p></body></html>");
    s.svr.SvrName = QStringLiteral("smtp.example.com");
    s.svr.SvrPort = 587;
    s.svr.SvrSecurity = TSvrSecurity::StartTls;
    s.svr.SvrUserName = QStringLiteral("news@example.com");
    s.svr.SvrSenderName = QStringLiteral("Tarvolo shop");
    s.svr.SvrReplyToEmailAddr = QStringLiteral("shop@example.com");
    s.svr.SvrThrottling.SvrThrottleSending_Enabled = true;
    s.svr.SvrThrottling.SvrThrottleSending_EmailLimit = 50;
    s.svr.SvrThrottling.SvrThrottleSending_IntervalSecs = 600;
    // The shop's own server in the back office, trusted in the connection test.
    s.svr.SvrCertificatePins = {{QStringLiteral("mail.shop.example"), 465,
                                 QStringLiteral("AB:44:45:99:48:76:9D:88:F0:8B:06:59:74:4B:2F:8E:"
                                                "94:52:5D:75:5D:98:62:44:98:25:22:E2:96:52:D0:A6")}};
    s.job.ListDataFile = s.list;
    s.job.ListDataFile_EmailColIndex = 2;
    s.job.EmailTemplateFile = s.letter;
    s.job.EmailSubject = QStringLiteral("We are open again, [%COL_1%]");
    s.job.SvrUserName = s.svr.SvrUserName;
    s.job.SvrSenderName = s.svr.SvrSenderName;
    return s;
}

void shootMain(const Sample &s)
{
    TfmMain w;
    w.show();
    w.OpenListFile(s.list);
    find<TPathEdit>(w, "deSelectEmailTemplate")->setText(s.letter);
    find<QLineEdit>(w, "edtEmailMsgSubject")->setText(s.job.EmailSubject);
    save(w, "main-window");
    find<QGroupBox>(w, "ckgbFilterData")->setChecked(true);
    save(w, "main-window-filter");
}

void shootSetup(const Sample &s)
{
    TfmSetup w;
    w.SetEmailSvr(s.svr);
    w.show();
    save(w, "setup");
    TfmSMTPTest test(nullptr, s.svr);
    test.show();
    save(test, "connection-test");
}

void shootPreviews(const Sample &s)
{
    int rows = 0;
    TfmPreview templ(nullptr, s.job, false, rows);
    templ.show();
    save(templ, "template-preview");
    TfmPreview live(nullptr, s.job, true, rows);
    live.show();
    save(live, "live-preview");
}

void shootValidation(const Sample &s)
{
    TfmEmailAddrValidate w(nullptr, s.list, s.job.ListDataFile_EmailColIndex);
    w.show();
    w.btStartClick();
    waitFor([&] { return !w.isRunning() && !w.invalidRows().empty(); });
    save(w, "validation");
}

void shootJobCheck(const Sample &s)
{
    TEmailerSetup job = s.job;
    job.EmailSubject = QStringLiteral("We are open again, [%COL_1%] [%COL_9%]");
    TfmJobCheck w(nullptr, job, TfmJobCheck::Mode::Review);
    w.show();
    waitFor([&] { return w.Report().has_value(); });
    save(w, "job-check");
}

void shootSend(const Sample &s)
{
    // Fed the progress of a job instead of sending one.
    TfmSend w(nullptr, s.svr, s.job);
    w.resize(w.sizeHint().expandedTo(w.size()));
    TEmailSendingMSGDATA data;
    data.TotalEmailAddresses = 5;
    const auto feed = [&](quint16 id) { w.OmniEventMonitor1TaskMessage(TaskControl(), {id, TaskValue::fromRecord(data)}); };
    feed(MSG_SEND_TOTAL);
    const QStringList addresses{QStringLiteral("anna.berger@example.com"), QStringLiteral("bruno.costa@example.com"),
                                QStringLiteral("chloe.dubois@example"), QStringLiteral("david.evans@example.com"),
                                QStringLiteral("emma.fischer@example.com")};
    for (int row = 0; row < 5; ++row) {
        data.RowNo = row + 1;
        data.EmailAddr = addresses[row];
        data.ErrorLogSL.clear();
        feed(MSG_SEND_PREPARING);
        if (row == 2) {
            ++data.TotalErrors;
            feed(MSG_SEND_ERROR);
            continue;
        }
        feed(MSG_SEND_SENDING);
        ++data.TotalSent;
        feed(MSG_SEND_SENT);
    }
    data.RowNo = 0;
    data.EmailAddr.clear();
    feed(MSG_SEND_COMPLETE);
    save(w, "send");
}

void shootAbout()
{
    TfmAbt w;
    w.show();
    save(w, "about");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolo Home Edition"));
    if (argc != 2) {
        std::fputs("usage: tarvolo-screenshots OUT_DIR\n", stderr);
        return 1;
    }
    g_outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_outDir);
    const qreal scale = app.devicePixelRatio();
    g_suffix = scale > 1.5 ? QStringLiteral("@2x") : QString();

    // Nothing of the user's: settings, working files and message boxes stay
    // here. It is the home folder too, so the sample files lie in ~/Documents
    // as a user's would and the windows show them so.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    UiHooks::setMessageHook([](QWidget *, UiHooks::MessageKind, const QString &, const QString &text) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    try {
        const QString documents = home.path() + QStringLiteral("/Documents");
        QDir().mkpath(documents);
        const Sample s = makeSample(documents);
        shootMain(s);
        shootSetup(s);
        shootPreviews(s);
        shootValidation(s);
        shootJobCheck(s);
        shootSend(s);
        shootAbout();
    } catch (const TarvoloError &e) {
        std::fprintf(stderr, "tarvolo-screenshots: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
