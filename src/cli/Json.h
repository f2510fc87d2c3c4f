#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

// A JSON string literal for text (valid UTF-8, control characters escaped).
void appendJsonString(QByteArray &out, const QString &text);
QByteArray jsonString(const QString &text);
QByteArray jsonStringArray(const QStringList &list);

// Text from outside (a server, a file, the browser) as it may be shown on a
// terminal: each control character but line end and tab becomes U+FFFD, so
// that no escape sequence reaches the terminal.
QString terminalText(const QString &text);
// "tarvolo-cli: " and the message, made safe for a terminal, on stderr.
void printError(const QString &message);

// One JSON value and a line end on stdout, flushed.
void printJsonLine(const QByteArray &json);
// {"line": text} as a JSON line: one line of a log, made safe for a terminal.
void printLogLine(const QString &text);

// Buffered writing to stdout for large outputs.
class StdoutWriter
{
public:
    ~StdoutWriter() { flush(); }
    QByteArray &buffer() { return m_buffer; }
    void maybeFlush()
    {
        if (m_buffer.size() >= (1 << 20))
            flush();
    }
    void flush()
    {
        std::fwrite(m_buffer.constData(), 1, static_cast<std::size_t>(m_buffer.size()), stdout);
        std::fflush(stdout);
        m_buffer.clear();
    }

private:
    QByteArray m_buffer;
};
