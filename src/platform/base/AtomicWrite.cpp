#include "platform/base/AtomicWrite.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void writeFailed(const QString &path, const QString &reason)
{
    throw TarvoloError(QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolderOf(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

void writeAtomically(const QString &path, const std::function<void(QIODevice &)> &produce, bool ownerOnly)
{
    if (QFileInfo(path).isDir())
        writeFailed(path, QStringLiteral("it is a folder."));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        writeFailed(path, file.errorString());
    // Set on the new file before anything is in it; the rename keeps it.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        writeFailed(path, QStringLiteral("its permissions cannot be set."));
    }
    try {
        produce(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // commit() flushes the write buffer itself but does not report that flush
    // failing (a full disk), and would then rename a short or empty file over
    // the old one: flush here, where a failure can still be seen.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = file.errorString();
        file.cancelWriting();
        writeFailed(path, reason);
    }
    if (!file.commit())
        writeFailed(path, file.errorString());
    syncFolderOf(path);
}

std::function<void(QIODevice &)> writerOf(const QString &path, const QByteArray &bytes)
{
    return [&path, &bytes](QIODevice &out) {
        if (out.write(bytes) != bytes.size())
            writeFailed(path, out.errorString());
    };
}

} // namespace

void writeFileAtomically(const QString &path, const std::function<void(QIODevice &)> &produce)
{
    writeAtomically(path, produce, false);
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    writeAtomically(path, writerOf(path, bytes), false);
}

void writePrivateFileAtomically(const QString &path, const QByteArray &bytes)
{
    writeAtomically(path, writerOf(path, bytes), true);
}

void writeFileAtomicallyRefusingLinks(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        writeFailed(path, QStringLiteral("it is a symbolic link, which is never written through."));
    QByteArray temp = name + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        writeFailed(path, QString::fromLocal8Bit(std::strerror(errno)));
    const auto failWith = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        writeFailed(path, QString::fromLocal8Bit(std::strerror(error)));
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failWith(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(fd) != 0)
        failWith(errno);
    ::close(fd);
    // rename() replaces a name, whatever it is, and follows no link.
    if (::rename(temp.constData(), name.constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        writeFailed(path, QString::fromLocal8Bit(std::strerror(error)));
    }
    syncFolderOf(path);
#else
    writeFileAtomically(path, bytes);
#endif
}
