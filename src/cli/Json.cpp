/*
 * Turns text into JSON literals and writes JSON lines, log lines and errors. The string functions
 * share appendJsonString, which appends to the caller's buffer.
 */
#include "cli/Json.h"

void appendJsonString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    for (char ch : utf8) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the control
        // character test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (c < 0x20) {
                out.append("\\u00");
                out.append(hex[c >> 4]);
                out.append(hex[c & 15]);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
}

QByteArray jsonString(const QString &text)
{
    QByteArray out;
    appendJsonString(out, text);
    return out;
}

QByteArray jsonStringArray(const QStringList &list)
{
    QByteArray out("[");
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            out.append(", ");
        appendJsonString(out, list[i]);
    }
    out.append(']');
    return out;
}

QString terminalText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // ESC (0x1b) and carriage return are replaced; line end and tab stay.
        if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u <= 0x9f))
            c = QChar::ReplacementCharacter;
    }
    return out;
}

void printError(const QString &message)
{
    const QByteArray text = terminalText(message).toUtf8();
    std::fprintf(stderr, "tarvolo-cli: %s\n", text.constData());
}

void printJsonLine(const QByteArray &json)
{
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printLogLine(const QString &text) { printJsonLine("{\"line\": " + jsonString(terminalText(text)) + '}'); }
