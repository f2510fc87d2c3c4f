/*
 * Runs the validation of one list column in three ways: through a monitor, as a bare task whose
 * queue the test reads itself, and through the command line. A run sends START, then TOTAL, one
 * VALID or INVALID message for each row tested, and COMPLETE; a list that cannot be read gives
 * ERROR after START instead. The messages carry running counters, so the row a message is about
 * follows from TotalValidated. The last tests cover removal of the invalid rows, including its
 * refusal when the list was replaced meanwhile.
 */
#include "lists/EmailAddrValidation.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {

// One received message. Only one of data and error is filled; the other keeps its default.
struct Got {
    quint16 id;
    TEmailAddrValidationMSGDATA data;
    QString error;
};

// Runs a validation through the monitor, as the window does, to the task's end.
std::vector<Got> validate(const QString &path, int col)
{
    TaskEventMonitor monitor;
    std::vector<Got> got;
    bool ended = false;
    QObject::connect(&monitor, &TaskEventMonitor::taskMessage, [&](const TaskControl &, const TaskMessage &m) {
        Got g{m.id, {}, {}};
        // The type of the value decides, not the id: a text goes to error, anything else is read
        // as counters.
        if (m.value.holds<QString>())
            g.error = m.value.record<QString>();
        else
            g.data = m.value.record<TEmailAddrValidationMSGDATA>();
        got.push_back(g);
    });
    QObject::connect(&monitor, &TaskEventMonitor::taskTerminated, [&](const TaskControl &) { ended = true; });
    // Both handlers are connected before the task is started, so neither its first message nor its
    // end can be missed.
    TaskControl task = StartEmailAddrValidation(monitor, path, col);
    task.invoke(QStringLiteral("DoValidate"));
    // Waits at most 20 seconds. This is EXPECT because a gtest ASSERT cannot be used in a function
    // that returns a value; after a timeout the callers' size checks stop the test.
    EXPECT_TRUE(waitUntil([&] { return ended; }, 20000));
    EXPECT_EQ(task.name(), QStringLiteral("ValidateListDataFileEmailAddrColTask"));
    return got;
}

// Compares the id and all four counters. In the expectations below validated equals valid plus
// errors, as each tested row adds to exactly one of the two.
void expectCounters(const Got &g, quint16 id, int total, int validated, int valid, int errors)
{
    EXPECT_EQ(g.id, id);
    EXPECT_EQ(g.data.TotalEmailAddresses, total);
    EXPECT_EQ(g.data.TotalValidated, validated);
    EXPECT_EQ(g.data.TotalValid, valid);
    EXPECT_EQ(g.data.TotalErrors, errors);
}

} // namespace

TEST(EmailAddrValidation, ThreeRowsWithTheMiddleOneInvalid)
{
    const QString path = makeTempSubdir() + QStringLiteral("/l.csv");
    // Blanks around an address do not count; the second row's cell is a name.
    writeFile(path, "Anna,\" anna@example.com \"\nBert,Bert Smith\nCarl,carl@example.org\n");
    const std::vector<Got> got = validate(path, 1);
    // START, TOTAL, three rows and COMPLETE. It must be an ASSERT, since the lines below index
    // into the vector.
    ASSERT_EQ(got.size(), 6u);
    expectCounters(got[0], MSG_VALIDATE_START, 0, 0, 0, 0);
    expectCounters(got[1], MSG_VALIDATE_TOTAL, 3, 0, 0, 0);
    expectCounters(got[2], MSG_VALIDATE_VALID, 3, 1, 1, 0);
    // The counters already include the row being reported: the second row arrives with
    // TotalValidated 2.
    expectCounters(got[3], MSG_VALIDATE_INVALID, 3, 2, 1, 1);
    expectCounters(got[4], MSG_VALIDATE_VALID, 3, 3, 2, 1);
    expectCounters(got[5], MSG_VALIDATE_COMPLETE, 3, 3, 2, 1);
    // The window's reading of the invalid row: TotalValidated - 1.
    EXPECT_EQ(got[3].data.TotalValidated - 1, 1);
}

TEST(EmailAddrValidation, EmptyListsAndMissingColumns)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/empty.csv"), "");
    std::vector<Got> got = validate(dir + QStringLiteral("/empty.csv"), 0);
    // An empty file is a list of no rows, not an error: TOTAL reports 0 and COMPLETE follows at
    // once.
    ASSERT_EQ(got.size(), 3u);
    expectCounters(got[0], MSG_VALIDATE_START, 0, 0, 0, 0);
    expectCounters(got[1], MSG_VALIDATE_TOTAL, 0, 0, 0, 0);
    expectCounters(got[2], MSG_VALIDATE_COMPLETE, 0, 0, 0, 0);

    // A capital extension names no list kind: no empty list, an error.
    writeFile(dir + QStringLiteral("/l.CSV"), "a@example.com\n");
    got = validate(dir + QStringLiteral("/l.CSV"), 0);
    // ERROR ends the run: neither TOTAL nor COMPLETE comes with it.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].id, MSG_VALIDATE_ERROR);
    EXPECT_TRUE(got[1].error.contains(QStringLiteral("lower case"))) << got[1].error.toStdString();

    // Column -1 and a column past the row's cells read as empty: invalid.
    writeFile(dir + QStringLiteral("/l.csv"), "a@example.com\nb@example.com,x\n");
    // Column 1 is missing only in the first row; the second row has "x" there, which is no address
    // either. Both columns thus give two errors.
    for (int col : {-1, 1}) {
        got = validate(dir + QStringLiteral("/l.csv"), col);
        ASSERT_EQ(got.size(), 5u);
        expectCounters(got[4], MSG_VALIDATE_COMPLETE, 2, 2, 0, 2);
    }
}

TEST(EmailAddrValidation, AnUnreadableListEndsWithTheError)
{
    const QString path = makeTempSubdir() + QStringLiteral("/missing.csv");
    const std::vector<Got> got = validate(path, 0);
    ASSERT_EQ(got.size(), 2u);
    // START goes out even though the list cannot be opened, so a receiver must expect an ERROR
    // after it.
    EXPECT_EQ(got[0].id, MSG_VALIDATE_START);
    EXPECT_EQ(got[1].id, MSG_VALIDATE_ERROR);
    EXPECT_TRUE(got[1].error.contains(QStringLiteral("missing.csv"))) << got[1].error.toStdString();
}

TEST(EmailAddrValidation, AStopDuringTheFifthRowEndsTheRunAfterIt)
{
    const QString path = makeTempSubdir() + QStringLiteral("/l.csv");
    QByteArray csv;
    for (int i = 0; i < 20; ++i)
        csv += "p" + QByteArray::number(i) + "@example.com\n";
    writeFile(path, csv);
    // Room for START, TOTAL and rows 0 to 3: the task then waits to send the
    // message of row 4, and the stop request arrives during that row.
    TaskControl task = TaskControl::create(std::make_unique<TValidateListDataFileEmailAddrColTask>());
    // The task is set up by hand to get a queue of six messages. No monitor is attached, so
    // nothing empties the queue before the loop at the end.
    task.setParameter(QStringLiteral("AListDataFile"), TaskValue::fromRecord(path))
        .setParameter(QStringLiteral("AEmailAddrColIndex"), 0)
        .setQueueSize(6)
        .run();
    task.invoke(QStringLiteral("DoValidate"));
    waitForThread([&] { return task.isWaitingToSend(); }, 10000);
    // START, TOTAL and rows 0 to 3 fill the queue; the task is now blocked on the message of row
    // 4.
    ASSERT_EQ(task.pendingMessages(), 6u);
    EndEmailAddrValidation(task);
    // Nothing has been received yet, so the task can end only if the stop request lets its last
    // messages in beyond the queue size.
    ASSERT_TRUE(task.waitFor(10000));
    std::vector<TaskMessage> got;
    TaskMessage m;
    while (task.tryReceive(m))
        got.push_back(m);
    // The six queued messages, then row 4 and COMPLETE.
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[6].id, MSG_VALIDATE_VALID);
    EXPECT_EQ(got[6].value.record<TEmailAddrValidationMSGDATA>().TotalValidated, 5);
    EXPECT_EQ(got[7].id, MSG_VALIDATE_COMPLETE);
    const auto last = got[7].value.record<TEmailAddrValidationMSGDATA>();
    // A stopped run also ends with COMPLETE; it shows in the counters, here 5 tested of 20.
    EXPECT_EQ(last.TotalValidated, 5);
    EXPECT_EQ(last.TotalValid, 5);
    EXPECT_EQ(last.TotalEmailAddresses, 20);
}

TEST(EmailAddrValidation, CommandLinePrintsCountersAndRowNumbers)
{
    const QString path = makeTempSubdir() + QStringLiteral("/l.csv");
    writeFile(path, "Name,Email\nAnna,anna@example.com\nBert,bert\n");
    const ProcessResult r = runCli({QStringLiteral("validate"), path, QStringLiteral("--column"), QStringLiteral("COL_2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The header row is tested like any other, and "Email" is no address, so row 1 is invalid.
    // Rows are counted from 1 here, unlike the window's index. Finding invalid rows still gives
    // exit code 0.
    EXPECT_EQ(r.out, "{\"total\": 3, \"validated\": 3, \"valid\": 1, \"errors\": 2, \"invalid_rows\": [1, 3]}\n");

    const ProcessResult missing = runCli({QStringLiteral("validate"), path + QStringLiteral(".gone.csv"),
                                          QStringLiteral("--column"), QStringLiteral("1")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(".gone.csv")) << missing.err.toStdString();
}

// --remove takes the invalid rows out as the window does: the list keeps its
// mark and line ends, the removed rows go to a new file (a peer reads both).
TEST(EmailAddrValidation, CommandLineRemovesTheInvalidRows)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/l.csv");
    const QString removed = dir + QStringLiteral("/removed.csv");
    writeFile(list, "Name,Email\nAnna,anna@example.com\n\"Bert, B\",bert\nCy,cy@example.com\n");
    // Kept without --removed-to, so that the later runs can use the same arguments.
    const QStringList validate{QStringLiteral("validate"), list, QStringLiteral("--column"), QStringLiteral("2"),
                               QStringLiteral("--remove")};
    const ProcessResult r = runCli(validate + QStringList{QStringLiteral("--removed-to"), removed});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject out = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(out.value(QStringLiteral("invalid_rows")).toVariant().toList(), (QVariantList{1, 3}));
    EXPECT_EQ(out.value(QStringLiteral("removed")).toInt(), 2);
    EXPECT_EQ(out.value(QStringLiteral("removed_to")).toString(), removed);
    EXPECT_EQ(readFile(list), QByteArray("Anna,anna@example.com\nCy,cy@example.com\n"));
    const ProcessResult peer = runPython(QStringLiteral("import csv, json, sys\n"
                                                        "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                                        "    print(json.dumps(list(csv.reader(f))))\n"),
                                         {removed});
    ASSERT_EQ(peer.exitCode, 0) << peer.err.toStdString();
    EXPECT_EQ(peer.out.trimmed(), QByteArray(R"([["Name", "Email"], ["Bert, B", "bert"]])"));
    // The peer's utf-8-sig decoding drops the mark and its csv reader hides the line ends, so both
    // are checked on the raw bytes.
    EXPECT_TRUE(readFile(removed).startsWith("\xEF\xBB\xBF" "Name,Email\r\n"));

    // Nothing invalid left: nothing is written. Without --removed-to the
    // invalid rows are dropped.
    const QFileInfo before(list);
    const ProcessResult again = runCli(validate);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("\"removed\": 0, \"removed_to\": null")) << again.out.toStdString();
    EXPECT_EQ(QFileInfo(list).lastModified(), before.lastModified());
    writeFile(list, "x,bad\ny,ok@example.com\n");
    ASSERT_EQ(runCli(validate).exitCode, 0);
    EXPECT_EQ(readFile(list), QByteArray("y,ok@example.com\n"));

    // --removed-to without --remove is refused as a usage error that names the option.
    const ProcessResult usage = runCli({QStringLiteral("validate"), list, QStringLiteral("--column"),
                                        QStringLiteral("1"), QStringLiteral("--removed-to"), removed});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_TRUE(usage.err.contains("--removed-to")) << usage.err.toStdString();
}

// A list replaced while it is being tested is not rewritten with the rows
// found in the old one.
TEST(EmailAddrValidation, CommandLineRefusesToRemoveFromAListChangedSinceItWasRead)
{
    const QString dir = makeTempSubdir();
    const QString list = dir + QStringLiteral("/l.csv");
    const QString removed = dir + QStringLiteral("/removed.csv");
    QByteArray rows;
    // Over twenty megabytes, so that the process holds the list open long enough to be caught at
    // it. Every tenth row is bad, which leaves the removal something to do.
    for (int i = 0; i < 1000000; ++i)
        rows += (i % 10 ? "p" + QByteArray::number(i) + "@example.com" : QByteArray("bad")) + ",Name\n";
    writeFile(list, rows);
    // Started directly, since the test has to act while the process is still running.
    QProcess cli;
    cli.start(cliPath(), {QStringLiteral("validate"), list, QStringLiteral("--column"), QStringLiteral("1"),
                          QStringLiteral("--remove"), QStringLiteral("--removed-to"), removed});
    ASSERT_TRUE(cli.waitForStarted());
    // The list is stamped before it is opened: once it is open, a new file
    // put in its place is a change since it was read.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(cli.processId());
    // The links under /proc show resolved paths; a temporary folder reached through a symbolic
    // link would not match otherwise.
    const QString target = QFileInfo(list).canonicalFilePath();
    // Linux keeps one link here for each open descriptor of the process. Once the process is gone
    // the folder lists nothing and the answer is false.
    const auto listOpen = [&] {
        for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
            if (fd.symLinkTarget() == target)
                return true;
        return false;
    };
    bool seen = false;
    // waitForFinished, not state(): the state changes only as events are handled.
    while (!seen && !cli.waitForFinished(0)) {
        seen = listOpen();
        if (!seen)
            QThread::usleep(200);
    }
    // If the process ended before the list was seen open, the test fails here instead of going on
    // without the situation it is about.
    ASSERT_TRUE(seen) << "the list was never seen open";
    // The new first row shifts the others by one: index 0, bad in the old list, is now a valid
    // contact that a removal by the old indices would delete.
    const QByteArray edited = "new@example.com,New\n" + rows;
    writeFile(dir + QStringLiteral("/next.csv"), edited);
    // On Linux rename replaces the existing file in one step, and the process goes on reading the
    // old one through its open descriptor.
    ASSERT_EQ(std::rename(QFile::encodeName(dir + QStringLiteral("/next.csv")).constData(),
                          QFile::encodeName(list).constData()),
              0);
    ASSERT_TRUE(cli.waitForFinished(120000));
    EXPECT_EQ(cli.exitCode(), 1);
    const QByteArray err = cli.readAllStandardError();
    EXPECT_TRUE(err.contains("has changed since it was checked")) << err.toStdString();
    EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
    // Compared inside EXPECT_TRUE so that a failure does not print both lists in full.
    EXPECT_TRUE(readFile(list) == edited);
    EXPECT_FALSE(QFile::exists(removed));
}
