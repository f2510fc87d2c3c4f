// Whole jobs through a real Postfix: STARTTLS and SASL required on 587,
// accepted mail delivered to a Maildir and read back with Python's email
// package.

#include "core/SmtpTest.h"
#include "support/PostfixTestServer.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

#define SKIP_WITHOUT_POSTFIX()                                                                                         \
    do {                                                                                                               \
        const QString why = PostfixTestServer::unavailableReason();                                                    \
        if (!why.isEmpty())                                                                                            \
            GTEST_SKIP() << "No private Postfix: " << why.toStdString();                                               \
    } while (false)

namespace {

const QString User = QStringLiteral("me@example.com");
const QString Password = QStringLiteral("c0rrect Horse+battery");
const QString PasswordVar = QStringLiteral("TARVOLO_E2E_PASSWORD");

QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> lines;
    for (const QByteArray &line : out.split('\n')) {
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    }
    return lines;
}

QString msgOf(const QJsonObject &line) { return line.value(QStringLiteral("msg")).toString(); }

// Each delivered file as Python's email package (policy default) reads it.
QJsonArray parseMails(const QStringList &files)
{
    const ProcessResult r = runPython(QStringLiteral(R"(
import base64, email, json, sys
from email import policy
out = []
for path in sys.argv[1:]:
    with open(path, 'rb') as f:
        m = email.message_from_binary_file(f, policy=policy.default)
    html = m.get_body(('html',))
    parts = []
    for p in m.walk():
        if p.is_multipart():
            continue
        parts.append({'type': p.get_content_type(), 'cid': p.get('Content-ID', ''),
                      'filename': p.get_filename() or '', 'disposition': p.get_content_disposition() or '',
                      'data': base64.b64encode(p.get_payload(decode=True)).decode()})
    out.append({'to': str(m['To']), 'delivered_to': str(m['Delivered-To']), 'subject': str(m['Subject']),
                'received': str(m['Received']),
                'html': html.get_content() if html is not None else '', 'parts': parts,
                'defects': len(m.defects)})
print(json.dumps(out))
)"),
                                      files);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).array();
}

QByteArray pngPicture()
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 90));
    image.setPixelColor(3, 2, Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QStringList serverArgs()
{
    return {QStringLiteral("--server"),    QStringLiteral("127.0.0.1"),
            QStringLiteral("--port"),      QString::number(PostfixTestServer::Port),
            QStringLiteral("--ssl"),       QStringLiteral("--user"),
            User,                          QStringLiteral("--password-env"),
            PasswordVar,                   QStringLiteral("--sender-name"),
            QStringLiteral("Tarvolo Test")};
}

QStringList cliEnv(const QString &password)
{
    return {PasswordVar + u'=' + password, QStringLiteral("SSL_CERT_FILE=") + SmtpTestServer::caFile()};
}

// Three contacts, the second with an address that is not one.
QString writeXlsxList(const QString &dir)
{
    const QString path = dir + QStringLiteral("/contacts.xlsx");
    const ProcessResult r = runPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(['Zoë Ångström', 'zoe@example.com', 'A-17'])
ws.append(['Bob Broken', 'bob at example.com', 'B-2'])
ws.append(['Chloé Dupont', 'chloe@example.com', 'C-3'])
wb.save(sys.argv[1])
)"),
                                      {path});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return path;
}

} // namespace

TEST(PostfixJob, DeliversEveryValidContactWithPictureAndAttachmentOverTlsAndLogin)
{
    SKIP_WITHOUT_POSTFIX();
    PostfixTestServer postfix(User, Password);

    const QString dir = makeTempSubdir();
    const QByteArray picture = pngPicture();
    writeFile(dir + QStringLiteral("/logo.png"), picture);
    writeFile(dir + QStringLiteral("/letter.html"),
              "<html><body><p><img src=\"logo.png\" alt=\"logo\"></p>"
              "<p>Hallo [%COL_1%], Ihr Code lautet [%COL_3%].</p></body></html>");
    QByteArray attachment;
    for (int i = 0; i < 1000; ++i)
        attachment += static_cast<char>((i * 7) % 256);
    attachment += "\r\n.\r\n"; // would end the DATA phase if sent unencoded
    writeFile(dir + QStringLiteral("/Preisliste.bin"), attachment);

    QStringList args{QStringLiteral("send"),
                     QStringLiteral("--list"),
                     writeXlsxList(dir),
                     QStringLiteral("--column"),
                     QStringLiteral("COL_2"),
                     QStringLiteral("--template"),
                     dir + QStringLiteral("/letter.html"),
                     QStringLiteral("--subject"),
                     QStringLiteral("Grüße für [%COL_1%] – Ihr Angebot"),
                     QStringLiteral("--attach"),
                     dir + QStringLiteral("/Preisliste.bin")};
    args << serverArgs();
    const ProcessResult r = runCli(args, 120000, cliEnv(Password));
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(Password.toUtf8()));

    const QList<QJsonObject> lines = jsonLines(r.out);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(msgOf(lines.last()), QStringLiteral("COMPLETE"));
    EXPECT_EQ(lines.last().value(QStringLiteral("total")).toInt(), 3);
    EXPECT_EQ(lines.last().value(QStringLiteral("sent")).toInt(), 2);
    EXPECT_EQ(lines.last().value(QStringLiteral("errors")).toInt(), 1);
    // The invalid row is the one error, reported between the two sent rows.
    QStringList outcomes;
    for (const QJsonObject &l : lines) {
        if (msgOf(l) == QLatin1String("SENT") || msgOf(l) == QLatin1String("ERROR"))
            outcomes << msgOf(l);
    }
    EXPECT_EQ(outcomes, (QStringList{QStringLiteral("SENT"), QStringLiteral("ERROR"), QStringLiteral("SENT")}));

    const QStringList files = postfix.waitForDelivered(2);
    ASSERT_EQ(files.size(), 2) << postfix.log().toStdString();
    QJsonArray mails = parseMails(files);
    ASSERT_EQ(mails.size(), 2);
    QList<QJsonObject> byRecipient;
    for (const QJsonValue &m : mails)
        byRecipient << m.toObject();
    std::sort(byRecipient.begin(), byRecipient.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("delivered_to")).toString() > b.value(QStringLiteral("delivered_to")).toString();
    });

    struct Expected {
        QString address, name, code;
    };
    const Expected expected[] = {
        {QStringLiteral("zoe@example.com"), QStringLiteral("Zoë Ångström"), QStringLiteral("A-17")},
        {QStringLiteral("chloe@example.com"), QStringLiteral("Chloé Dupont"), QStringLiteral("C-3")},
    };
    for (int i = 0; i < 2; ++i) {
        const QJsonObject &m = byRecipient[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(e.address.toStdString());
        EXPECT_EQ(m.value(QStringLiteral("delivered_to")).toString(), e.address);
        EXPECT_TRUE(m.value(QStringLiteral("to")).toString().contains(e.address));
        EXPECT_EQ(m.value(QStringLiteral("subject")).toString(),
                  QStringLiteral("Grüße für %1 – Ihr Angebot").arg(e.name));
        EXPECT_EQ(m.value(QStringLiteral("defects")).toInt(), 0);
        // Postfix's own mark for a message taken over TLS after a login.
        EXPECT_TRUE(m.value(QStringLiteral("received")).toString().contains(QStringLiteral(" with ESMTPSA id ")))
            << m.value(QStringLiteral("received")).toString().toStdString();
        const QString html = m.value(QStringLiteral("html")).toString();
        EXPECT_TRUE(html.contains(QStringLiteral("Hallo %1, Ihr Code lautet %2.").arg(e.name, e.code)))
            << html.toStdString();

        int pictures = 0;
        int attachments = 0;
        for (const QJsonValue &pv : m.value(QStringLiteral("parts")).toArray()) {
            const QJsonObject p = pv.toObject();
            const QByteArray data = QByteArray::fromBase64(p.value(QStringLiteral("data")).toString().toLatin1());
            if (p.value(QStringLiteral("type")).toString() == QLatin1String("image/png")) {
                ++pictures;
                EXPECT_EQ(data, picture);
                QString cid = p.value(QStringLiteral("cid")).toString();
                ASSERT_TRUE(cid.startsWith(u'<') && cid.endsWith(u'>')) << cid.toStdString();
                cid = cid.mid(1, cid.size() - 2);
                EXPECT_TRUE(html.contains(QStringLiteral("src=\"cid:") + cid + u'"')) << html.toStdString();
            } else if (p.value(QStringLiteral("disposition")).toString() == QLatin1String("attachment")) {
                ++attachments;
                EXPECT_EQ(p.value(QStringLiteral("filename")).toString(), QStringLiteral("Preisliste.bin"));
                EXPECT_EQ(data, attachment);
            }
        }
        EXPECT_EQ(pictures, 1);
        EXPECT_EQ(attachments, 1);
    }

    // Postfix itself saw TLS and a successful login for every message.
    ASSERT_TRUE(postfix.waitForLog(QStringLiteral("removed"))) << postfix.log().toStdString();
    const QString log = postfix.log();
    EXPECT_TRUE(log.contains(QRegularExpression(
        QStringLiteral(R"(TLS connection established from localhost\[127\.0\.0\.1\]: TLSv1\.[23])"))))
        << log.toStdString();
    EXPECT_EQ(log.count(QRegularExpression(QStringLiteral(
                  R"(client=localhost\[127\.0\.0\.1\], sasl_method=(PLAIN|LOGIN), sasl_username=me@example\.com)"))),
              2)
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("status=sent (delivered to maildir)")), 2) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("authentication failed")));
}

// The login happens with the first message, so a refused login is a send
// error of each contact in turn, in the server's own words.
TEST(PostfixJob, AWrongPasswordFailsEveryContactWithTheServersWordsAndNothingIsDelivered)
{
    SKIP_WITHOUT_POSTFIX();
    PostfixTestServer postfix(User, Password);

    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/l.csv"), "Ann,ann@example.com\nBen,ben@example.com\n");
    writeFile(dir + QStringLiteral("/t.html"), "<p>Dear [%COL_1%]</p>");
    QStringList args{QStringLiteral("send"),       QStringLiteral("--list"),     dir + QStringLiteral("/l.csv"),
                     QStringLiteral("--column"),   QStringLiteral("COL_2"),      QStringLiteral("--template"),
                     dir + QStringLiteral("/t.html"), QStringLiteral("--subject"), QStringLiteral("For [%COL_1%]")};
    args << serverArgs();
    const ProcessResult r = runCli(args, 120000, cliEnv(QStringLiteral("not the password")));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("not the password"));

    const QList<QJsonObject> lines = jsonLines(r.out);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(msgOf(lines.last()), QStringLiteral("COMPLETE"));
    EXPECT_EQ(lines.last().value(QStringLiteral("sent")).toInt(), 0);
    EXPECT_EQ(lines.last().value(QStringLiteral("errors")).toInt(), 2);
    int errors = 0;
    for (const QJsonObject &l : lines) {
        EXPECT_NE(msgOf(l), QStringLiteral("SENT"));
        if (msgOf(l) != QLatin1String("ERROR"))
            continue;
        ++errors;
        const QString error = l.value(QStringLiteral("error")).toString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("Error: An error occured when sending email. ")))
            << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("535 5.7.8 Error: authentication failed"))) << error.toStdString();
    }
    EXPECT_EQ(errors, 2);

    ASSERT_TRUE(postfix.waitForLog(QStringLiteral("disconnect from localhost"))) << postfix.log().toStdString();
    const QString log = postfix.log();
    EXPECT_TRUE(log.contains(QStringLiteral("authentication failed"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("sasl_method="))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("status=sent"))) << log.toStdString();
    EXPECT_TRUE(postfix.deliveredFiles().isEmpty());
}

TEST(PostfixJob, TheConnectionTestDeliversItsMessage)
{
    SKIP_WITHOUT_POSTFIX();
    PostfixTestServer postfix(User, Password);
    SmtpTestServer::trustTestCa();

    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = PostfixTestServer::Port;
    svr.SvrSecurity = SecurityFromUseSSL(true, svr.SvrPort);
    svr.SvrUserName = User;
    svr.SvrPassword = Password;
    TEmailMsg msg;
    msg.ToAddress = QStringLiteral("admin@example.com");
    msg.Subject = QStringLiteral("Verbindungstest ✓");
    msg.EmailMesg = DefaultTestEmailText(svr.SvrName);
    QStringList status;
    SendTestEmail(svr, msg, [&status](const QString &line) { status << line; });

    EXPECT_TRUE(status.contains(QStringLiteral("Logged in as %1.").arg(User))) << status.join(u'\n').toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("Success!"))) << status.join(u'\n').toStdString();
    for (const QString &line : status)
        EXPECT_FALSE(line.contains(Password));

    const QStringList files = postfix.waitForDelivered(1);
    ASSERT_EQ(files.size(), 1) << postfix.log().toStdString();
    const QJsonArray mails = parseMails(files);
    ASSERT_EQ(mails.size(), 1);
    const QJsonObject m = mails[0].toObject();
    EXPECT_EQ(m.value(QStringLiteral("delivered_to")).toString(), QStringLiteral("admin@example.com"));
    EXPECT_EQ(m.value(QStringLiteral("subject")).toString(), msg.Subject);
    EXPECT_TRUE(postfix.log().contains(QStringLiteral("sasl_username=me@example.com")));
}

TEST(PostfixJob, EnvelopesSentAheadGiveTheOutcomesOfOneMessageAtATime)
{
    // Postfix refuses the third contact and defers the fifth each time; the
    // connection is cut once the seventh contact's final dot has passed (the
    // fifth dot: the third and fifth contacts send none). Through the
    // listener that offers PIPELINING and the one that does not, every
    // contact ends the same.
    SKIP_WITHOUT_POSTFIX();
    PostfixTestServer::Plain plain;
    plain.refuse = {QStringLiteral("p3@example.com")};
    plain.defer = {QStringLiteral("p5@example.com")};
    PostfixTestServer postfix(User, Password, plain);

    const QString dir = makeTempSubdir();
    QByteArray csv;
    for (int i = 1; i <= 9; ++i)
        csv += "P" + QByteArray::number(i) + ",p" + QByteArray::number(i) + "@example.com\n";
    writeFile(dir + QStringLiteral("/list.csv"), csv);
    writeFile(dir + QStringLiteral("/letter.html"), "<html><body><p>Dear [%COL_1%],</p></body></html>");

    const QStringList expected{QStringLiteral("1,p1@example.com,sent"),    QStringLiteral("2,p2@example.com,sent"),
                               QStringLiteral("3,p3@example.com,refused"), QStringLiteral("4,p4@example.com,sent"),
                               QStringLiteral("5,p5@example.com,failed"),  QStringLiteral("6,p6@example.com,sent"),
                               QStringLiteral("7,p7@example.com,unconfirmed"),
                               QStringLiteral("8,p8@example.com,sent"),    QStringLiteral("9,p9@example.com,sent")};
    for (const bool pipelining : {true, false}) {
        SCOPED_TRACE(pipelining ? "PIPELINING" : "one command at a time");
        TcpProxy proxy(pipelining ? postfix.plainPort() : postfix.plainPortWithoutPipelining(), 0, 5);
        const QString journal = dir + (pipelining ? QStringLiteral("/ahead.csv") : QStringLiteral("/serial.csv"));
        const ProcessResult r = runCli({QStringLiteral("send"), QStringLiteral("--list"), dir + QStringLiteral("/list.csv"),
                                        QStringLiteral("--column"), QStringLiteral("COL_2"), QStringLiteral("--template"),
                                        dir + QStringLiteral("/letter.html"), QStringLiteral("--subject"),
                                        QStringLiteral("For [%COL_1%]"), QStringLiteral("--server"),
                                        QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                        QString::number(proxy.port()), QStringLiteral("--user"), User, QStringLiteral("--sender-name"),
                                        QStringLiteral("Tarvolo Test"), QStringLiteral("--journal"), journal,
                                        QStringLiteral("--retries"), QStringLiteral("2"),
                                        QStringLiteral("--retry-delay"), QStringLiteral("2")});
        EXPECT_TRUE(r.finished);
        const ProcessResult rows = runPython(QStringLiteral("import csv,sys\n"
                                                            "rows = list(csv.reader(open(sys.argv[1], newline='')))[1:]\n"
                                                            "rows.sort(key=lambda r: int(r[0]))\n"
                                                            "print('\\n'.join(','.join(r[:3]) for r in rows))\n"),
                                             {journal});
        EXPECT_EQ(QString::fromUtf8(rows.out).trimmed().split(u'\n'), expected)
            << r.out.toStdString() << r.err.toStdString();
        const QByteArray sent = proxy.clientBytes();
        EXPECT_EQ(sent.count("\r\n.\r\n"), 7); // five on the first connection, two on the second
    }
}
