#pragma once

#include <QString>
#include <QStringView>

// The text of an HTML page as a plain-text mail part shows it: paragraphs
// and headings apart by a blank line, line breaks kept, list items with
// their markers ("- " or "1. "), table cells apart by " | " and one row a
// line, links as "text <url>", pictures as their alt text in brackets, and
// head, style and script left out. Lines are wrapped at `width` columns where
// there is a space; a longer word (an address, say) stays whole. Bounded:
// linear in the length of the HTML.
QString htmlToText(const QString &html, int width = 76);

// Text of an HTML page with its character references read ("&amp;",
// "&quot;", "&#233;", "&nbsp;" and other common names); an unknown one stays
// as written.
QString decodeHtmlText(QStringView text);
