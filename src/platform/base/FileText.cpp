#include "platform/base/FileText.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString notRegular()
{
    return QStringLiteral("it is not a regular file");
}

} // namespace

QString openRegularFile(QFile &file, const QString &path)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type
    // is then taken from the open handle, so nothing can be swapped in
    // between the check and the read.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notRegular();
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
#endif
}

QByteArray readWholeFile(const QString &path)
{
    QFile file;
    const QString reason = openRegularFile(file, path);
    if (!reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot read the file \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), reason));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TarvoloError(QStringLiteral("Cannot read the file \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return data;
}

QString decodeSystemText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString readSystemText(const QString &path)
{
    return decodeSystemText(readWholeFile(path));
}
