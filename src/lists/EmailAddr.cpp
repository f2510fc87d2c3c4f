/*
 * Tests an address with plain character scans, and trims cell text. The test does not trim, so a
 * caller with raw cell text has to trim it first.
 */
#include "lists/EmailAddr.h"

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isLocalChar(char16_t c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

bool isDomainChar(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'.' || c == u'-'; }

} // namespace

bool IsValidEmailAddr(const QString &text)
{
    QStringView s(text);
    if (s.endsWith(u'\n'))
        s.chop(1);
    const qsizetype at = s.indexOf(u'@');
    // Covers both a missing '@' (-1) and an empty local part (0). A second '@' fails later, as it
    // is no domain character.
    if (at <= 0)
        return false;
    for (qsizetype i = 0; i < at; ++i)
        if (!isLocalChar(s[i].unicode()))
            return false;
    const QStringView domain = s.mid(at + 1);
    for (QChar c : domain)
        if (!isDomainChar(c.unicode()))
            return false;
    // The ending is the letters after the last dot; a dot inside it would
    // not be a letter, so only the last dot can split.
    const qsizetype dot = domain.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QStringView ending = domain.mid(dot + 1);
    if (ending.size() < 2)
        return false;
    for (QChar c : ending)
        if (!isAsciiLetter(c.unicode()))
            return false;
    return true;
}

QString TrimCellText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Text of blanks only leaves begin equal to end and gives an empty string. A no-break space
    // (U+00A0) is above the limit and stays.
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
