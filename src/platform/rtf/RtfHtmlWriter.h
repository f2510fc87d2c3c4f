#pragma once

#include "platform/rtf/RtfDocumentTables.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfTable.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace rtf {

// Writes what was read as HTML: one CSS class for each look of characters and
// of paragraphs, gathered for the style block.
class HtmlWriter
{
public:
    explicit HtmlWriter(const DocumentTables &doc) : m_doc(doc) {}

    QString paragraph(const Paragraph &para);
    // Gives the table's cells their widths and writes it.
    QString table(std::vector<Row> &rows);
    // The style rules of the classes written so far.
    QString styleBlock() const;

private:
    QString className(QHash<QString, QString> &classes, QChar kind, const QString &css);
    QString charClass(const CharFormat &cf);
    QString paraClass(const ParaFormat &pf);

    const DocumentTables &m_doc;
    QHash<QString, QString> m_charClasses;
    QHash<QString, QString> m_paraClasses;
    QStringList m_classRules;
};

// Word's "don't add space between paragraphs of the same style".
void applyContextualSpacing(Paragraph &previous, Paragraph &next);

} // namespace rtf
