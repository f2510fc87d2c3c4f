// The IMAP client against a private Dovecot: folders found by special use
// and by name, APPEND of exact bytes, TLS with the test CA or a pinned
// certificate, and the server's refusals in its own words.

#include "platform/imap/ImapClient.h"
#include "support/DovecotTestServer.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Has to be a macro used directly in a test body: GTEST_SKIP returns from the function it stands
// in, so inside a helper the test itself would carry on without a server. The do/while makes it a
// single statement.
#define SKIP_WITHOUT_DOVECOT()                                                                                         \
    do {                                                                                                               \
        const QString why = DovecotTestServer::unavailableReason();                                                    \
        if (!why.isEmpty())                                                                                            \
            GTEST_SKIP() << "No private Dovecot: " << why.toStdString();                                               \
    } while (false)

namespace {

const QString User = QStringLiteral("me@example.com");
// The quotes and blanks need care wherever the password is put into a command. The part before the
// first quote is what the transcript check searches for.
const QString Password = QStringLiteral("s3cret \"pass\" word");

// Settings for a login that succeeds; tests then spoil one field at a time. StartTls and None
// share the plain port, since StartTls begins unencrypted, and only Implicit uses the TLS port.
ImapSettings settingsFor(const DovecotTestServer &dovecot, ImapSettings::Tls tls)
{
    ImapSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.tls = tls;
    s.port = tls == ImapSettings::Tls::Implicit ? dovecot.tlsPort() : dovecot.port();
    s.user = User;
    s.password = Password;
    s.trust.caFile = SmtpTestServer::caFile();
    s.timeoutMs = 20000;
    return s;
}

// A message full of things that careless sending would change: raw UTF-8 in the subject, a line
// holding a lone dot, a line starting with two dots, and no final line break. The literal is split
// after \x9f because a hex escape takes in all hex digits that follow and would swallow the "e".
QByteArray letter(const QByteArray &messageId)
{
    return "From: Me <me@example.com>\r\nTo: you@example.com\r\nSubject: Gr\xc3\xbc\xc3\x9f" "e\r\nMessage-ID: "
           + messageId + "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nLine one\r\n.\r\n"
           "..two dots\r\nno end of line";
}

} // namespace

TEST(ImapMailboxes, ListRepliesAndTheChoiceOfFolder)
{
    // Covers the ways a LIST reply can write a name: bare, quoted, and as a literal, where {10}
    // announces the ten bytes of "Sent Items" on the next line. The separator may also be NIL.
    const QByteArray reply = "* LIST (\\HasNoChildren) \".\" INBOX\r\n"
                             "* LIST (\\HasNoChildren \\Sent) \".\" \"Gesendete Objekte\"\r\n"
                             "* LIST (\\Noselect \\HasChildren) \"/\" \"[Gmail]\"\r\n"
                             "* LIST (\\HasNoChildren) \"/\" {10}\r\nSent Items\r\n"
                             "* LIST (\\Drafts) NIL Entw&APw-rfe\r\n";
    const QList<ImapMailbox> boxes = ParseImapList(reply);
    // Five lines give four folders: the \Noselect entry is dropped because it cannot hold
    // messages. That makes "Sent Items" index 2 below.
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes[1].name, QStringLiteral("Gesendete Objekte"));
    EXPECT_TRUE(boxes[1].attributes.contains(QStringLiteral("\\Sent")));
    EXPECT_EQ(boxes[2].name, QStringLiteral("Sent Items"));
    // The name stays in its encoded form, as the server sent it.
    EXPECT_EQ(boxes[3].name, QStringLiteral("Entw&APw-rfe"));

    const QStringList usual{QStringLiteral("Sent"), QStringLiteral("Sent Items")};
    struct Case {
        QList<ImapMailbox> boxes;
        QString specialUse;
        // The user's own choice, in plain Unicode; it is used only when neither the attribute nor
        // a usual name finds a folder.
        QString typed;
        // The name as the server knows it, in modified UTF-7.
        QString expected;
    };
    // The rows follow the order of preference: the special-use attribute first, then the usual
    // names, both regardless of case, then the typed name. A typed name that matches no folder is
    // encoded: ü is the bytes 00 FC, which become &APw-, and a plain & becomes &-.
    const QList<Case> cases{
        {boxes, QStringLiteral("\\Sent"), QStringLiteral("Mine"), QStringLiteral("Gesendete Objekte")},
        {boxes, QStringLiteral("\\sent"), QString(), QStringLiteral("Gesendete Objekte")},
        {{boxes[0], boxes[2]}, QStringLiteral("\\Sent"), QStringLiteral("Mine"), QStringLiteral("Sent Items")},
        {{{QStringLiteral("SENT"), {}}}, QStringLiteral("\\Sent"), QStringLiteral("Mine"), QStringLiteral("SENT")},
        {{boxes[0]}, QStringLiteral("\\Sent"), QStringLiteral("Mine"), QStringLiteral("Mine")},
        {{boxes[0]}, QStringLiteral("\\Sent"), QStringLiteral("Entwürfe & Co"), QStringLiteral("Entw&APw-rfe &- Co")},
        {boxes, QStringLiteral("\\Drafts"), QStringLiteral("Drafts"), QStringLiteral("Entw&APw-rfe")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ChooseImapMailbox(c.boxes, c.specialUse, usual, c.typed), c.expected) << c.typed.toStdString();
}

TEST(ImapClient, AppendsTheExactBytesSeenToTheFolderMarkedSent)
{
    SKIP_WITHOUT_DOVECOT();
    // "Sent" exists too, but the server marks another one.
    DovecotTestServer dovecot(User, Password,
                              {{QStringLiteral("Gesendet:\\Sent")}, {QStringLiteral("Sent")}, false});
    ImapClient client(settingsFor(dovecot, ImapSettings::Tls::StartTls));
    QStringList transcript;
    // Set before the first command, so the login is among the lines collected.
    client.setTranscriptSink([&](const QString &line) { transcript << line; });
    // "Sent" is both the usual and the typed name, and it exists, so the answer "Gesendet" can
    // only come from the attribute.
    const QString folder = client.findMailbox(QStringLiteral("\\Sent"), {QStringLiteral("Sent")}, QStringLiteral("Sent"));
    EXPECT_EQ(folder, QStringLiteral("Gesendet"));
    const QByteArray bytes = letter("<1@example.com>");
    client.append(folder, bytes);
    // A second message over the same client, so that the login count below shows whether the
    // connection was kept.
    client.append(folder, letter("<2@example.com>"));

    const QStringList files = dovecot.messages(QStringLiteral("Gesendet"));
    // Stops here on a wrong count, since the paths are indexed next.
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(readFile(files[0]), bytes);
    // In Maildir flags S means seen: a sent copy must not show up as unread mail.
    EXPECT_EQ(DovecotTestServer::flagsOf(files[0]), QStringLiteral("S"));
    EXPECT_TRUE(dovecot.messages(QStringLiteral("Sent")).isEmpty());
    // One login for all of it, and no password in the transcript.
    EXPECT_EQ(dovecot.log().count(QStringLiteral("Login: user=<me@example.com>")), 1) << dovecot.log().toStdString();
    EXPECT_FALSE(transcript.join(u'\n').contains(QStringLiteral("s3cret")));
    // A PLAIN login would send the name and password in base64, where a search for the clear text
    // finds nothing. The 21 bytes stop one short of the end of "s3cret" on purpose: a multiple of
    // three encodes without padding, so the result is also the start of the full login's base64.
    // The length is given because the data begins with a NUL.
    EXPECT_FALSE(transcript.join(u'\n').contains(QString::fromLatin1(QByteArray("\0me@example.com\0s3cret", 21).toBase64())));
}

TEST(ImapClient, FindsSentByItsUsualNameAndCreatesTheTypedOneWhenNoneExists)
{
    SKIP_WITHOUT_DOVECOT();
    // No folder is marked here, so the search has to go by name.
    DovecotTestServer dovecot(User, Password, {{}, {QStringLiteral("Sent Items")}, false});
    ImapClient client(settingsFor(dovecot, ImapSettings::Tls::Implicit));
    const QStringList usual{QStringLiteral("Sent"), QStringLiteral("Sent Items")};
    // "Sent" does not exist, so the second usual name is found and the typed "Kopien" is not
    // needed.
    EXPECT_EQ(client.findMailbox(QStringLiteral("\\Sent"), usual, QStringLiteral("Kopien")), QStringLiteral("Sent Items"));

    // Nothing matches, so the typed folder is created and its encoded name returned, ready for the
    // append.
    const QString drafts = client.findMailbox(QStringLiteral("\\Drafts"), {QStringLiteral("Drafts")},
                                              QStringLiteral("Entwürfe"));
    EXPECT_EQ(drafts, QStringLiteral("Entw&APw-rfe"));
    client.appendFlagged(drafts, letter("<d1@example.com>"), "<d1@example.com>", QStringLiteral("\\Draft"));
    const QStringList files = dovecot.messages(QStringLiteral("Entw&APw-rfe"));
    ASSERT_EQ(files.size(), 1);
    // D is draft and S is seen: the message is marked as read although the call asks only for
    // \Draft.
    EXPECT_EQ(DovecotTestServer::flagsOf(files[0]), QStringLiteral("DS"));
}

TEST(ImapClient, ARefusedAppendCarriesTheServersWords)
{
    SKIP_WITHOUT_DOVECOT();
    // The last argument makes this server answer an APPEND with an over-quota refusal.
    DovecotTestServer dovecot(User, Password, {{}, {QStringLiteral("Sent")}, true});
    ImapClient client(settingsFor(dovecot, ImapSettings::Tls::Implicit));
    try {
        client.append(QStringLiteral("Sent"), letter("<3@example.com>"));
        // Without this line an append that wrongly succeeds would let the test pass.
        FAIL() << "the APPEND was not refused";
    } catch (const ImapError &e) {
        EXPECT_EQ(e.kind(), ImapError::Kind::Refused);
        EXPECT_EQ(e.message().toStdString(), "APPEND refused: NO [OVERQUOTA] Quota exceeded (mailbox for user is full)");
    }
}

TEST(ImapClient, CertificatesPasswordsInClearAndLogins)
{
    SKIP_WITHOUT_DOVECOT();
    DovecotTestServer dovecot(User, Password, {});
    // OpenSSL takes its default authorities from this variable; if it named the test CA, the
    // untrusted case below would connect. It stays unset for the rest of the process.
    qunsetenv("SSL_CERT_FILE");
    // Tries one login with a new client, so each call makes its own connection under its own
    // settings. Returns the error, or nothing on success; an exception of another type escapes and
    // fails the test. Taking the settings by value lets the caller go on changing its copy.
    const auto failure = [](ImapSettings s) -> std::optional<ImapError> {
        try {
            ImapClient(std::move(s)).login();
        } catch (const ImapError &e) {
            return e;
        }
        return std::nullopt;
    };

    for (const ImapSettings::Tls tls : {ImapSettings::Tls::StartTls, ImapSettings::Tls::Implicit}) {
        ImapSettings s = settingsFor(dovecot, tls);
        EXPECT_FALSE(failure(s).has_value()) << "with the test CA";

        // Without the test CA nothing vouches for the server's certificate.
        s.trust.caFile.clear();
        s.untrustedAdvice = QStringLiteral("Trust it.");
        const std::optional<ImapError> untrusted = failure(s);
        ASSERT_TRUE(untrusted.has_value());
        EXPECT_EQ(untrusted->kind(), ImapError::Kind::Connection);
        ASSERT_TRUE(untrusted->untrustedCertificate().has_value()) << untrusted->message().toStdString();
        const QString sha256 = SmtpTestServer::certificateSha256(QStringLiteral("server"));
        // The error hands over the fingerprint of the certificate that was refused, the same value
        // that is accepted as a pin below.
        EXPECT_EQ(untrusted->untrustedCertificate()->sha256, sha256);
        EXPECT_TRUE(untrusted->message().endsWith(QStringLiteral("Trust it."))) << untrusted->message().toStdString();

        // Pinned: no authority needed, and the name is not checked either.
        s.trust.pinnedSha256 = {sha256};
        EXPECT_FALSE(failure(s).has_value()) << "pinned";
        s.host = QStringLiteral("localhost");
        EXPECT_FALSE(failure(s).has_value()) << "pinned, by another name";
        // 32 bytes in the usual colon form, but not this server's. A pin that does not match gets
        // its own message, not the one for an unknown authority.
        s.trust.pinnedSha256 = {QStringLiteral("AB:").repeated(31) + QStringLiteral("AB")};
        const std::optional<ImapError> changed = failure(s);
        ASSERT_TRUE(changed.has_value());
        EXPECT_TRUE(changed->message().contains(QStringLiteral("has changed since it was trusted")))
            << changed->message().toStdString();
    }

    // The test CA is still set, so TLS succeeds and the failure can only come from the login.
    ImapSettings wrong = settingsFor(dovecot, ImapSettings::Tls::Implicit);
    wrong.password = QStringLiteral("wrong");
    const std::optional<ImapError> refused = failure(wrong);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->kind(), ImapError::Kind::Login);
    EXPECT_TRUE(refused->message().startsWith(QStringLiteral("127.0.0.1 refused the login"))) << refused->message().toStdString();

    // No encryption: the password is not sent, unless allowed.
    const qsizetype loginsBefore = dovecot.log().count(QStringLiteral("Login: user="));
    ImapSettings plain = settingsFor(dovecot, ImapSettings::Tls::None);
    plain.plainAuthAdvice = QStringLiteral("Encrypt it.");
    const std::optional<ImapError> inClear = failure(plain);
    ASSERT_TRUE(inClear.has_value());
    EXPECT_EQ(inClear->kind(), ImapError::Kind::Login);
    // The client itself refuses, before sending anything secret, and ends its message with the
    // advice from the settings.
    EXPECT_EQ(inClear->message(), QStringLiteral("The connection to 127.0.0.1 is not encrypted, so the password was not "
                                                 "sent. Encrypt it."));
    EXPECT_EQ(dovecot.log().count(QStringLiteral("Login: user=")), loginsBefore);
}
