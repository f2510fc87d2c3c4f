/*
 * Provides a tiny file system that can be filled up, so that tests can meet a full disk. The
 * constructor mounts a 1 MB tmpfs on a fresh folder, fill() uses up its space with a filler file,
 * and the destructor unmounts it. If mounting fails, the reason is kept in m_reason.
 */
#include "support/FullDisk.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char *const kFiller = "filler";

} // namespace

FullDisk::FullDisk() : m_path(makeTempSubdir(QStringLiteral("fulldisk")))
{
    const QByteArray where = QFile::encodeName(m_path);
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0) {
        m_reason = QStringLiteral("cannot mount a small tmpfs to fill (needs root): %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

FullDisk::~FullDisk()
{
    // MNT_DETACH lets the unmount succeed even while files in it are open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

// Call it only when the mount succeeded, as the loops write until the file system refuses.
void FullDisk::fill(int pagesLeft)
{
    const QByteArray filler = QFile::encodeName(m_path + u'/' + QLatin1String(kFiller));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Big steps first, then single bytes into the last page.
    static const char zeros[65536] = {};
    // The steps are 65536, 4096, 256, 16 and 1; 1 / 16 is 0, which ends the loop.
    for (std::size_t step = sizeof zeros; step >= 1; step /= 16) {
        while (::write(fd, zeros, step) == static_cast<ssize_t>(step)) {
        }
    }
    while (::write(fd, zeros, 1) == 1) {
    }
    if (pagesLeft > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        const off_t page = ::sysconf(_SC_PAGESIZE);
        // With 4096-byte pages, a filler of 256 pages and pagesLeft 2, it is cut to 254 pages.
        if (::ftruncate(fd, std::max<off_t>(0, (size / page - pagesLeft) * page)) != 0)
            m_reason = QStringLiteral("cannot give pages back");
    }
    ::close(fd);
}

QStringList FullDisk::entries() const
{
    QStringList names = QDir(m_path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QLatin1String(kFiller));
    return names;
}
