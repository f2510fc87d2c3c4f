// tarvolo-screenshots: opens each window of the program with sample data and
// saves a picture of it for the manual, so the pictures can be made again
// whenever a window changes. Run on the offscreen platform, once per scale:
//
//     QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2 tarvolo-screenshots [--lang LANG] OUT_DIR
//
// writes OUT_DIR/NAME.png at scale 1 and OUT_DIR/NAME@2x.png at scale 2; with
// --lang de the windows speak German, the sample letter is German and the
// pictures are NAME.de.png and NAME.de@2x.png, those of help.de.html.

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
#include <QLibraryInfo>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Builds a made-up mailing job in a temporary home folder, then walks through the windows one
// after another and grabs each into a PNG. main() settles the language, output folder and file
// suffix first, redirects the environment next, and only then builds the Sample that the shoot
// functions read. Those functions keep their windows on the stack and share nothing but that
// Sample, while save() and makeSample() read the globals set in main(). A failed lookup or save
// throws TarvoloError, which ends the run with exit code 1 and leaves the pictures already
// written.
QString g_outDir;
QString g_suffix;

// What the sample job says, in the language of the pictures.
struct SampleTexts {
    // UTF-8 text, so it is read with QString::fromUtf8. lang is compared with the --lang argument
    // character for character: "pt_BR" matches, "pt" does not.
    const char *lang, *subject, *greeting, *body, *regards, *team, *sender;
};
// English has to stay in the first row, because g_texts points there when no --lang is given. A
// new language needs a row here and a tarvolo_ translation file as well; main() refuses it if
// either is absent.
const SampleTexts kSampleTexts[] = {
    {"en", "We are open again, [%COL_1%]", "Dear", "our shop in [%COL_4%] opens its doors again on Saturday, and we "
     "would be glad to welcome you there.", "Kind regards,", "The Tarvolo team", "Tarvolo shop"},
    {"de", "Wir haben wieder geöffnet, [%COL_1%]", "Guten Tag", "unser Geschäft in [%COL_4%] öffnet am Samstag wieder "
     "seine Türen, und wir würden uns freuen, Sie dort begrüßen zu dürfen.", "Mit freundlichen Grüßen", "Ihr "
     "Tarvolo-Team", "Tarvolo-Laden"},
    {"fr", "Nous rouvrons, [%COL_1%]", "Bonjour", "notre boutique de [%COL_4%] rouvre ses portes samedi, et nous "
     "serions ravis de vous y accueillir.", "Bien cordialement,", "L'équipe Tarvolo", "Boutique Tarvolo"},
    {"es", "Volvemos a abrir, [%COL_1%]", "Hola", "nuestra tienda de [%COL_4%] vuelve a abrir sus puertas el sábado "
     "y nos encantará recibirle allí.", "Saludos cordiales,", "El equipo de Tarvolo", "Tienda Tarvolo"},
    {"it", "Siamo di nuovo aperti, [%COL_1%]", "Gentile", "il nostro negozio di [%COL_4%] riapre le sue porte "
     "sabato e saremo lieti di darle il benvenuto.", "Cordiali saluti,", "Il team Tarvolo", "Negozio Tarvolo"},
    {"pt_BR", "Estamos abertos de novo, [%COL_1%]", "Olá", "nossa loja em [%COL_4%] reabre as portas no sábado, e "
     "teremos prazer em recebê-lo lá.", "Atenciosamente,", "Equipe Tarvolo", "Loja Tarvolo"},
    {"pl", "Znów jesteśmy otwarci, [%COL_1%]", "Dzień dobry", "nasz sklep w [%COL_4%] w sobotę ponownie "
     "otwiera swoje drzwi i z radością Państwa w nim powitamy.", "Z poważaniem", "Zespół Tarvolo", "Sklep Tarvolo"},
};
const SampleTexts *g_texts = &kSampleTexts[0];

// The windows' translation and Qt's own for lang: from the translations folder
// beside the program (the build folder's, or the installed one).
bool installLanguage(const QString &lang)
{
    // Needs the QApplication to exist already, since applicationDirPath() below depends on it.
    QLocale::setDefault(QLocale(lang));
    // Static because installTranslator() does not take ownership: the translators have to outlive
    // this call for as long as windows are being opened.
    static QTranslator qt, ours;
    // Qt's own texts are optional. If they can't be loaded the run goes on, whereas a missing
    // translation of the windows makes the function return false.
    if (qt.load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &folder : {QStringLiteral(TARVOLO_TRANSLATIONS_DIR),
                                  QDir::cleanPath(dir + QStringLiteral("/../share/tarvolo/translations"))})
        if (ours.load(QStringLiteral("tarvolo_") + lang, folder))
            return QCoreApplication::installTranslator(&ours);
    return false;
}

// Runs the event loop for the whole of ms, however little there is to do, so that pending layouts,
// paints and timers get their turn. The short sleep keeps the loop from using a full processor
// core.
void settle(int ms = 150)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// Unlike settle(), returns as soon as done() holds. The condition is tested before the deadline,
// so one that is already true returns at once without handling any events.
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
    // Changes made just before the call, such as a newly ticked box, show up in the picture only
    // once their events have been handled.
    settle();
    const QString path = g_outDir + u'/' + QLatin1String(name) + g_suffix + QStringLiteral(".png");
    // PNG loses nothing at any quality value; a low number only asks for stronger compression and
    // so a smaller file.
    if (!w.grab().save(path, "PNG", 9))
        throw TarvoloError(QStringLiteral("Cannot save %1").arg(path));
    std::printf("%s\n", qPrintable(path));
}

// Looks a widget up by object name and type. Renaming a widget in a window therefore stops the run
// with a message naming it, instead of handing the caller a null pointer.
template <typename T>
T *find(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        throw TarvoloError(QStringLiteral("The window has no %1").arg(QLatin1String(name)));
    return found;
}

// The files named here lie in main()'s temporary folder and vanish with it, so a Sample is of use
// only while that folder exists.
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
    // Four columns: first name, last name, address, city. The third address has no top-level
    // domain on purpose; it is the bad one that the validation and sending pictures rely on.
    writeFileAtomically(s.list, "Anna,Berger,anna.berger@example.com,Vienna\n"
                                "Bruno,Costa,bruno.costa@example.com,Porto\n"
                                "Chloe,Dubois,chloe.dubois@example,Lyon\n"
                                "David,Evans,david.evans@example.com,Leeds\n"
                                "Emma,Fischer,emma.fischer@example.com,Vienna\n");
    // Placed beside the letter because the letter refers to it by the bare name logo.png.
    QFile::copy(QStringLiteral(":/icons/com.tarvolo.Tarvolo-256.png"), dir + QStringLiteral("/logo.png"));
    s.letter = dir + QStringLiteral("/letter.html");
    const SampleTexts &t = *g_texts;
    // arg() replaces only a percent sign followed by a digit, so %1 to %4 are filled in while
    // markers such as [%COL_1%] and [%DATE%] stay in the letter for the program to resolve.
    writeFileAtomically(s.letter, QStringLiteral("<html><head><meta charset=\"utf-8\"></head>"
                                                 "<body style=\"font-family: sans-serif\">"
                                                 "<p><img src=\"logo.png\" width=\"64\" height=\"64\"></p>"
                                                 "<p>%1 [%COL_1%] [%COL_2%],</p><p>%2</p><p>%3<br>%4</p>"
                                                 "<p style=\"color: grey\">[%DATE%]</p></body></html>")
                                      .arg(QString::fromUtf8(t.greeting), QString::fromUtf8(t.body),
                                           QString::fromUtf8(t.regards), QString::fromUtf8(t.team))
                                      .toUtf8());
    s.svr.SvrName = QStringLiteral("smtp.example.com");
    s.svr.SvrPort = 587;
    s.svr.SvrSecurity = TSvrSecurity::StartTls;
    s.svr.SvrUserName = QStringLiteral("news@example.com");
    s.svr.SvrSenderName = QString::fromUtf8(t.sender);
    s.svr.SvrReplyToEmailAddr = QStringLiteral("shop@example.com");
    // Reads as 50 mails in every 600 seconds, that is ten minutes.
    s.svr.SvrThrottling.SvrThrottleSending_Enabled = true;
    s.svr.SvrThrottling.SvrThrottleSending_EmailLimit = 50;
    s.svr.SvrThrottling.SvrThrottleSending_IntervalSecs = 600;
    // The shop's own server in the back office, trusted in the connection test.
    s.svr.SvrCertificatePins = {{QStringLiteral("mail.shop.example"), 465,
                                 QStringLiteral("AB:44:45:99:48:76:9D:88:F0:8B:06:59:74:4B:2F:8E:"
                                                "94:52:5D:75:5D:98:62:44:98:25:22:E2:96:52:D0:A6")}};
    s.job.ListDataFile = s.list;
    // Counted from zero, unlike the [%COL_n%] markers: index 2 is the third field, the address,
    // which a letter would call [%COL_3%].
    s.job.ListDataFile_EmailColIndex = 2;
    s.job.EmailTemplateFile = s.letter;
    s.job.EmailSubject = QString::fromUtf8(t.subject);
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
    // Same window, second picture: the list, letter and subject filled in above remain, and only
    // the filter group is switched on.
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
    // The two previews get the same job and differ in the flag alone: false gives the template
    // picture, true the live one.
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
    // Not running is also true of a check that hasn't begun, so an invalid row is required too.
    // The sample list must therefore keep at least one bad address, or this waits out the full 20
    // seconds.
    waitFor([&] { return !w.isRunning() && !w.invalidRows().empty(); });
    save(w, "validation");
}

void shootJobCheck(const Sample &s)
{
    // A copy, so that the extra marker stays out of the job the sending window gets later. The
    // list has only four columns, so column 9 gives the check something to report.
    TEmailerSetup job = s.job;
    job.EmailSubject += QStringLiteral(" [%COL_9%]");
    TfmJobCheck w(nullptr, job, TfmJobCheck::Mode::Review);
    w.show();
    waitFor([&] { return w.Report().has_value(); });
    save(w, "job-check");
}

void shootSend(const Sample &s)
{
    // Fed the progress of a job instead of sending one.
    TfmSend w(nullptr, s.svr, s.job);
    // This window is grabbed without being shown, so it gets its size by hand: at least the size
    // hint in each direction, and never smaller than it already is.
    w.resize(w.sizeHint().expandedTo(w.size()));
    TEmailSendingMSGDATA data;
    data.TotalEmailAddresses = 5;
    // Captures data by reference, so each call reports the record as it stands at that moment.
    // Fields have to be updated before the feed() that should carry them.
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
        // Index 2 is row 3, the address without a top-level domain. It counts as an error and
        // skips the sending steps, so the run ends with 4 sent and 1 error out of 5.
        if (row == 2) {
            ++data.TotalErrors;
            feed(MSG_SEND_ERROR);
            continue;
        }
        feed(MSG_SEND_SENDING);
        ++data.TotalSent;
        feed(MSG_SEND_SENT);
    }
    // The closing message concerns the job as a whole, so the row and address of the last mail are
    // cleared while the totals are kept.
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
    QString lang;
    if (argc == 4 && QByteArray(argv[1]) == "--lang") {
        lang = QString::fromLocal8Bit(argv[2]);
        // Whatever reads the system's language reads this one.
        qputenv("LANGUAGE", argv[2]);
        // Set before QApplication is constructed, so that Qt already finds this language when it
        // starts up.
        qputenv("LC_ALL", QByteArray(argv[2]) + ".UTF-8");
    } else if (argc != 2) {
        std::fputs("usage: tarvolo-screenshots [--lang LANG] OUT_DIR\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolo Home Edition"));
    // OUT_DIR is the last argument in both accepted forms, at index 1 without --lang and at index
    // 3 with it.
    g_outDir = QString::fromLocal8Bit(argv[argc - 1]);
    QDir().mkpath(g_outDir);
    const qreal scale = app.devicePixelRatio();
    g_suffix = (lang.isEmpty() ? QString() : u'.' + lang) + (scale > 1.5 ? QStringLiteral("@2x") : QString());
    if (!lang.isEmpty()) {
        // Checked before any window opens, so an unknown language produces no pictures at all
        // rather than a set in mixed languages.
        const auto texts = std::find_if(std::begin(kSampleTexts), std::end(kSampleTexts),
                                        [&](const SampleTexts &t) { return lang == QLatin1String(t.lang); });
        if (texts == std::end(kSampleTexts) || !installLanguage(lang)) {
            std::fprintf(stderr, "tarvolo-screenshots: the windows are not translated into %s\n", argv[2]);
            return 1;
        }
        g_texts = texts;
    }

    // Nothing of the user's: settings, working files and message boxes stay
    // here. It is the home folder too, so the sample files lie in ~/Documents
    // as a user's would and the windows show them so.
    QTemporaryDir home;
    // These have to be in place before the first window is created, because settings and temporary
    // files are located through them. The folder and its contents are removed when home goes out
    // of scope, also after an error.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("TMPDIR", QFile::encodeName(home.path()));
    // Prints the text to stderr in place of a box, since on the offscreen platform nobody could
    // click one away.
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
