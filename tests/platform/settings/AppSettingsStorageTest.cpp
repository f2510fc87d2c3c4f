/*
 * Exercises a settings store that keeps strings, numbers, booleans, lists and protected passwords
 * in an INI file, with a key file beside it for the protected values. A typical test makes its own
 * temporary root, puts data there through the store or as hand-written INI text, and then checks
 * what the store reads back, the raw bytes or the file modes. Writes are flushed before the file
 * is examined, because the file on disk is what the raw checks see. Password tests also drive the
 * protection class directly on the same key file, which shows where it throws and the store gives
 * the default instead.
 */
#include "platform/settings/AppSettingsStorage.h"

#include "platform/base/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <functional>

#include <sys/stat.h>

namespace {

const QString kOrg = QStringLiteral("Tarvolo Home Edition");
const QString kApp = QStringLiteral("v10");
// The é takes two bytes in UTF-8, so a round trip also proves that text outside ASCII survives.
// The part before it is plain ASCII, which the tests search for in the raw file.
const QString kPassword = QStringLiteral("S3cr\u00e9t pass");

// Repeats kOrg as the folder and kApp as the file name, so a change to either constant must be
// made here too.
QString storeFile(const QString &root) { return root + QStringLiteral("/Tarvolo Home Edition/v10.conf"); }

// Writes the store file by hand, as another program or an older version would.
void writeStoreFile(const QString &root, const QByteArray &ini)
{
    QDir().mkpath(root + QStringLiteral("/Tarvolo Home Edition"));
    writeFile(storeFile(root), ini);
}

// Masks off the file type bits, leaving the permissions and the set-id and sticky bits. If stat
// fails, the test is marked as failed and the zeroed struct gives 0.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Runs one test of this program in a process of its own, so that nothing the
// writer cached can help the reader.
ProcessResult runInFreshProcess(const QString &test, const QString &root)
{
    // Starts this same executable with a filter for one test and hands the root over in an
    // environment variable, which is also what tells the child test to run instead of skipping
    // itself.
    return runProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test}, {}, 60000,
                      {QStringLiteral("TARVOLO_FRESH_ROOT=") + root});
}

} // namespace

TEST(TAppSettingsStorage, DefaultRootIsTheUsersConfigFolder)
{
    TAppSettingsStorage store(kOrg, kApp);
    // Relies on the variable being set for the test run: when unset, the expected paths would
    // start at "/Tarvolo Home Edition".
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    EXPECT_EQ(store.FileName(), config + QStringLiteral("/Tarvolo Home Edition/v10.conf"));
    EXPECT_EQ(store.KeyFileName(), config + QStringLiteral("/Tarvolo Home Edition/v10.key"));
    EXPECT_FALSE(QFileInfo::exists(store.FileName())) << "nothing is written before the first save";
}

TEST(TAppSettingsStorage, FreshProcessReadsBackEveryKind)
{
    const QString root = makeTempSubdir();
    {
        TAppSettingsStorage store(kOrg, kApp, root);
        store.WriteString(QStringLiteral("S"), QStringLiteral("a, b; @c"));
        store.WriteInteger(QStringLiteral("I"), -1234);
        store.WriteBoolean(QStringLiteral("B"), true);
        store.WriteProtectedString(QStringLiteral("P"), kPassword);
        // The empty middle item and the comma in the last one must both survive: a layout that
        // dropped blanks or split at commas would give back a different list.
        store.WriteStringList(QStringLiteral("L"), {QStringLiteral("/x/one"), QString(), QStringLiteral("/y,z")},
                              QStringLiteral("File"));
        store.Flush();
    }
    EXPECT_FALSE(readFile(storeFile(root)).contains(kPassword.toUtf8()));
    // Catches clear text that the check above would miss, such as a file where é was written as an
    // escape instead of as its UTF-8 bytes.
    EXPECT_FALSE(readFile(storeFile(root)).contains("S3cr"));
    const ProcessResult r = runInFreshProcess(QStringLiteral("TAppSettingsStorageFresh.ReadsWhatTheParentWrote"), root);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // An exit code of 0 is not enough, since googletest also exits with 0 when the filter matches
    // nothing or the test skips itself. Both of those report 0 passed tests, so only a child that
    // really read the values gets through.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.toStdString();
}

// The reading half of the test above; it runs only when started by it.
TEST(TAppSettingsStorageFresh, ReadsWhatTheParentWrote)
{
    const QString root = qEnvironmentVariable("TARVOLO_FRESH_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "started by FreshProcessReadsBackEveryKind";
    TAppSettingsStorage store(kOrg, kApp, root);
    EXPECT_EQ(store.ReadString(QStringLiteral("S"), QStringLiteral("?")), QStringLiteral("a, b; @c"));
    EXPECT_EQ(store.ReadInteger(QStringLiteral("I"), 0), -1234);
    EXPECT_TRUE(store.ReadBoolean(QStringLiteral("B"), false));
    EXPECT_EQ(store.ReadProtectedString(QStringLiteral("P"), QString()), kPassword);
    // Starts with an entry that was never stored, so the comparison below also fails if the read
    // appends to the list instead of replacing its content.
    QStringList list{QStringLiteral("stale")};
    store.ReadStringList(QStringLiteral("L"), list, true, QStringLiteral("File"));
    EXPECT_EQ(list, (QStringList{QStringLiteral("/x/one"), QString(), QStringLiteral("/y,z")}));
}

TEST(TAppSettingsStorage, ClearTextPasswordIsReadAndReplacedByTheProtectedForm)
{
    const QString root = makeTempSubdir();
    // QSettings keeps keys that belong to no group under [General], so the store finds this one by
    // its bare name.
    writeStoreFile(root, "[General]\nEmailSvr_SvrPassword=plainpw42\n");
    TAppSettingsStorage store(kOrg, kApp, root);
    EXPECT_EQ(store.ReadProtectedString(QStringLiteral("EmailSvr_SvrPassword"), QString()), QStringLiteral("plainpw42"));
    // Writing back the very text that was read must still change the file, as the stored form is
    // clear text.
    store.WriteProtectedString(QStringLiteral("EmailSvr_SvrPassword"), QStringLiteral("plainpw42"));
    store.Flush();

    const QByteArray bytes = readFile(storeFile(root));
    EXPECT_FALSE(bytes.contains("plainpw42"));
    // The INI writer quotes the value when its bytes hold a separator.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("EmailSvr_SvrPassword=\"?@ByteArray\\(TVP1"))
                    .match(QString::fromLatin1(bytes))
                    .hasMatch())
        << bytes.toStdString();
    EXPECT_EQ(store.ReadProtectedString(QStringLiteral("EmailSvr_SvrPassword"), QString()), QStringLiteral("plainpw42"));

    EXPECT_EQ(modeOf(store.KeyFileName()), 0600u);
    // The folder must be closed to others as well, although it already existed with default
    // permissions before the store was used.
    EXPECT_EQ(modeOf(QFileInfo(store.KeyFileName()).absolutePath()), 0700u);
}

TEST(TAppSettingsStorage, AlteredValueOrOtherKeyReadsAsTheDefault)
{
    const QString root = makeTempSubdir();
    {
        TAppSettingsStorage store(kOrg, kApp, root);
        store.WriteProtectedString(QStringLiteral("P"), kPassword);
        store.Flush();
    }
    QByteArray protectedValue;
    {
        // Reads through plain QSettings, which undoes the INI quoting and escapes and yields the
        // protected bytes just as the protection class expects them.
        QSettings raw(storeFile(root), QSettings::IniFormat);
        protectedValue = raw.value(QStringLiteral("P")).toByteArray();
    }
    ASSERT_TRUE(TPasswordProtection::IsProtected(protectedValue));
    TPasswordProtection protection(root + QStringLiteral("/Tarvolo Home Edition/v10.key"));
    EXPECT_EQ(protection.Unprotect(protectedValue), kPassword);

    // Picks one byte inside the leading TVP1 marker (index 2, the P), one shortly after it, one in
    // the middle and the last one, so that damage is noticed wherever it falls.
    for (qsizetype at : {qsizetype(2), qsizetype(6), protectedValue.size() / 2, protectedValue.size() - 1}) {
        QByteArray altered = protectedValue;
        // Flipping the lowest bit is certain to change the byte whatever it held; the P of the
        // marker, for instance, becomes Q.
        altered[at] = char(altered[at] ^ 0x01);
        EXPECT_THROW(protection.Unprotect(altered), TarvoloError) << "byte " << at;
    }
    EXPECT_THROW(protection.Unprotect(protectedValue.left(20)), TarvoloError);

    // Another user's key (or a new one after the old was lost) opens nothing.
    const QString keyFile = root + QStringLiteral("/Tarvolo Home Edition/v10.key");
    QFile::remove(keyFile);
    TPasswordProtection other(keyFile);
    // Protecting a text first creates a new key file in place of the removed one, so the next
    // Unprotect fails on a wrong key and not on a missing one.
    const QByteArray otherValue = other.Protect(QStringLiteral("x"));
    EXPECT_NE(otherValue, protectedValue);
    EXPECT_THROW(other.Unprotect(protectedValue), TarvoloError);
    TAppSettingsStorage store(kOrg, kApp, root);
    // Where the protection class throws, the store answers with the caller's default.
    EXPECT_EQ(store.ReadProtectedString(QStringLiteral("P"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

TEST(TAppSettingsStorage, AValueThatCannotBeOpenedIsKeptUntilAnotherIsWritten)
{
    const QString root = makeTempSubdir();
    const QString keyFile = root + QStringLiteral("/Tarvolo Home Edition/v10.key");
    {
        TAppSettingsStorage store(kOrg, kApp, root);
        store.WriteProtectedString(QStringLiteral("P"), kPassword);
        store.WriteProtectedString(QStringLiteral("Q"), kPassword);
        store.Flush();
    }
    // The whole file is kept for comparison, so a change to P, to Q or to the layout shows up in
    // either case below.
    const QByteArray stored = readFile(storeFile(root));
    const struct {
        const char *what;
        std::function<void()> breakKey;
    } cases[] = {
        {"key file lost", [&] { QFile::rename(keyFile, keyFile + QStringLiteral(".away")); }},
        {"key file others can read", [&] { ::chmod(QFile::encodeName(keyFile).constData(), 0644); }},
    };
    for (const auto &c : cases) {
        c.breakKey();
        {
            TAppSettingsStorage store(kOrg, kApp, root);
            EXPECT_EQ(store.ReadProtectedString(QStringLiteral("P"), QString()), QString()) << c.what;
            EXPECT_TRUE(store.ProtectedValueUnreadable(QStringLiteral("P"))) << c.what;
            // The mark belongs to a single name and is set by reading it: Q is locked by the same
            // broken key, yet stays unmarked until someone asks for it.
            EXPECT_FALSE(store.ProtectedValueUnreadable(QStringLiteral("Q"))) << "not read yet";
            // What the read gave, written back, leaves the stored value alone.
            store.WriteProtectedString(QStringLiteral("P"), QString());
            store.Flush();
        }
        EXPECT_EQ(readFile(storeFile(root)), stored) << c.what;
        // Mended, the key opens the value again.
        if (QFile::exists(keyFile + QStringLiteral(".away"))) {
            // QFile::rename does not overwrite an existing file, so any key now at this path has
            // to go before the original can return.
            QFile::remove(keyFile);
            QFile::rename(keyFile + QStringLiteral(".away"), keyFile);
        }
        ::chmod(QFile::encodeName(keyFile).constData(), 0600);
        TAppSettingsStorage store(kOrg, kApp, root);
        EXPECT_EQ(store.ReadProtectedString(QStringLiteral("P"), QString()), kPassword) << c.what;
        EXPECT_FALSE(store.ProtectedValueUnreadable(QStringLiteral("P")));
    }

    // A new text replaces the value under a new key.
    QFile::remove(keyFile);
    {
        TAppSettingsStorage store(kOrg, kApp, root);
        // The read comes first so that P is marked unreadable; the write of a different text then
        // has to clear that mark and replace the value.
        EXPECT_EQ(store.ReadProtectedString(QStringLiteral("P"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        store.WriteProtectedString(QStringLiteral("P"), QStringLiteral("fresh"));
        EXPECT_FALSE(store.ProtectedValueUnreadable(QStringLiteral("P")));
        store.Flush();
    }
    TAppSettingsStorage store(kOrg, kApp, root);
    EXPECT_EQ(store.ReadProtectedString(QStringLiteral("P"), QString()), QStringLiteral("fresh"));
}

TEST(TAppSettingsStorage, KeyFileOthersCanReadIsRefused)
{
    const QString root = makeTempSubdir();
    const QString keyFile = root + QStringLiteral("/Tarvolo Home Edition/v10.key");
    TPasswordProtection protection(keyFile);
    const QByteArray value = protection.Protect(kPassword);
    // 0700 gives others nothing and is still refused, so it is not enough for a mode to shut out
    // group and others.
    for (mode_t mode : {0644, 0640, 0604, 0700}) {
        ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), mode), 0);
        // The same object worked before the chmod and works again once the mode is 0600, so the
        // key file has to be checked on each use and not just once.
        EXPECT_THROW(protection.Unprotect(value), TarvoloError) << std::oct << mode;
        EXPECT_THROW(protection.Protect(kPassword), TarvoloError) << std::oct << mode;
    }
    // Never falls back to clear text when the password cannot be protected.
    TAppSettingsStorage store(kOrg, kApp, root);
    // The error comes from the write itself, before any flush, so the caller learns at once that
    // the password was not stored.
    EXPECT_THROW(store.WriteProtectedString(QStringLiteral("P"), kPassword), TarvoloError);
    store.Flush();
    // With nothing accepted the file may not exist at all, hence the test for existence before
    // reading it.
    EXPECT_FALSE(QFile(storeFile(root)).exists() && readFile(storeFile(root)).contains("S3cr"));

    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0600), 0);
    EXPECT_EQ(protection.Unprotect(value), kPassword);

    // A key reached through a link could be anyone's file.
    QFile::rename(keyFile, keyFile + QStringLiteral(".real"));
    // The link's target still has mode 0600, so the refusal below can only come from the link.
    ASSERT_TRUE(QFile::link(keyFile + QStringLiteral(".real"), keyFile));
    EXPECT_THROW(protection.Unprotect(value), TarvoloError);
}

// The store holds the protected secrets: only its user may read it, like the
// key beside it, whether it is new or was left readable by an older write.
TEST(TAppSettingsStorage, TheStoreFileIsTheUsersOnly)
{
    const mode_t usual = ::umask(022); // files are made 0644 unless told otherwise
    // The umask belongs to the whole process, so it is put back on every way out, including the
    // early return of a failed ASSERT.
    const auto restore = qScopeGuard([usual] { ::umask(usual); });
    for (const QString &application : {QStringLiteral("cli-sign-ins"), kApp}) {
        const QString root = makeTempSubdir();
        const QString file = root + QStringLiteral("/Tarvolo Home Edition/") + application + QStringLiteral(".conf");
        {
            TAppSettingsStorage store(kOrg, application, root);
            store.WriteProtectedString(QStringLiteral("Token"), kPassword);
            store.Flush();
        }
        EXPECT_EQ(modeOf(file), 0600u) << application.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        TAppSettingsStorage store(kOrg, application, root);
        // An ordinary value is enough: any write that reaches the file has to tighten its mode,
        // not just one that stores a secret.
        store.WriteString(QStringLiteral("Other"), QStringLiteral("x"));
        store.Flush();
        EXPECT_EQ(modeOf(file), 0600u) << application.toStdString();
    }
}

TEST(TAppSettingsStorage, BooleanReadingRules)
{
    // Recognised words and numbers are paired with the opposite default, so falling back to the
    // default would show. "maybe" appears with both defaults to prove that unknown text yields
    // whichever was given.
    const struct {
        const char *stored;
        bool def;
        bool expected;
    } cases[] = {
        {"TRUE", false, true}, {"yEs", false, true}, {"y", false, true},   {"FALSE", true, false},
        {"no", true, false},   {"N", true, false},   {"1", false, true},   {"-7", false, true},
        {"0", true, false},    {"maybe", false, false}, {"maybe", true, true}, {"", true, true},
    };
    const QString root = makeTempSubdir();
    QByteArray ini = "[General]\n";
    int i = 0;
    for (const auto &c : cases)
        ini += "B" + QByteArray::number(i++) + "=" + c.stored + "\n";
    writeStoreFile(root, ini);
    TAppSettingsStorage store(kOrg, kApp, root);
    // Keys are numbered by position, B0 for "TRUE", B1 for "yEs" and so on, so both loops must
    // walk the table in the same order from 0.
    i = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(store.ReadBoolean(QStringLiteral("B%1").arg(i++), c.def), c.expected) << c.stored;
    }
    EXPECT_TRUE(store.ReadBoolean(QStringLiteral("Missing"), true));
}

TEST(TAppSettingsStorage, IntegerReadingRules)
{
    const QString root = makeTempSubdir();
    // B is the smallest 32-bit value and is accepted; C is one above the largest, 2147483647, and
    // gives the default, as do trailing letters, an empty value and hex. QSettings parses the
    // unquoted commas of H as a list, which ReadString must join into "a,b" again.
    writeStoreFile(root, "[General]\nA=587\nB=-2147483648\nC=2147483648\nD=12abc\nE=\nF=0x10\nG=\"a,b\"\nH=a,b\n");
    TAppSettingsStorage store(kOrg, kApp, root);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("A"), 25), 587);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("B"), 25), INT32_MIN);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("C"), 25), 25);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("D"), 25), 25);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("E"), 25), 25);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("F"), 25), 25);
    EXPECT_EQ(store.ReadInteger(QStringLiteral("Missing"), -3), -3);
    EXPECT_EQ(store.ReadString(QStringLiteral("G"), QString()), QStringLiteral("a,b"));
    EXPECT_EQ(store.ReadString(QStringLiteral("H"), QString()), QStringLiteral("a,b"));
    EXPECT_EQ(store.ReadString(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
}

TEST(TAppSettingsStorage, StringListLayout)
{
    const QString root = makeTempSubdir();
    // Covers two layouts: Plain is one value whose line breaks separate the items, with \r\n
    // counting as a single break, while the groups hold a Count and numbered items. Gappy lacks
    // File1, which must come back as an empty item so that "c" keeps its position.
    writeStoreFile(root, "[General]\nPlain=one\\ntwo\\r\\nthree\n"
                         "[Gappy]\nCount=3\nFile0=a\nFile2=c\n"
                         "[Huge]\nCount=2000000000\nFile0=first\n");
    TAppSettingsStorage store(kOrg, kApp, root);
    const QString item = QStringLiteral("File");
    QStringList list;
    store.ReadStringList(QStringLiteral("Plain"), list, true, item);
    EXPECT_EQ(list, (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    store.ReadStringList(QStringLiteral("Gappy"), list, true, item);
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")}));
    store.ReadStringList(QStringLiteral("Huge"), list, true, item);
    // A damaged Count must not decide how much memory is used: two billion is cut to 100000 items,
    // with the stored first one still in place.
    EXPECT_EQ(list.size(), 100000);
    EXPECT_EQ(list.first(), QStringLiteral("first"));
    // The list still holds the 100000 items of the previous read, so this also shows that a
    // missing name empties it.
    store.ReadStringList(QStringLiteral("Missing"), list, true, item);
    EXPECT_TRUE(list.isEmpty());

    const QString name = QStringLiteral("LastUsed_EmailAttachments");
    store.WriteStringList(name, {"1", "2", "3", "4", "5"}, item);
    // Shortening from five items to two must remove File2 to File4 as well, or stale entries would
    // stay in the group.
    store.WriteStringList(name, {"x", "y"}, item);
    store.Flush();
    {
        QSettings raw(storeFile(root), QSettings::IniFormat);
        raw.beginGroup(name);
        EXPECT_EQ(raw.childKeys(), (QStringList{"Count", "File0", "File1"}));
        EXPECT_EQ(raw.value("Count").toInt(), 2);
        EXPECT_EQ(raw.value("File1").toString(), "y");
    }
    store.WriteStringList(name, {}, item);
    store.Flush();
    QSettings raw(storeFile(root), QSettings::IniFormat);
    raw.beginGroup(name);
    // An empty list is stored as a Count of 0 with no items, and is not removed altogether.
    EXPECT_EQ(raw.childKeys(), QStringList{"Count"});
    EXPECT_EQ(raw.value("Count").toInt(), 0);
}

TEST(TAppSettingsStorage, FailedWriteIsReported)
{
    const QString root = makeTempSubdir();
    // A file where the store's folder should be.
    writeFile(root + QStringLiteral("/Tarvolo Home Edition"), "x");
    TAppSettingsStorage store(kOrg, kApp, root);
    // The write itself is expected to pass without complaint; the blocked folder only comes to
    // light when Flush has to create the file.
    store.WriteString(QStringLiteral("S"), QStringLiteral("v"));
    EXPECT_THROW(store.Flush(), TarvoloError);
}
