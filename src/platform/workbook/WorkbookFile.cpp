#include "platform/workbook/WorkbookFile.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray readWorkbookBytes(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw TarvoloError(QStringLiteral("Cannot open the list file \"%1\": it is not a regular file.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TarvoloError(QStringLiteral("Cannot open the list file \"%1\": %2.").arg(shown, file.errorString()));
    if (file.size() > (1ll << 31) - 64)
        throw TarvoloError(QStringLiteral("Cannot read the workbook \"%1\": it is larger than 2 GB.").arg(shown));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TarvoloError(QStringLiteral("Cannot read the list file \"%1\": %2.").arg(shown, file.errorString()));
    return bytes;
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
        throw TarvoloError(QStringLiteral("Cannot write the workbook \"%1\": it does not fit in memory.").arg(shown));
    } catch (const std::exception &e) {
        throw TarvoloError(
            QStringLiteral("Cannot write the workbook \"%1\": %2.").arg(shown, QString::fromUtf8(e.what())));
    }
    writeFileAtomically(path, bytes);
}
