#pragma once

#include "core/Records.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The job journal: one CSV record per contact, written as soon as the
// contact's outcome is known, so that a job cut short can be resumed without
// mailing anyone twice.
//
// Format: UTF-8, CRLF line ends, RFC 4180 quoting, the header
// "row,address,outcome,detail,message_id,time". Beside FILE, "FILE.pending"
// holds the contact whose final dot is on its way (row, address, Message-ID,
// time); a crash leaves it there, and readers take it as "unconfirmed".

enum class JournalOutcome { Sent, Refused, Invalid, Failed, Unconfirmed, Skipped };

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

// The journal of one running job. Opening creates the file with its header,
// or appends to an existing one after recording a contact left in flight by
// an earlier run as "unconfirmed". The file is locked for this object's life:
// a second program sending into it is refused. Every write is on disk
// (fdatasync) before the call returns. Failures throw TarvoloError naming the
// file.
class JobJournal
{
public:
    explicit JobJournal(const QString &path);
    ~JobJournal();
    JobJournal(const JobJournal &) = delete;
    JobJournal &operator=(const JobJournal &) = delete;

    const QString &path() const { return m_path; }

    void append(const JournalRecord &record) { append(QList<JournalRecord>{record}); }
    // Several records, synced once.
    void append(const QList<JournalRecord> &records);
    // The intent mark: this contact's final dot is about to be sent.
    void markInFlight(int row, const QString &address, const QString &messageId);
    // Nothing is in flight any more; needs no sync, since a stale mark only
    // reads as "unconfirmed" for a contact that has its own record.
    void clearInFlight();

private:
    void writeAll(int fd, const QByteArray &bytes, const QString &file);

    QString m_path;
    int m_fd = -1;
    int m_pendingFd = -1;
};

// The records of a journal file in file order, with a contact left in flight
// at the end as "unconfirmed". Throws TarvoloError naming the file and line
// when the file is not a journal.
QList<JournalRecord> ReadJournal(const QString &path);

// What an earlier journal says about a job being sent again.
struct JournalSummary {
    QSet<QString> sent;             // addresses, lower case
    QStringList unconfirmed;        // as written, in file order
    int records = 0;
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
// file's content, the subject and the attachment paths (SHA-256, hex).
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
};

void WriteJournalJobInfo(const QString &journalPath, const TJournalJobInfo &info);

// An earlier run of a job that did not decide every contact.
struct TEarlierRun {
    QString journalPath;
    TJournalJobInfo info;
    JournalSummary summary;
};

// The latest run in folder with this fingerprint, when it left contacts
// undecided (stopped, stalled or crashed). Throws TarvoloError when its
// journal is not one.
std::optional<TEarlierRun> FindUnfinishedRun(const QString &folder, const QString &fingerprint);

// The question put to the user before such a job is sent again.
QString ResumeQuestionText(const TEarlierRun &run);
