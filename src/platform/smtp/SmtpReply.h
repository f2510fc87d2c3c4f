#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// One server reply, single- or multi-line (RFC 5321 4.2).
struct SmtpReply {
    int code = 0;
    QList<QByteArray> lines; // the text of each line, after the code and separator

    bool isPositive() const { return code >= 200 && code < 400; }
    // "550 5.1.1 <x@y>: user unknown": the code and the lines joined by blanks,
    // control characters removed, for error texts and the transcript.
    QString text() const;
};

// Splits the bytes the server sends into replies. Lines end in CRLF (a bare
// LF is taken too). Bounded: an over-long line, a reply with too many lines,
// a line without a three-digit code or a continuation with another code
// raises SmtpError.
class SmtpReplyParser
{
public:
    static constexpr qsizetype kMaxLineLength = 8192;
    static constexpr int kMaxLines = 1000;

    void feed(QByteArrayView data) { m_buffer.append(data.data(), data.size()); }
    // The next complete reply, or nothing while more bytes are needed.
    std::optional<SmtpReply> next();
    // Bytes received beyond the replies taken so far (also a partial reply).
    bool hasBufferedData() const { return m_pos < m_buffer.size() || !m_partial.lines.isEmpty(); }
    void clear();

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;      // start of the first line not yet taken
    qsizetype m_searched = 0; // the buffer holds no newline before this
    SmtpReply m_partial;
};
