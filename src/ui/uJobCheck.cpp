/*
 * Checks a job on a worker thread and lists the problems found, grouped by kind. start launches
 * the thread once; progress and outcome come back to the window's thread as queued calls, and
 * finished or failed joins the thread and emits checkEnded. stopWorker sets the cancel flag and
 * waits, so the thread never outlives the flag it reads. ConfirmJobBeforeSend starts the check
 * with the dialog still hidden and opens it only if the check is slow, fails or finds blocking
 * problems.
 */
#include "ui/uJobCheck.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "ui/UiUtil.h"
#include "util/CountText.h"
#include "util/Translations.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QEventLoop>
#include <QTimer>

namespace {

// How long a check before a send may run before its window shows.
constexpr int kQuietCheckMs = 700;

} // namespace

TfmJobCheck::TfmJobCheck(QWidget *parent, const TEmailerSetup &job, Mode mode)
    : QDialog(parent), FJob(job), FMode(mode)
{
    setObjectName(QStringLiteral("fmJobCheck"));
    KeepWindowRules();
    setWindowTitle(tr("Check job"));
    auto *layout = new QVBoxLayout(this);

    lblSummary = new QLabel(tr("Checking the job..."), this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    layout->addWidget(lblSummary);

    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    // An empty range makes the bar show activity without a percentage until the first progress
    // call brings the total.
    pbProgress->setRange(0, 0);
    pbProgress->setAccessibleName(tr("Progress of the check"));
    layout->addWidget(pbProgress);

    tvProblems = new QTreeWidget(this);
    tvProblems->setObjectName(QStringLiteral("tvProblems"));
    tvProblems->setHeaderLabels({tr("Problem"), tr("Row"), tr("Detail")});
    tvProblems->setAccessibleName(tr("Problems found"));
    tvProblems->header()->setStretchLastSection(true);
    tvProblems->setColumnWidth(0, 260);
    tvProblems->setColumnWidth(1, 60);
    layout->addWidget(tvProblems, 1);

    auto *buttons = new QHBoxLayout;
    btSave = new QPushButton(tr("&Save as CSV..."), this);
    btSave->setObjectName(QStringLiteral("btSave"));
    btSave->setEnabled(false);
    buttons->addWidget(btSave);
    buttons->addStretch(1);
    // In other modes btSendAnyway is not created here, which is why finished and failed test the
    // pointer first.
    if (FMode == Mode::BeforeSend) {
        btSendAnyway = new QPushButton(tr("Send &anyway"), this);
        btSendAnyway->setObjectName(QStringLiteral("btSendAnyway"));
        btSendAnyway->setEnabled(false);
        buttons->addWidget(btSendAnyway);
        connect(btSendAnyway, &QPushButton::clicked, this, &QDialog::accept);
    }
    btClose = new QPushButton(FMode == Mode::BeforeSend ? tr("&Cancel") : tr("&Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Enter cancels or closes; sending despite problems takes a deliberate click.
    btClose->setDefault(true);
    buttons->addWidget(btClose);
    layout->addLayout(buttons);

    connect(btSave, &QPushButton::clicked, this, [this] {
        // Exceptions must not travel through Qt's signal delivery, so an error from saving is
        // caught and shown within the slot.
        try {
            btSaveClick();
        } catch (const TarvoloError &e) {
            ShowErrorMessage(this, e.message());
        }
    });
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 440);
}

TfmJobCheck::~TfmJobCheck()
{
    // Destroying a std::thread that is still joinable terminates the program, and the worker reads
    // FCancel through a pointer into this object.
    stopWorker();
}

void TfmJobCheck::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Does nothing if ConfirmJobBeforeSend has already started the check.
    start();
}

void TfmJobCheck::closeEvent(QCloseEvent *event)
{
    stopWorker();
    QDialog::closeEvent(event);
}

void TfmJobCheck::stopWorker()
{
    // The flag is set before the join, or the wait could last for the whole check. The thread is
    // not joinable if it never started or if finished or failed has already joined it.
    FCancel = true;
    if (FWorker.joinable())
        FWorker.join();
}

void TfmJobCheck::start()
{
    if (FStarted)
        return;
    FStarted = true;
    // The window's thread stays free to repaint and to take Cancel; results
    // come back queued, and never after the window has gone.
    QPointer<TfmJobCheck> self(this);
    // The job is copied into the thread, whereas the cancel flag is shared by address so that
    // stopWorker can reach a running check.
    FWorker = std::thread([self, job = FJob, cancel = &FCancel] {
        JobCheckOptions options;
        options.cancel = cancel;
        // Called during the check on the worker thread, where widgets must not be touched; the
        // queued call moves the update to the window's thread.
        options.progress = [self](int done, int total) {
            QMetaObject::invokeMethod(self, [self, done, total] {
                if (self) {
                    self->pbProgress->setRange(0, total);
                    self->pbProgress->setValue(done);
                }
            }, Qt::QueuedConnection);
        };
        try {
            const JobCheckReport report = CheckJob(job, options);
            // After a cancel nobody waits for the result, so no report is queued.
            if (!cancel->load())
                QMetaObject::invokeMethod(self, [self, report] { if (self) self->finished(report); },
                                          Qt::QueuedConnection);
        } catch (const TarvoloError &e) {
            // The text is copied out now because the queued call runs after the exception object
            // is gone.
            const QString message = e.message();
            QMetaObject::invokeMethod(self, [self, message] { if (self) self->failed(message); }, Qt::QueuedConnection);
        } catch (const std::exception &e) {
            const QString message = QString::fromLocal8Bit(e.what());
            QMetaObject::invokeMethod(self, [self, message] { if (self) self->failed(message); }, Qt::QueuedConnection);
        }
    });
}

void TfmJobCheck::finished(const JobCheckReport &report)
{
    // Queuing this call was the worker's last step, so the join hardly waits.
    if (FWorker.joinable())
        FWorker.join();
    FReport = report;
    pbProgress->hide();
    fillSummary(report);
    btSave->setEnabled(!report.problems.isEmpty());
    if (btSendAnyway)
        btSendAnyway->setEnabled(true);
    emit checkEnded();
    // A visible window closes itself when nothing blocks the send. While it is still hidden,
    // ConfirmJobBeforeSend reads the report itself and there is no dialog to accept.
    if (FMode == Mode::BeforeSend && !report.blocking() && isVisible())
        accept();
}

void TfmJobCheck::failed(const QString &error)
{
    if (FWorker.joinable())
        FWorker.join();
    pbProgress->hide();
    lblSummary->setText(tr("The job could not be checked: %1").arg(error));
    // A check that failed does not rule out sending, so the choice passes to the user. FReport
    // stays empty and saving stays disabled.
    if (btSendAnyway)
        btSendAnyway->setEnabled(true);
    emit checkEnded();
}

void TfmJobCheck::fillSummary(const JobCheckReport &report)
{
    tvProblems->clear();
    if (report.problems.isEmpty()) {
        lblSummary->setText(tr("No problems found in %1.")
                                .arg(PluralText("TfmJobCheck", QT_TRANSLATE_N_NOOP("TfmJobCheck", "%n contacts"),
                                                "%n contact", report.contacts)));
        return;
    }
    const int blocking = static_cast<int>(std::count_if(report.problems.cbegin(), report.problems.cend(),
                                                        [](const JobProblem &p) { return isBlockingProblem(p.kind); }));
    // The pieces form one sentence, for example "120 contacts, 3 problems, 2 of them must be
    // mended before the job is sent (in red)."
    QString text = QStringLiteral("%1, %2").arg(
        PluralText("TfmJobCheck", QT_TRANSLATE_N_NOOP("TfmJobCheck", "%n contacts"), "%n contact", report.contacts),
        PluralText("TfmJobCheck", QT_TRANSLATE_N_NOOP("TfmJobCheck", "%n problems"), "%n problem",
                   report.problems.size()));
    if (blocking > 0)
        text += PluralText(
            "TfmJobCheck",
            QT_TRANSLATE_N_NOOP("TfmJobCheck", ", %n of them must be mended before the job is sent (in red)."),
            ", %n of them must be mended before the job is sent (in red).", blocking);
    else
        text += tr("; none of them stops the job.");
    if (FMode == Mode::BeforeSend)
        text += tr(" Send anyway?");
    lblSummary->setText(text);

    // The report is already ordered: blocking kinds first, then by row.
    QTreeWidgetItem *group = nullptr;
    std::optional<JobProblemKind> current;
    int listed = 0;
    for (const JobProblem &p : report.problems) {
        // A new heading starts whenever the kind changes, the first time because current is empty.
        // This relies on problems of one kind standing together; otherwise a kind would get
        // several headings.
        if (!current || *current != p.kind) {
            current = p.kind;
            listed = 0;
            group = new QTreeWidgetItem(tvProblems, {QStringLiteral("%1 (%2)")
                                                         .arg(jobProblemKindTitle(p.kind))
                                                         .arg(CountText(report.count(p.kind)))});
            if (isBlockingProblem(p.kind)) {
                group->setForeground(0, QColor(192, 0, 0));
                QFont bold = group->font(0);
                bold.setBold(true);
                group->setFont(0, bold);
            }
        }
        // Rows beyond kRowsPerKind are left out of the tree only: the heading carries the full
        // count, and saving uses the whole report. A problem whose row is not above 0 gets an
        // empty row cell.
        if (listed++ < kRowsPerKind)
            new QTreeWidgetItem(group, {QString(), p.row > 0 ? QString::number(p.row) : QString(), p.detail});
    }
    tvProblems->expandAll();
    tvProblems->resizeColumnToContents(0);
}

void TfmJobCheck::btSaveClick()
{
    // Until a check has finished there is no report to write.
    if (!FReport)
        return;
    const QString path = AskSaveFile(this, tr("Save the report"), tr("CSV files (*.csv)|*.csv"), QStringLiteral("csv"),
                                     QStringLiteral("dlgSaveReport"));
    if (path.isEmpty())
        return;
    writeFileAtomically(path, JobCheckReportCsv(*FReport));
}

bool ConfirmJobBeforeSend(QWidget *parent, const TEmailerSetup &job)
{
    TfmJobCheck check(parent, job, TfmJobCheck::Mode::BeforeSend);
    // Called directly because no show event has come yet.
    check.start();
    // A short wait without a window: most checks end well within it. The
    // user cannot click meanwhile, so nothing starts twice.
    QEventLoop wait;
    QTimer::singleShot(kQuietCheckMs, &wait, &QEventLoop::quit);
    // Connecting after start loses nothing: finished and failed are queued to this thread and
    // cannot run before the loop below does.
    QObject::connect(&check, &TfmJobCheck::checkEnded, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // Problems that do not block are passed over without showing them.
    if (check.Report() && !check.Report()->blocking())
        return true;
    // Reached when the check is still running, has failed or found blocking problems. If it is
    // still running, the window shows progress and accepts by itself once a report without
    // blocking problems arrives.
    return check.exec() == QDialog::Accepted;
}
