/*
 * Loads a workbook whole into memory, as a QByteArray or a LargeVector, and saves one from the
 * bytes a callback builds. Both loaders share one opening step, which checks the size before any
 * buffer is made, and report failures as a TarvoloError naming the path. Saving finishes the build
 * before the write starts, so a failed build never reaches it.
 */
#include "platform/workbook/WorkbookFile.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/base/FileText.h"

#include <QDir>
#include <QFile>

namespace {

// Opens a workbook for reading and returns its size; refuses what is not a
// regular file (a pipe or device would block) and what is over 2 GB.
qint64 openWorkbook(QFile &file, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (const QString reason = openRegularFile(file, path); !reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot open the list file \"%1\": %2.").arg(shown, reason));
    // Exactly 2147483584 bytes still pass, so an accepted size fits a signed 32-bit integer.
    if (file.size() > (1ll << 31) - 64)
        throw TarvoloError(QStringLiteral("Cannot read the workbook \"%1\": it is larger than 2 GB.").arg(shown));
    return file.size();
}

[[noreturn]] void readFailed(const QFile &file, const QString &path)
{
    throw TarvoloError(QStringLiteral("Cannot read the list file \"%1\": %2.")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace

QByteArray readWorkbookBytes(const QString &path)
{
    QFile file;
    openWorkbook(file, path);
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got, so only the error state tells a failed read from a short
    // file.
    if (file.error() != QFileDevice::NoError)
        readFailed(file, path);
    return bytes;
}

LargeVector<char> readWorkbookData(const QString &path)
{
    QFile file;
    const qint64 size = openWorkbook(file, path);
    LargeVector<char> data;
    data.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    // The size may change under us: read to the end, never past the buffer.
    while (got < data.size()) {
        const qint64 n = file.read(data.data() + got, static_cast<qint64>(data.size() - got));
        if (n < 0)
            readFailed(file, path);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // If the file shrank from 100 to 60 bytes, the loop stopped at 60 and the unfilled tail goes
    // here.
    data.resize(got);
    return data;
}

void writeWorkbookBytes(const QString &path, const std::function<QByteArray()> &build)
{
    const QString shown = QDir::toNativeSeparators(path);
    QByteArray bytes;
    try {
        bytes = build();
    } catch (const TarvoloError &) {
        throw;
    } catch (const std::bad_alloc &) {
        // bad_alloc is also a std::exception, so this handler must stay ahead of the general one.
        throw TarvoloError(QStringLiteral("Cannot write the workbook \"%1\": it does not fit in memory.").arg(shown));
    } catch (const std::exception &e) {
        throw TarvoloError(
            QStringLiteral("Cannot write the workbook \"%1\": %2.").arg(shown, QString::fromUtf8(e.what())));
    }
    // Outside the try block, so errors of the write itself reach the caller unchanged.
    writeFileAtomically(path, bytes);
}
