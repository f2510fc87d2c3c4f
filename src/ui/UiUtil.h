#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

// Small routines the windows share, and the one seam through which tests
// answer what they cannot click: message boxes, file and print dialogs and
// the shell.

inline const QString kAppTitle = QStringLiteral("Tarvolo - Home Edition");
inline const QColor kPanelGrey(238, 238, 238); // the light grey behind the windows' controls
inline const QColor kBandGreen(0, 64, 0);      // the dark green of the header bands

// Opens a file or web address with the user's default program; false when
// no program could be started for it.
bool ShellOpen(const QString &target);

// Enables or disables a control and, depth first, every control it holds.
// Single-line edits turn silver when disabled and take the window colour
// again when enabled. Compound controls (spin boxes, combo boxes) count as
// one control. A null control is ignored.
void SetControlsEnabled(QWidget *control, bool enabled);

// Fills the control's background with colour, and sets its text colour when
// one is given.
void SetBackground(QWidget *control, const QColor &colour, const QColor &textColour = QColor());
// A dialog of fixed size whose title bar has only the close button.
void SetFixedDialogFrame(QWidget *dialog);

// Rules every window of the program keeps, installed once for the whole
// application by the first window that asks: Alt with a letter never types
// that letter into a field (only an accelerator may act on it), and a window
// never demands more room than the screen it opens on has: its minimum size
// shrinks to the screen's free area and it is moved onto it.
void KeepWindowRules();
// Shrinks a top-level window to the free area of its screen and, unless move
// is false, moves it into that area.
void FitOnScreen(QWidget *window, bool move = true);
// Centres window on owner's frame, kept on the screen.
void CentreOn(QWidget *window, const QWidget *owner);

// A message box with one OK button, titled "Tarvolo - Home Edition", as the
// general error display shows it.
void ShowErrorMessage(QWidget *parent, const QString &text);
// The same box without an icon, for a plain notice.
void ShowMessage(QWidget *parent, const QString &text);

// File dialogs. Filters are given as "Description|*.a;*.b|..." pairs. Each
// returns nothing when the user cancels.
QStringList AskOpenFiles(QWidget *parent, const QString &startDir, const QString &filter, bool multiSelect);
QString AskFolder(QWidget *parent, const QString &startDir);
// dialogName is the dialog's object name; the default extension is added to
// a name typed without one. The dialog opens in startDir (the working
// folder when empty).
QString AskSaveFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix,
                    const QString &dialogName = QString(), const QString &startDir = QString());
// Asks the user where and how to print on printer; true to print.
bool AskPrint(QWidget *parent, QPrinter &printer);

namespace UiHooks {

enum class MessageKind { Plain, Error };

using ShellOpenHook = std::function<bool(const QString &target)>;
using MessageHook =
    std::function<void(QWidget *parent, MessageKind kind, const QString &title, const QString &text)>;
using OpenFilesHook = std::function<QStringList(QWidget *parent, const QString &startDir, const QString &filter,
                                                bool multiSelect)>;
using FolderHook = std::function<QString(QWidget *parent, const QString &startDir)>;
using SaveFileHook = std::function<QString(QWidget *parent, const QString &title, const QString &filter,
                                           const QString &defaultSuffix, const QString &startDir)>;
using PrintHook = std::function<bool(QWidget *parent, QPrinter &printer)>;

// An empty hook restores the real behaviour. Tests set them and read what
// would have been opened or shown, or answer for the user.
void setShellOpenHook(ShellOpenHook hook);
void setMessageHook(MessageHook hook);
void setOpenFilesHook(OpenFilesHook hook);
void setFolderHook(FolderHook hook);
void setSaveFileHook(SaveFileHook hook);
void setPrintHook(PrintHook hook);

} // namespace UiHooks
