/*
 * Runs the job journal against real files in temporary folders and checks both what it reads back
 * and the bytes it leaves on disk. A JobJournal appends one CSV line per contact and keeps
 * ".pending" and ".window" files beside it; ReadJournal combines all three, so a contact that a
 * crash left open comes back as unconfirmed. A writer has to be destroyed before the same path is
 * opened again, which is why writers here live in short blocks. The later tests add the ".job"
 * file that describes a run, and the searches that use it to find a run to resume. Most failures
 * are checked by the text of the thrown error.
 */
#include "core/JobJournal.h"
#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace {

// The time is taken at the call, so records made one after another may share a second or differ by
// one. Tests that need exact times write the CSV text themselves.
JournalRecord rec(int row, const QString &address, JournalOutcome outcome, const QString &detail = QString(),
                  const QString &messageId = QString())
{
    return JournalRecord{row, address, outcome, detail, messageId, JournalNow()};
}

// Gives the message of a TarvoloError, or an empty string when f ran through. An exception of
// another type is not caught here and fails the test.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const TarvoloError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(JobJournal, RecordsAreWrittenAsCsvAndReadBack)
{
    const QString path = makeTempSubdir() + QStringLiteral("/job.csv");
    // The second address holds a comma and quotes, and the third detail holds a line break and a
    // comma. These are the characters that would split a field or a line if they were written
    // unquoted.
    const QList<JournalRecord> written{
        rec(1, QStringLiteral("a@example.com"), JournalOutcome::Sent, QStringLiteral("250 2.0.0 Ok: queued"),
            QStringLiteral("1.2@example.com")),
        rec(2, QStringLiteral("x, \"y\""), JournalOutcome::Invalid, QStringLiteral("Not a valid e-mail address.")),
        rec(3, QStringLiteral("b@example.com"), JournalOutcome::Refused,
            QStringLiteral("RCPT TO refused: 550-5.1.1 first\r\n550 5.1.1 second, and last")),
    };
    {
        // The block ends this writer before the file is opened again below; while it lives, a
        // second JobJournal on the path is refused.
        JobJournal journal(path);
        journal.append(written[0]);
        // append takes a single record or a list; mid(1) hands over records 2 and 3 in one call.
        journal.append(written.mid(1));
    }
    const QByteArray bytes = readFile(path);
    EXPECT_TRUE(bytes.startsWith("row,address,outcome,detail,message_id,time\r\n1,a@example.com,sent,"))
        << bytes.toStdString();
    // CSV quoting: the field is wrapped in quotes and each quote inside is doubled, so x, "y" is
    // stored as "x, ""y""".
    EXPECT_TRUE(bytes.contains("\r\n2,\"x, \"\"y\"\"\",invalid,")) << bytes.toStdString();

    // Reopening appends below the earlier records, without a second header.
    {
        JobJournal journal(path);
        journal.append(rec(4, QStringLiteral("c@example.com"), JournalOutcome::Skipped));
    }
    EXPECT_EQ(readFile(path).count("row,address"), 1);
    const QList<JournalRecord> read = ReadJournal(path);
    // An ASSERT, since the checks below index up to read[3] and must not run on a shorter list.
    ASSERT_EQ(read.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read[i].row, written[i].row);
        EXPECT_EQ(read[i].address, written[i].address);
        EXPECT_EQ(read[i].outcome, written[i].outcome);
        EXPECT_EQ(read[i].detail, written[i].detail);
        EXPECT_EQ(read[i].messageId, written[i].messageId);
        // The file keeps whole seconds, so the milliseconds of JournalNow() are lost on the way
        // and the times are compared by second.
        EXPECT_EQ(read[i].time.toSecsSinceEpoch(), written[i].time.toSecsSinceEpoch());
    }
    EXPECT_EQ(read[3].outcome, JournalOutcome::Skipped);
    // The time carries its offset from UTC.
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QRegularExpression(
        QStringLiteral(",\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)\r\n"))));
}

// A mark names the contact about to be sent and is set before its record exists. Comparing the
// marks with the records tells a finished contact from one whose fate is unknown.
TEST(JobJournal, AContactLeftInFlightReadsUnconfirmedOnce)
{
    const QString path = makeTempSubdir() + QStringLiteral("/job.csv");
    {
        JobJournal journal(path);
        journal.append(rec(1, QStringLiteral("a@example.com"), JournalOutcome::Sent, {}, QStringLiteral("id1@x")));
        // A record that came after its mark leaves the mark stale...
        journal.markInFlight(2, QStringLiteral("b@example.com"), QStringLiteral("id2@x"));
        journal.append(rec(2, QStringLiteral("b@example.com"), JournalOutcome::Sent, {}, QStringLiteral("id2@x")));
        // ...one without a record is what a crash leaves.
        journal.markInFlight(3, QStringLiteral("c@example.com"), QStringLiteral("id3@x"));
    }
    QList<JournalRecord> read = ReadJournal(path);
    // Two records were appended; the third is derived from the mark for row 3 while reading. The
    // mark for row 2 adds nothing, because that row has its record.
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[2].row, 3);
    EXPECT_EQ(read[2].address, QStringLiteral("c@example.com"));
    EXPECT_EQ(read[2].outcome, JournalOutcome::Unconfirmed);
    EXPECT_EQ(read[2].messageId, QStringLiteral("id3@x"));

    // The next run writes it into the file, once, and clears the mark.
    { JobJournal again(path); }
    { JobJournal andAgain(path); }
    // The journal was opened twice. Had the first opening left the mark in place, the second would
    // have added the line again and the count would be 2.
    EXPECT_EQ(readFile(path).count(",unconfirmed,"), 1);
    // The file may remain, but it must hold nothing except white space, or the next reader would
    // find a contact in flight.
    EXPECT_TRUE(readFile(path + QStringLiteral(".pending")).trimmed().isEmpty());
    read = ReadJournal(path);
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[2].outcome, JournalOutcome::Unconfirmed);
}

// Contacts are told apart by address, not by row, and a later record replaces an earlier one for
// the same address.
TEST(JobJournal, ASummaryTakesEachContactsLatestWordIgnoringCase)
{
    const JournalSummary s = SummarizeJournal({
        rec(1, QStringLiteral("A@Example.com"), JournalOutcome::Sent),
        rec(2, QStringLiteral("b@example.com"), JournalOutcome::Unconfirmed),
        rec(3, QStringLiteral("c@example.com"), JournalOutcome::Unconfirmed),
        rec(4, QStringLiteral("d@example.com"), JournalOutcome::Refused),
        rec(3, QStringLiteral("C@example.com"), JournalOutcome::Skipped),
        rec(5, QStringLiteral("e@example.com"), JournalOutcome::Failed),
    });
    EXPECT_EQ(s.sent, (QSet<QString>{QStringLiteral("a@example.com"), QStringLiteral("c@example.com")}));
    EXPECT_EQ(s.unconfirmed, QStringList{QStringLiteral("b@example.com")});
    // This counts lines, not contacts: six records for five addresses.
    EXPECT_EQ(s.records, 6);
}

TEST(JobJournal, AFileThatIsNoJournalIsRefusedWithItsNameAndLine)
{
    const QString dir = makeTempSubdir();
    const QByteArray header = "row,address,outcome,detail,message_id,time\r\n";
    const QByteArray good = "1,a@example.com,sent,ok,id@x,2026-01-02T03:04:05+01:00\r\n";
    const struct {
        QByteArray content;
        QString error;
    } cases[] = {
        {"Name,Email\r\nAnna,a@example.com\r\n", QStringLiteral("line 1: the journal's header row is missing")},
        {header + good + "2,b@example.com,posted,,,2026-01-02T03:04:05Z\r\n", QStringLiteral("line 3: \"posted\"")},
        {header + good + "x,b@example.com,sent,,,2026-01-02T03:04:05Z\r\n", QStringLiteral("line 3: \"x\"")},
        {header + "1,a@example.com,sent,\"two\r\nlines\",id,2026\r\n2,b,sent\r\n", QStringLiteral("line 2: \"2026\"")},
        {header + good + "2,b@example.com,sent,,2026-01-02T03:04:05Z\r\n", QStringLiteral("line 3: 5 fields")},
        {header + good + "3,c@example.com,sent,\"open\r\n", QStringLiteral("line 3: a quoted field is not closed")},
    };
    int n = 0;
    for (const auto &c : cases) {
        // Each case gets its own file, j1.csv, j2.csv and so on, so nothing left beside one
        // journal can affect the next.
        const QString path = dir + QStringLiteral("/j%1.csv").arg(++n);
        writeFile(path, c.content);
        SCOPED_TRACE(c.content.toStdString());
        const QString error = errorOf([&] { ReadJournal(path); });
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        // Appending to it is refused as well, and the file is left alone.
        EXPECT_FALSE(errorOf([&] { JobJournal journal(path); }).isEmpty());
        // A byte comparison: opening must add neither a header nor a line end before it finds that
        // the file is no journal.
        EXPECT_EQ(readFile(path), c.content);
    }
}

TEST(JobJournal, ASecondWriterAndAnUnwritablePlaceAreRefused)
{
    const QString dir = makeTempSubdir();
    const QString path = dir + QStringLiteral("/job.csv");
    // This writer stays alive to the end of the test; the refusal below depends on it holding the
    // journal.
    JobJournal first(path);
    const QString busy = errorOf([&] { JobJournal second(path); });
    EXPECT_TRUE(busy.contains(QStringLiteral("in use"))) << busy.toStdString();

    // A folder that cannot be made, since a file holds its name.
    writeFile(dir + QStringLiteral("/file"), "x");
    const QString blocked = errorOf([&] { JobJournal j(dir + QStringLiteral("/file/job.csv")); });
    EXPECT_TRUE(blocked.contains(QStringLiteral("cannot be written"))) << blocked.toStdString();
}

// A window lists contacts that may be sent before the records are next secured on disk. After a
// restart of the system, written records may be lost, so listed contacts without a record can no
// longer be taken as unsent.
TEST(JobJournal, AfterTheSystemWentDownTheWindowsContactsWithoutARecordAreUnconfirmed)
{
    // Row 2 is missing between rows 1 and 3, as if its record had been lost.
    const QByteArray csv = "row,address,outcome,detail,message_id,time\r\n"
                           "1,a@x.org,sent,ok,1@x,2026-03-01T10:00:00Z\r\n"
                           "3,c@x.org,sent,ok,3@x,2026-03-01T10:00:02Z\r\n";
    // Linux gives this file a new value at each boot, so comparing it with the stored one shows
    // whether the system has restarted since the window was written.
    QFile boot(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    ASSERT_TRUE(boot.open(QIODevice::ReadOnly));
    // The kernel ends the value with a line feed, which must go before it is compared or written
    // into a window file.
    const QByteArray thisBoot = boot.readAll().trimmed();
    // The window was written when the journal held one record: rows 2 to 4
    // could go out before the next one.
    const QByteArray contacts = "2,b@x.org\r\n3,C@x.org\r\n4,d@x.org\r\n";
    const struct {
        QByteArray boot;
        QStringList unconfirmed;
    } cases[] = {
        {thisBoot, {}}, // the system kept what the program wrote
        {"another-boot", {QStringLiteral("2,b@x.org"), QStringLiteral("4,d@x.org")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.boot.toStdString());
        const QString path = makeTempSubdir() + QStringLiteral("/job.csv");
        writeFile(path, csv);
        // The window file holds the boot id, the number of records at the time it was written, and
        // then one "row,address" line per contact.
        writeFile(path + QStringLiteral(".window"), c.boot + "\r\n1\r\n" + contacts);
        QStringList unconfirmed;
        for (const JournalRecord &r : ReadJournal(path)) {
            if (r.outcome == JournalOutcome::Unconfirmed)
                unconfirmed << QString::number(r.row) + u',' + r.address;
        }
        EXPECT_EQ(unconfirmed, c.unconfirmed);
        // The next run records them once and starts a window of its own.
        { JobJournal next(path); }
        EXPECT_EQ(readFile(path).count(",unconfirmed,"), c.unconfirmed.size());
        // The old window must be gone, otherwise a later reader would judge its contacts again.
        // This run sent nothing, so its own window is empty.
        EXPECT_TRUE(readFile(path + QStringLiteral(".window")).isEmpty());
    }
}

TEST(JobJournal, ALineCutShortByACrashIsDropped)
{
    const QString path = makeTempSubdir() + QStringLiteral("/job.csv");
    // The last line has no line end, which marks it as cut short. A complete line with the outcome
    // "se" would be an error instead, as in the test of files that are no journal.
    writeFile(path, "row,address,outcome,detail,message_id,time\r\n"
                    "1,a@x.org,sent,ok,1@x,2026-03-01T10:00:00Z\r\n"
                    "2,b@x.org,se");
    ASSERT_EQ(ReadJournal(path).size(), 1);
    {
        JobJournal journal(path);
        journal.append(rec(2, QStringLiteral("b@x.org"), JournalOutcome::Refused));
    }
    const QList<JournalRecord> read = ReadJournal(path);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].outcome, JournalOutcome::Refused);
}

// A fingerprint ties a run to its job: a resume is offered for the latest run with the same
// fingerprint, provided that run is unfinished.
TEST(JobJournal, AnUnfinishedRunIsFoundByItsFingerprintAndRefusedWhileAnotherProgramSendsIt)
{
    const QString folder = makeTempSubdir();
    const QString older = folder + QStringLiteral("/2026-03-01 10-00-00 l.csv.csv");
    const QString newer = folder + QStringLiteral("/2026-03-02 10-00-00 l.csv.csv");
    const QString other = folder + QStringLiteral("/2026-03-03 10-00-00 l.csv.csv");
    const QDateTime day(QDate(2026, 3, 1), QTime(10, 0));
    for (const QString &p : {older, newer, other})
        writeFile(p, "row,address,outcome,detail,message_id,time\r\n1,a@x.org,sent,ok,1@x,2026-03-01T10:00:00Z\r\n");
    // The values are the fingerprint, the list file, the start, the number of contacts and whether
    // the run finished.
    WriteJournalJobInfo(older, {QStringLiteral("fp"), QStringLiteral("/l.csv"), day, 4, false});
    WriteJournalJobInfo(newer, {QStringLiteral("fp"), QStringLiteral("/l.csv"), day.addDays(1), 4, false});
    WriteJournalJobInfo(other, {QStringLiteral("fq"), QStringLiteral("/l.csv"), day.addDays(2), 4, false});

    const std::optional<TEarlierRun> run = FindUnfinishedRun(folder, QStringLiteral("fp"));
    ASSERT_TRUE(run.has_value());
    // Both "older" and "newer" match, and the later start wins. "other" started later still but
    // has a different fingerprint.
    EXPECT_EQ(run->journalPath, newer);
    EXPECT_EQ(run->summary.sent.size(), 1);
    EXPECT_TRUE(ResumeQuestionText(*run).contains(QStringLiteral("1 of 4 contacts")));
    EXPECT_FALSE(FindUnfinishedRun(folder, QStringLiteral("nothing")).has_value());

    {
        JobJournal sending(newer);
        // The search throws here instead of returning nothing, since an empty result would let the
        // caller start the same job a second time.
        const QString busy = errorOf([&] { FindUnfinishedRun(folder, QStringLiteral("fp")); });
        EXPECT_TRUE(busy.contains(QStringLiteral("another program"))) << busy.toStdString();
    }
    WriteJournalJobInfo(newer, {QStringLiteral("fp"), QStringLiteral("/l.csv"), day.addDays(1), 4, true});
    // "older" is still unfinished and has the same fingerprint, but it is not offered: once the
    // latest run has finished, earlier ones no longer count.
    EXPECT_FALSE(FindUnfinishedRun(folder, QStringLiteral("fp")).has_value());
}

TEST(JobJournal, TheFingerprintFollowsListPathTemplateContentSubjectAndAttachments)
{
    const QString dir = makeTempSubdir();
    TEmailerSetup job;
    job.ListDataFile = dir + QStringLiteral("/l.csv");
    job.EmailTemplateFile = dir + QStringLiteral("/t.html");
    job.EmailSubject = QStringLiteral("News");
    job.EmailAttachments = {dir + QStringLiteral("/a.pdf")};
    // The template must exist before the first fingerprint, because its content goes into it. The
    // list and the attachments are never created here, so they count by path alone.
    writeFile(job.EmailTemplateFile, "<p>one</p>");
    const QString base = JobFingerprint(job);
    EXPECT_EQ(base.size(), 64);

    // What does not make another job: the filter, the sender, the column.
    TEmailerSetup same = job;
    same.ListDataFilterCondition = QStringLiteral(" {COL_1} {equals} {x}\r\n");
    same.SvrSenderName = QStringLiteral("Someone");
    same.ListDataFile_EmailColIndex = 3;
    EXPECT_EQ(JobFingerprint(same), base);

    // Each change is applied to a fresh copy of job, so a difference from base comes from that one
    // field.
    std::vector<std::function<void(TEmailerSetup &)>> changes{
        [&](TEmailerSetup &j) { j.ListDataFile = dir + QStringLiteral("/m.csv"); },
        [&](TEmailerSetup &j) { j.EmailSubject = QStringLiteral("News!"); },
        [&](TEmailerSetup &j) { j.EmailAttachments.clear(); },
        [&](TEmailerSetup &j) { j.EmailAttachments << dir + QStringLiteral("/b.pdf"); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        TEmailerSetup changed = job;
        changes[i](changed);
        EXPECT_NE(JobFingerprint(changed), base) << "change " << i;
    }
    // The template by its content, not its name.
    writeFile(job.EmailTemplateFile, "<p>two</p>");
    // The path is unchanged and the content is not, so editing a template after a stopped run
    // makes it a different job.
    EXPECT_NE(JobFingerprint(job), base);
}

// A journal in a folder others can write to: a link planted under the name of
// the journal or of a file beside it must not make the send overwrite what it
// points to.
TEST(JobJournal, APlantedSymbolicLinkIsRefusedAndItsTargetKept)
{
    // The empty suffix stands for the journal itself, the others for the three files beside it.
    for (const QString &suffix : {QString(), QStringLiteral(".pending"), QStringLiteral(".window"),
                                  QStringLiteral(".job")}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString dir = makeTempSubdir();
        const QString path = dir + QStringLiteral("/job.csv");
        const QString target = dir + QStringLiteral("/precious.txt");
        writeFile(target, "keep me\n");
        ASSERT_TRUE(QFile::link(target, path + suffix));
        // Both writers run in one function, so whichever meets the link first supplies the error.
        // The ".job" file is written by WriteJournalJobInfo, the reason for the second call.
        const QString error = errorOf([&] {
            JobJournal journal(path);
            WriteJournalJobInfo(path, TJournalJobInfo{QStringLiteral("f"), QStringLiteral("l.csv"), JournalNow(), 2});
        });
        EXPECT_TRUE(error.contains(QStringLiteral("job.csv") + suffix)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("symbolic link"))) << error.toStdString();
        EXPECT_EQ(readFile(target), "keep me\n");
        // The link is still a link, so the refusal neither replaced it with a plain file nor
        // removed it.
        EXPECT_TRUE(QFileInfo(path + suffix).isSymLink());
    }
}

// What a run was is read only from a file of its own: a link planted beside
// a journal cannot choose the job that is offered at start.
TEST(JobJournal, JobInfoBehindALinkIsNotRead)
{
    const QString dir = makeTempSubdir();
    const QString real = dir + QStringLiteral("/real.csv");
    TJournalJobInfo info;
    info.fingerprint = QStringLiteral("f");
    info.listFile = QStringLiteral("/lists/a.csv");
    info.started = JournalNow();
    info.total = 2;
    WriteJournalJobInfo(real, info);
    // Shows that the info is readable through its own path, so the empty result below can come
    // only from the link. No real.csv exists, and reading the info does not need it.
    ASSERT_TRUE(ReadJournalJobInfo(real).has_value());
    const QString linked = dir + QStringLiteral("/linked.csv");
    ASSERT_TRUE(QFile::link(real + QStringLiteral(".job"), linked + QStringLiteral(".job")));
    // A link makes the info count as absent and raises no error, unlike writing through one.
    EXPECT_FALSE(ReadJournalJobInfo(linked).has_value());
}

// At start the latest run of any job is offered when it left contacts
// undecided, with how many it decided; a finished job is asked about before
// it goes to everyone again.
TEST(JobJournal, TheLatestUnfinishedRunIsOfferedAtStartUntilDeclined)
{
    // The question texts format dates with the default locale, which is set for the whole process.
    // Fixing it keeps the wording independent of the machine; the expected dates below use the
    // same default.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString folder = makeTempSubdir();
    const QString finished = folder + QStringLiteral("/2026-03-01 10-00-00 a.csv.csv");
    const QString stopped = folder + QStringLiteral("/2026-03-02 10-00-00 b.csv.csv");
    // Both contacts are decided, matching the total of 2 set below.
    writeFile(finished, "row,address,outcome,detail,message_id,time\r\n"
                        "1,a@x.org,sent,ok,1@x,2026-03-01T10:00:00Z\r\n"
                        "2,b@x.org,sent,ok,2@x,2026-03-01T10:00:05Z\r\n");
    // Three of five decided: a contact that was unconfirmed and then sent
    // counts once, one still unconfirmed does not.
    writeFile(stopped, "row,address,outcome,detail,message_id,time\r\n"
                       "1,a@x.org,sent,ok,1@x,2026-03-02T10:00:00Z\r\n"
                       "2,b@x.org,unconfirmed,lost,2@x,2026-03-02T10:00:01Z\r\n"
                       "3,c@x.org,refused,550,3@x,2026-03-02T10:00:02Z\r\n"
                       "4,d@x.org,unconfirmed,lost,4@x,2026-03-02T10:00:03Z\r\n"
                       "2,b@x.org,sent,ok,5@x,2026-03-02T10:07:00Z\r\n");
    TJournalJobInfo a;
    a.fingerprint = QStringLiteral("fa");
    a.listFile = QStringLiteral("/lists/a.csv");
    a.started = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    a.total = 2;
    a.finished = true;
    a.templateFile = QStringLiteral("/t/a.html");
    WriteJournalJobInfo(finished, a);
    // b starts as a copy, so it shares the template file with a; every field that matters for
    // telling the runs apart is set anew.
    TJournalJobInfo b = a;
    b.fingerprint = QStringLiteral("fb");
    b.listFile = QStringLiteral("/lists/b.csv");
    b.started = a.started.addDays(1);
    b.total = 5;
    b.finished = false;
    b.emailColumn = 2;
    // The comma and quotes here, the blank in an attachment name and the line end closing the
    // filter check that the ".job" file returns such text unchanged.
    b.subject = QStringLiteral("News, \"quoted\"");
    b.textFolder = QStringLiteral("/texts");
    b.attachments = QStringList{QStringLiteral("/a 1.pdf"), QStringLiteral("/b.pdf")};
    b.filter = QStringLiteral("{COL_1} {equals} {x}\r\n");
    WriteJournalJobInfo(stopped, b);

    std::optional<TEarlierRun> run = FindRunToOfferAtStart(folder);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->journalPath, stopped);
    const TJournalJobInfo &kept = run->info;
    EXPECT_EQ(kept.listFile, b.listFile);
    EXPECT_EQ(kept.emailColumn, 2);
    EXPECT_EQ(kept.templateFile, b.templateFile);
    EXPECT_EQ(kept.subject, b.subject);
    EXPECT_EQ(kept.textFolder, b.textFolder);
    EXPECT_EQ(kept.attachments, b.attachments);
    EXPECT_EQ(kept.filter, b.filter);
    // Decided are a and b as sent and c as refused. d is still unconfirmed, and the fifth contact
    // has no record.
    EXPECT_EQ(run->summary.decided, 3);
    // The date shown is that of the last record, 10:07, not the start at 10:00, and it is turned
    // from UTC into local time.
    const QString stoppedOn = QLocale().toString(QDateTime(QDate(2026, 3, 2), QTime(10, 7), Qt::UTC).toLocalTime(),
                                                 QLocale::ShortFormat);
    EXPECT_EQ(StoppedRunQuestionText(*run),
              QStringLiteral("The send of b.csv stopped on %1 with 3 of 5 contacts decided. Send to the rest?")
                  .arg(stoppedOn));

    // Unlike FindUnfinishedRun, this search also returns a finished run, which is what the
    // question about sending everything again needs.
    const std::optional<TEarlierRun> done = FindLatestRun(folder, QStringLiteral("fa"));
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->info.finished);
    const QString sentOn = QLocale().toString(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 5), Qt::UTC).toLocalTime(),
                                              QLocale::ShortFormat);
    EXPECT_EQ(SentRunQuestionText(*done),
              QStringLiteral("a.csv was sent to every contact on %1 (2 sent). Send it to every contact again?").arg(sentOn));

    {
        // Being sent by another program right now: not offered, no error.
        JobJournal sending(stopped);
        // FindUnfinishedRun throws for a run in this state. At start nobody has asked to send yet,
        // so the run is passed over quietly.
        EXPECT_FALSE(FindRunToOfferAtStart(folder).has_value());
    }
    // Declined once, it is not offered at start again, and Send email
    // still finds it unfinished.
    DismissRunAtStart(*run);
    EXPECT_FALSE(FindRunToOfferAtStart(folder).has_value());
    EXPECT_TRUE(FindUnfinishedRun(folder, QStringLiteral("fb")).has_value());

    // Only the latest run counts: a finished one after it means nothing is offered.
    b.dismissed = false;
    // Writes the info anew without the dismissal, so that the empty result below cannot come from
    // the earlier decline.
    WriteJournalJobInfo(stopped, b);
    // The finished run now starts 60 seconds after the stopped one, while its file name still
    // carries the earlier day, so the name does not decide which run is the latest.
    a.started = b.started.addSecs(60);
    WriteJournalJobInfo(finished, a);
    EXPECT_FALSE(FindRunToOfferAtStart(folder).has_value());
}
