/*
 * Gives the tests their paths, scratch files and child processes. The folders made here all hang
 * under the one named by TARVOLO_TEST_PROCESS_DIR, which has to be set before the first is made.
 * runPython and runCli pass through runProcess, while runCliMeasuringPeak forks by hand and
 * collects the output through files in a scratch folder. File helpers throw on failure; process
 * helpers report it in ProcessResult instead.
 */
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

QString testDataPath(const QString &relative)
{
    const QString base = QStringLiteral(TARVOLO_TEST_DATA_DIR);
    return relative.isEmpty() ? base : base + u'/' + relative;
}

QString sourcePath(const QString &relative)
{
    const QString base = QStringLiteral(TARVOLO_SOURCE_DIR);
    return relative.isEmpty() ? base : base + u'/' + relative;
}

QString cliPath() { return QStringLiteral(TARVOLO_CLI_PATH); }
QString guiPath() { return QStringLiteral(TARVOLO_GUI_PATH); }

QString testTempDir() { return qEnvironmentVariable("TARVOLO_TEST_PROCESS_DIR"); }

QString makeTempSubdir(const QString &prefix)
{
    // One counter serves every prefix, so calls with "d", "peak" and "d" give d1, peak2 and d3.
    static int counter = 0;
    const QString path = testTempDir() + QStringLiteral("/%1%2").arg(prefix).arg(++counter);
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure too, so a test does not go on with half a file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test file " + path.toStdString());
    return f.readAll();
}

ProcessResult runProcess(const QString &program, const QStringList &args, const QByteArray &input, int timeoutMs,
                         const QStringList &extraEnv)
{
    QProcess p;
    // A set environment replaces the inherited one whole, so the extras are laid over a copy of
    // this process's own.
    if (!extraEnv.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &kv : extraEnv) {
            // Only the first equals sign splits: "A=b=c" sets A to "b=c".
            const qsizetype eq = kv.indexOf(u'=');
            env.insert(kv.left(eq), kv.mid(eq + 1));
        }
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    ProcessResult r;
    // A program that did not start leaves the defaults: finished false and exitCode -1.
    if (!p.waitForStarted(30000))
        return r;
    if (!input.isEmpty())
        p.write(input);
    // A child that reads its input to the end would otherwise wait until the timeout.
    p.closeWriteChannel();
    r.finished = p.waitForFinished(timeoutMs);
    // The second wait lets the killed child end, so its output so far can still be read; finished
    // stays false.
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

ProcessResult runPython(const QString &code, const QStringList &args, int timeoutMs)
{
    return runProcess(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), code} + args, {},
                      timeoutMs);
}

ProcessResult runCli(const QStringList &args, int timeoutMs, const QStringList &extraEnv)
{
    return runProcess(cliPath(), args, {}, timeoutMs, extraEnv);
}

ProcessResult runCliMeasuringPeak(const QStringList &args, qint64 &peakBytes)
{
    const QString dir = makeTempSubdir(QStringLiteral("peak"));
    const QByteArray outPath = (dir + QStringLiteral("/out")).toLocal8Bit();
    const QByteArray errPath = (dir + QStringLiteral("/err")).toLocal8Bit();
    // Owns the bytes that argv points into, so it must stay unchanged until execv.
    QList<QByteArray> argv8{cliPath().toLocal8Bit()};
    for (const QString &a : args)
        argv8.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argv8)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ProcessResult r;
    // wait4 gives the usage of this one child, which QProcess cannot.
    const pid_t pid = ::fork();
    if (pid < 0)
        return r;
    if (pid == 0) {
        // Files, not pipes: the parent sits in wait4 and reads nothing meanwhile, so a full pipe
        // would block the child for good.
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return r;
    r.finished = true;
    // 127 also stands for an execv that failed; death by a signal gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(dir + QStringLiteral("/out"));
    r.err = readFile(dir + QStringLiteral("/err"));
    // Linux counts ru_maxrss in KiB: 2048 becomes 2097152 bytes.
    peakBytes = qint64(usage.ru_maxrss) * 1024;
    return r;
}
