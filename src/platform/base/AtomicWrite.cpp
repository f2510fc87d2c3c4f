#include "platform/base/AtomicWrite.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

void writeFileAtomically(const QString &path, const std::function<void(QIODevice &)> &produce)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (QFileInfo(path).isDir())
        throw TarvoloError(QStringLiteral("Cannot write \"%1\": it is a folder.").arg(shown));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TarvoloError(QStringLiteral("Cannot write \"%1\": %2").arg(shown, file.errorString()));
    try {
        produce(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw TarvoloError(QStringLiteral("Cannot write \"%1\": %2").arg(shown, file.errorString()));
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    writeFileAtomically(path, [&](QIODevice &out) {
        if (out.write(bytes) != bytes.size())
            throw TarvoloError(QStringLiteral("Cannot write \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), out.errorString()));
    });
}
