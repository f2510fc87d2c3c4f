/*
 * Runs the converter on RTF from memory or from a file and turns its DamagedRtf exception into a
 * TarvoloError with a readable message. The file variant calls the converter itself, so that its
 * message can name the file.
 */
#include "platform/rtf/RtfToHtml.h"

#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/rtf/RtfConverter.h"
#include "platform/rtf/RtfLimits.h"

#include <QFile>

using rtf::Converter;
using rtf::DamagedRtf;
using rtf::kMaxFileBytes;

QString convertRtfToHtml(const QByteArray &rtf, const PrepareImageCallback &onPicture)
{
    try {
        return Converter(rtf, onPicture).run();
    } catch (const DamagedRtf &e) {
        throw TarvoloError(QStringLiteral("The RTF document cannot be converted: %1.").arg(e.reason));
    }
}

QString convertRtfFile(const QString &path, const PrepareImageCallback &onPicture)
{
    QFile file;
    // An empty reason means the file is open.
    if (const QString reason = openRegularFile(file, path); !reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot read the RTF file \"%1\": %2").arg(path, reason));
    // Tested before readAll(), so an oversized file is never loaded. The shift by 20 turns bytes
    // into MB.
    if (file.size() > kMaxFileBytes)
        throw TarvoloError(QStringLiteral("The RTF file \"%1\" is larger than %2 MB.").arg(path).arg(kMaxFileBytes >> 20));
    const QByteArray bytes = file.readAll();
    // readAll() reports no failure itself; without this test a partly read file would be converted
    // as if it were whole.
    if (file.error() != QFileDevice::NoError)
        throw TarvoloError(QStringLiteral("Cannot read the RTF file \"%1\": %2").arg(path, file.errorString()));
    try {
        return Converter(bytes, onPicture).run();
    } catch (const DamagedRtf &e) {
        throw TarvoloError(QStringLiteral("The RTF file \"%1\" cannot be converted: %2.").arg(path, e.reason));
    }
}
