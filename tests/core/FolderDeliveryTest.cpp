/*
 * Tests the delivery mode that writes a job's messages as .eml files into a folder instead of
 * handing them to a server. Two routes lead to the code under test: runCli starts the command line
 * program with arguments from folderArgs, and runJob runs a task inside the test process with a
 * setup from folderJob. Results are then read back from disk, the messages through emlFiles and
 * the journal through ReadJournal. The tests that resume a job run one setup twice and depend on
 * the folder and journal the first run left behind.
 */
#include "core/FolderDelivery.h"
#include "core/JobJournal.h"
#include "core/SendTask.h"
#include "support/SendJob.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>

#include <functional>
#include <optional>

#include <sys/stat.h>

namespace {

// Returns absolute paths in the order of the names as text, so "10-..." comes before "2-..." and
// an index here is not a list row. Only files count: a folder named like a message is passed over,
// and a missing folder gives an empty list.
QStringList emlFiles(const QString &folder)
{
    QStringList files;
    for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
        files << f.absoluteFilePath();
    return files;
}

// Every file as Python's email package (policy default) reads it: the
// defects of every part and header, and the fields the tests look at.
QJsonArray parseFiles(const QStringList &files)
{
    // The paths reach the script as its arguments, and it prints one JSON array in the same order.
    // A missing To, From or Subject comes back as the text "None", a missing Date or Message-ID as
    // an empty string.
    const ProcessResult r = runPython(QStringLiteral(R"(
import email, json, sys
from email import policy
out = []
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        m = email.message_from_binary_file(f, policy=policy.default)
    defects = []
    for part in m.walk():
        defects += [type(d).__name__ for d in part.defects]
        for name, value in part.items():
            defects += [name + ': ' + type(d).__name__ for d in getattr(value, 'defects', ())]
    html = m.get_body(('html',))
    out.append({'file': path.rsplit('/', 1)[-1], 'defects': defects, 'to': str(m['To']), 'from': str(m['From']),
                'subject': str(m['Subject']), 'date': str(m['Date'] or ''), 'message_id': str(m['Message-ID'] or ''),
                'html': html.get_content() if html is not None else ''})
print(json.dumps(out))
)"),
                                      files);
    // A failed script does not end the test here; the array is then likely empty, so callers check
    // its size before they use it.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

// tarvolo-cli send in folder mode over contactRows(rows), with a journal.
QStringList folderArgs(const QString &dir, int rows)
{
    writeFile(dir + QStringLiteral("/l.csv"), contactRows(rows));
    // The bytes c3 a9 are "é" in UTF-8. They put a non-ASCII letter into the body, which has to
    // come back intact after the message is encoded and parsed.
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%],</p><p>Caf\xc3\xa9 at noon.</p>");
    writeFile(dir + QStringLiteral("/b.txt"), "attached");
    // The order matters to callers: everything from --deliver on concerns the folder, so cutting
    // the list there leaves the arguments of an ordinary send. The folder /out is only named here,
    // not created.
    return {QStringLiteral("send"),      QStringLiteral("--list"),      dir + QStringLiteral("/l.csv"),
            QStringLiteral("--column"),  QStringLiteral("COL_2"),       QStringLiteral("--template"),
            dir + QStringLiteral("/t.html"), QStringLiteral("--subject"), QStringLiteral("For [%COL_1%]"),
            QStringLiteral("--attach"),  dir + QStringLiteral("/b.txt"), QStringLiteral("--from"),
            QStringLiteral("me@example.com"), QStringLiteral("--deliver"), QStringLiteral("folder"),
            QStringLiteral("--out-folder"), dir + QStringLiteral("/out"), QStringLiteral("--journal"),
            dir + QStringLiteral("/journal.csv")};
}

// Replacing a file through a new one and a rename gives it a new inode.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    // 0 stands for a file that could not be looked up.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// How a job run in this process ended: its last message.
struct Ended {
    quint16 id = 0;
    TEmailSendingMSGDATA data;
};

// Runs a job as the send window does, calling onWritten after each file;
// the task ends after COMPLETE or STALLED.
Ended runJob(const TEmailerSetup &job, const std::function<void(int written, const TaskControl &)> &onWritten = {})
{
    TaskEventMonitor monitor;
    Ended last;
    bool ended = false;
    int written = 0;
    // Connected before the task starts, so that no early message is missed. The lambdas write to
    // the locals above, which is why the function has to wait for the task's end.
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &task, const TaskMessage &m) {
        // MSG_SEND_SENT also reports a written file, so the callback sees 1 for the first file, 2
        // for the second, and so on.
        if (m.id == MSG_SEND_SENT && onWritten)
            onWritten(++written, task);
        if (m.id == MSG_SEND_COMPLETE || m.id == MSG_SEND_STALLED) {
            // If neither closing message arrives, last keeps the id 0, so callers compare the id
            // before they trust the totals.
            last = {m.id, m.value.record<TEmailSendingMSGDATA>()};
            // The closing message is not yet the end of the task: the wait below goes on until
            // taskTerminated has set ended.
            task.stop();
        }
    });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });
    // The server settings stay empty because a folder job needs none.
    StartSendEmailTask(monitor, TEmailSvr{}, job);
    EXPECT_TRUE(waitUntil([&] { return ended; }, 60000));
    return last;
}

// Enough contacts that a stop comes before the last file.
constexpr int kManyContacts = 200;

// The journal lies in a different folder from the messages, so a test can count, remove or replace
// the output folder without touching the record that resuming relies on.
TEmailerSetup folderJob(int contacts)
{
    TEmailerSetup job = csvJob(contactRows(contacts));
    job.DeliverMode = TDeliverMode::Folder;
    job.DeliverFolder = makeTempSubdir(QStringLiteral("out"));
    job.JournalFile = makeTempSubdir(QStringLiteral("journal")) + QStringLiteral("/journal.csv");
    return job;
}

// A message with its date, Message-ID and part boundaries, which differ
// from one build of it to the next, replaced by fixed texts.
QString withoutWhatVaries(const QByteArray &message)
{
    // Latin-1 turns each byte into exactly one character, so comparing the texts is still
    // comparing the bytes, whatever their encoding.
    QString text = QString::fromLatin1(message);
    // With the multiline option ^ matches at each line start, not just at the start of the text.
    // The captured name is put back, so "Date: Sun, 1 Mar..." becomes "Date: -" and a header that
    // is missing altogether still shows as a difference.
    text.replace(QRegularExpression(QStringLiteral("^(Date|Message-ID): [^\r]*\r\n"),
                                    QRegularExpression::MultilineOption),
                 QStringLiteral("\\1: -\r\n"));
    const QRegularExpression boundary(QStringLiteral("boundary=\"([^\"]+)\""));
    // Boundaries are numbered in the order they are declared. Two messages built alike thus get
    // the same numbers, while a different nesting of parts still shows.
    int n = 0;
    // The matches run over a separate QString that keeps the original text, because the loop
    // changes text itself. Each replacement covers the declaration and the delimiter lines that
    // use the boundary.
    for (const QRegularExpressionMatch &m : boundary.globalMatch(QString(text)))
        text.replace(m.captured(1), QStringLiteral("BOUNDARY-%1").arg(++n));
    return text;
}

QJsonObject lastLine(const QByteArray &out)
{
    // Trimming comes first, since a newline at the end would otherwise make the last piece empty.
    // Empty output gives an empty object, whose values fail the callers' checks.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

} // namespace

// Runs a table of addresses through MessageFileName. A name is the row, a dash, the cleaned
// address and ".eml"; one unwanted character becomes one underscore, so the CR LF in row 4 gives
// two. Dots may stay, as the row in front keeps the name from starting with one.
TEST(FolderDelivery, FileNamesAreSafeOnEveryFileSystem)
{
    // 312 characters, well over the limit of 200 bytes.
    const QString longAddress = QString(300, u'a') + QStringLiteral("@example.com");
    // Rows 12 and 13 show that the limit counts UTF-8 bytes: 150 letters of two bytes and 80 emoji
    // of four bytes make 300 and 320 bytes, though both names would stay under 200 UTF-16 units
    // uncut.
    const struct {
        int row;
        QString address;
        QString expected; // empty: only the general rules
    } cases[] = {
        {7, QStringLiteral("anna@example.com"), QStringLiteral("7-anna@example.com.eml")},
        {1, QStringLiteral("../../etc/passwd@x.com"), QStringLiteral("1-.._.._etc_passwd@x.com.eml")},
        {2, QStringLiteral("a\\b@x.com"), QStringLiteral("2-a_b@x.com.eml")},
        {3, QStringLiteral("\"a:b*c?d<e>f|\"@x.com"), QStringLiteral("3-_a_b_c_d_e_f__@x.com.eml")},
        {4, QStringLiteral("a\x01z\tb\r\nc\x7f@x.com"), QStringLiteral("4-a_z_b__c_@x.com.eml")},
        // A direction override would show the name backwards; a line separator breaks listings.
        {5, QStringLiteral("\u202Egnp.exe\u2028@x.com"), QStringLiteral("5-_gnp.exe_@x.com.eml")},
        {6, QStringLiteral(".hidden@x.com"), QStringLiteral("6-.hidden@x.com.eml")},
        {8, QStringLiteral("a b\u00a0c@x.com"), QStringLiteral("8-a_b_c@x.com.eml")},
        {9, QStringLiteral("j\u00fcrgen@b\u00fccher.example"), QStringLiteral("9-j\u00fcrgen@b\u00fccher.example.eml")},
        // Decomposed letters are written composed, as most systems show them.
        {10, QStringLiteral("ju\u0308rgen@x.com"), QStringLiteral("10-j\u00fcrgen@x.com.eml")},
        {11, longAddress, QString()},
        {12, QString(150, QChar(0xe9)) + QStringLiteral("@x.com"), QString()},
        {13, QString::fromUtf8("\xf0\x9f\x98\x80").repeated(80) + QStringLiteral("@x.com"), QString()},
    };
    for (const auto &c : cases) {
        const QString name = MessageFileName(c.row, c.address);
        SCOPED_TRACE(name.toStdString());
        if (!c.expected.isEmpty())
            EXPECT_EQ(name, c.expected);
        const QByteArray utf8 = name.toUtf8();
        EXPECT_LE(utf8.size(), 200);
        // Half a surrogate pair left by the cut cannot be encoded, so it would not come back the
        // same.
        EXPECT_EQ(QString::fromUtf8(utf8), name) << "whole characters only";
        // Needed besides the round trip: a cut inside a UTF-8 sequence that was then decoded
        // leaves a replacement character, and that one survives the round trip unchanged.
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(name.startsWith(QString::number(c.row) + u'-'));
        EXPECT_TRUE(name.endsWith(QStringLiteral(".eml")));
        for (const QChar ch : name) {
            EXPECT_GE(ch.unicode(), 0x20);
            EXPECT_FALSE(QStringView(u"/\\:*?\"<>|").contains(ch));
        }
    }
    // Cut to the limit, but no shorter than needed.
    EXPECT_GE(MessageFileName(11, longAddress).toUtf8().size(), 195);
    // Two contacts never share a file: the row tells them apart.
    EXPECT_NE(MessageFileName(3, QStringLiteral("a@x.com")), MessageFileName(4, QStringLiteral("a@x.com")));
    EXPECT_NE(MessageFileName(3, QStringLiteral("A@x.com")).toLower(),
              MessageFileName(4, QStringLiteral("a@x.com")).toLower());
    // The addresses differ only in their last character, which the cut may remove; the row still
    // has to keep the names apart.
    EXPECT_NE(MessageFileName(3, longAddress + u'1'), MessageFileName(4, longAddress + u'2'));
}

// Twenty messages, each in its own file, each read by Python's parser
// without a defect, each with its own Date and Message-ID; the journal
// records them as written with the file's name and Message-ID. No server
// is named or connected to.
TEST(FolderDelivery, TheCliWritesEveryContactsMessageAsAFileWithoutAServer)
{
    const QString dir = makeTempSubdir();
    // folderArgs writes l.csv itself, so the list of 21 rows has to be written after this call to
    // replace it.
    QStringList args = folderArgs(dir, 20);
    // A contact with an invalid address gets no file.
    writeFile(dir + QStringLiteral("/l.csv"), contactRows(20) + "Nobody,not-an-address\n");
    const ProcessResult r = runCli(args, 60000);
    // One invalid address is counted as an error but does not make the run fail.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject complete = lastLine(r.out);
    EXPECT_EQ(complete.value(QStringLiteral("msg")).toString(), QStringLiteral("COMPLETE"));
    EXPECT_EQ(complete.value(QStringLiteral("sent")).toInt(), 20);
    EXPECT_EQ(complete.value(QStringLiteral("errors")).toInt(), 1);

    const QStringList files = emlFiles(dir + QStringLiteral("/out"));
    ASSERT_EQ(files.size(), 20);
    // emlFiles looks at one extension and passes over hidden files. This count takes in both, so a
    // leftover under another name would raise it above 20.
    EXPECT_TRUE(QDir(dir + QStringLiteral("/out")).entryList(QDir::Files | QDir::Hidden).size() == 20)
        << "no temporary file is left";
    const QJsonArray parsed = parseFiles(files);
    ASSERT_EQ(parsed.size(), 20);
    // A set drops duplicates, so it reaches 20 entries only if no two messages share a Message-ID.
    QSet<QString> ids;
    for (const QJsonValue &v : parsed) {
        const QJsonObject m = v.toObject();
        const QString file = m.value(QStringLiteral("file")).toString();
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(m.value(QStringLiteral("defects")).toArray().isEmpty())
            << QJsonDocument(m.value(QStringLiteral("defects")).toArray()).toJson().toStdString();
        const QString row = file.section(u'-', 0, 0);
        EXPECT_EQ(file, row + QStringLiteral("-p") + row + QStringLiteral("@example.com.eml"));
        EXPECT_EQ(m.value(QStringLiteral("to")).toString(), QStringLiteral("p%1@example.com").arg(row));
        EXPECT_EQ(m.value(QStringLiteral("from")).toString(), QStringLiteral("me@example.com"));
        EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), QStringLiteral("For P") + row);
        EXPECT_TRUE(m.value(QStringLiteral("html")).toString().contains(QStringLiteral("Dear P") + row));
        EXPECT_TRUE(m.value(QStringLiteral("html")).toString().contains(QStringLiteral("Caf\u00e9")));
        EXPECT_FALSE(m.value(QStringLiteral("date")).toString().isEmpty());
        ids.insert(m.value(QStringLiteral("message_id")).toString());
    }
    EXPECT_EQ(ids.size(), 20);

    const QList<JournalRecord> records = ReadJournal(dir + QStringLiteral("/journal.csv"));
    // Twenty written contacts and the invalid one, which gets a record although it gets no file.
    ASSERT_EQ(records.size(), 21);
    for (const JournalRecord &rec : records) {
        if (rec.row == 21) {
            EXPECT_EQ(rec.outcome, JournalOutcome::Invalid);
            continue;
        }
        EXPECT_EQ(rec.outcome, JournalOutcome::Written);
        // The detail is the bare file name, without the folder.
        EXPECT_EQ(rec.detail, MessageFileName(rec.row, rec.address));
        // The journal keeps the Message-ID without the angle brackets it has in the header.
        EXPECT_TRUE(ids.contains(u'<' + rec.messageId + u'>')) << rec.messageId.toStdString();
    }
    // ReadJournal has already turned the outcome into an enum value; this line pins the word that
    // stands in the file.
    EXPECT_TRUE(readFile(dir + QStringLiteral("/journal.csv")).contains(",written,"));
}

// A file already in the folder is kept unless --overwrite is given; a name
// taken by a folder fails that contact only.
TEST(FolderDelivery, TheCliReplacesNoFileWithoutOverwrite)
{
    const QString dir = makeTempSubdir();
    const QString out = dir + QStringLiteral("/out");
    QStringList args = folderArgs(dir, 3);
    // The value goes first, because its place is found through the option's name. With the name
    // removed first, there would be nothing left to find it by.
    args.removeAt(args.indexOf(QStringLiteral("--journal")) + 1);
    args.removeAll(QStringLiteral("--journal"));
    QDir().mkpath(out);
    writeFile(out + QStringLiteral("/2-p2@example.com.eml"), "mine");

    // Only the name for row 2 is taken, yet the whole job is refused: rows 1 and 3 get no file
    // either, so the folder is looked at before the first message is written.
    const ProcessResult refused = runCli(args, 60000);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("2-p2@example.com.eml")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--overwrite")) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(emlFiles(out).size(), 1) << "nothing was written";
    EXPECT_EQ(readFile(out + QStringLiteral("/2-p2@example.com.eml")), "mine");

    // A folder now holds the name for row 3, which --overwrite does not replace. Rows 1 and 2 are
    // written, row 3 counts as one error, and the exit code is still 0.
    QDir().mkpath(out + QStringLiteral("/3-p3@example.com.eml"));
    const ProcessResult replaced = runCli(args + QStringList{QStringLiteral("--overwrite")}, 60000);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    const QJsonObject complete = lastLine(replaced.out);
    EXPECT_EQ(complete.value(QStringLiteral("sent")).toInt(), 2);
    EXPECT_EQ(complete.value(QStringLiteral("errors")).toInt(), 1);
    EXPECT_TRUE(replaced.out.contains("3-p3@example.com.eml is a folder")) << replaced.out.toStdString();
    EXPECT_TRUE(readFile(out + QStringLiteral("/2-p2@example.com.eml")).contains("Dear P2"));
    EXPECT_TRUE(readFile(out + QStringLiteral("/1-p1@example.com.eml")).contains("Dear P1"));
}

// Each case spoils one thing in a valid command line and expects exit code 1, an error naming the
// option and nothing on standard output.
TEST(FolderDelivery, TheCliChecksTheDeliverOptions)
{
    const QString dir = makeTempSubdir();
    // Stands in for a server in the last case, so that a connection made before the options are
    // refused would be noticed.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QStringList args = folderArgs(dir, 2);
    // Works on a copy, so each case starts from the full arguments. The option has to be present
    // in args; withValue also removes the item after it.
    const auto without = [&args](const QString &option, bool withValue) {
        QStringList a = args;
        const qsizetype i = a.indexOf(option);
        a.remove(i, withValue ? 2 : 1);
        return a;
    };
    // The last case drops --deliver, which makes the job an ordinary send with complete server
    // settings; the leftover --out-folder alone is the reason to refuse it.
    const struct {
        QStringList args;
        QByteArray error;
    } cases[] = {
        {without(QStringLiteral("--from"), true), "--from or --user"},
        {without(QStringLiteral("--out-folder"), true), "--out-folder"},
        {[&args] {
             QStringList a = args;
             a[a.indexOf(QStringLiteral("--deliver")) + 1] = QStringLiteral("outbox");
             return a;
         }(),
         "--deliver is send, folder or drafts"},
        {args + QStringList{QStringLiteral("--test-to"), QStringLiteral("me@example.com")}, "--test-to"},
        {without(QStringLiteral("--deliver"), true) << QStringLiteral("--server") << QStringLiteral("127.0.0.1")
                                                    << QStringLiteral("--port")
                                                    << QString::number(listener.serverPort())
                                                    << QStringLiteral("--user") << QStringLiteral("me@example.com"),
         "--out-folder goes with --deliver folder"},
    };
    for (const auto &c : cases) {
        const ProcessResult r = runCli(c.args, 60000);
        EXPECT_EQ(r.exitCode, 1) << c.error.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // folderArgs does not create this folder, so its absence shows that the options were refused
    // before any output was prepared.
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/out")));
    // The programs have ended by now, so a connection from one of them would already be pending
    // and a short wait is enough.
    EXPECT_FALSE(listener.waitForNewConnection(100)) << "nothing may connect";
}

// A job stopped midway and resumed writes only the files the first run did
// not: those stay as they were, and the journal says so.
TEST(FolderDelivery, AJobStoppedAndResumedWritesOnlyTheRest)
{
    TEmailerSetup job = folderJob(kManyContacts);
    const QString out = job.DeliverFolder;
    // The window's way: a stop command, then the task's end.
    const Ended first = runJob(job, [](int written, const TaskControl &task) {
        if (written == 5)
            task.post(MSG_SEND_COMMAND, CMD_STOP);
    });
    // A job stopped by command ends with COMPLETE, like one that ran to its end; only the totals
    // tell them apart.
    ASSERT_EQ(first.id, MSG_SEND_COMPLETE);
    // The task goes on writing while the stop command is under way, so five is a lower bound and
    // not the exact number.
    ASSERT_GE(first.data.TotalSent, 5);
    ASSERT_LT(first.data.TotalSent, kManyContacts) << "the job ended before the stop";
    const QStringList before = emlFiles(out);
    ASSERT_EQ(before.size(), first.data.TotalSent);
    QHash<QString, ino_t> inodes;
    for (const QString &f : before)
        inodes.insert(f, inodeOf(f));
    // The files of the first run are no reason to ask on resuming.
    job.JournalResume = true;
    EXPECT_TRUE(ExistingMessageFiles(job).isEmpty());
    job.JournalResume = false;
    // The same folder with resuming switched off lists all the files, so the empty answer above
    // comes from the flag and not from a folder without files.
    EXPECT_EQ(ExistingMessageFiles(job).size(), first.data.TotalSent);
    job.JournalResume = true;

    const Ended second = runJob(job);
    ASSERT_EQ(second.id, MSG_SEND_COMPLETE);
    // If the first run wrote 7 files, the second skips 7 and writes 193, and the folder holds 200.
    EXPECT_EQ(second.data.TotalSkipped, first.data.TotalSent);
    EXPECT_EQ(second.data.TotalSent, kManyContacts - first.data.TotalSent);
    EXPECT_EQ(second.data.TotalErrors, 0);
    EXPECT_EQ(emlFiles(out).size(), kManyContacts);
    for (const QString &f : before)
        EXPECT_EQ(inodeOf(f), inodes.value(f)) << f.toStdString() << " was written again";

    int written = 0;
    int skipped = 0;
    // The journal now holds the records of both runs. With 7 files from the first run that is 200
    // written records, 7 + 193, and 7 skipped ones.
    for (const JournalRecord &r : ReadJournal(job.JournalFile)) {
        written += r.outcome == JournalOutcome::Written;
        if (r.outcome == JournalOutcome::Skipped) {
            ++skipped;
            EXPECT_EQ(r.detail, QStringLiteral("Written by an earlier run."));
        }
    }
    EXPECT_EQ(written, kManyContacts);
    EXPECT_EQ(skipped, first.data.TotalSent);
}

// A file that cannot be written stops the job with the reason (the next
// would fail alike); that contact is not left "unconfirmed", so resuming
// writes it with the rest.
TEST(FolderDelivery, AFolderThatCannotBeWrittenStopsTheJobAndResumingWritesTheRest)
{
    TEmailerSetup job = folderJob(kManyContacts);
    const QString out = job.DeliverFolder;
    const Ended stalled = runJob(job, [&out](int written, const TaskControl &) {
        if (written == 3) {
            // The task goes on writing meanwhile and may make the folder
            // again: take it away until a file stands in its place.
            for (int tries = 0; tries < 1000 && !QFileInfo(out).isFile(); ++tries) {
                QDir(out).removeRecursively();
                QFile file(out);
                // NewOnly makes the open fail if anything has this name, so a folder the task has
                // made again in the meantime leads to another try.
                if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                    file.write("a file where the folder was");
            }
            // A fatal assertion leaves only this callback; the test is marked as failed, but its
            // body carries on.
            ASSERT_TRUE(QFileInfo(out).isFile());
        }
    });
    ASSERT_EQ(stalled.id, MSG_SEND_STALLED);
    EXPECT_TRUE(stalled.data.ErrorLogSL.join(u'\n').contains(QStringLiteral("Cannot write")))
        << stalled.data.ErrorLogSL.join(u'\n').toStdString();
    const QList<JournalRecord> firstRun = ReadJournal(job.JournalFile);
    ASSERT_LT(firstRun.size(), kManyContacts);
    // The contact whose file failed must not leave a record with another outcome, since resuming
    // decides from these records whom to skip.
    for (const JournalRecord &r : firstRun)
        EXPECT_EQ(r.outcome, JournalOutcome::Written) << r.row;

    // The file in the folder's place has to go, but the folder is not created again here: the
    // resumed job makes it.
    QFile::remove(out);
    job.JournalResume = true;
    const Ended resumed = runJob(job);
    ASSERT_EQ(resumed.id, MSG_SEND_COMPLETE);
    EXPECT_EQ(resumed.data.TotalSent, kManyContacts - firstRun.size());
    EXPECT_EQ(resumed.data.TotalErrors, 0);
    // The first run's files vanished with the folder, but the journal still counts them as
    // written. If it recorded 10, the resumed run writes 190 and the folder holds 190, not 200.
    EXPECT_EQ(emlFiles(out).size(), kManyContacts - firstRun.size());
}

// The file holds the message the server would have been handed, byte for
// byte but for its date, Message-ID and boundaries; --from is the sender in
// both modes while --user still signs in.
TEST(FolderDelivery, AFileHoldsTheMessageThatWouldHaveBeenSent)
{
    SmtpTestServer::Options o;
    // The login differs from the sender set below, so the test can tell which of the two the
    // server was given in each place.
    o.user = QStringLiteral("login@example.com");
    o.password = QStringLiteral("pw");
    SmtpTestServer smtp(o);
    const QString dir = makeTempSubdir();
    QStringList args = folderArgs(dir, 2);
    args.replace(args.indexOf(QStringLiteral("me@example.com")), QStringLiteral("news@example.com"));
    ASSERT_EQ(runCli(args, 60000).exitCode, 0);

    // Drops --deliver and all that follows, including the journal; list, template, subject,
    // attachment and sender stay the same for both runs.
    QStringList sendArgs = args.mid(0, args.indexOf(QStringLiteral("--deliver")));
    sendArgs << QStringLiteral("--server") << QStringLiteral("127.0.0.1") << QStringLiteral("--port")
             << QString::number(smtp.port()) << QStringLiteral("--user") << QStringLiteral("login@example.com")
             << QStringLiteral("--password-env") << QStringLiteral("TEST_SMTP_PW") << QStringLiteral("--allow-plain-auth");
    // The password travels in the environment variable that --password-env names, not among the
    // arguments.
    const ProcessResult sent = runCli(sendArgs, 60000, {QStringLiteral("TEST_SMTP_PW=pw")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
    const QList<SmtpTestServer::Message> mail = smtp.receivedMessages();
    ASSERT_EQ(mail.size(), 2);
    EXPECT_EQ(mail[0].authUser, QStringLiteral("login@example.com"));
    EXPECT_EQ(mail[0].mailFrom, QStringLiteral("news@example.com"));
    const QByteArray file = readFile(dir + QStringLiteral("/out/1-p1@example.com.eml"));
    // Accepts the header as the first line or after others, but only as a whole line ending in CR
    // LF.
    EXPECT_TRUE(file.contains("\r\nFrom: news@example.com\r\n") || file.startsWith("From: news@example.com\r\n"));
    // The first message received belongs to the first contact, the one in the file of row 1.
    EXPECT_EQ(withoutWhatVaries(file).toStdString(), withoutWhatVaries(mail[0].data).toStdString());
    // Guards the comparison itself: if withoutWhatVaries removed too much, messages to different
    // contacts would look equal as well.
    EXPECT_NE(withoutWhatVaries(file), withoutWhatVaries(mail[1].data)) << "the comparison tells contacts apart";
}

// The questions about an earlier run of a folder job speak of files written.
TEST(FolderDelivery, QuestionsAboutAnEarlierRunSayWritten)
{
    TEarlierRun run;
    run.info.listFile = QStringLiteral("/lists/members.csv");
    run.info.started = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    run.info.total = 5;
    run.summary.sent = {QStringLiteral("a@x.org"), QStringLiteral("b@x.org")};
    run.summary.decided = 2;
    // Asked once in the default mode, so that the changed wording below can only come from
    // deliverMode.
    EXPECT_TRUE(ResumeQuestionText(run).startsWith(QStringLiteral("This job was sent before")));
    run.info.deliverMode = TDeliverMode::Folder;
    const QString resume = ResumeQuestionText(run);
    EXPECT_TRUE(resume.contains(QStringLiteral("2 of 5 contacts were written"))) << resume.toStdString();
    EXPECT_TRUE(resume.endsWith(QStringLiteral("Write only the messages not yet written?")));
    // Only the file's name is shown, not its folder. The text is checked up to the date, whose
    // format the test leaves open.
    EXPECT_TRUE(StoppedRunQuestionText(run).startsWith(
        QStringLiteral("Writing the messages of members.csv to a folder stopped on ")));
    EXPECT_TRUE(StoppedRunQuestionText(run).endsWith(QStringLiteral("with 2 of 5 contacts decided. Write the rest?")));
    EXPECT_TRUE(SentRunQuestionText(run).endsWith(QStringLiteral("(2 written). Write them all again?")));
}
