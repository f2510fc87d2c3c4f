/*
 * Turns a template file into one HTML text and gathers its pictures. ConvertTemplateToHtml picks
 * the converter by extension; a ".doc" file is then told apart by its first bytes and may pass
 * through LibreOffice first. The converters hand each picture to a callback that writes it to the
 * temporary folder and appends its name to the image list, and the placeholders left in the text
 * are afterwards replaced by those names in the same order. HTML templates are scanned for local
 * pictures instead. Failures are raised as TarvoloError.
 */
#include "core/TemplateConversion.h"

#include "platform/base/AtomicWrite.h"
#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "platform/docx/DocxToHtml.h"
#include "platform/html/HtmlTagScanner.h"
#include "platform/odt/OdtToHtml.h"
#include "platform/rtf/RtfToHtml.h"
#include "util/TempDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString kPlaceholder = QLatin1String(kPicturePlaceholder);
constexpr int kLibreOfficeTimeoutMs = 180000;

void openTemplate(QFile &file, const QString &path)
{
    // An empty reason means the file is open; any other text says why it is not.
    const QString reason = openRegularFile(file, path);
    if (!reason.isEmpty())
        throw TarvoloError(QStringLiteral("Cannot read the template \"%1\": %2").arg(path, reason));
}

// Anything but a folder that the name reaches.
bool isFileEntry(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QByteArray readHead(const QString &path, qint64 size)
{
    QFile file;
    openTemplate(file, path);
    // A shorter file gives fewer bytes, which the signature tests simply fail to match.
    return file.read(size);
}

QString readTextFile(const QString &path)
{
    QFile file;
    openTemplate(file, path);
    // The size is tested before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxHtmlFileSize)
        throw TarvoloError(QStringLiteral("The template \"%1\" is too large").arg(path));
    // A byte-order mark is text like any other: it stays in the page.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(file.readAll());
}

// The extension as written, with its dot: "letter.HTML" gives ".HTML".
QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the file name is searched, so a dot in a folder name does not count, and "a.b.rtf"
    // gives ".rtf".
    return dot < 0 ? QString() : name.mid(dot);
}

// A binary Word 97-2003 document, converted to DOCX by LibreOffice in a
// private folder, then converted like any DOCX.
QString convertWord97(const QString &templateFile, const PrepareImageCallback &callback)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        throw TarvoloError(QStringLiteral(
            "Binary Word 97-2003 documents need LibreOffice installed; save the template as .docx"));

    // The folder and all in it are removed when work goes out of scope, also on a throw. process
    // is declared later and therefore destroyed first, while the folder still exists.
    QTemporaryDir work(GetTempDirectory() + QStringLiteral("word97-XXXXXX"));
    if (!work.isValid())
        throw TarvoloError(QStringLiteral("Cannot create a working folder for \"%1\": %2")
                               .arg(templateFile, work.errorString()));
    // A copy under a fixed name: the user's file name never reaches the
    // command line, where a leading '-' would read as an option.
    const QString input = work.filePath(QStringLiteral("template.doc"));
    if (!QFile::copy(templateFile, input))
        throw TarvoloError(QStringLiteral("Cannot read the template \"%1\"").arg(templateFile));
    const QString home = work.filePath(QStringLiteral("home"));
    QDir().mkpath(home);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME and the profile given below both lie in the working folder, so the conversion neither
    // changes the user's own LibreOffice profile nor is handed to an instance already running on
    // it.
    env.insert(QStringLiteral("HOME"), home);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(work.path());
    // Error output is merged into standard output, so the readAll after a failure picks up both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice, {QStringLiteral("-env:UserInstallation=")
                                + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
                            QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                            QStringLiteral("docx"), QStringLiteral("--outdir"), work.path(), input});
    if (!process.waitForStarted(30000))
        throw TarvoloError(QStringLiteral("Cannot start LibreOffice to convert \"%1\": %2")
                               .arg(templateFile, process.errorString()));
    // The limit is 180000 ms, three minutes. After the kill, a wait of up to five seconds lets the
    // process end before its folder is removed.
    if (!process.waitForFinished(kLibreOfficeTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        throw TarvoloError(QStringLiteral("LibreOffice did not finish converting \"%1\" in time").arg(templateFile));
    }
    const QString output = work.filePath(QStringLiteral("template.docx"));
    // A clean exit code is not taken as proof of a conversion: the output file must exist as well.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(output).isFile()) {
        const QString said = QString::fromLocal8Bit(process.readAll()).trimmed().left(500);
        throw TarvoloError(QStringLiteral("LibreOffice could not convert the Word document \"%1\"%2")
                               .arg(templateFile, said.isEmpty() ? QString() : QStringLiteral(": ") + said));
    }
    try {
        // The DOCX must be converted before this function returns, because the working folder goes
        // with it.
        return convertDocxFile(output, callback);
    } catch (const TarvoloError &e) {
        // name the user's file rather than the working copy
        QString message = e.message();
        message.replace(output, templateFile);
        throw TarvoloError(message);
    }
}

QString convertWordTemplate(const QString &templateFile, const PrepareImageCallback &callback)
{
    // Eight bytes are enough for the longest signature DetectWordFileKind compares, the one for
    // Word97.
    switch (DetectWordFileKind(readHead(templateFile, 8))) {
    case WordFileKind::Rtf:
        return convertRtfFile(templateFile, callback);
    case WordFileKind::Word97:
        return convertWord97(templateFile, callback);
    // Unknown content takes the DOCX route too, so the DOCX converter has the last word on it.
    case WordFileKind::Docx:
    case WordFileKind::Unknown:
        break;
    }
    return convertDocxFile(templateFile, callback);
}

} // namespace

WordFileKind DetectWordFileKind(const QByteArray &head)
{
    if (head.startsWith("{\\rtf"))
        return WordFileKind::Rtf;
    // This is the signature of a ZIP entry, so any ordinary ZIP archive is reported as Docx, not
    // only a Word document.
    if (head.startsWith("PK\x03\x04"))
        return WordFileKind::Docx;
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return WordFileKind::Word97;
    return WordFileKind::Unknown;
}

bool IsPictureData(const QByteArray &head)
{
    // "BM" could also begin plain text, so the 14 bytes of a BMP file header are asked for too.
    // The TIFF signatures contain a zero byte and need their length given, or they would be cut
    // short. WebP is told by bytes 8 to 11, so head must hold at least 12 bytes.
    return head.startsWith("\x89PNG\r\n\x1A\n") || head.startsWith("\xFF\xD8\xFF") || head.startsWith("GIF87a")
           || head.startsWith("GIF89a") || (head.startsWith("BM") && head.size() >= 14)
           || head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4))
           || (head.startsWith("RIFF") && head.mid(8, 4) == "WEBP");
}

PrepareImageCallback TemplateImageCallback(QStringList &imageList)
{
    // The callback holds a reference to imageList, so the list must outlive it. The list's size
    // also numbers the files: with two entries present, a PNG picture becomes "img3.png".
    return [&imageList](QByteArray &bytes, QString &extension, int, int, int) {
        // The extension ends up in a file name and an HTML attribute: only a
        // plain one is taken.
        static const QRegularExpression plain(QStringLiteral("^\\.[A-Za-z0-9]{1,8}$"));
        const QString ext = plain.match(extension).hasMatch() ? extension : QStringLiteral(".bmp");
        const QString name = QStringLiteral("img") + QString::number(imageList.size() + 1) + ext;
        // A plain overwrite: the folder is private, and a picture is only
        // read after the conversion has succeeded as a whole.
        const QString path = GetTempDirectory() + name;
        QFile file(path);
        // A short write or a failed flush counts as an error, so a name enters the list only after
        // its bytes were handed to the system.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
            || !file.flush())
            throw TarvoloError(QStringLiteral("Cannot write the picture \"%1\": %2").arg(path, file.errorString()));
        imageList.append(name);
        bytes.clear();
    };
}

void CollectTemplateImages(const QString &htmlFile, QStringList &imageList)
{
    imageList.clear();
    const QString folder = QFileInfo(htmlFile).absolutePath() + u'/';
    for (const HtmlTag &tag : scanHtmlFile(htmlFile)) {
        if (tag.name != QLatin1String("img"))
            continue;
        QString value = tag.attribute(QStringLiteral("src"));
        const qsizetype scheme = value.indexOf(QLatin1String("file://"));
        if (scheme >= 0)
            value.remove(scheme, 7);
        // Paths keep '/' here: it is this system's separator.
        if (value.isEmpty())
            continue;
        QString path;
        // For "a.png" the file beside the page wins over one in the current directory. A full path
        // normally fails this first test and is found by the second.
        if (isFileEntry(folder + value))
            path = folder + value;
        else if (isFileEntry(value))
            path = value;
        else
            continue;
        QFile file;
        const QString reason = openRegularFile(file, path);
        // A pipe or a device would hang the send or never end: said, not
        // skipped. A file that cannot be opened is left out as before.
        if (!reason.isEmpty() && !QFileInfo(path).isFile())
            throw TarvoloError(QStringLiteral("Cannot read the picture \"%1\" of the template: %2").arg(path, reason));
        // Sixteen bytes cover what IsPictureData looks at. A picture used by two img elements is
        // listed twice, as nothing here removes duplicates.
        if (reason.isEmpty() && IsPictureData(file.read(16)))
            imageList.append(path);
    }
}

QString ConvertTemplateToHtml(const QString &templateFile, QStringList &imageList)
{
    imageList.clear();
    const QString ext = extensionOf(templateFile);
    // The callback fills the caller's imageList while a converter runs, so the list must be
    // emptied before and left alone until the converter returns.
    const PrepareImageCallback callback = TemplateImageCallback(imageList);

    QString html;
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html")) {
        CollectTemplateImages(templateFile, imageList);
        html = readTextFile(templateFile);
    } else if (ext == QLatin1String(".rtf")) {
        html = convertRtfFile(templateFile, callback);
    } else if (ext == QLatin1String(".doc")) {
        html = convertWordTemplate(templateFile, callback);
    } else if (ext == QLatin1String(".docx")) {
        html = convertDocxFile(templateFile, callback);
    } else if (ext == QLatin1String(".odt")) {
        html = convertOdtFile(templateFile, callback);
    }

    // Picture k takes the k-th placeholder; earlier ones are already replaced.
    qsizetype from = 0;
    for (const QString &name : std::as_const(imageList)) {
        const qsizetype at = html.indexOf(kPlaceholder, from);
        if (at < 0)
            break;
        html.replace(at, kPlaceholder.size(), name);
        // The search resumes behind the inserted name: a placeholder at 100 replaced by "img1.png"
        // makes the next search start at 108. If the placeholders run out first, the remaining
        // names stay in the list unused.
        from = at + name.size();
    }

    writeFileAtomically(GetTempDirectory() + QStringLiteral("template.html"), html.toUtf8());
    return html;
}
