// The Tarvolo GUI: the application object and its general error display.

#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/settings/AppSettingsStorage.h"
#include "ui/UiUtil.h"
#include "ui/uMain.h"
#include "util/ProductInfo.h"
#include "util/Translations.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Shows what escapes an event handler and lets the user go on.
class TarvoloApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const TarvoloError &e) {
            ShowErrorMessage(activeWindow(), e.message());
        } catch (const std::exception &e) {
            ShowErrorMessage(activeWindow(), QString::fromUtf8(e.what()));
        }
        return false;
    }
};

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Sends one personal e-mail to every contact of a list (CSV, XLS, XLSX or ODS), made from a "
                       "template (HTML, RTF, DOC, DOCX or ODT), through your own mail server."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A contact list to open (optional)."),
                                 QStringLiteral("[FILE]"));
}

// --help and --version answer without a display, as on any terminal.
bool wantsTextOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        for (const char *option : {"--help", "-h", "--help-all", "-?", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

void setNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tarvolo Home Edition"));
    QCoreApplication::setApplicationVersion(ProgramVersionText());
}

} // namespace

int main(int argc, char **argv)
{
    if (wantsTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        setNames();
        QCoreApplication::setApplicationName(QStringLiteral("tarvolo"));
        QCommandLineParser parser;
        describe(parser);
        parser.process(app); // prints and exits
        return 0;
    }
    TarvoloApplication app(argc, argv);
    setNames();
    // Before the first window: its texts are translated as it is made.
    InstallTranslations(UiLanguage(ChosenUiLanguage(TAppSettingsStorage(kSettingsOrganization, kSettingsApplication))));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/com.tarvolo.Tarvolo-256.png")));
    // Ties the windows to the installed desktop entry (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tarvolo.Tarvolo"));
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        std::fputs("tarvolo: give at most one list file.\n", stderr);
        return 1;
    }
    TfmMain window;
    window.show();
    if (!parser.positionalArguments().isEmpty()) {
        const QString path = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
        try {
            window.OpenListFile(path);
        } catch (const TarvoloError &e) {
            ShowErrorMessage(&window, e.message());
        }
    }
    return app.exec();
}
