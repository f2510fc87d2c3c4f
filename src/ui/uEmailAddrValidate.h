#pragma once

#include "lists/EmailAddrValidation.h"
#include "lists/ListFileStamp.h"
#include "platform/tasks/Task.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// "Valid email address check": validates the e-mail column of a list data
// file on a task of its own, shows a log and running totals, and afterwards
// offers to move the contacts whose address failed into a new file.
class TfmEmailAddrValidate : public QDialog
{
    Q_OBJECT
public:
    TfmEmailAddrValidate(QWidget *owner, const QString &listDataFile, int emailAddrCol);
    ~TfmEmailAddrValidate() override;

    // Whole-number percent, division first, truncated: 29 of 100 is 28.
    static int percentOf(std::int32_t part, std::int32_t whole);

    const TListRows &invalidRows() const { return FListRows_InvalidEmailAddr; }
    bool isRunning() const { return FBGProcessRunning; }

    void btStartClick();
    void btCancelClick();
    void oem1TaskMessage(const TaskControl &task, const TaskMessage &message);
    void JvTimer1Timer();
    void oem1TaskTerminated(const TaskControl &task);
    void lblRmvInvalidContactsClick();
    void ShowCounters();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void addLog(const QString &line);
    // Asks the run to end and lets it end unseen.
    void abandonRun();
    // Ends a run at once, as Cancel does.
    void stopRun();
    void finishRun(const QString &fatalError);

    QString FListDataFile;
    std::int32_t FEmailAddrCol = 0;
    TListRows FListRows_InvalidEmailAddr;
    ListFileStamp FListStamp; // the list file as the last run found it
    bool FBGProcessRunning = false;
    TEmailAddrValidationMSGDATA FCounters;
    TaskControl FTask;

    QPlainTextEdit *mmoLog = nullptr;
    QPushButton *btStart = nullptr;
    QPushButton *btCancel = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *lblTotalContacts = nullptr;
    QLabel *lblTotalValidated = nullptr;
    QLabel *lblTotalValid = nullptr;
    QLabel *TotalInvalid = nullptr;
    QProgressBar *pbProgress = nullptr;
    QLabel *lblRmvInvalidContacts = nullptr;
    QTimer *JvTimer1 = nullptr;
    TaskEventMonitor *oem1 = nullptr;
};
