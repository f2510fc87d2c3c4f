#pragma once

#include "util/Translations.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

// The user manual beside the main window: not modal, one at a time, destroyed
// when closed. The main window's "User &guide" calls ShowUserManual(this).
class TfmHelp : public QWidget
{
    Q_OBJECT
public:
    // The manual of the installed program or the one beside it in the build
    // folder ("help/help.html"), in the language of the windows.
    static QString ManualPath(const QStringList &languages = ManualLanguages());

    // The translation beside englishPath (help.de.html, help.pt_BR.html) for
    // the first of languages that has one, chosen as the windows choose their
    // language: the whole name, then the language alone, then another region
    // of it; englishPath for English or when none has one.
    static QString LocalizedManual(const QString &englishPath,
                                   const QStringList &languages = QLocale::system().uiLanguages());

    // manualPath: the file to show; fallback: what is shown when that file
    // does not exist (empty: none, the error is reported and the window stays
    // empty).
    explicit TfmHelp(const QString &manualPath = ManualPath(ManualLanguages()),
                     const QString &fallback = LocalizedManual(QStringLiteral(":/help/help.html"),
                                                               ManualLanguages()));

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
