// Every test process gets a fresh private TMPDIR (and settings folders) so
// that working files with fixed names never meet between parallel tests.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "util/Translations.h"

#include <cstdlib>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QByteArray base = TARVOLO_TEST_TMP_DIR;
    QDir().mkpath(QString::fromUtf8(base));
    QByteArray pattern = base + "/t-XXXXXX";
    const char *dir = mkdtemp(pattern.data());
    if (!dir)
        return 2;
    const QByteArray processDir(dir);
    qputenv("TARVOLO_TEST_PROCESS_DIR", processDir);
    QDir().mkpath(QString::fromUtf8(processDir + "/tmp"));
    QDir().mkpath(QString::fromUtf8(processDir + "/config"));
    QDir().mkpath(QString::fromUtf8(processDir + "/runtime"));
    QDir().mkpath(QString::fromUtf8(processDir + "/data"));
    QFile::setPermissions(QString::fromUtf8(processDir + "/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("TMPDIR", processDir + "/tmp");
    qputenv("XDG_CONFIG_HOME", processDir + "/config");
    qputenv("XDG_RUNTIME_DIR", processDir + "/runtime");
    qputenv("XDG_DATA_HOME", processDir + "/data"); // the send journals

    int rc;
    {
        QApplication app(argc, argv);
        // Runs in another language follow the environment, as the program does.
        if (qEnvironmentVariableIsSet("TARVOLO_TEST_FOLLOW_LANGUAGE"))
            InstallTranslations(UiLanguage());
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (qEnvironmentVariableIsEmpty("TARVOLO_KEEP_TEST_DIRS"))
        QDir(QString::fromUtf8(processDir)).removeRecursively();
    return rc;
}
