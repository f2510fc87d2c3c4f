#include "util/TempDirectory.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

QString GetTempDirectory()
{
    QString base = QDir::tempPath();
    if (base.isEmpty())
        base = QStringLiteral("/tmp");
    const QString dir = base + QStringLiteral("/tarvolo-") + QString::number(::geteuid());
    const QByteArray native = QFile::encodeName(dir);

    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw TarvoloError(QStringLiteral("Cannot create the temporary folder \"%1\": %2")
                               .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));

    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        throw TarvoloError(QStringLiteral("Cannot use the temporary folder \"%1\": %2")
                               .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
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
    return dir + u'/';
}
