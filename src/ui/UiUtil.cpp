#include "ui/UiUtil.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace {

UiHooks::ShellOpenHook &shellOpenHook()
{
    static UiHooks::ShellOpenHook hook;
    return hook;
}

UiHooks::MessageHook &messageHook()
{
    static UiHooks::MessageHook hook;
    return hook;
}

const QColor kSilver(192, 192, 192);

} // namespace

void UiHooks::setShellOpenHook(ShellOpenHook hook) { shellOpenHook() = std::move(hook); }
void UiHooks::setMessageHook(MessageHook hook) { messageHook() = std::move(hook); }

void ShellOpen(const QString &target)
{
    if (shellOpenHook()) {
        shellOpenHook()(target);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

void SetControlsEnabled(QWidget *control, bool enabled)
{
    if (!control)
        return;
    const bool compound = qobject_cast<QAbstractSpinBox *>(control) || qobject_cast<QComboBox *>(control);
    if (!compound) {
        const auto children = control->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *child : children)
            SetControlsEnabled(child, enabled);
    }
    control->setEnabled(enabled);
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        QPalette pal = edit->palette();
        pal.setColor(QPalette::Base, enabled ? QApplication::palette(edit).color(QPalette::Active, QPalette::Base)
                                             : kSilver);
        edit->setPalette(pal);
    }
}

void ShowErrorMessage(QWidget *parent, const QString &text)
{
    if (messageHook()) {
        messageHook()(parent, kAppTitle, text);
        return;
    }
    QMessageBox::critical(parent, kAppTitle, text, QMessageBox::Ok);
}
