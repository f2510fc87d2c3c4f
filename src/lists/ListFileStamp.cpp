#include "lists/ListFileStamp.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

ListFileStamp ListFileStamp::of(const QString &path)
{
    ListFileStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return stamp;
}

void CheckListFileUnchanged(const QString &path, const ListFileStamp &stamp)
{
    if (ListFileStamp::of(path) != stamp)
        throw TarvoloError(QStringLiteral("The list data file \"%1\" has changed since it was checked. Check it again "
                                          "before removing contacts.")
                               .arg(QDir::toNativeSeparators(path)));
}
