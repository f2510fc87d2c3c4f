/*
 * Checks the working folder GetTempDirectory hands out, which is named after the process and lies
 * in a folder named after the user. The tests cover its place and permissions, the removal of old
 * folders left by ended processes, and the refusal of a user folder that is a link, a plain file,
 * open to others or owned by someone else. Tests that need a special user folder prepare it before
 * the first call, since that call would otherwise create it.
 */
#include "util/TempDirectory.h"

#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

QString userFolder()
{
    // The path is built anew on each call, so it follows the current TMPDIR. The trailing
    // separator lets callers append a name directly.
    return QDir::tempPath() + QStringLiteral("/tarvolo-") + QString::number(::geteuid()) + u'/';
}

QString expectedPath()
{
    // For user 1000 and process 4321 under /tmp this gives /tmp/tarvolo-1000/4321/.
    return userFolder() + QString::number(::getpid()) + u'/';
}

// Another process of ours, played by Python: it makes its folder in the user
// folder, takes the folder's lock, leaves a working file, dates the folder
// back by the given hours and then either ends at once or waits for its
// standard input to close.
const char OtherProcess[] = R"(
import fcntl, os, sys, time
d = os.path.join(sys.argv[1], str(os.getpid()))
os.makedirs(d, mode=0o700)
lock = open(os.path.join(d, '.lock'), 'w')
fcntl.flock(lock, fcntl.LOCK_EX)
open(os.path.join(d, 'template.html'), 'w').write('<p>theirs</p>')
then = time.time() - float(sys.argv[3]) * 3600
os.utime(d, (then, then))
print(d, flush=True)
if sys.argv[2] == 'wait':
    sys.stdin.read()
)";

QString otherProcessFolder(const char *hoursAgo)
{
    // The script has exited once its output is here, and the system drops a flock lock when its
    // holder ends, so the returned folder still has its lock file but nobody holds it.
    const ProcessResult r = runPython(QString::fromLatin1(OtherProcess),
                                      {userFolder(), QStringLiteral("exit"), QString::fromLatin1(hoursAgo)});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return QString::fromUtf8(r.out.trimmed());
}

TEST(TempDirectory, CreatesAPrivateFolderOfThisProcessInsideTmpdir)
{
    const QString dir = GetTempDirectory();
    EXPECT_TRUE(dir.endsWith(u'/'));
    EXPECT_EQ(dir, expectedPath());
    struct stat user {};
    // lstat reports on a link itself rather than its target, so a link here would not pass for a
    // folder.
    ASSERT_EQ(::lstat(QFile::encodeName(userFolder()).constData(), &user), 0);
    EXPECT_EQ(user.st_mode & 0777, 0700u);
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

TEST(TempDirectory, OldFoldersOfEndedProcessesAreRemovedAndOthersKept)
{
    ASSERT_TRUE(QDir().mkpath(userFolder()));
    // mkpath leaves the permissions to the umask, and a user folder open to others would be
    // refused before any clean-up.
    ASSERT_EQ(::chmod(QFile::encodeName(userFolder()).constData(), 0700), 0);
    // The age limit lies between the two ended processes: 25 hours is removed, 23 hours is kept.
    const QString endedDir = otherProcessFolder("25");
    ASSERT_TRUE(QFileInfo::exists(endedDir + QStringLiteral("/template.html")));
    // A script may still read what a command printed a moment ago.
    const QString justEndedDir = otherProcessFolder("23");

    QProcess living;
    // At 48 hours this folder is past the age limit, so only the lock its running process holds
    // can keep it.
    living.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(OtherProcess),
                                                      userFolder(), QStringLiteral("wait"), QStringLiteral("48")});
    // The script prints its path last, so once there is output the folder is already locked,
    // filled and dated back.
    ASSERT_TRUE(living.waitForReadyRead(30000)) << living.readAllStandardError().constData();
    const QString livingDir = QString::fromUtf8(living.readAllStandardOutput().trimmed());

    // A folder without a lock file may be one being made right now.
    const QString unlocked = userFolder() + QStringLiteral("999999999");
    ASSERT_TRUE(QDir().mkpath(unlocked));
    const QByteArray unlockedName = QFile::encodeName(unlocked);
    // The two entries are the access and the modification time; both go back 48 hours so that age
    // cannot be what saves this folder.
    const struct timeval old[2] = {{::time(nullptr) - 48 * 3600, 0}, {::time(nullptr) - 48 * 3600, 0}};
    ASSERT_EQ(::utimes(unlockedName.constData(), old), 0);

    GetTempDirectory();
    EXPECT_FALSE(QFileInfo::exists(endedDir));
    EXPECT_TRUE(QFileInfo::exists(justEndedDir + QStringLiteral("/template.html")));
    EXPECT_TRUE(QFileInfo::exists(livingDir + QStringLiteral("/template.html")));
    EXPECT_TRUE(QFileInfo::exists(unlocked));
    EXPECT_TRUE(QFileInfo::exists(expectedPath()));

    // End of input finishes the script's read, and the process exits by itself.
    living.closeWriteChannel();
    EXPECT_TRUE(living.waitForFinished(30000));
}

TEST(TempDirectory, RefusesASymlinkEvenToAPrivateFolder)
{
    const QString target = makeTempSubdir(QStringLiteral("target"));
    // With private permissions on the target, being a link is the only ground left for refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0700), 0);
    QString path = userFolder();
    // The separator must go, because a path ending in one names what the link points to, not the
    // link.
    path.chop(1);
    ASSERT_TRUE(QFile::link(target, path));
    EXPECT_THROW(GetTempDirectory(), TarvoloError);
}

TEST(TempDirectory, RefusesAFolderOpenToOtherUsers)
{
    QString path = userFolder();
    path.chop(1);
    ASSERT_TRUE(QDir().mkpath(path));
    // Set by chmod because the umask would strip bits from the mode at creation.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    try {
        GetTempDirectory();
        FAIL() << "a world-writable folder was accepted";
    } catch (const TarvoloError &e) {
        // The message has to name the folder, so that the user knows which one to look at.
        EXPECT_TRUE(e.message().contains(path));
    }
}

TEST(TempDirectory, RefusesAFolderOfAnotherOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "changing a folder's owner needs root";
    QString path = userFolder();
    path.chop(1);
    ASSERT_TRUE(QDir().mkpath(path));
    // The mode is made acceptable first, so that only the foreign owner can cause the refusal.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_THROW(GetTempDirectory(), TarvoloError);
}

TEST(TempDirectory, RefusesAPlainFile)
{
    QString path = userFolder();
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
            // Called outside the lock so that the eight calls can overlap; the mutex guards only
            // the shared list.
            const QString dir = GetTempDirectory();
            std::lock_guard lock(mutex);
            results << dir;
        });
    }
    for (auto &t : threads)
        t.join();
    // An exception leaving a thread would end the program, so a full list means that each call
    // returned.
    ASSERT_EQ(results.size(), 8);
    for (const QString &r : results)
        EXPECT_EQ(r, expectedPath());
}

} // namespace
