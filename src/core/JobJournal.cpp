/*
 * Records in a CSV journal what became of a job's contacts, so that a stopped run can be taken up
 * again without losing sight of messages that may have gone out. Opening a JobJournal locks the
 * file and settles what an earlier run left open; then each contact goes through markInFlight,
 * append and clearInFlight, in that order. Two side files cover the gaps: the mark names the
 * contact in flight if the program dies, the synced window lists contacts that a power cut could
 * leave unrecorded. A JSON file beside the journal keeps the job's choices, and the Find functions
 * match it by fingerprint and sum up the journal for the questions at the end.
 */
#include "core/JobJournal.h"

#include "core/MessageAssembly.h"
#include "core/MessageDelivery.h"
#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "util/CountText.h"
#include "util/Translations.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The order is the file format: recordLine writes the fields in it and recordOf reads them back by
// index, so all three must change together.
const QStringList kHeader{QStringLiteral("row"),    QStringLiteral("address"),    QStringLiteral("outcome"),
                          QStringLiteral("detail"), QStringLiteral("message_id"), QStringLiteral("time")};

// The outcomes recordOf can read back. One that is missing here would still be written, but the
// journal holding it would then be refused.
constexpr JournalOutcome kOutcomes[] = {JournalOutcome::Sent,   JournalOutcome::Refused,     JournalOutcome::Invalid,
                                        JournalOutcome::Failed, JournalOutcome::Unconfirmed, JournalOutcome::Skipped,
                                        JournalOutcome::Written, JournalOutcome::Drafted};

// Journals far beyond any list this program reads are not journals.
constexpr qint64 kMaxJournalBytes = qint64(1) << 31;

// The mark: at most one CSV record with row, address, message id and time, rewritten in place for
// each contact by writeMark.
QString pendingPath(const QString &path) { return path + QStringLiteral(".pending"); }
// The window: a line with the boot id, a line with the number of journal records at that time,
// then one "row,address" record per contact.
QString windowPath(const QString &path) { return path + QStringLiteral(".window"); }

// Changes when the system starts again: what it had not written to disk by
// then is gone.
QByteArray bootId()
{
    // Empty when the id cannot be read. lostInFlight then cannot rule out a restart and treats the
    // window as if there had been one.
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The row is part of the key, so one address on two rows stays two contacts. Row 7 with "Ann"
// gives "7,ann", and a change of case in the address makes no difference.
QString contactKey(int row, const QString &address) { return QString::number(row) + u',' + address.toLower(); }

// Reads errno, so it has to be called before any other call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

[[noreturn]] void failOn(const QString &file, const QString &what)
{
    throw TarvoloError(QStringLiteral("The journal %1 cannot be written: %2.").arg(QDir::toNativeSeparators(file), what));
}

[[noreturn]] void failOnLink(const QString &file)
{
    failOn(file, QStringLiteral("it is a symbolic link, and journals are never written through links"));
}

// Never through a symbolic link: in a shared folder a planted link would
// make the send overwrite whatever it points to.
int openFile(const QString &file, int flags)
{
    // O_NOFOLLOW makes the open fail with ELOOP when the last part of the path is a link.
    // O_CLOEXEC keeps the descriptor out of started programs, which would otherwise hold the
    // journal's lock on after this one has closed it. The mode 0600 applies only to a file made
    // here; there is no O_TRUNC, since the caller may not hold the lock yet.
    const int fd = ::open(QFile::encodeName(file).constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == ELOOP)
            failOnLink(file);
        failOn(file, systemError());
    }
    struct stat st {};
    // Asked of the open descriptor and not of the path, so the file checked is the file written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        failOn(file, QStringLiteral("not a regular file"));
    }
    return fd;
}

// The fields of each CSV record with the line it starts on.
struct CsvRow {
    int line = 0;
    QStringList fields;
};

// A small state machine over the characters: inside quotes a comma or line break is plain text,
// outside it ends the field or the record. CR, LF and CRLF each end a record. An empty line yields
// a row with one empty field, which recordOf refuses for its field count.
QList<CsvRow> parseCsv(const QString &text, const QString &file)
{
    QList<CsvRow> rows;
    CsvRow row;
    QString field;
    int line = 1;
    bool quoted = false;
    // Tells a field that has begun from one that has not, even if it is still empty: after an
    // opening quote the text is empty but the field exists.
    bool fieldStarted = false;
    row.line = 1;
    const auto endField = [&] {
        row.fields << field;
        field.clear();
        fieldStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // A doubled quote stands for one quote: "a""b" reads as a"b. Skipping the second
                // one keeps it from closing the field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes count as lines too, so that the numbers in later
                // messages match what an editor shows.
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            if (fieldStarted)
                throw TarvoloError(QStringLiteral("%1, line %2: a quote inside a field that is not quoted.")
                                       .arg(QDir::toNativeSeparators(file))
                                       .arg(line));
            quoted = true;
            fieldStarted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // CRLF is one line end; without the skip its LF would add an empty row after each
            // record.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endField();
            rows << row;
            row = CsvRow();
            row.line = ++line;
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // Reports the line where the record starts, as the missing quote has swallowed everything up
    // to the end of the text.
    if (quoted)
        throw TarvoloError(QStringLiteral("%1, line %2: a quoted field is not closed.")
                               .arg(QDir::toNativeSeparators(file))
                               .arg(row.line));
    // A last record without a line end still counts. After a final line break both conditions are
    // false, so no empty row is added.
    if (fieldStarted || !row.fields.isEmpty()) {
        endField();
        rows << row;
    }
    return rows;
}

// Turns one CSV row into a record or throws with file and line. It is strict on purpose: a row
// that was skipped instead would make its contact look as if it had never been handled.
JournalRecord recordOf(const CsvRow &r, const QString &file)
{
    const auto bad = [&](const QString &why) {
        return TarvoloError(
            QStringLiteral("%1, line %2: %3").arg(QDir::toNativeSeparators(file)).arg(r.line).arg(why));
    };
    if (r.fields.size() != kHeader.size())
        throw bad(QStringLiteral("%1 fields where a journal record has 6.").arg(r.fields.size()));
    JournalRecord rec;
    bool ok = false;
    rec.row = r.fields[0].toInt(&ok);
    if (!ok || rec.row < 1)
        throw bad(QStringLiteral("\"%1\" is not a row number.").arg(r.fields[0]));
    rec.address = r.fields[1];
    bool known = false;
    // The names must match exactly, including case, as JournalOutcomeName writes them.
    for (JournalOutcome o : kOutcomes) {
        if (r.fields[2] == JournalOutcomeName(o)) {
            rec.outcome = o;
            known = true;
        }
    }
    if (!known)
        throw bad(QStringLiteral("\"%1\" is not an outcome.").arg(r.fields[2]));
    rec.detail = r.fields[3];
    rec.messageId = r.fields[4];
    rec.time = QDateTime::fromString(r.fields[5], Qt::ISODate);
    if (!rec.time.isValid())
        throw bad(QStringLiteral("\"%1\" is not a time.").arg(r.fields[5]));
    return rec;
}

// Gives the whole lines of a journal, mark or window. With mustExist false a missing file reads as
// empty, which is the normal case for the side files of a finished or new journal.
QString readText(const QString &file, bool mustExist)
{
    QFile f(file);
    if (!f.exists() && !mustExist)
        return QString();
    if (!f.open(QIODevice::ReadOnly))
        throw TarvoloError(
            QStringLiteral("The journal %1 cannot be read: %2.").arg(QDir::toNativeSeparators(file), f.errorString()));
    // The limit is 2 GiB, checked before the whole file is taken into memory.
    if (f.size() > kMaxJournalBytes)
        throw TarvoloError(QStringLiteral("%1 is too large to be a journal.").arg(QDir::toNativeSeparators(file)));
    // Without any line break lastIndexOf gives -1 and the text becomes empty. That is also how a
    // cleared mark, which is only spaces, reads as no mark, and how the padding after a mark's
    // line end is dropped.
    QByteArray bytes = f.readAll();
    // A line cut short by a crash, without its line end, was never a record.
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    return QString::fromUtf8(bytes);
}

// The contacts a run left in flight: the one its mark names, unless it has
// a record; and after the system went down, every contact of the window on
// disk without a record since it was written.
QList<JournalRecord> lostInFlight(const QString &path, const QList<JournalRecord> &records)
{
    // Shared by the JobJournal constructor, which writes the result into the journal, and
    // ReadJournal, which only adds it to what it returns.
    QList<JournalRecord> lost;
    const QString pending = readText(pendingPath(path), false);
    if (!pending.trimmed().isEmpty()) {
        const QList<CsvRow> rows = parseCsv(pending, pendingPath(path));
        // markInFlight writes exactly one record of four fields. Anything else cannot tell which
        // contact is in doubt, so it is an error and not ignored.
        if (rows.size() != 1 || rows[0].fields.size() != 4)
            throw TarvoloError(QStringLiteral("%1 is damaged.").arg(QDir::toNativeSeparators(pendingPath(path))));
        const QStringList &f = rows[0].fields;
        // Compared by message id and not by contact, because an earlier run may have left records
        // for the same row and address.
        const bool decided = std::any_of(records.begin(), records.end(),
                                         [&f](const JournalRecord &r) { return r.messageId == f[2]; });
        if (!decided) {
            lost << JournalRecord{f[0].toInt(), f[1], JournalOutcome::Unconfirmed,
                                  QStringLiteral("The program ended while the server was taking the message; it may "
                                                 "have been sent."),
                                  f[2], QDateTime::fromString(f[3], Qt::ISODate)};
        }
    }

    const QString window = readText(windowPath(path), false);
    // The first two lines are the boot id and the record count. With a count of 120, the records
    // from index 120 on were written after the window, and those before it were already synced.
    const qsizetype firstBreak = window.indexOf(u'\n');
    const qsizetype secondBreak = firstBreak < 0 ? -1 : window.indexOf(u'\n', firstBreak + 1);
    if (window.trimmed().isEmpty())
        return lost;
    bool ok = false;
    const qsizetype since = secondBreak < 0 ? -1 : window.mid(firstBreak + 1, secondBreak - firstBreak).trimmed().toLongLong(&ok);
    // A window cut short was being replaced: the records of the one before
    // were on disk already, and nothing of the new one had gone out.
    if (!ok || since < 0)
        return lost;
    const QByteArray boot = window.left(firstBreak).trimmed().toLatin1();
    // Written data outlives the end of a program as long as the system keeps running, so then only
    // the mark above can point to a lost contact.
    if (!boot.isEmpty() && boot == bootId())
        return lost; // the system kept everything the run wrote
    // Contacts that need no further record: those with one since the window was written, and the
    // one just taken from the mark, which would otherwise be listed twice.
    QSet<QString> decided;
    for (qsizetype i = since; i < records.size(); ++i)
        decided.insert(contactKey(records[i].row, records[i].address));
    for (const JournalRecord &r : lost)
        decided.insert(contactKey(r.row, r.address));
    const QDateTime now = JournalNow();
    for (const CsvRow &c : parseCsv(window.mid(secondBreak + 1), windowPath(path))) {
        if (c.fields.size() != 2)
            continue;
        // The row and address must give the same key as the journal's records, so both sides go
        // through contactKey.
        const int row = c.fields[0].toInt();
        if (decided.contains(contactKey(row, c.fields[1])))
            continue;
        // Keeps a contact that the window names twice from getting two records.
        decided.insert(contactKey(row, c.fields[1]));
        // The window holds neither message id nor time, so the id stays empty and the time is that
        // of this reading.
        lost << JournalRecord{row, c.fields[1], JournalOutcome::Unconfirmed,
                              QStringLiteral("The computer stopped while this contact's message may have been going "
                                             "out; it may have been sent."),
                              QString(), now};
    }
    return lost;
}

// Empty text gives no records and no error. Header rows are left out of the result, and the count
// in the window relies on that: it is an index into this list.
QList<JournalRecord> readRecords(const QString &path, const QString &text)
{
    const QList<CsvRow> rows = parseCsv(text, path);
    QList<JournalRecord> records;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The header may repeat where runs were appended to the file by hand.
        if (rows[i].fields == kHeader)
            continue;
        if (i == 0)
            throw TarvoloError(QStringLiteral("%1, line 1: the journal's header row is missing.")
                                   .arg(QDir::toNativeSeparators(path)));
        records << recordOf(rows[i], path);
    }
    return records;
}

QByteArray recordLine(const JournalRecord &r)
{
    return CsvRecordLine({QString::number(r.row), r.address, JournalOutcomeName(r.outcome), r.detail, r.messageId,
                          r.time.toString(Qt::ISODate)});
}

} // namespace

// These names are stored in the journals. Renaming one makes recordOf refuse the journals already
// written with it.
QString JournalOutcomeName(JournalOutcome outcome)
{
    switch (outcome) {
    case JournalOutcome::Sent:
        return QStringLiteral("sent");
    case JournalOutcome::Refused:
        return QStringLiteral("refused");
    case JournalOutcome::Invalid:
        return QStringLiteral("invalid");
    case JournalOutcome::Failed:
        return QStringLiteral("failed");
    case JournalOutcome::Unconfirmed:
        return QStringLiteral("unconfirmed");
    case JournalOutcome::Skipped:
        return QStringLiteral("skipped");
    case JournalOutcome::Written:
        return QStringLiteral("written");
    case JournalOutcome::Drafted:
        return QStringLiteral("drafted");
    }
    return QString();
}

// The fixed offset makes Qt::ISODate write the time with its distance from UTC, such as +02:00; a
// plain local time would be written without one. Times from before and after a clock change
// therefore still compare correctly.
QDateTime JournalNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc());
}

// Writes what parseCsv reads back unchanged, including quotes and line breaks within a field.
QByteArray CsvRecordLine(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QByteArray f = fields[i].toUtf8();
        // Looking at UTF-8 bytes is enough, since these four characters never occur inside a
        // multi-byte sequence. The field a,"b" is written as "a,""b""".
        if (f.contains(',') || f.contains('"') || f.contains('\r') || f.contains('\n')) {
            QByteArray q = f;
            q.replace("\"", "\"\"");
            line += '"' + q + '"';
        } else {
            line += f;
        }
    }
    return line + "\r\n";
}

// Returns only with the lock held, what the last run left open on record, and both side files
// empty. The steps are in a fixed order: lock, read, cut, record the lost contacts, sync, and only
// then empty the marks.
JobJournal::JobJournal(const QString &path) : m_path(QFileInfo(path).absoluteFilePath())
{
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        failOn(m_path, QStringLiteral("its folder cannot be made"));
    m_fd = openFile(m_path, O_RDWR | O_CREAT);
    // LOCK_NB fails at once instead of waiting for the other run to end. Nothing in the file may
    // be changed before this succeeds, as another program may be writing to it.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
        throw TarvoloError(
            QCoreApplication::translate("JobJournal", "The journal %1 is in use: another program is sending this job.")
                .arg(QDir::toNativeSeparators(m_path)));
    }
    // The destructor does not run for an object whose constructor throws, so the descriptors
    // opened so far are closed here. Those not opened yet must be negative for that.
    try {
        struct stat st {};
        if (::fstat(m_fd, &st) != 0)
            failOn(m_path, systemError());
        QList<JournalRecord> earlier;
        if (st.st_size == 0) {
            writeAll(m_fd, CsvRecordLine(kHeader), m_path);
            // The header is on disk before the first contact can be marked.
            syncFile(m_fd, m_path);
            // The new file's name must survive a power cut too.
            const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
        } else {
            // Opens the file a second time. A flock belongs to the open file it was taken on, so
            // closing this second one does not release the lock held by m_fd.
            const QString text = readText(m_path, true);
            earlier = readRecords(m_path, text);
            // Appending goes after the last whole line: a torn one is dropped.
            const qsizetype whole = text.toUtf8().size();
            if (whole < st.st_size && ::ftruncate(m_fd, whole) != 0)
                failOn(m_path, systemError());
        }
        // The journal is not opened with O_APPEND; the writes go to the descriptor's position,
        // which is still at the start for a file that was only read.
        if (::lseek(m_fd, 0, SEEK_END) < 0)
            failOn(m_path, systemError());
        // Set before the append below, which adds the lost contacts to it. The count has to equal
        // the number of records in the file, because openWindow stores it as the point to read on
        // from.
        m_records = earlier.size();
        // Refused before they are read: what a planted link points to is no mark of ours.
        for (const QString &side : {pendingPath(m_path), windowPath(m_path)}) {
            struct stat link {};
            // lstat looks at the link itself. A failure is passed over here, since the side files
            // do not exist before the first run.
            if (::lstat(QFile::encodeName(side).constData(), &link) == 0 && S_ISLNK(link.st_mode))
                failOnLink(side);
        }
        // If the program ends after this but before the marks are emptied, the next start does not
        // record these contacts again: the one from the mark is found by its message id, those
        // from the window by row and address.
        append(lostInFlight(m_path, earlier));
        syncFile(m_fd, m_path);
        // Only now that those records are on disk may the marks go.
        m_pendingFd = openFile(pendingPath(m_path), O_RDWR | O_CREAT);
        m_windowFd = openFile(windowPath(m_path), O_RDWR | O_CREAT);
        if (::ftruncate(m_pendingFd, 0) != 0 || ::ftruncate(m_windowFd, 0) != 0)
            failOn(windowPath(m_path), systemError());
    } catch (...) {
        for (int fd : {m_windowFd, m_pendingFd, m_fd}) {
            if (fd >= 0)
                ::close(fd);
        }
        throw;
    }
}

JobJournal::~JobJournal()
{
    // An exception leaving a destructor would end the program, so a failed sync is swallowed here.
    try {
        sync();
    } catch (const TarvoloError &) {
        // The records are in the system's hands; a window on disk covers them.
    }
    // The journal comes last, so that its lock is held until the side files are closed. These are
    // not deleted, and a mark that was not cleared stays for the next start to find.
    for (int fd : {m_windowFd, m_pendingFd, m_fd}) {
        if (fd >= 0)
            ::close(fd); // the journal's closes the lock
    }
}

// Goes on after a partial write until all bytes are out, and repeats a call that a signal
// interrupted. An error may still leave the first part in the file; readText drops such a torn
// last line.
void JobJournal::writeAll(int fd, const QByteArray &bytes, const QString &file)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failOn(file, n < 0 ? systemError() : QStringLiteral("nothing was written"));
        done += n;
    }
}

void JobJournal::syncFile(int fd, const QString &file)
{
    // fdatasync flushes the data and the file size needed to read it back, but leaves out metadata
    // such as the modification time.
    if (::fdatasync(fd) != 0)
        failOn(file, systemError());
}

// Hands the records to the system in one go without syncing them: they outlive the program, while
// the window covers them against a power cut until the next sync. The count grows only after the
// write has succeeded.
void JobJournal::append(const QList<JournalRecord> &records)
{
    QByteArray bytes;
    for (const JournalRecord &r : records)
        bytes += recordLine(r);
    if (!bytes.isEmpty())
        writeAll(m_fd, bytes, m_path);
    m_records += records.size();
}

void JobJournal::sync() { syncFile(m_fd, m_path); }

// To be called before the message goes out. When it returns, the mark is with the system and the
// contact is in a window on disk, so neither a crash nor a power cut can lose sight of it. The
// record must be appended before clearInFlight; the other way round, a crash in between would
// leave no trace of the contact.
void JobJournal::markInFlight(int row, const QString &address, const QString &messageId,
                              const UpcomingContacts &upcoming)
{
    writeMark(CsvRecordLine({QString::number(row), address, messageId, JournalNow().toString(Qt::ISODate)}));
    // Contacts already named by the current window need no sync of their own; that is what makes
    // windows cheaper than syncing for each message.
    if (!m_window.contains(contactKey(row, address)))
        openWindow(row, address, upcoming);
    ++m_sentInWindow;
}

void JobJournal::writeMark(const QByteArray &line)
{
    // Overwritten in place at a size that rarely changes: no metadata work per
    // contact. Readers trim the padding.
    QByteArray bytes = line;
    // Never shrinks, so each write covers the longest one before it. After a mark of 90 bytes, one
    // of 80 gets 10 spaces, and nothing of the old line is left behind it.
    m_markBytes = std::max(m_markBytes, bytes.size());
    bytes += QByteArray(m_markBytes - bytes.size(), ' ');
    if (::pwrite(m_pendingFd, bytes.constData(), static_cast<size_t>(bytes.size()), 0) != bytes.size())
        failOn(pendingPath(m_path), systemError());
}

// Replaces the window by one that starts with this contact and also names those expected next. The
// cost of doing so is measured, and it sets the size of the following window.
void JobJournal::openWindow(int row, const QString &address, const UpcomingContacts &upcoming)
{
    QElapsedTimer cost;
    cost.start();
    // The window's records on disk before the next window replaces it.
    sync();
    // Sized so that its syncs cost about 3% of the time its messages take.
    if (m_sentInWindow > 0 && m_syncNs > 0) {
        // If a window costs 16 ms and a message takes 100 ms, then 16 / (0.03 * 100) is 5.3,
        // rounded up to 6 contacts. Quick messages give larger windows, up to 1000. Before the
        // first message there is nothing to measure and the size stays as it is.
        const double perMessage = double(m_sinceWindow.nsecsElapsed()) / m_sentInWindow;
        m_windowSize = static_cast<int>(std::clamp(std::ceil(double(m_syncNs) / (0.03 * perMessage)), 1.0, 1000.0));
    }
    // The current contact always comes first, whatever upcoming returns, so markInFlight finds it
    // covered.
    QList<QPair<int, QString>> contacts{{row, address}};
    if (upcoming && m_windowSize > 1)
        contacts += upcoming(m_windowSize - 1);
    // m_records is exact here because the sync above has put all records counted so far on disk.
    QByteArray bytes = bootId() + "\r\n" + QByteArray::number(m_records) + "\r\n";
    m_window.clear();
    for (const auto &c : contacts) {
        bytes += CsvRecordLine({QString::number(c.first), c.second});
        m_window.insert(contactKey(c.first, c.second));
    }
    // Truncating does not move the write position. Without the seek the new window would start
    // behind a gap of zero bytes.
    if (::ftruncate(m_windowFd, 0) != 0 || ::lseek(m_windowFd, 0, SEEK_SET) != 0)
        failOn(windowPath(m_path), systemError());
    writeAll(m_windowFd, bytes, windowPath(m_path));
    // The message may go out only after this sync; until then a power cut could take the window
    // with it.
    syncFile(m_windowFd, windowPath(m_path));
    m_syncNs = cost.nsecsElapsed();
    m_sentInWindow = 0;
    m_sinceWindow.restart();
}

// Overwrites the mark with spaces only, which readText returns as empty text.
void JobJournal::clearInFlight() { writeMark(QByteArray()); }

// Changes nothing on disk and takes no lock. Contacts left in flight appear in the result as
// unconfirmed, but they enter the journal only when a JobJournal is opened on it.
QList<JournalRecord> ReadJournal(const QString &path)
{
    QList<JournalRecord> records = readRecords(path, readText(path, true));
    records += lostInFlight(path, records);
    return records;
}

// Counts in two ways: decided goes by row and address, while sent and unconfirmed go by address
// alone. An address sent on one row is therefore not reported as unconfirmed because of another.
JournalSummary SummarizeJournal(const QList<JournalRecord> &records)
{
    JournalSummary s;
    QSet<QString> unconfirmed;
    QHash<QString, bool> decided; // by contact: its latest word settles it
    for (const JournalRecord &r : records) {
        // insert replaces the earlier value, so the last record of a contact wins: unconfirmed and
        // then sent counts as decided, sent and then unconfirmed does not.
        decided.insert(contactKey(r.row, r.address), r.outcome != JournalOutcome::Unconfirmed);
        const QString key = r.address.toLower();
        // A resumed job passes over the contacts already written or drafted.
        if (r.outcome == JournalOutcome::Sent || r.outcome == JournalOutcome::Skipped ||
            r.outcome == JournalOutcome::Written || r.outcome == JournalOutcome::Drafted) {
            s.sent.insert(key);
            unconfirmed.remove(key);
        } else if (r.outcome == JournalOutcome::Unconfirmed && !s.sent.contains(key)) {
            unconfirmed.insert(key);
        }
        // Takes the latest time and not that of the last record, so the order of the records does
        // not matter.
        if (r.time.isValid() && (!s.lastTime.isValid() || r.time > s.lastTime))
            s.lastTime = r.time;
    }
    for (const JournalRecord &r : records) {
        // remove succeeds only the first time, so each address is listed once, in journal order
        // and in the spelling of its first unconfirmed record.
        if (r.outcome == JournalOutcome::Unconfirmed && unconfirmed.remove(r.address.toLower()))
            s.unconfirmed << r.address;
    }
    s.records = static_cast<int>(records.size());
    s.decided = static_cast<int>(std::count(decided.cbegin(), decided.cend(), true));
    return s;
}

// ---- where the program keeps its journals ----

QString JournalFolder()
{
    // Only names the folder; the JobJournal constructor makes it when needed.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tarvolo Home Edition/journals");
}

// Decides whether two sends are the same job. The list counts by its path, so editing its rows
// keeps the fingerprint, while the template counts by its content. The filter, e-mail column and
// text folder are not part of it, so changing them still finds the earlier run.
QString JobFingerprint(const TEmailerSetup &job)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Each part with its length, so that no two jobs run together alike.
    const auto add = [&hash](const QByteArray &part) {
        // Without the lengths, "ab" and "c" would hash like "a" and "bc"; with them they become
        // 2:ab1:c and 1:a2:bc.
        hash.addData(QByteArray::number(part.size()) + ':');
        hash.addData(part);
    };
    add(QFileInfo(job.ListDataFile).absoluteFilePath().toUtf8());
    QFile tmpl(job.EmailTemplateFile);
    // An unreadable template fails the send itself, with its own message.
    add(QFileInfo(tmpl).isFile() && tmpl.open(QIODevice::ReadOnly) ? tmpl.readAll() : QByteArray());
    add(job.EmailSubject.toUtf8());
    // Their order counts too. Attachments that IsPersonalAttachment accepts go in as written, the
    // others as absolute paths, so that the working folder makes no difference.
    for (const QString &a : job.EmailAttachments)
        add((IsPersonalAttachment(a) ? a : QFileInfo(a).absoluteFilePath()).toUtf8());
    // Writing a job's files does not send it: sending it later is another job.
    if (job.DeliverMode != TDeliverMode::Send) {
        // The number of the enum value goes into the hash, so renumbering TDeliverMode would cut
        // off earlier runs that were not plain sends.
        add(QByteArray::number(static_cast<int>(job.DeliverMode)));
        add(QFileInfo(job.DeliverFolder).absoluteFilePath().toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

// Only picks a free name and creates nothing. For list.txt the name ends in "list.txt.csv", and a
// second run within the same second gets "list.txt (2)"-style numbering before the last ".csv", as
// in "list.txt (2).csv".
QString NewJournalPath(const QString &folder, const TEmailerSetup &job, const QDateTime &start)
{
    const QString base = folder + u'/' + start.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + u' ' +
                         QFileInfo(job.ListDataFile).fileName();
    QString path = base + QStringLiteral(".csv");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral(" (%1).csv").arg(n);
    return path;
}

// Copies the fingerprint the job already carries and does not compute it, so it must have been set
// before. The total and the finished and dismissed flags keep their defaults for the caller to
// fill in.
TJournalJobInfo JournalJobInfoOf(const TEmailerSetup &job)
{
    TJournalJobInfo info;
    info.fingerprint = job.JournalFingerprint;
    info.listFile = job.ListDataFile;
    info.started = JournalNow();
    info.emailColumn = job.ListDataFile_EmailColIndex;
    info.templateFile = job.EmailTemplateFile;
    info.subject = job.EmailSubject;
    info.textFolder = job.TextFileFolder;
    info.attachments = job.EmailAttachments;
    info.filter = job.ListDataFilterCondition;
    info.deliverMode = job.DeliverMode;
    info.deliverFolder = job.DeliverFolder;
    return info;
}

// Replaces the whole file, so info must be complete: a field left at its default overwrites the
// stored one. The keys are the ones ReadJournalJobInfo looks up.
void WriteJournalJobInfo(const QString &journalPath, const TJournalJobInfo &info)
{
    QJsonObject o;
    o.insert(QStringLiteral("fingerprint"), info.fingerprint);
    o.insert(QStringLiteral("list"), info.listFile);
    o.insert(QStringLiteral("started"), info.started.toString(Qt::ISODate));
    o.insert(QStringLiteral("total"), info.total);
    o.insert(QStringLiteral("finished"), info.finished);
    o.insert(QStringLiteral("dismissed"), info.dismissed);
    o.insert(QStringLiteral("column"), info.emailColumn);
    o.insert(QStringLiteral("template"), info.templateFile);
    o.insert(QStringLiteral("subject"), info.subject);
    o.insert(QStringLiteral("folder"), info.textFolder);
    o.insert(QStringLiteral("attachments"), QJsonArray::fromStringList(info.attachments));
    o.insert(QStringLiteral("filter"), info.filter);
    o.insert(QStringLiteral("deliver"), DeliverModeName(info.deliverMode));
    o.insert(QStringLiteral("deliver_folder"), info.deliverFolder);
    writeFileAtomicallyRefusingLinks(journalPath + QStringLiteral(".job"), QJsonDocument(o).toJson());
}

// Returns nothing instead of throwing when the file is missing, over 1 MiB or not a JSON object,
// so one bad file does not keep latestRun from looking at the others. A missing key leaves an
// empty text, 0 or false.
std::optional<TJournalJobInfo> ReadJournalJobInfo(const QString &journalPath)
{
    QFile f(journalPath + QStringLiteral(".job"));
    const QFileInfo file(f);
    // A link planted in a shared folder must not choose what is offered.
    if (file.isSymLink() || !file.isFile() || f.size() > 1024 * 1024 || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    TJournalJobInfo info;
    info.fingerprint = o.value(QStringLiteral("fingerprint")).toString();
    info.listFile = o.value(QStringLiteral("list")).toString();
    info.started = QDateTime::fromString(o.value(QStringLiteral("started")).toString(), Qt::ISODate);
    info.total = o.value(QStringLiteral("total")).toInt();
    info.finished = o.value(QStringLiteral("finished")).toBool();
    info.dismissed = o.value(QStringLiteral("dismissed")).toBool();
    // -1 marks a column that was not stored, because 0 could be mistaken for a real index.
    info.emailColumn = o.value(QStringLiteral("column")).toInt(-1);
    info.templateFile = o.value(QStringLiteral("template")).toString();
    info.subject = o.value(QStringLiteral("subject")).toString();
    info.textFolder = o.value(QStringLiteral("folder")).toString();
    for (const QJsonValue &a : o.value(QStringLiteral("attachments")).toArray())
        info.attachments << a.toString();
    info.filter = o.value(QStringLiteral("filter")).toString();
    // Jobs from before the deliver mode were sent.
    info.deliverMode =
        DeliverModeFromName(o.value(QStringLiteral("deliver")).toString()).value_or(TDeliverMode::Send);
    info.deliverFolder = o.value(QStringLiteral("deliver_folder")).toString();
    // Without a fingerprint the run cannot be matched to a job, and without a start it cannot be
    // put in order with others.
    if (info.fingerprint.isEmpty() || !info.started.isValid())
        return std::nullopt;
    return info;
}

namespace {

// The latest run in folder whose fingerprint passes the test, by its start.
std::optional<TEarlierRun> latestRun(const QString &folder, const std::function<bool(const QString &)> &wanted)
{
    std::optional<TEarlierRun> latest;
    const QDir dir(folder);
    // Goes by the info files, so a journal without one is not found. chopped(4) takes off ".job"
    // and leaves the journal's own path.
    for (const QString &name : dir.entryList({QStringLiteral("*.csv.job")}, QDir::Files)) {
        TEarlierRun run;
        run.journalPath = dir.filePath(name.chopped(4));
        const std::optional<TJournalJobInfo> info = ReadJournalJobInfo(run.journalPath);
        // Info left behind by a journal that is gone is passed over, as there would be nothing to
        // read.
        if (!info || !wanted(info->fingerprint) || !QFileInfo(run.journalPath).isFile())
            continue;
        run.info = *info;
        // With equal starts the one met first stays.
        if (!latest || run.info.started > latest->info.started)
            latest = run;
    }
    return latest;
}

// Another program holds the journal: it is sending that job right now.
bool journalInUse(const QString &path)
{
    // Opened for reading and without O_CREAT, so asking does not create a journal; one that cannot
    // be opened counts as not in use.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A shared lock is refused while a JobJournal holds its exclusive one, even one in this same
    // program. Closing the descriptor gives the probe's lock back. The answer holds only for this
    // moment; what really keeps two runs apart is the lock in the constructor.
    const bool busy = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

} // namespace

// Returns nothing if the job has no earlier run, but throws if that run is still going or its
// journal cannot be read.
std::optional<TEarlierRun> FindLatestRun(const QString &folder, const QString &fingerprint)
{
    std::optional<TEarlierRun> latest =
        latestRun(folder, [&fingerprint](const QString &fp) { return fp == fingerprint; });
    if (!latest)
        return std::nullopt;
    // Whatever the user would answer, a second program must not send it too.
    if (journalInUse(latest->journalPath))
        throw TarvoloError(QCoreApplication::translate(
                               "JobJournal", "This job is being sent by another program right now (its journal is "
                                             "%1). Wait until it has ended.")
                               .arg(QDir::toNativeSeparators(latest->journalPath)));
    // Read only after the check above, so that no run is adding records meanwhile.
    latest->summary = SummarizeJournal(ReadJournal(latest->journalPath));
    return latest;
}

// Looks at the latest run only: an unfinished one that was followed by a finished one is not
// returned.
std::optional<TEarlierRun> FindUnfinishedRun(const QString &folder, const QString &fingerprint)
{
    std::optional<TEarlierRun> latest = FindLatestRun(folder, fingerprint);
    if (!latest || latest->info.finished)
        return std::nullopt;
    return latest;
}

// Considers the latest run of any job and does not fall back to an older one if that one is
// finished, dismissed or in use.
std::optional<TEarlierRun> FindRunToOfferAtStart(const QString &folder)
{
    std::optional<TEarlierRun> latest = latestRun(folder, [](const QString &) { return true; });
    // A run whose choices were not kept cannot be opened again.
    if (!latest || latest->info.finished || latest->info.dismissed || latest->info.templateFile.isEmpty() ||
        journalInUse(latest->journalPath))
        return std::nullopt;
    try {
        latest->summary = SummarizeJournal(ReadJournal(latest->journalPath));
    } catch (const TarvoloError &) {
        return std::nullopt; // said when that job is sent
    }
    return latest;
}

// Only hides the run from FindRunToOfferAtStart. FindUnfinishedRun does not look at this flag, so
// sending the same job still finds it.
void DismissRunAtStart(const TEarlierRun &run)
{
    TJournalJobInfo info = run.info;
    info.dismissed = true;
    WriteJournalJobInfo(run.journalPath, info);
}

namespace {

// The time of the last record tells best when the run stopped; the start stands in for it if the
// journal has no records. Stored times carry a fixed offset, hence the change to local time.
QString runDate(const TEarlierRun &run)
{
    const QDateTime when = run.summary.lastTime.isValid() ? run.summary.lastTime : run.info.started;
    return QLocale().toString(when.toLocalTime(), QLocale::ShortFormat);
}

} // namespace

// The third number counts contacts by row and address with any final outcome, including refused
// and failed ones, not just those sent.
QString StoppedRunQuestionText(const TEarlierRun &run)
{
    if (run.info.deliverMode == TDeliverMode::Folder)
        return QCoreApplication::translate("JobJournal", "Writing the messages of %1 to a folder stopped on %2 with %3 of %4 contacts decided. "
                              "Write the rest?")
            .arg(QFileInfo(run.info.listFile).fileName(), runDate(run))
            .arg(run.summary.decided)
            .arg(run.info.total);
    return QCoreApplication::translate("JobJournal",
                                       "The send of %1 stopped on %2 with %3 of %4 contacts decided. Send to the rest?")
        .arg(QFileInfo(run.info.listFile).fileName(), runDate(run))
        .arg(run.summary.decided)
        .arg(run.info.total);
}

// The number shown is that of distinct addresses, so it is lower than the number of contacts if an
// address occurs on several rows.
QString SentRunQuestionText(const TEarlierRun &run)
{
    if (run.info.deliverMode == TDeliverMode::Folder)
        return QCoreApplication::translate("JobJournal", "The messages of %1 were written to a folder for every contact on %2 (%3 written). "
                              "Write them all again?")
            .arg(QFileInfo(run.info.listFile).fileName(), runDate(run))
            .arg(run.summary.sent.size());
    return QCoreApplication::translate("JobJournal",
                                       "%1 was sent to every contact on %2 (%3 sent). Send it to every contact again?")
        .arg(QFileInfo(run.info.listFile).fileName(), runDate(run))
        .arg(run.summary.sent.size());
}

// Unlike the stopped-run question, this one gives the addresses sent and not the contacts decided.
// The plural form follows the total number of contacts.
QString ResumeQuestionText(const TEarlierRun &run)
{
    const JournalSummary &s = run.summary;
    if (run.info.deliverMode == TDeliverMode::Folder) {
        // A file is written whole or not at all: no contact is in doubt for long.
        return PluralText("JobJournal",
                          QT_TRANSLATE_N_NOOP("JobJournal", "The messages of this job were written to a folder "
                                                            "before, on %1, but not for every contact: %2 of %n "
                                                            "contacts were written.\n\nWrite only the messages not "
                                                            "yet written?"),
                          "The messages of this job were written to a folder before, on %1, but not for every "
                          "contact: %2 of %n contact was written.\n\nWrite only the messages not yet written?",
                          run.info.total)
            .arg(QLocale().toString(run.info.started, QLocale::ShortFormat), CountText(s.sent.size()));
    }
    QString text =
        PluralText("JobJournal",
                   QT_TRANSLATE_N_NOOP("JobJournal", "This job was sent before, on %1, and did not reach "
                                                     "every contact: %2 of %n contacts were sent the e-mail."),
                   "This job was sent before, on %1, and did not reach every contact: %2 of %n contact was "
                   "sent the e-mail.",
                   run.info.total)
            .arg(QLocale().toString(run.info.started, QLocale::ShortFormat), CountText(s.sent.size()));
    if (!s.unconfirmed.isEmpty()) {
        // Keeps the question short: of 12 addresses the first 10 are shown, followed by "...",
        // while the text still gives the full number.
        QStringList shown = s.unconfirmed.mid(0, 10);
        if (s.unconfirmed.size() > shown.size())
            shown << QStringLiteral("...");
        text += PluralText("JobJournal",
                           QT_TRANSLATE_N_NOOP("JobJournal", "\n\n%n contacts may or may not have got it (the "
                                                             "connection was lost as it went out); they are not sent "
                                                             "again unless you tick the box below:\n%1"),
                           "\n\n%n contact may or may not have got it (the connection was lost as it went out); it is "
                           "not sent again unless you tick the box below:\n%1",
                           s.unconfirmed.size())
                    .arg(shown.join(u'\n'));
    }
    text += QCoreApplication::translate("JobJournal", "\n\nSend only to the contacts not yet sent?");
    return text;
}
