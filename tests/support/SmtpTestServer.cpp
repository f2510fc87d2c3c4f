/*
 * Starts Python helper processes for the tests and reads back what they recorded. The constructors
 * turn options into arguments and pass them to startReadyServer(), which blocks until the child
 * prints its port. The SMTP server leaves its messages and login attempts as files in m_outDir and
 * the proxy logs client bytes to a file, so these can be read while the child runs or after it
 * ends. The proxy's count of turns comes from its standard output instead, and only when it is
 * stopped.
 */
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

namespace {

// A value that is missing or not an array gives an empty list.
QStringList toStrings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &item : v.toArray())
        out << item.toString();
    return out;
}

} // namespace

SmtpTestServer::SmtpTestServer() : SmtpTestServer(Options{}) {}

SmtpTestServer::SmtpTestServer(const Options &o)
{
    m_outDir = makeTempSubdir(QStringLiteral("smtp-received-"));
    QStringList args{sourcePath(QStringLiteral("tests/support/smtp_server.py")), QStringLiteral("--outdir"), m_outDir};
    args << QStringLiteral("--mode")
         << (o.mode == Mode::Plain      ? QStringLiteral("plain")
             : o.mode == Mode::StartTls ? QStringLiteral("starttls")
                                        : QStringLiteral("tls"));
    args << QStringLiteral("--cert") << o.cert;
    // A password without a user is not passed on.
    if (!o.user.isEmpty())
        args << QStringLiteral("--user") << o.user << QStringLiteral("--password") << o.password;
    for (const QString &m : o.excludeAuth)
        args << QStringLiteral("--exclude-auth") << m;
    if (!o.oauthToken.isEmpty())
        args << QStringLiteral("--oauth-token") << o.oauthToken;
    for (const QString &r : o.reject)
        args << QStringLiteral("--reject") << r;
    // Zero means the option is off, so the script is not given the argument at all.
    if (o.dropAfter > 0)
        args << QStringLiteral("--drop-after") << QString::number(o.dropAfter);
    if (!o.dropAt.isEmpty())
        args << QStringLiteral("--drop-at") << o.dropAt;
    if (o.refuseEhlo)
        args << QStringLiteral("--refuse-ehlo");
    if (o.noPipelining)
        args << QStringLiteral("--no-pipelining");
    for (const QString &r : o.tempfailOnce)
        args << QStringLiteral("--tempfail-once") << r;
    for (const QString &r : o.vanishAfterDot)
        args << QStringLiteral("--vanish-after-dot") << r;
    if (o.muteAfterDrop)
        args << QStringLiteral("--mute-after-drop");
    for (const QString &r : o.dropMidBodyOnce)
        args << QStringLiteral("--drop-mid-body") << r;
    if (o.announceSize > 0)
        args << QStringLiteral("--announce-size") << QString::number(o.announceSize);
    // Last, so that a test can add to the arguments built above.
    args << o.extraArgs;

    m_process = std::make_unique<QProcess>();
    m_port = startReadyServer(*m_process, args, "the test SMTP server");
}

// Waits in two stages, first for the process to exist and then for its first full line of output.
// On an exception the process is left to the caller, whose QProcess kills it when destroyed.
quint16 startReadyServer(QProcess &process, const QStringList &args, const std::string &what)
{
    // Error output goes straight to the test's own, so a Python traceback is visible and cannot
    // mix with the READY line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process.waitForStarted(20000))
        throw std::runtime_error("cannot start " + what);

    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    // The line may arrive in pieces, so output is collected until a newline is seen.
    while (!out.contains('\n')) {
        if (timer.elapsed() > 30000 || process.state() == QProcess::NotRunning)
            throw std::runtime_error(what + " did not start: " + out.toStdString());
        // Short waits let the loop notice an exited child or the 30 second limit soon, instead of
        // blocking for the whole time.
        process.waitForReadyRead(200);
        out += process.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("READY "))
        throw std::runtime_error("unexpected output of " + what + ": " + line.toStdString());
    // "READY 40321" gives 40321: the prefix with its space is 6 characters long. Text that is not
    // a number would give port 0.
    return static_cast<quint16>(line.mid(6).toUInt());
}

void stopReadyServer(QProcess &process)
{
    // Makes a second call harmless, as when a destructor follows an explicit stop().
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel(); // the server ends when its stdin closes
    // The child gets 10 seconds to end by itself. After a kill the second wait lets QProcess
    // collect it, so that it is not destroyed while still running.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

SmtpTestServer::~SmtpTestServer() { stop(); }

void SmtpTestServer::stop()
{
    if (m_process)
        stopReadyServer(*m_process);
}

QList<SmtpTestServer::Message> SmtpTestServer::receivedMessages() const
{
    QList<Message> list;
    // Sorted by name, so the order of the messages rests on how the files are named.
    const QStringList names = QDir(m_outDir).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        // Each message is a pair of files with one base name: "7.eml" loses its last 4 characters
        // and "7.json" is read for the envelope. Fields missing from the JSON come out empty,
        // false or 0.
        const QString base = m_outDir + u'/' + name.chopped(4);
        const QJsonObject meta = QJsonDocument::fromJson(readFile(base + QStringLiteral(".json"))).object();
        Message m;
        m.mailFrom = meta.value(QStringLiteral("mail_from")).toString();
        m.rcptTos = toStrings(meta.value(QStringLiteral("rcpt_tos")));
        m.mailOptions = toStrings(meta.value(QStringLiteral("mail_options")));
        m.authUser = meta.value(QStringLiteral("auth_user")).toString();
        m.tls = meta.value(QStringLiteral("tls")).toBool();
        m.helo = meta.value(QStringLiteral("helo")).toString();
        m.arrival = meta.value(QStringLiteral("arrival")).toDouble();
        m.data = readFile(base + QStringLiteral(".eml"));
        list << m;
    }
    return list;
}

QString SmtpTestServer::caFile() { return testDataPath(QStringLiteral("tls/ca.pem")); }

QString SmtpTestServer::certificateSha256(const QString &cert)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"),
                                              testDataPath(QStringLiteral("tls/%1.pem").arg(cert)),
                                              QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                              QStringLiteral("-sha256")});
    // waitForFinished is also false when openssl could not be started, so a missing program ends
    // up here too.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not read the test certificate " + cert.toStdString());
    // "sha256 Fingerprint=AB:CD:..."
    return QString::fromLatin1(openssl.readAllStandardOutput()).section(u'=', 1).trimmed();
}

// OpenSSL looks at this variable when it loads its default certificates, so call this before the
// client does that. It holds for the whole process and for children started later.
void SmtpTestServer::trustTestCa() { qputenv("SSL_CERT_FILE", caFile().toLocal8Bit()); }

QStringList SmtpTestServer::authAttempts() const
{
    QFile f(m_outDir + QStringLiteral("/auth-attempts"));
    // A file that cannot be opened, for example because it does not exist, reads as no attempts.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TcpProxy::TcpProxy(quint16 targetPort, int delayMs, int dropAfterDots)
{
    // The log gets a new folder for each proxy, so two proxies in one test keep their bytes apart.
    m_log = makeTempSubdir(QStringLiteral("proxy-")) + QStringLiteral("/client.log");
    m_process = std::make_unique<QProcess>();
    m_port = startReadyServer(*m_process,
                              {sourcePath(QStringLiteral("tests/support/tcp_proxy.py")), QStringLiteral("--target-port"),
                               QString::number(targetPort), QStringLiteral("--delay-ms"), QString::number(delayMs),
                               QStringLiteral("--drop-after-dots"), QString::number(dropAfterDots),
                               QStringLiteral("--log"), m_log},
                              "the test TCP proxy");
}

TcpProxy::~TcpProxy() { stop(); }

QByteArray TcpProxy::clientBytes() const
{
    QFile f(m_log);
    // A log that cannot be opened reads as no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int TcpProxy::stop()
{
    // The child has to end first, so that all it printed is there to be read below.
    stopReadyServer(*m_process);
    const QByteArray out = m_process->readAllStandardOutput();
    const qsizetype at = out.lastIndexOf("TURNS ");
    // "TURNS 3" gives 3, as the number starts 6 characters in. The result is -1 when there is no
    // such line, which is also what a second call returns, because the first has already taken the
    // output.
    return at < 0 ? -1 : out.mid(at + 6).trimmed().toInt();
}
