#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Paths the build knows.
QString testDataPath(const QString &relative = QString());
QString sourcePath(const QString &relative = QString());
QString cliPath();
QString guiPath();
// A fresh folder of this test process (also its TMPDIR); removed at exit.
QString testTempDir();
// A new empty folder inside testTempDir().
QString makeTempSubdir(const QString &prefix = QStringLiteral("d"));

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

struct ProcessResult {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (killed after timeoutMs).
ProcessResult runProcess(const QString &program, const QStringList &args, const QByteArray &input = {},
                         int timeoutMs = 120000, const QStringList &extraEnv = {});
// Debian's interpreter, which sees the python3-* packages.
ProcessResult runPython(const QString &code, const QStringList &args = {}, int timeoutMs = 120000);
ProcessResult runCli(const QStringList &args, int timeoutMs = 120000, const QStringList &extraEnv = {});
// Runs tarvolo-cli to its end and gives the peak resident memory of that
// process alone, in bytes: a bound on it is a deterministic memory check.
ProcessResult runCliMeasuringPeak(const QStringList &args, qint64 &peakBytes);
