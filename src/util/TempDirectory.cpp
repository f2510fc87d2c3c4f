#include "util/TempDirectory.h"

#include "platform/base/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char LockFileName[] = ".lock";

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Creates dir with mode 0700 unless it exists, then makes sure it is a real
// folder of this user that nobody else may enter.
void makePrivateFolder(const QString &dir)
{
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw TarvoloError(QStringLiteral("Cannot create the temporary folder \"%1\": %2").arg(dir, systemError()));

    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        throw TarvoloError(QStringLiteral("Cannot use the temporary folder \"%1\": %2").arg(dir, systemError()));
    if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
        throw TarvoloError(QStringLiteral("The temporary folder \"%1\" is not a folder; remove it and try again")
                               .arg(dir));
    if (st.st_uid != ::geteuid())
        throw TarvoloError(
            QStringLiteral("The temporary folder \"%1\" belongs to another user; remove it and try again").arg(dir));
    if ((st.st_mode & 077) != 0)
        throw TarvoloError(QStringLiteral("The temporary folder \"%1\" is open to other users; remove it or make it "
                                          "private (mode 700) and try again")
                               .arg(dir));
}

// Opens and locks the lock file of a process folder; -1 when another living
// process holds it (or it cannot be opened).
int tryLockFolder(const QString &dir, bool create)
{
    const QByteArray lockPath = QFile::encodeName(dir + QLatin1String(LockFileName));
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Folders of processes that ended (their lock is free) and that nobody has
// written to for a day. The age keeps what a finished run left for a while:
// a script may still read the filtered copy a command printed. A folder
// without a lock file may belong to a process that is just making it.
void removeAbandonedFolders(const QString &userDir, const QString &ownName)
{
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    const QStringList names = QDir(userDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (name == ownName)
            continue;
        bool isNumber = false;
        name.toLongLong(&isNumber);
        if (!isNumber)
            continue;
        const QString dir = userDir + name + u'/';
        if (QFileInfo(dir).lastModified().toUTC() > dayAgo)
            continue;
        const int fd = tryLockFolder(dir, false);
        if (fd < 0)
            continue;
        QDir(dir).removeRecursively();
        ::close(fd);
    }
}

struct Folders {
    std::mutex mutex;
    // Process folders made so far, by user folder (TMPDIR may change), with
    // the descriptor whose lock marks them as in use.
    std::map<QString, int> locked;
};

Folders &folders()
{
    static Folders *f = new Folders; // never destroyed: the locks last until the process ends
    return *f;
}

} // namespace

QString GetTempDirectory()
{
    QString base = QDir::tempPath();
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    const QString userPath = base + QStringLiteral("/tarvolo-") + QString::number(::geteuid());
    const QString ownName = QString::number(::getpid());
    const QString ownPath = userPath + u'/' + ownName;
    const QString dir = ownPath + u'/';

    Folders &f = folders();
    std::lock_guard lock(f.mutex);
    makePrivateFolder(userPath);
    makePrivateFolder(ownPath);
    if (!f.locked.contains(dir)) {
        const int fd = tryLockFolder(dir, true);
        if (fd < 0)
            throw TarvoloError(QStringLiteral("Cannot lock the temporary folder \"%1\": %2").arg(ownPath, systemError()));
        f.locked.emplace(dir, fd);
        removeAbandonedFolders(userPath + u'/', ownName);
    }
    return dir;
}

std::unique_lock<std::mutex> LockWorkingFiles()
{
    static std::mutex mutex;
    return std::unique_lock<std::mutex>(mutex);
}
