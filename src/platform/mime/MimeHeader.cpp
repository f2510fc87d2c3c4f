/*
 * Turns header values into tokens and folds those into complete fields. A token that may start a
 * new line begins with a blank, and foldField breaks only before such a token, so the value's own
 * blank serves as folding space. Text is first cleaned of control characters and then goes out
 * plain, quoted or encoded, depending on its content. Addresses are checked both when a list is
 * parsed and when it is written, and an unusable one throws.
 */
#include "platform/mime/MimeHeader.h"

#include "platform/base/Error.h"
#include "platform/mime/MimeEncoding.h"

#include <QDateTime>
#include <QLocale>

namespace Mime {

namespace {

constexpr int kFoldColumn = 78;
// A plain word longer than this could not be folded under 78 columns, so the
// whole value is encoded instead.
constexpr int kLongestPlainWord = 60;

bool isAtomText(QChar ch)
{
    const char16_t c = ch.unicode();
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // The test against 0x80 is needed because char(c) keeps only the low byte: U+0121 would
    // otherwise pass as "!".
    return QByteArrayView("!#$%&'*+-/=?^_`{|}~").contains(char(c)) && c < 0x80;
}

// Splits "text" into tokens at blanks, each token carrying the blanks before it.
QList<QByteArray> wordsWithLeadingBlanks(QStringView text)
{
    QList<QByteArray> tokens;
    // The first token starts with the blank that follows the field's colon: "Hello big world"
    // becomes " Hello", " big" and " world". Empty text would give a lone blank, so callers sort
    // that out first.
    QByteArray current = " ";
    bool inWord = false;
    for (const QChar ch : text) {
        if (ch == u' ' && inWord) {
            tokens.append(current);
            current.clear();
            inWord = false;
        }
        if (ch != u' ')
            inWord = true;
        current.append(char(ch.unicode()));
    }
    tokens.append(current);
    return tokens;
}

bool needsEncoding(QStringView text)
{
    // A literal "=?" could be decoded by a reader as an encoded-word. Blanks at either end or in a
    // row are encoded because plain white space around folds may not survive unchanged.
    if (!isPrintableAscii(text) || text.contains(u"=?") || text.startsWith(u' ') || text.endsWith(u' ')
        || text.contains(u"  "))
        return true;
    for (const QStringView word : text.split(u' '))
        if (word.size() > kLongestPlainWord)
            return true;
    return false;
}

QList<QByteArray> withLeadingBlank(const QList<QByteArray> &words)
{
    QList<QByteArray> tokens;
    tokens.reserve(words.size());
    for (const QByteArray &w : words)
        tokens.append(' ' + w);
    return tokens;
}

// Picks the plainest form a display name allows. "Sales Team" goes as atoms, "Sales, North" is
// quoted for its comma, and a name with an accented letter is encoded. An empty name gives no
// tokens, which tells addressListTokens to write the address without angle brackets.
QList<QByteArray> phraseTokens(const QString &rawName)
{
    const QString name = sanitizeHeaderText(rawName).trimmed();
    if (name.isEmpty())
        return {};
    if (needsEncoding(name))
        return withLeadingBlank(encodeWords(name));
    bool atoms = true;
    for (const QChar ch : name)
        if (ch != u' ' && !isAtomText(ch))
            atoms = false;
    if (atoms)
        return wordsWithLeadingBlanks(name);
    const QByteArray quoted = quoteString(name);
    // A quoted-string is one token; a long one is encoded so it can fold.
    if (quoted.size() > kLongestPlainWord)
        return withLeadingBlank(encodeWords(name));
    return {' ' + quoted};
}

} // namespace

bool isUsableAddress(QStringView address)
{
    // Something must stand on both sides of the last "@". This tests whether the address can be
    // written into a header, not whether the mailbox exists.
    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0 || at == address.size() - 1)
        return false;
    for (const QChar ch : address) {
        const char16_t c = ch.unicode();
        if (c <= 0x20 || c >= 0x7F)
            return false;
        // These characters are syntax in an address list. As non-ASCII characters are refused as
        // well, the later conversion with toLatin1 loses nothing.
        if (QByteArrayView("<>,;\"()\\").contains(char(c)))
            return false;
    }
    return true;
}

QList<MailAddress> parseAddressList(const QString &text)
{
    QList<MailAddress> result;
    QStringList entries;
    QString current;
    bool quoted = false;
    bool angle = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Both characters are kept, so an escaped quote does not end the quoted part. The
        // backslash is taken off later, when the name is unquoted.
        if (quoted && ch == u'\\' && i + 1 < text.size()) {
            current += ch;
            current += text[++i];
            continue;
        }
        // Quotes do not count inside angle brackets, nor brackets inside quotes, and a separator
        // splits only outside both. The comma in a quoted "Sales, North" therefore stays within
        // its entry.
        if (ch == u'"' && !angle)
            quoted = !quoted;
        else if (ch == u'<' && !quoted)
            angle = true;
        else if (ch == u'>' && !quoted)
            angle = false;
        if ((ch == u',' || ch == u';') && !quoted && !angle) {
            entries.append(current);
            current.clear();
            continue;
        }
        current += ch;
    }
    // The last entry has no separator after it. Empty entries, as from a doubled comma or an empty
    // text, are skipped below.
    entries.append(current);

    for (const QString &rawEntry : entries) {
        const QString entry = rawEntry.trimmed();
        if (entry.isEmpty())
            continue;
        MailAddress a;
        const qsizetype open = entry.lastIndexOf(u'<');
        if (open >= 0 && entry.endsWith(u'>')) {
            // Takes what stands between the brackets: with "<" at index 5 in an entry of 12
            // characters, the 5 characters from index 6 to 10.
            a.address = entry.mid(open + 1, entry.size() - open - 2).trimmed();
            QString name = entry.left(open).trimmed();
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) {
                QString unquoted;
                for (qsizetype i = 1; i + 1 < name.size(); ++i) {
                    // The bound keeps an escape from reaching the closing quote, so a backslash
                    // right before that quote stays as it is.
                    if (name[i] == u'\\' && i + 2 < name.size())
                        ++i;
                    unquoted += name[i];
                }
                name = unquoted;
            }
            a.name = name;
        } else {
            a.address = entry;
        }
        // One unusable entry fails the whole list, and no partial result is returned.
        if (!isUsableAddress(a.address))
            throw TarvoloError(QStringLiteral("The e-mail address \"%1\" cannot be used in a message.")
                                   .arg(sanitizeHeaderText(a.address)));
        result.append(a);
    }
    return result;
}

QByteArray foldField(const QByteArray &name, const QList<QByteArray> &tokens)
{
    QByteArray out = name;
    out.append(':');
    qsizetype lineLength = out.size();
    bool lineHasValue = false;
    for (QByteArray token : tokens) {
        // Breaks inside a token are removed, so the only ones in the field are those written here.
        token.replace('\r', QByteArray()).replace('\n', QByteArray());
        if (token.isEmpty())
            continue;
        const bool canFold = token.front() == ' ' || token.front() == '\t';
        // The first token stays on the line of the field name, however long it is. After 70
        // columns a token of 8 still fits and one of 9 folds. A token is not cut, so one that is
        // too long by itself passes the limit.
        if (canFold && lineHasValue && lineLength + token.size() > kFoldColumn) {
            out.append("\r\n", 2);
            lineLength = 0;
        }
        out.append(token);
        lineLength += token.size();
        lineHasValue = true;
    }
    out.append("\r\n", 2);
    return out;
}

QList<QByteArray> unstructuredTokens(const QString &rawText)
{
    const QString text = sanitizeHeaderText(rawText);
    // With no tokens foldField writes just the name and the colon.
    if (text.isEmpty())
        return {};
    if (needsEncoding(text))
        return withLeadingBlank(encodeWords(text));
    return wordsWithLeadingBlanks(text);
}

QList<QByteArray> addressListTokens(const QList<MailAddress> &addresses)
{
    QList<QByteArray> tokens;
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const MailAddress &a = addresses[i];
        // Checked again because the list need not come from parseAddressList.
        if (!isUsableAddress(a.address))
            throw TarvoloError(QStringLiteral("The e-mail address \"%1\" cannot be used in a message.")
                                   .arg(sanitizeHeaderText(a.address)));
        const QList<QByteArray> phrase = phraseTokens(a.name);
        tokens += phrase;
        QByteArray addr = a.address.toLatin1();
        tokens.append(phrase.isEmpty() ? ' ' + addr : " <" + addr + '>');
        // The comma is part of the address token, so a fold cannot separate the two.
        if (i + 1 < addresses.size())
            tokens.last().append(',');
    }
    return tokens;
}

QList<QByteArray> parameterTokens(const QByteArray &name, const QString &rawValue, bool legacyEncodedWord)
{
    const QString value = sanitizeHeaderText(rawValue);
    // The 4 stands for the leading blank, the "=" and the two quotes, so "filename" leaves 54
    // characters for a plain value.
    const bool plain = isPrintableAscii(value) && name.size() + value.size() + 4 <= 66 && !value.contains(u"=?");
    if (plain)
        return {' ' + name + '=' + quoteString(value)};
    if (legacyEncodedWord) {
        // Older readers take encoded-words inside the quotes; the words are
        // kept apart by folding blanks, which decoders drop between words.
        const QList<QByteArray> words = encodeWords(value, 60);
        QList<QByteArray> tokens;
        for (qsizetype i = 0; i < words.size(); ++i) {
            QByteArray t = ' ' + words[i];
            // The first word carries the name and the opening quote and the last one the closing
            // quote; a single word gets both.
            if (i == 0)
                t = ' ' + name + "=\"" + words[i];
            if (i + 1 == words.size())
                t.append('"');
            tokens.append(t);
        }
        return tokens;
    }
    QList<QByteArray> tokens;
    const QList<QByteArray> pieces = encodeExtendedParameter(name, value);
    // Each piece but the last ends in ";", as the continuations are separate parameters of the
    // field.
    for (qsizetype i = 0; i < pieces.size(); ++i)
        tokens.append(' ' + pieces[i] + (i + 1 < pieces.size() ? ";" : ""));
    return tokens;
}

QByteArray formatDate(const QDateTime &dateTime)
{
    // The C locale gives English day and month names, as mail headers require, whatever language
    // the system uses.
    const QLocale c = QLocale::c();
    const int offset = dateTime.offsetFromUtc() / 60;
    // The sign is set aside before the offset is split, as dividing a negative number would put a
    // minus into both halves: -210 minutes becomes "-0330".
    const int absOffset = std::abs(offset);
    return c.toString(dateTime, QStringLiteral("ddd, d MMM yyyy HH:mm:ss")).toLatin1() + ' '
        + (offset < 0 ? '-' : '+') + QByteArray::number(absOffset / 60).rightJustified(2, '0')
        + QByteArray::number(absOffset % 60).rightJustified(2, '0');
}

} // namespace Mime
