#pragma once

#include <QString>

#include <functional>

class QWidget;

// Small routines the windows share, and the seams through which tests answer
// what they cannot click: message boxes and the shell.

// Opens a file or web address with the user's default program; nothing is
// reported when nothing opens.
void ShellOpen(const QString &target);

// Enables or disables a control and, depth first, every control it holds.
// Single-line edits turn silver when disabled and take the window colour
// again when enabled. Compound controls (spin boxes, combo boxes) count as
// one control. A null control is ignored.
void SetControlsEnabled(QWidget *control, bool enabled);

// A message box with one OK button, titled "Tarvolo - Home Edition", as the
// general error display shows it.
void ShowErrorMessage(QWidget *parent, const QString &text);

namespace UiHooks {

using ShellOpenHook = std::function<void(const QString &target)>;
using MessageHook = std::function<void(QWidget *parent, const QString &title, const QString &text)>;

// An empty hook restores the real behaviour. Tests set them and read what
// would have been opened or shown.
void setShellOpenHook(ShellOpenHook hook);
void setMessageHook(MessageHook hook);

} // namespace UiHooks

inline const QString kAppTitle = QStringLiteral("Tarvolo - Home Edition");
