#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

// One start tag or empty-element tag of an HTML text. Names are kept as
// written (no case folding): callers compare them exactly.
struct HtmlTag {
    QString name;
    // Attribute names as written with their raw values (quotes removed,
    // entities left as they stand). An attribute without a value has "".
    QList<std::pair<QString, QString>> attributes;
    bool selfClosing = false;

    // The value of the first attribute with exactly this name; "" when absent.
    QString attribute(const QString &attributeName) const;
    bool hasAttribute(const QString &attributeName) const;
};

// Scans HTML the way a browser tokenizer would for the purpose of finding
// tags: comments, CDATA sections, doctype/processing instructions, end tags
// and the contents of script, style, textarea and title are skipped; broken
// markup never throws. Tags are reported in document order.
// Bounded: at most kMaxHtmlTags tags and kMaxHtmlAttributes attributes per tag are
// reported; the rest of an oversized document is ignored, and *complete (when
// given) tells whether that happened.
QList<HtmlTag> scanHtmlTags(QStringView html, bool *complete = nullptr);

// One piece of markup of an HTML text as the scan above reads it, by offsets
// [start, end): a start tag, an end tag, or anything else that is no text
// (a comment, a declaration, the content of a raw-text element such as
// script or style, a tag cut off by the end of the text).
struct HtmlMarkup {
    enum Kind { StartTag, EndTag, Other };
    Kind kind;
    qsizetype start;
    qsizetype end;
    qsizetype nameStart; // the tag's name as written, for tags
    qsizetype nameLength;
    bool selfClosing;
};

// Every piece of markup of an HTML text in order, not bounded by
// kMaxHtmlTags (its size grows with the text's).
QList<HtmlMarkup> scanHtmlMarkup(QStringView html);

// Reads the file (UTF-8, the system code page) and scans it. Throws
// TarvoloError naming the file when it cannot be read, is not a regular file,
// is larger than kMaxHtmlFileSize or holds more than kMaxHtmlTags tags (the
// pictures after them would be missed without a word).
QList<HtmlTag> scanHtmlFile(const QString &path);

inline constexpr int kMaxHtmlTags = 1'000'000;
inline constexpr int kMaxHtmlAttributes = 1000;
inline constexpr qint64 kMaxHtmlFileSize = 256LL * 1024 * 1024;
