// Jobs that keep a copy of each message in the Sent folder: the private
// Postfix takes the mail, a private Dovecot the copies.

#include "support/DovecotTestServer.h"
#include "support/PostfixTestServer.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QRegularExpression>

// The check has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a
// helper it would leave the helper and the test would run on. Postfix is asked first, and Dovecot
// only when Postfix gives no reason, so the skip message names one of them. The do/while wrapper
// makes the whole a single statement that takes a semicolon.
#define SKIP_WITHOUT_SERVERS()                                                                                         \
    do {                                                                                                               \
        QString why = PostfixTestServer::unavailableReason();                                                          \
        if (why.isEmpty())                                                                                             \
            why = DovecotTestServer::unavailableReason();                                                              \
        if (!why.isEmpty())                                                                                            \
            GTEST_SKIP() << "No private Postfix and Dovecot: " << why.toStdString();                                   \
    } while (false)

namespace {

const QString User = QStringLiteral("me@example.com");
// The space and the plus sign are there to be mangled: a step that split the password, or read
// plus as a space, would make the login fail.
const QString Password = QStringLiteral("c0rrect Horse+battery");
// The command line carries this name and the environment carries the value, so both must be built
// from the same constant.
const QString PasswordVar = QStringLiteral("TARVOLO_E2E_PASSWORD");

// A job of count contacts through the private Postfix, keeping copies on dovecot.
ProcessResult runJob(const DovecotTestServer &dovecot, int count, const QString &journal)
{
    // The list and the template share one folder, while the journal path comes from the caller,
    // who reads it after the job.
    const QString dir = makeTempSubdir();
    QByteArray list;
    for (int i = 1; i <= count; ++i)
        list += QStringLiteral("Contact %1,c%1@example.com\n").arg(i).toUtf8();
    writeFile(dir + QStringLiteral("/l.csv"), list);
    // The escapes are the UTF-8 bytes of two non-ASCII letters, so the copy is compared on more
    // than plain ASCII. The literal is broken before "e." because e is a hex digit and would
    // otherwise be read as part of the escape \x9f.
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%],</p><p>Gr\xc3\xbc\xc3\x9f" "e.</p>");
    // One user and one password variable are given, and none for IMAP, so the job has to use the
    // SMTP login for Dovecot as well. The two connections also differ in kind: STARTTLS towards
    // Postfix, TLS from the first byte on Dovecot's tlsPort().
    const QStringList args{QStringLiteral("send"),
                           QStringLiteral("--list"),
                           dir + QStringLiteral("/l.csv"),
                           QStringLiteral("--column"),
                           QStringLiteral("COL_2"),
                           QStringLiteral("--template"),
                           dir + QStringLiteral("/t.html"),
                           QStringLiteral("--subject"),
                           QStringLiteral("For [%COL_1%]"),
                           QStringLiteral("--server"),
                           QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port"),
                           QString::number(PostfixTestServer::Port),
                           QStringLiteral("--security"),
                           QStringLiteral("starttls"),
                           QStringLiteral("--user"),
                           User,
                           QStringLiteral("--password-env"),
                           PasswordVar,
                           QStringLiteral("--imap-server"),
                           QStringLiteral("127.0.0.1"),
                           QStringLiteral("--imap-port"),
                           QString::number(dovecot.tlsPort()),
                           QStringLiteral("--imap-security"),
                           QStringLiteral("ssl"),
                           QStringLiteral("--keep-sent-copy"),
                           QStringLiteral("--journal"),
                           journal};
    // OpenSSL takes its CA file from SSL_CERT_FILE. Set for the child process alone, it lets the
    // program verify the test certificates while the system's store stays as it is.
    return runCli(args, 240000,
                  {PasswordVar + u'=' + Password, QStringLiteral("SSL_CERT_FILE=") + SmtpTestServer::caFile()});
}

// The program prints one JSON object per line and the summary comes last. Output that is not JSON
// gives an empty object, whose numbers read as 0 and whose strings are empty.
QJsonObject lastLine(const QByteArray &out)
{
    // Without trimmed() the final newline would leave an empty last piece, and that would be
    // parsed instead of the summary. split() gives at least one piece even for empty output, so
    // last() has something to return.
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QJsonDocument::fromJson(lines.last()).object();
}

// The journal's rows as [outcome, detail, message_id].
QList<QStringList> journalRows(const QString &path)
{
    // Python's csv module reads the file because a detail may hold commas or quotes that a plain
    // split would break on. utf-8-sig drops a byte order mark if there is one, and rows[1:] drops
    // the header row.
    const ProcessResult r = runPython(QStringLiteral(R"(
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8-sig')))
print(json.dumps([[r[2], r[3], r[4]] for r in rows[1:]]))
)"),
                                      {path});
    // ASSERT needs a function that returns void, so this is an EXPECT. After a failure without
    // output the parse below yields no rows, and the caller gets an empty list.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QStringList> rows;
    // The script prints an array of arrays. As a QVariant the outer one is a list, and each inner
    // one turns into a QStringList of three strings.
    for (const QVariant &v : QJsonDocument::fromJson(r.out).toVariant().toList())
        rows << v.toStringList();
    return rows;
}

// The ID is the key that joins a stored copy, a delivered file and a journal row. It comes back
// with its angle brackets, or empty when the mail has no such header.
QByteArray messageId(const QByteArray &mail)
{
    // The m option lets ^ match at the start of every line and i ignores the case of the header's
    // name. The first match counts, so the header is found before anything similar in the body.
    // Latin-1 maps each byte to one character, so 8-bit content cannot upset the conversion.
    static const QRegularExpression id(QStringLiteral("(?mi)^Message-ID: *(<[^>]+>)"));
    return id.match(QString::fromLatin1(mail)).captured(1).toLatin1();
}

// The text is taken by value, so the caller's bytes stay as they are. CRLF pairs become LF; a lone
// CR or LF is kept.
QByteArray lf(QByteArray text) { return text.replace("\r\n", "\n"); }

} // namespace

TEST(SentCopyJob, EveryMessageThePostfixTookIsInSentByteForByte)
{
    SKIP_WITHOUT_SERVERS();
    PostfixTestServer postfix(User, Password);
    // The one extra folder has a German name and the \Sent mark, and no folder name is passed to
    // the job. The copies can land there only if the job looks for the mark.
    DovecotTestServer dovecot(User, Password, {{QStringLiteral("Gesendet:\\Sent")}, {}, false});
    // The checks below count every delivered file, so an exact 20 needs an empty start. The next
    // test works from a baseline instead.
    ASSERT_TRUE(postfix.deliveredFiles().isEmpty());
    const QString journal = makeTempSubdir() + QStringLiteral("/job.csv");

    const ProcessResult r = runJob(dovecot, 20, journal);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QJsonObject complete = lastLine(r.out);
    EXPECT_EQ(complete.value(QStringLiteral("msg")).toString(), QStringLiteral("COMPLETE"));
    EXPECT_EQ(complete.value(QStringLiteral("sent")).toInt(), 20);
    EXPECT_EQ(complete.value(QStringLiteral("copies_not_stored")).toInt(), 0);

    // Postfix delivers after it has accepted a mail, so files can still be arriving when the
    // program has ended. The copies need no such wait: the job has stored them itself before it
    // reports.
    const QStringList delivered = postfix.waitForDelivered(20);
    ASSERT_EQ(delivered.size(), 20) << postfix.log().toStdString();
    const QStringList copies = dovecot.messages(QStringLiteral("Gesendet"));
    ASSERT_EQ(copies.size(), 20) << dovecot.log().toStdString();
    QMap<QByteArray, QByteArray> copyById;
    for (const QString &file : copies) {
        // In a Maildir file name S means seen, so the copy does not show up as unread mail.
        EXPECT_EQ(DovecotTestServer::flagsOf(file), QStringLiteral("S"));
        const QByteArray bytes = readFile(file);
        // Fails for a file with a bare LF blank line and no CRLF blank line, that is, one whose
        // line ends were converted on the way.
        EXPECT_FALSE(bytes.contains("\n\n") && !bytes.contains("\r\n\r\n")) << "CRLF as sent";
        // Equal IDs would overwrite each other here, so the size of 20 checked below also proves
        // that the IDs are distinct.
        copyById.insert(messageId(bytes), bytes);
    }
    ASSERT_EQ(copyById.size(), 20);
    // Postfix puts its own trace headers above the message and stores it
    // with LF line ends; below them stands the very message.
    for (const QString &file : delivered) {
        const QByteArray got = readFile(file);
        const QByteArray id = messageId(got);
        // This has to stop the test: value() of an unknown ID is empty, and endsWith() is true for
        // an empty text, so the comparison below would pass for a mail without a copy.
        ASSERT_TRUE(copyById.contains(id)) << id.toStdString();
        EXPECT_TRUE(got.endsWith(lf(copyById.value(id)))) << id.toStdString();
    }
    // The journal writes the ID without angle brackets, so a@b in the row is looked up as <a@b>.
    for (const QStringList &row : journalRows(journal)) {
        EXPECT_EQ(row[0], QStringLiteral("sent"));
        EXPECT_TRUE(copyById.contains('<' + row[2].toLatin1() + '>')) << row[2].toStdString();
        EXPECT_FALSE(row[1].contains(QStringLiteral("copy not stored")));
    }
    // One connection and one login for the whole job.
    EXPECT_EQ(dovecot.log().count(QStringLiteral("Login: user=<me@example.com>")), 1) << dovecot.log().toStdString();
}

TEST(SentCopyJob, ARefusedCopyLeavesEveryContactSentWithTheReason)
{
    SKIP_WITHOUT_SERVERS();
    PostfixTestServer postfix(User, Password);
    // Here the folder is a plain "Sent" without a mark, so it has to be found by its name. With
    // the last argument true, the server answers APPEND with the quota error expected below.
    DovecotTestServer dovecot(User, Password, {{}, {QStringLiteral("Sent")}, true});
    const qsizetype delivered = postfix.deliveredFiles().size(); // an earlier test's, in a run of several
    const QString journal = makeTempSubdir() + QStringLiteral("/job.csv");

    const ProcessResult r = runJob(dovecot, 5, journal);
    // A lost copy does not fail the job, since the mail itself has gone out. It is reported
    // through copies_not_stored and not through errors.
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QJsonObject complete = lastLine(r.out);
    EXPECT_EQ(complete.value(QStringLiteral("sent")).toInt(), 5);
    EXPECT_EQ(complete.value(QStringLiteral("errors")).toInt(), 0);
    EXPECT_EQ(complete.value(QStringLiteral("copies_not_stored")).toInt(), 5);
    // Told once, not once per contact.
    EXPECT_EQ(r.out.count("Copy not stored in the Sent folder: APPEND refused: NO [OVERQUOTA] Quota exceeded"), 1)
        << r.out.toStdString();

    // With 20 files from an earlier test this waits for 25; run alone, it waits for 5.
    EXPECT_EQ(postfix.waitForDelivered(delivered + 5).size(), delivered + 5);
    EXPECT_TRUE(dovecot.messages(QStringLiteral("Sent")).isEmpty());
    const QList<QStringList> rows = journalRows(journal);
    ASSERT_EQ(rows.size(), 5);
    for (const QStringList &row : rows) {
        EXPECT_EQ(row[0], QStringLiteral("sent"));
        // The detail holds the reason for the missing copy and then Postfix's own reply in
        // brackets. The comparison ends after "(250 " because the rest of that reply differs from
        // mail to mail.
        EXPECT_TRUE(row[1].startsWith(
            QStringLiteral("sent; copy not stored: APPEND refused: NO [OVERQUOTA] Quota exceeded (mailbox for user is full) (250 ")))
            << row[1].toStdString();
    }
}

// Drafts need no SMTP server, so no Postfix either.
TEST(DraftsJob, EveryMessageIsADraftInDraftsAndNothingIsSent)
{
    const QString why = DovecotTestServer::unavailableReason();
    if (!why.isEmpty())
        GTEST_SKIP() << "No private Dovecot: " << why.toStdString();
    // Both folders could pass for the drafts folder: one by its mark, the other by its name. The
    // checks at the end show which of them was taken.
    DovecotTestServer dovecot(User, Password, {{QStringLiteral("Entwurf:\\Drafts")}, {QStringLiteral("Drafts")}, false});
    const QString dir = makeTempSubdir();
    QByteArray list;
    for (int i = 1; i <= 20; ++i)
        list += QStringLiteral("Contact %1,c%1@example.com\n").arg(i).toUtf8();
    writeFile(dir + QStringLiteral("/l.csv"), list);
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%],</p>");
    const QString journal = dir + QStringLiteral("/job.csv");
    // Without an SMTP account there is no login to take over, so the sender comes from --from and
    // the IMAP login has options of its own. Unlike runJob, this connects to the plain port() and
    // upgrades with STARTTLS.
    const QStringList args{QStringLiteral("send"),          QStringLiteral("--list"),
                           dir + QStringLiteral("/l.csv"),  QStringLiteral("--column"),
                           QStringLiteral("COL_2"),         QStringLiteral("--template"),
                           dir + QStringLiteral("/t.html"), QStringLiteral("--subject"),
                           QStringLiteral("For [%COL_1%]"), QStringLiteral("--deliver"),
                           QStringLiteral("drafts"),        QStringLiteral("--from"),
                           QStringLiteral("sender@example.com"), QStringLiteral("--imap-server"),
                           QStringLiteral("127.0.0.1"),     QStringLiteral("--imap-port"),
                           QString::number(dovecot.port()), QStringLiteral("--imap-security"),
                           QStringLiteral("starttls"),      QStringLiteral("--imap-user"),
                           User,                            QStringLiteral("--imap-password-env"),
                           PasswordVar,                     QStringLiteral("--journal"),
                           journal};
    const ProcessResult r = runCli(args, 240000,
                                   {PasswordVar + u'=' + Password, QStringLiteral("SSL_CERT_FILE=") + SmtpTestServer::caFile()});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QJsonObject complete = lastLine(r.out);
    EXPECT_EQ(complete.value(QStringLiteral("msg")).toString(), QStringLiteral("COMPLETE")) << r.out.toStdString();
    // The summary counts a stored draft as sent; the journal tells them apart with the outcome
    // "drafted".
    EXPECT_EQ(complete.value(QStringLiteral("sent")).toInt(), 20);
    EXPECT_EQ(complete.value(QStringLiteral("errors")).toInt(), 0);

    const QStringList files = dovecot.messages(QStringLiteral("Entwurf"));
    ASSERT_EQ(files.size(), 20) << dovecot.log().toStdString();
    QSet<QByteArray> ids;
    for (const QString &f : files) {
        // D marks a draft and S a seen message in the Maildir file name.
        EXPECT_EQ(DovecotTestServer::flagsOf(f), QStringLiteral("DS"));
        const QByteArray bytes = readFile(f);
        // Either form of the header will do: the bare address, or a name followed by the address
        // in angle brackets.
        EXPECT_TRUE(bytes.contains("From: sender@example.com") || bytes.contains("<sender@example.com>"))
            << bytes.left(400).toStdString();
        // A set drops repeats, so 20 entries mean 20 different IDs.
        ids.insert(messageId(bytes));
    }
    EXPECT_EQ(ids.size(), 20);
    EXPECT_TRUE(dovecot.messages(QStringLiteral("Drafts")).isEmpty()) << "the folder marked \\Drafts comes first";
    EXPECT_TRUE(dovecot.messages(QStringLiteral("INBOX")).isEmpty());
    const QList<QStringList> rows = journalRows(journal);
    ASSERT_EQ(rows.size(), 20);
    for (const QStringList &row : rows) {
        EXPECT_EQ(row[0], QStringLiteral("drafted"));
        EXPECT_EQ(row[1], QStringLiteral("Saved as a draft in Entwurf."));
        EXPECT_TRUE(ids.contains('<' + row[2].toLatin1() + '>'));
    }
    // All 20 drafts have to go through one login, just like the copies of a sending job.
    EXPECT_EQ(dovecot.log().count(QStringLiteral("Login: user=<me@example.com>")), 1) << dovecot.log().toStdString();
}
