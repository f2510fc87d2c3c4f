#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Word processors percent-encode what is typed into a link target, so a
// macro typed into one is saved as "[%25COL_2%25]" or "%5B%25COL_2%25%5D".
// Such a macro inside an attribute value of an HTML tag is a link macro.
struct LinkMacro {
    qsizetype start;
    qsizetype length;
    QString token;     // the macro as typed ("[%COL_2%]"); empty for a lone "[%25" kept as written
    bool url;          // the attribute holds a URL (href, src, ...)
    bool startsValue;  // nothing but blanks before it in the value: its value begins the URL
};

// The link macros of an HTML text, in order, and every "[%25" of an
// attribute value that opens none (kept as written, so that it opens no
// macro either). Linear in the length of the text.
QList<LinkMacro> FindLinkMacros(QStringView html);

// A value as it is put into a URL: where it begins the URL only what cannot
// stand in one is percent-encoded (and '&' written as "&amp;" for the
// attribute); inside a URL everything but letters, digits and "-._~".
QString EncodeForUrl(const QString &value, bool startsValue);
