#pragma once

#include "core/Records.h"
#include "lists/ListTable.h"

#include <QString>
#include <QStringList>

// What the preview window shows for one row.
struct TPreviewPage {
    QString PageFile; // the HTML file to lay out as printed pages
    QString To;       // the recipient cell (live mode)
    QString Subject;  // the merged subject (live mode)
    // The row's attachments by file name, in order, a personal one that
    // cannot be attached with the reason (live mode).
    QStringList Attachments;
};

// Everything a preview needs that does not depend on the row, prepared once
// per opening: the template converted into "template.html" with its picture
// references made absolute, and in live mode the (filtered) list read into
// memory. Later changes to the template or the list are not seen.
class TPreviewSource
{
public:
    // Throws TarvoloError when the template or the list cannot be read, the
    // template cannot be converted or the filter condition cannot be parsed.
    TPreviewSource(const TEmailerSetup &emailerSetup, bool livePreviewMode);

    bool livePreviewMode() const { return m_live; }
    // Rows of the (filtered) list; 0 in template mode.
    int rowCount() const { return m_maxRows; }
    // Width of the list: the most cells in any row.
    int colCount() const { return m_colCount; }
    // GetTempDirectory() + "template.html".
    const QString &htmlTemplateFile() const { return m_htmlTemplateFile; }
    // The template's pictures as the conversion listed them.
    const QStringList &images() const { return m_images; }
    // The list being stepped through: the list file, or its filtered copy.
    const QString &listFile() const { return m_listFile; }

    // Template mode: the prepared template page. Live mode: merges the row
    // into GetTempDirectory() + "preview.html" (macros of the text-file
    // folder in the body only, as a send does) and reports recipient and
    // subject. A row outside the list reads as empty cells. Throws
    // TarvoloError when the page cannot be written or a macro file read.
    TPreviewPage buildPage(int rowNo) const;

private:
    TEmailerSetup m_setup;
    bool m_live;
    QString m_htmlTemplateFile;
    QString m_templateText;
    QStringList m_images;
    QString m_listFile;
    TListTable m_table;
    int m_maxRows = 0;
    int m_colCount = 0;
};

// The page file of live mode: GetTempDirectory() + "preview.html".
QString PreviewPageFile();
