/*
 * Shows the HTML manual in a window of its own and chooses the file by language. ShowUserManual
 * brings back an open window or creates one, whose default arguments get their paths from
 * ManualPath and LocalizedManual. The page is loaded by FormShow at the first show event, with a
 * fallback file if the first is absent. FitPictures then runs after each change of source and each
 * resize of the view, to keep pictures within the page width.
 */
#include "ui/uHelp.h"

#include "ui/UiUtil.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>

TfmHelp::TfmHelp(const QString &manualPath, const QString &fallback)
    : QWidget(nullptr, Qt::Window), FManualPath(manualPath), FFallback(fallback)
{
    setObjectName(QStringLiteral("fmHelp"));
    KeepWindowRules();
    setWindowTitle(tr("Tarvolo Home Edition - User manual"));
    // The window has no parent to destroy it, so closing it is what frees it. It must therefore be
    // created with new, as ShowUserManual does.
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

    // The viewport is watched, not the window, because FitPictures measures its width and a scroll
    // bar that comes or goes changes it too.
    hvHelp->viewport()->installEventFilter(this);
    connect(hvHelp, &QTextBrowser::sourceChanged, this, &TfmHelp::FitPictures);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hvHelp);
    resize(635, 443);
    // A reading window: Esc puts it away as it does a dialog.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("scClose"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

bool TfmHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == hvHelp->viewport() && event->type() == QEvent::Resize)
        FitPictures();
    // The resize is passed on, not consumed, so the browser still lays out its page.
    return QWidget::eventFilter(watched, event);
}

void TfmHelp::FitPictures()
{
    QTextDocument *doc = hvHelp->document();
    // The page's room: the view less the document's margin and the body's.
    const qreal room =
        hvHelp->viewport()->width() - 2 * doc->documentMargin() - 2 * doc->rootFrame()->frameFormat().margin() - 24;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            // The picture's own size in the window's units (a @2x picture
            // stands for its plain one).
            QSizeF natural;
            const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(image.name()));
            if (data.canConvert<QImage>() && !data.value<QImage>().isNull()) {
                const QImage picture = data.value<QImage>();
                natural = QSizeF(picture.size()) / picture.devicePixelRatio();
            } else if (data.canConvert<QPixmap>() && !data.value<QPixmap>().isNull()) {
                const QPixmap picture = data.value<QPixmap>();
                natural = QSizeF(picture.size()) / picture.devicePixelRatio();
            } else {
                // The resource can also be undecoded file data. If that is no picture either, the
                // size comes out empty and the fragment is skipped below.
                natural = QImage::fromData(data.toByteArray()).size();
            }
            if (natural.isEmpty())
                continue;
            // Pictures are only ever shrunk from their natural size: with room for 600, one of 800
            // x 400 becomes 600 x 300 and one 300 wide stays. Starting from the natural size lets
            // a picture grow back when the window widens. The floor of 50 keeps the width positive
            // in a very narrow view.
            const qreal width = std::min(natural.width(), std::max<qreal>(room, 50));
            // Besides saving work, this settles repeated calls: a changed format can alter the
            // layout and resize the viewport, which leads back here.
            if (qFuzzyCompare(image.width(), width))
                continue;
            image.setWidth(width);
            image.setHeight(natural.height() * width / natural.width());
            QTextCursor cursor(doc);
            // The cursor selects exactly this fragment, so the new format does not spread to the
            // text around it.
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(image);
        }
    }
}

QString TfmHelp::ManualPath(const QStringList &languages)
{
    // Installed (bin/../share/tarvolo/help), then beside the program as in
    // the build folder; the installed place is the one named when neither is there.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString installed = QDir::cleanPath(dir + QStringLiteral("/../share/tarvolo/help/help.html"));
    const QString beside = dir + QStringLiteral("/help/help.html");
    if (!QFileInfo(installed).isFile() && QFileInfo(beside).isFile())
        return LocalizedManual(beside, languages);
    return LocalizedManual(installed, languages);
}

QString TfmHelp::LocalizedManual(const QString &englishPath, const QStringList &languages)
{
    const QFileInfo english(englishPath);
    const QString prefix = english.completeBaseName() + u'.';
    const QString suffix = u'.' + english.suffix();
    // "de", "pt_BR": what stands between help. and .html.
    QStringList ours;
    // For help.html the prefix is "help." and the suffix ".html", so help.pt_BR.html gives 15 - 5
    // - 5 = 5 characters, "pt_BR". The English file lacks the second dot and does not match.
    for (const QString &file : english.dir().entryList({prefix + u'*' + suffix}, QDir::Files))
        ours << file.mid(prefix.size(), file.size() - prefix.size() - suffix.size());
    const auto translation = [&](const QString &lang) { return english.dir().filePath(prefix + lang + suffix); };
    for (QString name : languages) {
        // System language names use a dash, as in pt-BR, while the file names use an underscore.
        name.replace(u'-', u'_');
        for (const QString &lang : ours)
            if (name.compare(lang, Qt::CaseInsensitive) == 0)
                return translation(lang);
        const QString base = name.section(u'_', 0, 0).toLower();
        // English has no translation file, so it ends the search at its place in the list: "en,
        // de" gives the English manual even if a German one exists, while "fr, de" without a
        // French one goes on to German.
        if (base == QLatin1String("en"))
            return englishPath;
        // Only the language part counts here, so pt_PT accepts help.pt_BR.html when there is no
        // exact match.
        for (const QString &lang : ours)
            if (lang.section(u'_', 0, 0).toLower() == base)
                return translation(lang);
    }
    return englishPath;
}

void TfmHelp::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again when a hidden or minimized window returns; loading only once keeps
    // the reader's place.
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
    // The browser needs a URL: the resource path ":/help/help.html" becomes "qrc:/help/help.html",
    // and a path on disk becomes a file URL. Relative links and pictures in the page are resolved
    // against it.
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
        // Only these two bits are cleared, so other window states are kept.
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
