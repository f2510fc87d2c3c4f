#include "ui/UiUtil.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QUrl>

namespace {

struct Hooks {
    UiHooks::ShellOpenHook shellOpen;
    UiHooks::MessageHook message;
    UiHooks::OpenFilesHook openFiles;
    UiHooks::FolderHook folder;
    UiHooks::SaveFileHook saveFile;
    UiHooks::PrintHook print;
};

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
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        out.append(parts.at(i) + QStringLiteral(" (") + patterns + u')');
    }
    return out;
}

void showMessage(QWidget *parent, UiHooks::MessageKind kind, const QString &text)
{
    if (hooks().message) {
        hooks().message(parent, kind, kAppTitle, text);
        return;
    }
    if (kind == UiHooks::MessageKind::Error) {
        QMessageBox::critical(parent, kAppTitle, text, QMessageBox::Ok);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void UiHooks::setShellOpenHook(ShellOpenHook hook) { hooks().shellOpen = std::move(hook); }
void UiHooks::setMessageHook(MessageHook hook) { hooks().message = std::move(hook); }
void UiHooks::setOpenFilesHook(OpenFilesHook hook) { hooks().openFiles = std::move(hook); }
void UiHooks::setFolderHook(FolderHook hook) { hooks().folder = std::move(hook); }
void UiHooks::setSaveFileHook(SaveFileHook hook) { hooks().saveFile = std::move(hook); }
void UiHooks::setPrintHook(PrintHook hook) { hooks().print = std::move(hook); }

void ShellOpen(const QString &target)
{
    if (hooks().shellOpen) {
        hooks().shellOpen(target);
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

void SetBackground(QWidget *control, const QColor &colour, const QColor &textColour)
{
    control->setAutoFillBackground(true);
    QPalette pal = control->palette();
    pal.setColor(QPalette::Window, colour);
    if (textColour.isValid())
        pal.setColor(QPalette::WindowText, textColour);
    control->setPalette(pal);
}

void SetFixedDialogFrame(QWidget *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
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
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString AskFolder(QWidget *parent, const QString &startDir)
{
    if (hooks().folder)
        return hooks().folder(parent, startDir);
    return QFileDialog::getExistingDirectory(parent, QString(), startDir);
}

QString AskSaveFile(QWidget *parent, const QString &title, const QString &filter, const QString &defaultSuffix,
                    const QString &dialogName)
{
    if (hooks().saveFile)
        return hooks().saveFile(parent, title, filter, defaultSuffix);
    QFileDialog dialog(parent, title);
    dialog.setObjectName(dialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(qtNameFilters(filter));
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool AskPrint(QWidget *parent, QPrinter &printer)
{
    if (hooks().print)
        return hooks().print(parent, printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}
