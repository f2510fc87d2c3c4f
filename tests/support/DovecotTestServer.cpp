/*
 * Runs a private Dovecot through a shell script: the constructor picks a folder and two ports and
 * calls the script with "start", and stop() calls it with "stop" on the same folder. The
 * destructor also calls stop(), so an explicit stop is optional. The mail and log accessors do not
 * talk to the server but read its files under m_dir.
 */
#include "support/DovecotTestServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

#include <stdexcept>

#include <stdlib.h>
#include <unistd.h>

namespace {

QString scriptPath() { return sourcePath(QStringLiteral("tests/support/dovecot_instance.sh")); }

// A port free on 127.0.0.1 now; the instance takes it a moment later.
quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes when it goes out of scope, which frees the
    // port for the instance.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free port on 127.0.0.1");
    return probe.serverPort();
}

bool othersCanTraverse(const QString &path)
{
    // Walks from the path up towards the root and fails at the first folder that others may not
    // enter, since one closed parent is enough to block the way.
    for (QFileInfo fi(path); !fi.isRoot(); fi = QFileInfo(fi.absolutePath())) {
        if (!(fi.permissions() & QFileDevice::ExeOther))
            return false;
    }
    return true;
}

} // namespace

QString DovecotTestServer::unavailableReason()
{
    if (!QFileInfo(QStringLiteral("/usr/sbin/dovecot")).isExecutable())
        return QStringLiteral("Dovecot is not installed (package dovecot-imapd)");
    if (!QFileInfo(QStringLiteral("/usr/lib/dovecot/imap")).isExecutable())
        return QStringLiteral("Dovecot's IMAP server is not installed (package dovecot-imapd)");
    return {};
}

DovecotTestServer::DovecotTestServer(const QString &user, const QString &password, const Options &options)
    : m_user(user)
{
    const QString base = testTempDir();
    // A folder of its own for each instance: one still going down keeps its files.
    if (geteuid() != 0) {
        m_dir = makeTempSubdir(QStringLiteral("dovecot"));
    } else {
        // Root hands the instance to the dovecot user, which only needs to
        // pass through the test's folder.
        QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ExeGroup | QFileDevice::ExeOther);
        if (othersCanTraverse(base)) {
            m_dir = makeTempSubdir(QStringLiteral("dovecot"));
        } else {
            // mkdtemp() replaces the X characters in place, so the pattern must be a writable
            // buffer and afterwards holds the real path.
            QByteArray pattern = "/tmp/tarvolo-dovecot-XXXXXX";
            if (!mkdtemp(pattern.data()))
                throw std::runtime_error("cannot make a folder for the private Dovecot");
            m_dir = QString::fromLocal8Bit(pattern);
            m_ownsDir = true;
        }
    }
    QDir().mkpath(m_dir);
    m_port = freePort();
    // The first port is free again once its probe is gone, so the system may hand it out a second
    // time.
    do
        m_tlsPort = freePort();
    while (m_tlsPort == m_port);

    // The script gets the path of this file as its argument instead of the password itself.
    const QString passwordFile = testTempDir() + QStringLiteral("/dovecot-password");
    writeFile(passwordFile, password.toUtf8());
    QFile::setPermissions(passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList args{scriptPath(),
                     QStringLiteral("start"),
                     m_dir,
                     QString::number(m_port),
                     QString::number(m_tlsPort),
                     user,
                     passwordFile,
                     testDataPath(QStringLiteral("tls"))};
    for (const QString &s : options.specialUse)
        args << QStringLiteral("special-use=") + s;
    for (const QString &f : options.folders)
        args << QStringLiteral("folder=") + f;
    if (options.full)
        args << QStringLiteral("full");
    const ProcessResult r = runProcess(QStringLiteral("/bin/bash"), args, {}, 60000);
    // Removed whether or not the start worked, so the script has to be done with it by the time it
    // returns.
    QFile::remove(passwordFile);
    // Set before the result is checked, because stop() does nothing otherwise. A constructor that
    // throws gets no destructor call, so a half-started instance has to be stopped here.
    m_running = true;
    if (!r.finished || r.exitCode != 0) {
        stop();
        throw std::runtime_error("the private Dovecot did not start: " + r.err.toStdString() + r.out.toStdString());
    }
}

DovecotTestServer::~DovecotTestServer() { stop(); }

void DovecotTestServer::stop()
{
    if (!m_running)
        return;
    // Cleared first, so the destructor does nothing after an explicit stop.
    m_running = false;
    runProcess(QStringLiteral("/bin/bash"), {scriptPath(), QStringLiteral("stop"), m_dir}, {}, 30000);
    // Only a folder made under /tmp is removed here; one inside the test's own folder is left
    // alone.
    if (m_ownsDir)
        QDir(m_dir).removeRecursively();
}

QStringList DovecotTestServer::messages(const QString &folder) const
{
    // Maildir++: INBOX is the Maildir itself, other folders ".Name" in it.
    QString path = m_dir + QStringLiteral("/mail/") + m_user + QStringLiteral("/Maildir");
    if (folder.compare(QLatin1String("INBOX"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral("/.") + folder;
    QStringList files;
    // Names are sorted within each subfolder, and those in "new" follow all those in "cur".
    for (const QString sub : {QStringLiteral("cur"), QStringLiteral("new")}) {
        const QDir dir(path + u'/' + sub);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

QString DovecotTestServer::flagsOf(const QString &file)
{
    const QString name = QFileInfo(file).fileName();
    // For a file name ending in ":2,DS" this returns "DS"; without the ":2," marker it returns an
    // empty string.
    const qsizetype at = name.lastIndexOf(QLatin1String(":2,"));
    return at < 0 ? QString() : name.mid(at + 3);
}

QString DovecotTestServer::log() const
{
    QFile f(m_dir + QStringLiteral("/run/dovecot.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
