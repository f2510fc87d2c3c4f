/*
 * Runs a private mail server through a shell script and reads the results from its folder. The
 * constructor picks a folder the daemons can reach, writes the password and access files, and then
 * runs the script with "start"; stop() runs it with "stop". Delivered mail and the log are plain
 * files there, so the waiting methods simply read them again until a condition holds or the time
 * is up.
 */
#include "support/PostfixTestServer.h"
#include "support/TestSupport.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>

#include <stdexcept>

#include <stdlib.h>
#include <unistd.h>

namespace {

QString scriptPath() { return sourcePath(QStringLiteral("tests/support/postfix_instance.sh")); }

// The daemons run as the postfix user, which is neither the owner nor in
// the group of the folders above the instance.
bool othersCanTraverse(const QString &path)
{
    // Climbs from the path towards the root, which itself is not checked. One closed folder is
    // enough to fail: with /home/u at 0700, /home/u/build/t gives false even if the last two are
    // open.
    for (QFileInfo fi(path); !fi.isRoot(); fi = QFileInfo(fi.absolutePath())) {
        if (!(fi.permissions() & QFileDevice::ExeOther))
            return false;
    }
    return true;
}

// The probe gives up its port on return so that the server can take it. For the same reason two
// calls may return the same number.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

QString PostfixTestServer::unavailableReason()
{
    if (geteuid() != 0)
        return QStringLiteral("the private Postfix instance needs root (it starts as root and drops privileges)");
    if (!QFileInfo(QStringLiteral("/usr/sbin/postfix")).isExecutable())
        return QStringLiteral("Postfix is not installed (package postfix)");
    if (QStandardPaths::findExecutable(QStringLiteral("saslpasswd2"), {QStringLiteral("/usr/sbin")}).isEmpty())
        return QStringLiteral("saslpasswd2 is not installed (package sasl2-bin)");
    // Really binding the port is the test; the probe releases it again when the function returns.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, Port))
        return QStringLiteral("port 127.0.0.1:%1 is taken (%2), so the private Postfix cannot listen there")
            .arg(Port)
            .arg(probe.errorString());
    return {};
}

PostfixTestServer::PostfixTestServer(const QString &user, const QString &password)
    : PostfixTestServer(user, password, std::nullopt)
{
}

// The explicit optional selects the private constructor. Passing plain as it is would match this
// constructor again and make it delegate to itself.
PostfixTestServer::PostfixTestServer(const QString &user, const QString &password, const Plain &plain)
    : PostfixTestServer(user, password, std::optional<Plain>(plain))
{
}

PostfixTestServer::PostfixTestServer(const QString &user, const QString &password, const std::optional<Plain> &plain)
{
    // The test's own folder is private (0700); the postfix user only needs
    // to pass through it.
    const QString base = testTempDir();
    const auto passThrough = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                             QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // This makes the folder 0711: others may pass through it but not list it. It comes before the
    // check below, which starts with this very folder.
    QFile::setPermissions(base, passThrough);
    if (othersCanTraverse(base)) {
        m_dir = base + QStringLiteral("/postfix");
        QDir().mkpath(m_dir);
    } else {
        // A checkout inside a closed home folder: the instance gets a folder
        // of its own in the system's temporary folder instead.
        QByteArray pattern = "/tmp/tarvolo-postfix-XXXXXX";
        // mkdtemp writes the final name over the X characters in place, so the buffer holds the
        // real path afterwards. It creates the folder as 0700, hence the permissions set below.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder for the private Postfix");
        m_dir = QString::fromLocal8Bit(pattern);
        m_ownsDir = true;
        QFile::setPermissions(m_dir, passThrough);
    }

    // Handed over in a file so that it never shows in a process list.
    const QString passwordFile = testTempDir() + QStringLiteral("/postfix-password");
    writeFile(passwordFile, password.toUtf8());
    QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList args{scriptPath(), QStringLiteral("start"), m_dir, QString::number(Port), user, passwordFile,
                     testDataPath(QStringLiteral("tls")), domain()};
    // Without plain both ports stay 0 and the script gets no arguments for them.
    if (plain) {
        m_plainPort = freePort();
        // Both listeners need a port of their own, so draw again while the second equals the
        // first.
        do
            m_plainPortSerial = freePort();
        while (m_plainPortSerial == m_plainPort);
        args << QString::number(m_plainPort) << QString::number(m_plainPortSerial);
        QByteArray access;
        for (const QString &a : plain->refuse)
            access += a.toUtf8() + " REJECT\n";
        for (const QString &a : plain->defer)
            access += a.toUtf8() + " DEFER\n";
        writeFile(m_dir + QStringLiteral("/recipient_access"), access);
    }
    const ProcessResult r = runProcess(QStringLiteral("/bin/bash"), args, {}, 60000);
    // Needed only while the script runs, so it goes whether or not the start worked.
    QFile::remove(passwordFile);
    m_running = true; // stop() is harmless when it never came up
    // An exception from this constructor means the destructor never runs, so a half-started
    // instance and its folder must be cleared up here.
    if (!r.finished || r.exitCode != 0) {
        stop();
        throw std::runtime_error("the private Postfix did not start: " + r.err.toStdString() + r.out.toStdString());
    }
}

PostfixTestServer::~PostfixTestServer() { stop(); }

void PostfixTestServer::stop()
{
    if (!m_running)
        return;
    // Cleared first, so that the destructor does nothing after an explicit stop().
    m_running = false;
    runProcess(QStringLiteral("/bin/bash"), {scriptPath(), QStringLiteral("stop"), m_dir}, {}, 30000);
    // Only a folder made in /tmp is removed here. After that, deliveredFiles() and log() come back
    // empty, so read them before stopping.
    if (m_ownsDir)
        QDir(m_dir).removeRecursively();
}

QStringList PostfixTestServer::deliveredFiles() const
{
    const QDir dir(maildir() + QStringLiteral("/new"));
    QStringList files;
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QStringList PostfixTestServer::waitForDelivered(int count, int timeoutMs) const
{
    // The outcome of the wait is ignored: after a timeout the caller gets the shorter list, and it
    // may also get more than count.
    waitUntil([&] { return deliveredFiles().size() >= count; }, timeoutMs);
    return deliveredFiles();
}

QString PostfixTestServer::log() const
{
    QFile f(m_dir + QStringLiteral("/maillog"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool PostfixTestServer::waitForLog(const QString &text, int timeoutMs) const
{
    // The whole log is read at each try. A log that does not exist yet reads as empty, so the wait
    // simply goes on.
    return waitUntil([&] { return log().contains(text); }, timeoutMs);
}
