#include "core/FolderDelivery.h"

#include "lists/EmailAddr.h"
#include "lists/ListFilter.h"
#include "lists/ListTable.h"
#include "platform/base/AtomicWrite.h"
#include "util/CountText.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace {

// Far below the 255 bytes (ext4, btrfs) or UTF-16 units (NTFS, exFAT) of a
// name, leaving room for the suffix of the temporary file beside it.
constexpr qsizetype kMaxNameBytes = 200;

// Characters no file name should hold: what Windows file systems refuse,
// path separators, and whatever would not show as itself (controls, format
// characters such as direction overrides, line breaks, blanks, unassigned
// code points). Blanks would also split the name in scripts.
bool unsafeInFileName(char32_t c)
{
    if (c < 0x20 || c == 0x7f)
        return true;
    if (c < 0x80)
        return QStringView(u" /\\:*?\"<>|").contains(QChar(static_cast<char16_t>(c)));
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

QString folderOf(const TEmailerSetup &job) { return QDir::cleanPath(QFileInfo(job.DeliverFolder).absoluteFilePath()); }

bool nameTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString MessageFileName(int row, const QString &address)
{
    const QString prefix = QString::number(row) + u'-';
    const QString suffix = QStringLiteral(".eml");
    qsizetype bytes = prefix.toUtf8().size() + suffix.size();
    QString middle;
    for (const char32_t c : address.normalized(QString::NormalizationForm_C).toUcs4()) {
        const QString piece = unsafeInFileName(c) ? QStringLiteral("_") : QString::fromUcs4(&c, 1);
        const qsizetype pieceBytes = piece.toUtf8().size();
        if (bytes + pieceBytes > kMaxNameBytes)
            break;
        bytes += pieceBytes;
        middle += piece;
    }
    return prefix + middle + suffix;
}

TFolderDeliverer::TFolderDeliverer(const TEmailerSetup &job) : m_folder(folderOf(job)), m_overwrite(job.DeliverOverwrite)
{
    if (job.DeliverFolder.trimmed().isEmpty())
        throw TarvoloError(QStringLiteral("No folder was chosen to write the messages to."));
    if (!QDir().mkpath(m_folder))
        throw TarvoloError(
            QStringLiteral("The folder %1 cannot be made to write the messages to.").arg(QDir::toNativeSeparators(m_folder)));
}

QString TFolderDeliverer::deliver(int row, const QString &address, const QByteArray &messageBytes)
{
    const QString name = MessageFileName(row, address);
    const QString path = m_folder + u'/' + name;
    const QFileInfo info(path);
    if (info.isSymLink() || info.isDir())
        throw TarvoloError(QStringLiteral("%1 is a %2 in the folder, not a file; nothing was written.")
                               .arg(name, info.isSymLink() ? QStringLiteral("link") : QStringLiteral("folder")));
    if (info.exists() && !m_overwrite)
        throw TarvoloError(QStringLiteral("The file %1 is already in the folder; it was not replaced.").arg(name));
    try {
        writeFileAtomicallyRefusingLinks(path, messageBytes);
    } catch (const TarvoloError &e) {
        // A full disk or a folder gone read-only fails every contact alike.
        throw TDeliveryHalted(e.message());
    }
    return name;
}

QStringList ExistingMessageFiles(const TEmailerSetup &job)
{
    const QString folder = folderOf(job);
    if (job.DeliverFolder.trimmed().isEmpty() || !QFileInfo(folder).isDir())
        return {};
    // The contacts a resumed run passes over, as the send task tells them.
    QSet<QString> passedOver;
    if (job.JournalResume && QFileInfo::exists(job.JournalFile)) {
        const JournalSummary earlier = SummarizeJournal(ReadJournal(job.JournalFile));
        passedOver = earlier.sent;
        if (!job.JournalResendUnconfirmed)
            for (const QString &a : earlier.unconfirmed)
                passedOver.insert(a.toLower());
    }
    const TListTable table = LoadListTable(job.ListDataFile);
    std::optional<TListFilter> filter;
    if (!job.ListDataFilterCondition.isEmpty())
        filter = ParseListFilter(job.ListDataFilterCondition);
    QStringList files;
    int shown = 0; // the row as the job numbers it, after the filter
    for (int r = 0, rows = GetRowCount(table); r < rows; ++r) {
        if (filter && !ListFilterMatches(*filter, TrimCellText(GetCellText(table, r, filter->FCol - 1))))
            continue;
        ++shown;
        const QString address = TrimCellText(GetCellText(table, r, job.ListDataFile_EmailColIndex));
        if (!IsValidEmailAddr(address) || passedOver.contains(address.toLower()))
            continue;
        const QString path = folder + u'/' + MessageFileName(shown, address);
        if (nameTaken(path))
            files << path;
    }
    return files;
}

QString ExistingMessageFilesText(const QStringList &files, const QString &folder)
{
    if (files.isEmpty())
        return QString();
    return QStringLiteral("The folder %1 already holds %2 with the name of a message of this job, such as %3.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())),
             CountText(files.size(), QStringLiteral("file"), QStringLiteral("files")),
             QFileInfo(files.first()).fileName());
}
