/*
 * Prepares a job's template once and then builds a preview page for any list row. The
 * TPreviewSource constructor converts the template and, in live mode, loads the list, filtered if
 * the job says so. buildPage merges one row from that stored state with the same functions that
 * build real messages. In live mode, later changes to the template or list show only in a new
 * source.
 */
#include "core/Preview.h"

#include "core/MessageAssembly.h"

#include "core/ImageRefs.h"
#include "core/MergeMacros.h"
#include "core/TemplateConversion.h"
#include "lists/ListFilter.h"
#include "platform/base/AtomicWrite.h"
#include "platform/base/FileText.h"
#include "util/TempDirectory.h"

#include <QFileInfo>
#include <QStringEncoder>

#include <limits>

namespace {

enum class TemplateKind { Html, Converted, Unknown };

// The same exact, lower-case comparison the conversion makes.
TemplateKind templateKind(const QString &path)
{
    // suffix() gives the part after the last dot, so "offer.v2.docx" counts as converted, while
    // "page.HTML" is Unknown.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        return TemplateKind::Html;
    if (suffix == QLatin1String("rtf") || suffix == QLatin1String("doc") || suffix == QLatin1String("docx")
        || suffix == QLatin1String("odt"))
        return TemplateKind::Converted;
    return TemplateKind::Unknown;
}

// A plain cast could turn a huge size negative; 3000000000 becomes 2147483647 instead.
int clampToInt(std::size_t n)
{
    return n > std::size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(n);
}

} // namespace

QString PreviewPageFile()
{
    return GetTempDirectory() + QStringLiteral("preview.html");
}

TPreviewSource::TPreviewSource(const TEmailerSetup &emailerSetup, bool livePreviewMode)
    : m_setup(emailerSetup), m_live(livePreviewMode)
{
    // A send task still stopping may be converting its own template.
    const auto workingFiles = LockWorkingFiles();
    const QString tempDir = GetTempDirectory();
    m_htmlTemplateFile = tempDir + QStringLiteral("template.html");

    ConvertTemplateToHtml(m_setup.EmailTemplateFile, m_images);
    switch (templateKind(m_setup.EmailTemplateFile)) {
    case TemplateKind::Html:
        // The page lies in the temporary folder, so the template's relative
        // pictures must be named by their full paths to be found from there.
        MakeImageRefsAbsolute(m_setup.EmailTemplateFile, m_htmlTemplateFile);
        break;
    case TemplateKind::Converted:
        MakeImageRefsAbsolute(m_htmlTemplateFile, m_htmlTemplateFile, tempDir);
        break;
    case TemplateKind::Unknown:
        break;
    }
    m_templateText = readSystemText(m_htmlTemplateFile);

    // The list is not touched without live mode, so a template can be previewed even if the list
    // cannot be read.
    if (!m_live)
        return;
    m_listFile = m_setup.ListDataFile;
    if (!m_setup.ListDataFilterCondition.isEmpty()) {
        const TListFilter filter = ParseListFilter(m_setup.ListDataFilterCondition);
        const QString filtered = GetFilteredListPath(m_listFile);
        ApplyListFilter(m_listFile, filtered, filter);
        m_listFile = filtered;
    }
    // Rows are loaded from the filtered copy when there is a filter, so the row numbers given to
    // buildPage count only matching rows.
    m_table = LoadListTable(m_listFile);
    m_maxRows = GetRowCount(m_table);
    m_colCount = clampToInt(m_table.cells.width());
}

TPreviewPage TPreviewSource::buildPage(int rowNo) const
{
    TPreviewPage page;
    if (!m_live) {
        page.PageFile = m_htmlTemplateFile;
        return page;
    }
    page.PageFile = PreviewPageFile();
    const QStringList values = GetRowValues(m_table, rowNo);
    const int emailCol = m_setup.ListDataFile_EmailColIndex;
    // A column index outside the row leaves To empty instead of reading past the cells.
    if (emailCol >= 0 && emailCol < values.size())
        page.To = values[emailCol];
    page.Subject = MergeMacros(m_setup.EmailSubject, values, QString());
    // Taken from the job's own list, not m_listFile: a filtered copy may lie in another folder,
    // and relative attachments would be sought there.
    const QString listFolder = QFileInfo(m_setup.ListDataFile).absolutePath();
    for (const QString &entry : m_setup.EmailAttachments) {
        if (!IsPersonalAttachment(entry)) {
            page.Attachments << QFileInfo(entry).fileName();
            continue;
        }
        const QString path = PersonalAttachmentPath(entry, values, listFolder);
        const QString problem = AttachmentFileProblem(path, m_setup.SvrSizeLimit);
        // The problem takes the place of the file name, so a missing attachment shows in the
        // preview without stopping it.
        page.Attachments << (problem.isEmpty() ? QFileInfo(path).fileName() : problem);
    }
    // Uses the text kept by the constructor, since template.html may have been rewritten after the
    // lock was released.
    const QString body = MergeBodyMacros(m_templateText, values, m_setup.TextFileFolder);
    QStringEncoder encoder(QStringConverter::System);
    writeFileAtomically(page.PageFile, encoder.encode(body));
    return page;
}
