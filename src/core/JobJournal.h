#pragma once

#include "core/Records.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPair>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The job journal: one CSV record per contact, written as soon as the
// contact's outcome is known, so that a job cut short can be resumed without
// mailing anyone twice.
//
// Format: UTF-8, CRLF line ends, RFC 4180 quoting, the header
// "row,address,outcome,detail,message_id,time". Beside FILE:
// - "FILE.pending" names the contact whose final dot is on its way (row,
//   address, Message-ID, time). A program that dies leaves it, and readers
//   take that contact as "unconfirmed". Written without waiting for the disk:
//   the system keeps it for as long as it runs.
// - "FILE.window" is on disk (fdatasync) before any final dot goes out: the
//   system's boot id, the journal's size when it was written, and the
//   contacts that may go out before it is written again. After the system
//   itself went down (another boot id), each of them without a record after
//   that size reads as "unconfirmed", since records and marks still in the
//   system's cache were lost.
// Syncing once per window instead of once per contact keeps the journal from
// slowing a fast server down; the window grows with the ratio of a sync's
// cost to a message's, so against a slow server it holds one contact.

// Written: the message was written as a file instead of being sent;
// Drafted: saved in the Drafts folder instead of being sent.
enum class JournalOutcome { Sent, Refused, Invalid, Failed, Unconfirmed, Skipped, Written, Drafted };

QString JournalOutcomeName(JournalOutcome outcome);

struct JournalRecord {
    int row = 0; // as the program shows it, from 1
    QString address;
    JournalOutcome outcome = JournalOutcome::Sent;
    QString detail;
    QString messageId; // without angle brackets
    QDateTime time;
};

// Now, as local time with its offset, so the journal's times say when.
QDateTime JournalNow();

// The contacts that may go out after the one in flight, in order: rows from 1
// with their addresses, at most count.
using UpcomingContacts = std::function<QList<QPair<int, QString>>(int count)>;

// The journal of one running job. Opening creates the file with its header,
// or appends to an existing one after recording the contacts an earlier run
// left in flight as "unconfirmed". The file is locked for this object's life:
// a second program sending into it is refused. Failures throw TarvoloError
// naming the file.
class JobJournal
{
public:
    explicit JobJournal(const QString &path);
    // Syncs what was written; never throws.
    ~JobJournal();
    JobJournal(const JobJournal &) = delete;
    JobJournal &operator=(const JobJournal &) = delete;

    const QString &path() const { return m_path; }

    // Written at once; on disk by the next window, sync() or the end.
    void append(const JournalRecord &record) { append(QList<JournalRecord>{record}); }
    void append(const QList<JournalRecord> &records);
    // The intent mark: this contact's final dot is about to be sent. When the
    // contact is not in the window on disk, the records so far are synced and
    // a new window (this contact, then upcoming ones) is written and synced.
    void markInFlight(int row, const QString &address, const QString &messageId,
                      const UpcomingContacts &upcoming = {});
    // Nothing is in flight any more. A stale mark would only read as
    // "unconfirmed" for a contact that has its own record.
    void clearInFlight();
    // Everything written so far on disk: before the job waits or ends.
    void sync();

private:
    void writeAll(int fd, const QByteArray &bytes, const QString &file);
    void syncFile(int fd, const QString &file);
    void writeMark(const QByteArray &line);
    void openWindow(int row, const QString &address, const UpcomingContacts &upcoming);

    QString m_path;
    int m_fd = -1;
    int m_pendingFd = -1;
    int m_windowFd = -1;
    qsizetype m_records = 0; // in the file, earlier runs' included
    qsizetype m_markBytes = 512; // the in-flight mark's file size
    QSet<QString> m_window; // "row,address" of the contacts the window on disk holds
    int m_windowSize = 1;
    int m_sentInWindow = 0;
    QElapsedTimer m_sinceWindow;
    qint64 m_syncNs = 0; // what opening the last window cost
};

// The records of a journal file in file order, with a contact left in flight
// at the end as "unconfirmed". Throws TarvoloError naming the file and line
// when the file is not a journal.
QList<JournalRecord> ReadJournal(const QString &path);

// What an earlier journal says about a job being sent again.
struct JournalSummary {
    QSet<QString> sent;             // addresses, lower case: sent, or written in folder mode
    QStringList unconfirmed;        // as written, in file order
    int records = 0;
    int decided = 0;                // contacts (row and address) whose latest word is not "unconfirmed"
    QDateTime lastTime;
};

// Sent and unconfirmed are each contact's latest word: a later "sent" or
// "skipped" settles an earlier "unconfirmed".
JournalSummary SummarizeJournal(const QList<JournalRecord> &records);

// RFC 4180 fields, joined with commas and ended with CRLF.
QByteArray CsvRecordLine(const QStringList &fields);

// ---- where the program keeps its journals ----

// "$XDG_DATA_HOME/Tarvolo Home Edition/journals" (~/.local/share when unset).
QString JournalFolder();
// What makes two sends the same job: the list file's path, the template
// file's content, the subject and the attachment paths, and for a job that
// is not sent its deliver mode and folder (SHA-256, hex).
QString JobFingerprint(const TEmailerSetup &job);
// A new journal for a job started at start: named by that time and the list
// file's name, in folder.
QString NewJournalPath(const QString &folder, const TEmailerSetup &job, const QDateTime &start);

// "FILE.job" beside a journal of the program's own: the job's fingerprint,
// its contacts and whether every one of them was decided.
struct TJournalJobInfo {
    QString fingerprint;
    QString listFile;
    QDateTime started;
    int total = 0;
    bool finished = false; // every contact decided: none left, none unconfirmed
    // The user declined to send the rest when the program started.
    bool dismissed = false;
    // What opens the job again in the main window.
    int emailColumn = -1;
    QString templateFile;
    QString subject;
    QString textFolder;
    QStringList attachments;
    QString filter;
    TDeliverMode deliverMode = TDeliverMode::Send;
    QString deliverFolder;
};

// The job info of a run about to start: the job's fingerprint, choices and
// start time; no contacts counted yet.
TJournalJobInfo JournalJobInfoOf(const TEmailerSetup &job);
void WriteJournalJobInfo(const QString &journalPath, const TJournalJobInfo &info);
// The ".job" beside a journal; nothing when there is none or it is damaged.
std::optional<TJournalJobInfo> ReadJournalJobInfo(const QString &journalPath);

// An earlier run of a job that did not decide every contact.
struct TEarlierRun {
    QString journalPath;
    TJournalJobInfo info;
    JournalSummary summary;
};

// The latest run in folder with this fingerprint, when it left contacts
// undecided (stopped, stalled or crashed). Throws TarvoloError when its
// journal is not one, or when another program is sending the job right now.
std::optional<TEarlierRun> FindUnfinishedRun(const QString &folder, const QString &fingerprint);
// The latest run in folder with this fingerprint, finished or not; throws
// as FindUnfinishedRun does.
std::optional<TEarlierRun> FindLatestRun(const QString &folder, const QString &fingerprint);
// The latest run of any job in folder, when it left contacts undecided, the
// user has not declined it, and no program is sending it now. Never throws:
// a journal that cannot be read is not offered.
std::optional<TEarlierRun> FindRunToOfferAtStart(const QString &folder);
// Records that the user declined to send the rest of that run at start.
void DismissRunAtStart(const TEarlierRun &run);

// The question put to the user before such a job is sent again.
QString ResumeQuestionText(const TEarlierRun &run);
// At start, after a run that left contacts undecided.
QString StoppedRunQuestionText(const TEarlierRun &run);
// Before a job is sent again whose latest run decided every contact.
QString SentRunQuestionText(const TEarlierRun &run);
