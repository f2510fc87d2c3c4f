#include "util/TempDirectory.h"

#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString expectedPath()
{
    return QDir::tempPath() + QStringLiteral("/tarvolo-") + QString::number(::geteuid()) + u'/';
}

TEST(TempDirectory, CreatesAPrivateFolderInsideTmpdir)
{
    const QString dir = GetTempDirectory();
    EXPECT_TRUE(dir.endsWith(u'/'));
    EXPECT_EQ(dir, expectedPath());
    // TMPDIR is the test's own folder, so the result lies inside it
    EXPECT_TRUE(QFileInfo(dir).canonicalFilePath().startsWith(QFileInfo(testTempDir()).canonicalFilePath()));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(dir).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(GetTempDirectory(), dir); // stable on later calls
}

TEST(TempDirectory, HonoursAChangedTmpdir)
{
    const QString other = makeTempSubdir(QStringLiteral("othertmp"));
    qputenv("TMPDIR", QFile::encodeName(other));
    EXPECT_TRUE(GetTempDirectory().startsWith(other + QStringLiteral("/tarvolo-")));
}

TEST(TempDirectory, RefusesASymlinkEvenToAPrivateFolder)
{
    const QString target = makeTempSubdir(QStringLiteral("target"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0700), 0);
    QString path = expectedPath();
    path.chop(1);
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_THROW(GetTempDirectory(), TarvoloError);
}

TEST(TempDirectory, RefusesAFolderOpenToOtherUsers)
{
    QString path = expectedPath();
    path.chop(1);
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    try {
        GetTempDirectory();
        FAIL() << "a world-writable folder was accepted";
    } catch (const TarvoloError &e) {
        EXPECT_TRUE(e.message().contains(path));
    }
}

TEST(TempDirectory, RefusesAFolderOfAnotherOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a folder's owner needs root";
    QString path = expectedPath();
    path.chop(1);
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_THROW(GetTempDirectory(), TarvoloError);
}

TEST(TempDirectory, RefusesAPlainFile)
{
    QString path = expectedPath();
    path.chop(1);
    writeFile(path, "not a folder");
    EXPECT_THROW(GetTempDirectory(), TarvoloError);
}

TEST(TempDirectory, ConcurrentFirstCallsAgree)
{
    std::mutex mutex;
    QStringList results;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            const QString dir = GetTempDirectory();
            std::lock_guard lock(mutex);
            results << dir;
        });
    }
    for (auto &t : threads)
        t.join();
    ASSERT_EQ(results.size(), 8);
    for (const QString &r : results)
        EXPECT_EQ(r, expectedPath());
}

} // namespace
