// The Tarvolo GUI: the application object and its general error display.

#include "platform/base/Error.h"
#include "ui/UiUtil.h"
#include "ui/uMain.h"

#include <QApplication>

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

} // namespace

int main(int argc, char **argv)
{
    TarvoloApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolo Home Edition"));
    TfmMain window;
    window.show();
    return app.exec();
}
