#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The user manual beside the main window: not modal, one at a time, destroyed
// when closed. The main window's "User &guide" calls ShowUserManual(this).
class TfmHelp : public QWidget
{
    Q_OBJECT
public:
    // manualPath: the file to show; fallback: what is shown when that file
    // does not exist (empty: none, the error is reported and the window stays
    // empty).
    explicit TfmHelp(const QString &manualPath = ManualPath(),
                     const QString &fallback = QStringLiteral(":/help/help.html"));

    // "help/help.html" in the folder of the running program.
    static QString ManualPath();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    // Pictures wider than the page are shown as wide as it, so the manual
    // never scrolls sideways.
    void FitPictures();

    QString FManualPath;
    QString FFallback;
    bool FShown = false;
    QTextBrowser *hvHelp = nullptr;
};

// Brings the open manual window back (shown, normal size, in front), or
// opens a new one centred on mainWindow. Returns the window.
TfmHelp *ShowUserManual(QWidget *mainWindow = nullptr);
