#include "platform/base/FileText.h"

#include "platform/base/Error.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TarvoloError(QStringLiteral("Cannot read the file \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TarvoloError(QStringLiteral("Cannot read the file \"%1\": %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    return data;
}

QString decodeSystemText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString readSystemText(const QString &path)
{
    return decodeSystemText(readWholeFile(path));
}
