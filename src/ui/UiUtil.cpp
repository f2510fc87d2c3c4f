/*
 * Stands between the windows and Qt for dialogs, shell opening, and the enabling, colouring and
 * placing of widgets. The shell, message, file, folder and print routines first look in one static
 * set of hooks; a hook that is set answers in place of the real dialog. An application-wide event
 * filter, installed once, watches key presses and show events, and fits a shown window with the
 * same routine that centring ends with. The hook set has no lock, and the rest works on widgets,
 * so all of it belongs to the UI thread.
 */
#include "ui/UiUtil.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTextEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

// A member is empty until its setter is called. An empty std::function tests as false, and the
// routine then takes the real path.
struct Hooks {
    UiHooks::ShellOpenHook shellOpen;
    UiHooks::MessageHook message;
    UiHooks::OpenFilesHook openFiles;
    UiHooks::FolderHook folder;
    UiHooks::SaveFileHook saveFile;
    UiHooks::PrintHook print;
};

// Built on first use, so a hook can be set before any window or application object exists.
Hooks &hooks()
{
    static Hooks h;
    return h;
}

const QColor kSilver(192, 192, 192);

// "Description|*.a;*.b|..." pairs as Qt name filters. The patterns go in a
// trailing bracket of their own, which Qt reads and the dialog hides.
QStringList qtNameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Walks the parts two at a time; a last part without a partner is dropped. "Lists|*.txt;*.csv"
    // becomes the single filter "Lists (*.txt *.csv)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        out.append(parts.at(i) + QStringLiteral(" (") + patterns + u')');
    }
    return out;
}

// Subclasses of these types count too, since qobject_cast accepts derived classes. Spin boxes are
// in the list because they take typed text.
bool isTextField(const QObject *o)
{
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QPlainTextEdit *>(o)
           || qobject_cast<const QTextEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o);
}

// Takes a whole path to a file typed into a file dialog's name box when Enter
// is pressed. The dialog itself cuts a typed path that names a file down to
// the bare name, which it then looks for in the folder it shows.
class TypedPathTaker : public QObject
{
public:
    // The dialog is the QObject parent and so deletes this object. Constructing it only starts the
    // watch on the text; the caller must still install it as the box's event filter.
    TypedPathTaker(QLineEdit *box, QDialog *dialog) : QObject(dialog), m_box(box), m_dialog(dialog)
    {
        // Keeps the typed path when the box's text shrinks to the path's own file name. After
        // /data/list.csv, the text list.csv leaves m_typed as it is, while other.csv clears it.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) {
            const QString path = QDir::fromNativeSeparators(text.trimmed());
            if (QDir::isAbsolutePath(path))
                m_typed = path;
            else if (QFileInfo(m_typed).fileName() != path)
                m_typed.clear();
        });
    }
    // Stays empty unless Enter accepted a typed path; read once the dialog has closed.
    QString taken;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Steps in only when Enter meets a remembered path that is an existing file. Folders,
        // missing files and an empty m_typed go on to the dialog's own handling.
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || m_typed.isEmpty() || !QFileInfo(m_typed).isFile())
            return QObject::eventFilter(watched, event);
        taken = QDir::cleanPath(m_typed);
        // Ends the dialog as accepted at once. Returning true then keeps the same key press from
        // reaching the box and the dialog's own Enter handling.
        m_dialog->done(QDialog::Accepted);
        return true;
    }

private:
    QLineEdit *m_box;
    QDialog *m_dialog;
    QString m_typed; // the last whole path typed, while the box shows it or its name
};

// Sits on the application object, so it sees the events of every object on the UI thread before
// the object does. Whatever it does not act on must be passed on.
class WindowRules : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && isTextField(watched)) {
            // Without an accelerator for it, a field would take Alt+letter
            // as the letter. AltGr on Windows comes as Ctrl+Alt and types.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Qt tries shortcuts before it sends the KeyPress, so an accelerator has already had
            // its chance here. Alt+K carrying the text "k" is swallowed; a key without printable
            // text goes on to the field.
            const Qt::KeyboardModifiers mods = key->modifiers();
            if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key->text().isEmpty()
                && key->text().at(0).isPrint())
                return true;
        }
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::WindowType type = w->windowType();
            // Child widgets get show events too, but only top-level windows are fitted. Popups,
            // tool tips and splash screens keep the place they were given.
            if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen) {
                // The size now, so a dialog centres itself at its final size;
                // the place once the window has placed itself.
                FitOnScreen(w, false);
                // w is also the context object, so the queued call is dropped if the window is
                // destroyed before it runs.
                QMetaObject::invokeMethod(w, [w] { FitOnScreen(w); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The screen under the middle of the frame wins over the one Qt has on record, which decides for a
// window lying across two screens. With its middle off every screen, the recorded one is used,
// then the primary one.
QScreen *screenOf(const QWidget *w)
{
    QScreen *screen = w->screen();
    if (QScreen *at = QGuiApplication::screenAt(w->frameGeometry().center()))
        screen = at;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Room for the title bar's text beside its buttons: the window manager cuts
// a title wider than the box.
int titleWidth(const QWidget *box, const QString &title)
{
    QFont font = box->font();
    font.setBold(true);
    // The buttons' share is estimated from the title bar's height: a height of 30 reserves 120
    // pixels beside the text.
    const int buttons = 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    return QFontMetrics(font).horizontalAdvance(title) + buttons;
}

// Blocks until the user closes the box, unless a hook takes the message first. In the real box,
// kind changes nothing but the icon.
void showMessage(QWidget *parent, UiHooks::MessageKind kind, const QString &text)
{
    if (hooks().message) {
        hooks().message(parent, kind, kAppTitle, text);
        return;
    }
    QMessageBox box(kind == UiHooks::MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, kAppTitle,
                    text, QMessageBox::Ok, parent);
    // The box sizes itself to its text; a short text would cut the title.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleWidth(&box, kAppTitle), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace

// Each setter replaces the hook set before. Hooks live in the static set, not in a window, so one
// stays in force until it is replaced or cleared.
void UiHooks::setShellOpenHook(ShellOpenHook hook) { hooks().shellOpen = std::move(hook); }
void UiHooks::setMessageHook(MessageHook hook) { hooks().message = std::move(hook); }
void UiHooks::setOpenFilesHook(OpenFilesHook hook) { hooks().openFiles = std::move(hook); }
void UiHooks::setFolderHook(FolderHook hook) { hooks().folder = std::move(hook); }
void UiHooks::setSaveFileHook(SaveFileHook hook) { hooks().saveFile = std::move(hook); }
void UiHooks::setPrintHook(PrintHook hook) { hooks().print = std::move(hook); }

bool ShellOpen(const QString &target)
{
    if (hooks().shellOpen)
        return hooks().shellOpen(target);
    // fromUserInput accepts loose forms: an absolute path becomes a file address, and a web
    // address typed without a scheme gets one.
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void SetControlsEnabled(QWidget *control, bool enabled)
{
    if (!control)
        return;
    // The parts inside a compound control are not visited, so its inner edit is not turned silver;
    // setEnabled on the whole reaches them through Qt.
    const bool compound = qobject_cast<QAbstractSpinBox *>(control) || qobject_cast<QComboBox *>(control);
    if (!compound) {
        const auto children = control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        // Each child is disabled in its own right, so a plain setEnabled(true) on the parent would
        // not bring it back; use this routine for both directions. Enabling also turns on children
        // that had been disabled singly.
        for (QWidget *child : children)
            SetControlsEnabled(child, enabled);
    }
    control->setEnabled(enabled);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QPalette pal = edit->palette();
        // The enabled colour comes from the application's palette, not from what the edit had
        // before, so a base colour of its own is not restored.
        pal.setColor(QPalette::Base, enabled ? QApplication::palette(edit).color(QPalette::Active, QPalette::Base)
                                             : kSilver);
        edit->setPalette(pal);
    }
}

void SetBackground(QWidget *control, const QColor &colour, const QColor &textColour)
{
    // Without this a child widget would go on showing its parent's background, whatever its Window
    // colour. control must not be null.
    control->setAutoFillBackground(true);
    QPalette pal = control->palette();
    pal.setColor(QPalette::Window, colour);
    if (textColour.isValid())
        pal.setColor(QPalette::WindowText, textColour);
    control->setPalette(pal);
}

void SetFixedDialogFrame(QWidget *dialog)
{
    // Replaces all the window's flags instead of adding to them. Qt hides a visible window when
    // its flags change, so call this before showing it.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
}

void KeepWindowRules()
{
    // The application object owns the filter. When it deletes it, the QPointer turns null, and a
    // later application object can get a filter of its own.
    static QPointer<WindowRules> rules;
    if (rules || !qApp)
        return;
    rules = new WindowRules(qApp);
    qApp->installEventFilter(rules);
}

void FitOnScreen(QWidget *window, bool move)
{
    if (!window)
        return;
    QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame takes its share of the room as well.
    const QSize frame = window->frameGeometry().size() - window->size();
    // A free area of 1920 x 1040 and a frame of 16 x 39 leave 1904 x 1001 for the contents. The
    // lower bound of 1 x 1 keeps the size valid.
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    // The minimum has to go down first, because resize cannot take a window below its minimum
    // size.
    if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room));
    if (!move)
        return;
    const QRect outer = window->frameGeometry();
    QPoint at = outer.topLeft();
    // QRect's right() is the last pixel inside, hence the + 1. With an area from 0 to 1919 and a
    // frame 800 wide, x may run from 0 to 1120, so 1500 becomes 1120. The inner max keeps the
    // upper bound from falling below the lower one; a frame too wide for the area then starts at
    // its left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (at != outer.topLeft())
        window->move(at);
}

void CentreOn(QWidget *window, const QWidget *owner)
{
    if (!window || !owner)
        return;
    const QRect frame = owner->frameGeometry();
    // Moved first, so that the fitting works on the screen where the owner's middle lies and not
    // on the one the window came from.
    window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
    FitOnScreen(window);
}

void ShowErrorMessage(QWidget *parent, const QString &text) { showMessage(parent, UiHooks::MessageKind::Error, text); }

void ShowMessage(QWidget *parent, const QString &text) { showMessage(parent, UiHooks::MessageKind::Plain, text); }

QStringList AskOpenFiles(QWidget *parent, const QString &startDir, const QString &filter, bool multiSelect)
{
    if (hooks().openFiles)
        return hooks().openFiles(parent, startDir, filter, multiSelect);
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtNameFilters(filter));
    if (!startDir.isEmpty())
        dialog.setDirectory(startDir);
    // Stays null when the dialog has no name box under this object name; the dialog's own
    // selection then decides.
    TypedPathTaker *taker = nullptr;
    if (auto *box = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        taker = new TypedPathTaker(box, &dialog);
        box->installEventFilter(taker);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A taken path did not go through the dialog's selection, so it is returned itself, as one
    // file even with multiSelect.
    if (taker && !taker->taken.isEmpty())
        return {taker->taken};
    return dialog.selectedFiles();
}

QString AskFolder(QWidget *parent, const QString &startDir)
{
    if (hooks().folder)
        return hooks().folder(parent, startDir);
    return QFileDialog::getExistingDirectory(parent, QString(), startDir);
}

QString AskSaveFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix,
                    const QString &dialogName, const QString &startDir)
{
    // The hook is not told dialogName, which serves only to name the real dialog.
    if (hooks().saveFile)
        return hooks().saveFile(parent, title, filter, defaultSuffix, startDir);
    QFileDialog dialog(parent, title);
    dialog.setObjectName(dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtNameFilters(filter));
    dialog.setDefaultSuffix(defaultSuffix);
    if (!startDir.isEmpty())
        dialog.setDirectory(startDir);
    // An empty selection counts as a cancel, because constFirst needs a list with something in it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// The print dialog writes the user's choices into the caller's printer, so after true it is ready
// to paint on with those settings.
bool AskPrint(QWidget *parent, QPrinter &printer)
{
    if (hooks().print)
        return hooks().print(parent, printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
