#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Turns message bytes into the DATA stream of RFC 5321 4.5.2: every line ends
// in CRLF (a bare CR or LF becomes CRLF) and a line that begins with "." gets
// a second one. It starts as if just after a CRLF, so a dot on the first line
// is escaped too. Works in pieces of any size.
class DotStuffer
{
public:
    void append(QByteArrayView data, QByteArray &out);
    // Ends the last line if needed and adds the terminating ".\r\n".
    void finish(QByteArray &out);

    // The whole stream for one message, terminator included.
    static QByteArray encode(QByteArrayView message);

private:
    bool m_atLineStart = true;
    bool m_pendingCr = false;
};
