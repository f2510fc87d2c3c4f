#include "ui/uHelp.h"

#include "ui/UiUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TfmHelp::TfmHelp(const QString &manualPath, const QString &fallback)
    : QWidget(nullptr, Qt::Window), FManualPath(manualPath), FFallback(fallback)
{
    setObjectName(QStringLiteral("fmHelp"));
    KeepWindowRules();
    setWindowTitle(tr("Tarvolo Home Edition - User manual"));
    setAttribute(Qt::WA_DeleteOnClose);
    // It closes with the main window instead of keeping the program running.
    setAttribute(Qt::WA_QuitOnClose, false);

    hvHelp = new QTextBrowser(this);
    hvHelp->setObjectName(QStringLiteral("hvHelp"));
    hvHelp->setOpenExternalLinks(true);
    hvHelp->setAccessibleName(tr("User manual"));
    QPalette pal = hvHelp->palette();
    pal.setColor(QPalette::Base, Qt::white);
    hvHelp->setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hvHelp);
    resize(635, 443);
    // A reading window: Esc puts it away as it does a dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("scClose"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

QString TfmHelp::ManualPath()
{
    // Installed (bin/../share/tarvolo/help), then beside the program as in
    // the build folder; the installed place is the one named when neither is there.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(dir + QStringLiteral("/../share/tarvolo/help/help.html"));
    const QString beside = dir + QStringLiteral("/help/help.html");
    if (!QFileInfo(installed).isFile() && QFileInfo(beside).isFile())
        return beside;
    return installed;
}

void TfmHelp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfmHelp::closeEvent(QCloseEvent *event)
{
    // Destroyed later; until then it must not be found as the open manual.
    setObjectName(QString());
    QWidget::closeEvent(event);
}

void TfmHelp::FormShow()
{
    QString path = FManualPath;
    if (!QFileInfo(path).isFile()) {
        if (FFallback.isEmpty() || !QFile::exists(FFallback)) {
            ShowErrorMessage(this, tr("Can't locate file '%1'.").arg(FManualPath));
            return;
        }
        path = FFallback;
    }
    const QUrl url = path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
    hvHelp->setSource(url, QTextDocument::HtmlResource);
}

TfmHelp *ShowUserManual(QWidget *mainWindow)
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *help = qobject_cast<TfmHelp *>(w);
        if (!help || help->objectName() != QStringLiteral("fmHelp"))
            continue;
        help->show();
        help->setWindowState(help->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        help->raise();
        help->activateWindow();
        return help;
    }
    auto *help = new TfmHelp();
    CentreOn(help, mainWindow);
    help->show();
    return help;
}
