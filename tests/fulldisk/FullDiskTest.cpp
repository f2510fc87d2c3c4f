// Every writer on a disk without a free byte: it must fail with an error that
// names the file and leave the old file exactly as it was.

#include "lists/InvalidContactRemoval.h"
#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/settings/AppSettingsStorage.h"
#include "support/FullDisk.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Bytes of a given size that are not all alike, so a short copy shows.
QByteArray content(int size)
{
    // Byte 0 is 'a', byte 22 is 'w' and byte 23 is 'a' again. Since 4096 leaves a remainder of 2
    // when divided by 23, the second page starts with 'c', and a page written in the wrong place
    // shows. Contents of different sizes begin alike, so they differ by their length.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
}

// Runs the writer and expects the error to name the file.
template <typename Write>
void expectRefused(const Write &write, const QString &named)
{
    // Getting past write() is itself the failure. Only TarvoloError is caught; any other exception
    // leaves the function, and GoogleTest reports it as a failure of the test.
    try {
        write();
        ADD_FAILURE() << "the write of " << named.toStdString() << " reported success on a full disk";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(named)) << e.message().toStdString();
    }
}

// The workbook holds three contacts, with the invalid address in the middle row. The file
// extension picks the library: openpyxl writes xlsx, xlwt the older xls.
const char *const kMakeWorkbook = R"(
import sys
path = sys.argv[1]
rows = [['Ann', 'ann@example.com'], ['Bob', 'not an address'], ['Cy', 'cy@example.com']]
if path.endswith('.xlsx'):
    import openpyxl
    wb = openpyxl.Workbook()
    for r in rows: wb.active.append(r)
    wb.save(path)
else:
    import xlwt
    wb = xlwt.Workbook(encoding='utf-8')
    ws = wb.add_sheet('Contacts')
    for i, r in enumerate(rows):
        for j, v in enumerate(r): ws.write(i, j, v)
    wb.save(path)
)";

// A folder off the full disk with a list l.csv of two contacts and a template t.html.
QString makeJobFiles()
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/l.csv"), "Ann,ann@example.com\nBob,bob@example.com\n");
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%]</p>");
    return dir;
}

// tarvolo-cli send of the job in dir to a server on the port.
QStringList sendArgs(const QString &dir, quint16 port)
{
    // Returned by value, so a test can append further options such as --journal to the result.
    return {QStringLiteral("send"),     QStringLiteral("--list"),    dir + QStringLiteral("/l.csv"),
            QStringLiteral("--column"), QStringLiteral("2"),         QStringLiteral("--template"),
            dir + QStringLiteral("/t.html"), QStringLiteral("--subject"), QStringLiteral("Hi"),
            QStringLiteral("--server"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
            QString::number(port),      QStringLiteral("--user"),    QStringLiteral("me@example.com")};
}

} // namespace

TEST(FullDisk, AtomicWriteKeepsTheOldFileWhateverTheSize)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    const QString path = disk.path() + QStringLiteral("/data.bin");
    const QByteArray old = content(5000);
    // The old file must be written before fill(), because afterwards there is no room for it.
    writeFile(path, old);
    disk.fill();
    // Under the write buffer, across it, and far beyond it; once whole and
    // once in many small writes.
    for (int size : {10, 16384, 20000, 300000}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = content(size);
        expectRefused([&] { writeFileAtomically(path, bytes); }, path);
        // A producer that does not look at what write() returns is caught too.
        expectRefused(
            [&] {
                // For 16384 bytes this makes 164 writes, the last of 84 bytes, as mid() stops at
                // the end of the data. The result of write() is ignored on purpose, so the error
                // has to come from writeFileAtomically.
                writeFileAtomically(path, [&](QIODevice &out) {
                    for (int at = 0; at < size; at += 100)
                        out.write(bytes.mid(at, 100));
                });
            },
            path);
        // Checked inside the loop, so each size starts from an old file known to be whole.
        EXPECT_EQ(readFile(path), old);
    }
    EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("data.bin")}) << "no temporary file is left behind";
}

// The parameter is the file extension, which decides the format of both the list and the file of
// removed contacts.
class FullDiskRemoval : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FullDiskRemoval, RemovingInvalidContactsChangesNeitherFile)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    const QString ext = QLatin1String(GetParam());
    const QString list = disk.path() + QStringLiteral("/list.") + ext;
    if (ext == QLatin1String("csv")) {
        // The same three contacts as in the workbooks, as plain text.
        writeFile(list, "Ann,ann@example.com\nBob,not an address\nCy,cy@example.com\n");
    } else {
        const ProcessResult made = runPython(QLatin1String(kMakeWorkbook), {list});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    // The user chose to replace an existing file with the removed contacts.
    const QString removed = disk.path() + QStringLiteral("/removed.") + ext;
    writeFile(removed, content(3000));
    // The list may be a workbook whose bytes cannot be known beforehand, so both files are read
    // back for the comparison before the disk is filled.
    const QByteArray listBefore = readFile(list);
    const QByteArray removedBefore = readFile(removed);
    disk.fill();

    // The error must name the file of removed contacts, so that write has to fail before the list
    // is touched. Were the list shortened first, Bob would then be in neither file.
    expectRefused([&] { RemoveInvalidContacts(list, TListRows{1}, removed); }, QStringLiteral("removed.") + ext);
    EXPECT_EQ(readFile(list), listBefore);
    EXPECT_EQ(readFile(removed), removedBefore);
}

// The extension becomes the last part of the test's name, as in .../xlsx. GoogleTest accepts
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Kinds, FullDiskRemoval, ::testing::Values("csv", "xls", "xlsx"),
                         [](const auto &info) { return std::string(info.param); });

// With one page left, the lock file that QSettings takes fits, and its data
// file does not.
class FullDiskSettings : public ::testing::TestWithParam<int>
{
};

TEST_P(FullDiskSettings, KeepTheirOldFile)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    const QString org = QStringLiteral("Tarvolo Home Edition");
    const QString app = QStringLiteral("v10");
    {
        // The block ends this store before the disk is filled, so the file on disk is complete
        // when it is read as the old state.
        TAppSettingsStorage store(org, app, disk.path());
        store.WriteString(QStringLiteral("EmailSvr_SvrName"), QStringLiteral("smtp.example.com"));
        store.WriteInteger(QStringLiteral("EmailSvr_SvrPort"), 587);
        store.Flush();
    }
    const QString file = disk.path() + QStringLiteral("/Tarvolo Home Edition/v10.conf");
    const QByteArray before = readFile(file);
    // An empty or missing file would make the comparison at the end pass without proving anything.
    ASSERT_TRUE(before.contains("smtp.example.com"));
    // The parameter is the number of pages left free.
    disk.fill(GetParam());

    TAppSettingsStorage store(org, app, disk.path());
    // The two writes stand outside expectRefused, so they must succeed even on the full disk; the
    // error is due at Flush().
    store.WriteString(QStringLiteral("EmailSvr_SvrName"), QStringLiteral("mail.example.org"));
    store.WriteStringList(QStringLiteral("LastUsed_EmailAttachments"), {QStringLiteral("/a"), QStringLiteral("/b")},
                          QStringLiteral("Item"));
    expectRefused([&] { store.Flush(); }, file);
    EXPECT_EQ(readFile(file), before);
    // Hidden files are listed as well, or a leftover whose name starts with a dot would go
    // unnoticed.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("v10.conf")})
        << "no scratch copy is left behind";
}

// With 0 pages not even the lock file fits; with 1 the failure comes a step later, at the data
// file.
INSTANTIATE_TEST_SUITE_P(PagesLeft, FullDiskSettings, ::testing::Values(0, 1));

TEST(FullDisk, BuildMessageKeepsAnExistingMessageFile)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    // The list and the template are off the full disk, so the message file is the one thing that
    // cannot be written.
    const QString dir = makeJobFiles();
    const QString out = disk.path() + QStringLiteral("/old.eml");
    writeFile(out, content(2000));
    disk.fill();
    const ProcessResult r =
        runCli({QStringLiteral("build-message"), QStringLiteral("--list"), dir + QStringLiteral("/l.csv"),
                QStringLiteral("--row"), QStringLiteral("1"), QStringLiteral("--column"), QStringLiteral("2"),
                QStringLiteral("--template"), dir + QStringLiteral("/t.html"), QStringLiteral("--subject"),
                QStringLiteral("Hi"), QStringLiteral("--from"), QStringLiteral("me@example.com"),
                QStringLiteral("--out"), out});
    // A command that fails ends with 1; a send that stalls, as in the tests further down, ends
    // with 2.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("old.eml")) << r.err.toStdString();
    EXPECT_EQ(readFile(out), content(2000));
}

// Working files that cannot be written: the commands fail and say which.
TEST(FullDisk, CommandsWhoseWorkingFolderIsFullFail)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    const QString dir = makeJobFiles();
    disk.fill();
    // TMPDIR moves the program's working folder onto the full disk, while its input files stay
    // readable elsewhere.
    const QStringList env{QStringLiteral("TMPDIR=") + disk.path()};
    // The input is t.html, but the error must name template.html, the working file that could not
    // be written.
    const ProcessResult convert = runCli({QStringLiteral("convert"), dir + QStringLiteral("/t.html")}, 60000, env);
    EXPECT_EQ(convert.exitCode, 1);
    EXPECT_TRUE(convert.err.contains("template.html")) << convert.err.toStdString();
    // The condition matches Ann, so there is a row to write. The result's name comes from the
    // list: l.csv gives l_filtered.csv.
    const ProcessResult filter = runCli({QStringLiteral("filter"), dir + QStringLiteral("/l.csv"),
                                         QStringLiteral("--condition"), QStringLiteral("{COL_1} {equals} {Ann}")},
                                        60000, env);
    EXPECT_EQ(filter.exitCode, 1);
    EXPECT_TRUE(filter.err.contains("l_filtered.csv")) << filter.err.toStdString();
}

TEST(FullDisk, SendWhoseWorkingFolderIsFullStallsBeforeTheFirstContact)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    SmtpTestServer smtp;
    const QString dir = makeJobFiles();
    disk.fill();
    // The server is running and reachable, so the stall can be put down to the working folder.
    const ProcessResult r = runCli(sendArgs(dir, smtp.port()), 120000, {QStringLiteral("TMPDIR=") + disk.path()});
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\"STALLED\"")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("template.html")) << r.out.toStdString();
    // No "SENDING" line means that not even the first contact was begun, and the server's empty
    // list confirms it from the other side.
    EXPECT_FALSE(r.out.contains("\"SENDING\""));
    EXPECT_TRUE(smtp.receivedMessages().isEmpty());
}

TEST(FullDisk, AJournalThatCannotBeWrittenStopsTheSendBeforeTheFirstMail)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    SmtpTestServer smtp;
    const QString dir = makeJobFiles();
    disk.fill();
    const QString journal = disk.path() + QStringLiteral("/job.csv");
    // TMPDIR is not set here, so the working files have room and the journal alone meets the full
    // disk.
    const ProcessResult r = runCli(sendArgs(dir, smtp.port()) << QStringLiteral("--journal") << journal, 120000);
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\"STALLED\"")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("job.csv")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("\"SENDING\""));
    EXPECT_TRUE(smtp.receivedMessages().isEmpty());
}

// Room for the journal and its in-flight mark, none for its window: the
// first contact's final dot must not go out, and the job stalls there
// instead of failing contact after contact.
TEST(FullDisk, AJournalWhoseWindowCannotBeWrittenStallsAtTheFirstContact)
{
    FullDisk disk;
    SKIP_UNLESS_MOUNTED(disk);
    SmtpTestServer smtp;
    const QString dir = makeJobFiles();
    QByteArray list;
    // Ten contacts, p1 to p10, so that a job which carried on after the first failure would leave
    // its mark in the output.
    for (int i = 1; i <= 10; ++i)
        list += "P" + QByteArray::number(i) + ",p" + QByteArray::number(i) + "@example.com\n";
    // Replaces the list of two contacts from makeJobFiles; the template stays.
    writeFile(dir + QStringLiteral("/l.csv"), list);
    disk.fill(2);
    const QString journal = disk.path() + QStringLiteral("/job.csv");
    const ProcessResult r = runCli(sendArgs(dir, smtp.port()) << QStringLiteral("--journal") << journal, 120000);
    EXPECT_EQ(r.exitCode, 2) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("\"STALLED\"")) << r.out.toStdString();
    // The longer name matters: the journal itself fits this time, and the error must point to the
    // window file beside it.
    EXPECT_TRUE(r.out.contains("job.csv.window")) << r.out.toStdString();
    // "ERROR" would mean that a contact was given up and the job went on. "SENDING" is not ruled
    // out here, unlike in the two tests before, because the first contact does get started.
    EXPECT_FALSE(r.out.contains("\"ERROR\"")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("\"SENT\"")) << r.out.toStdString();
    EXPECT_TRUE(smtp.receivedMessages().isEmpty());
}
