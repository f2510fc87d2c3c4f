#include "core/MergeMacros.h"

#include "lists/EmailAddr.h"
#include "platform/base/Error.h"
#include "platform/base/FileText.h"
#include "util/DigitValue.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <optional>

namespace {

bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

// Letter case is folded for ASCII only, so a key keeps the token's length
// and no other script's letters turn into macro names.
QString asciiUpper(QStringView s)
{
    QString out = s.toString();
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

bool isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    return name != QLatin1String("..") && name != QLatin1String(".");
}

std::optional<QString> readMacroFile(const QString &folder, const QString &name)
{
    if (!isSafeFileName(name))
        return std::nullopt;
    QString path = folder;
    if (!path.endsWith(u'/') && !path.endsWith(QDir::separator()))
        path += u'/';
    path += name;
    // A pipe or device of that name is an error (it would block or never
    // end), not a missing file.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    // The system code page, with a byte-order mark kept as a character.
    return readSystemText(path);
}

} // namespace

QList<MacroMatch> FindMacros(QStringView text)
{
    QList<MacroMatch> matches;
    const qsizetype n = text.size();
    qsizetype from = 0;
    while (from + 1 < n) {
        const qsizetype start = text.indexOf(u"[%", from);
        if (start < 0)
            break;
        // At least one character, then the first "%]" on the same line.
        qsizetype end = -1;
        for (qsizetype j = start + 2; j < n && !isLineBreak(text[j]); ++j) {
            if (j >= start + 3 && text[j] == u'%' && j + 1 < n && text[j + 1] == u']') {
                end = j + 2;
                break;
            }
        }
        if (end < 0) {
            from = start + 1;
            continue;
        }
        matches.append({start, end - start});
        from = end;
    }
    return matches;
}

qint64 ReadLeadingInteger(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    constexpr qint64 limit = qint64(1) << 40;
    qint64 value = 0;
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i], base);
        if (d < 0)
            break;
        value = std::min(limit, value * base + d);
    }
    return negative ? -value : value;
}

QString MergeMacros(const QString &text, const QStringList &rowValues, const QString &folder)
{
    const QList<MacroMatch> matches = FindMacros(text);
    if (matches.isEmpty())
        return text;
    QString work = text;
    QString today;
    for (const MacroMatch &m : matches) {
        const QString token = text.mid(m.start, m.length);
        const QString key = asciiUpper(token);
        QString value;
        bool found = false;
        if (key == QLatin1String("[%DATE%]")) {
            if (today.isNull())
                today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
            value = today;
            found = true;
        } else if (key.startsWith(QLatin1String("[%COL_"))) {
            const qint64 n = ReadLeadingInteger(QStringView(token).mid(6, token.size() - 8));
            if (n >= 1 && n <= rowValues.size()) {
                value = TrimCellText(rowValues.at(static_cast<qsizetype>(n - 1)));
                found = true;
            }
        } else if (!folder.isEmpty() && key.startsWith(QLatin1String("[%FILE_"))) {
            const QString name = token.mid(7, token.size() - 9);
            if (std::optional<QString> content = readMacroFile(folder, name)) {
                value = *content;
                found = true;
            }
        }
        if (found)
            work.replace(token, value, Qt::CaseSensitive);
    }
    return work;
}
