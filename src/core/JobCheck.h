#pragma once

#include "core/Records.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>

// The pre-flight check of a job: what would come out wrong if it were sent
// now. It reads the list, the template, the text files and the attachments
// the way a send does, but never connects or sends.

enum class JobProblemKind {
    // Blocking: the job should not go out like this.
    UnknownColumn,    // [%COL_n%] names a column the list does not have
    MacroSyntax,      // a condition marker that does not read or pair up
    MissingTextFile,  // [%FILE_name%] without that file in the folder
    MissingAttachment,
    MissingPicture,   // a local picture of the template that cannot be read
    TooLarge,         // the largest message is over the size limit
    // Worth a look.
    SuspiciousMacro,  // a [%...%] text that is not a macro, e.g. a typo
    InvalidAddress,
    EmptyValue,       // a macro's cell is empty for this contact ("Dear ,")
    DuplicateAddress, // on the second and later rows of an address
    EmptySubject,
    RemotePicture,    // many mail programs do not show it
};

// "unknown_column", "missing_text_file", ...
QString jobProblemKindName(JobProblemKind kind);
// A short text for the summary ("Unknown column").
QString jobProblemKindTitle(JobProblemKind kind);
bool isBlockingProblem(JobProblemKind kind);

struct JobProblem {
    JobProblemKind kind;
    int row = 0; // as shown, from 1; 0 for the whole job
    QString detail;
};

struct JobCheckReport {
    int contacts = 0; // after the filter
    QList<JobProblem> problems; // blocking kinds first, then by kind and row
    bool blocking() const;
    int count(JobProblemKind kind) const;
};

// What the largest message is held against when the job does not know its
// server's limit: what most mailbox providers take.
constexpr qint64 kCommonMessageSizeLimit = 25LL * 1024 * 1024;

struct JobCheckOptions {
    // Called now and then with the contacts checked so far and their number.
    std::function<void(int done, int total)> progress;
    // Set from another thread to end the check early (the report is then partial).
    const std::atomic<bool> *cancel = nullptr;
};

JobCheckReport CheckJob(const TEmailerSetup &job, const JobCheckOptions &options = {});

// The report as CSV (kind,row,detail; UTF-8 with a header row), as saved on request.
QByteArray JobCheckReportCsv(const JobCheckReport &report);
