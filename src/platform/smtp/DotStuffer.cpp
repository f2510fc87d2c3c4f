#include "platform/smtp/DotStuffer.h"

#include <cstring>

void DotStuffer::append(QByteArrayView data, QByteArray &out)
{
    const char *p = data.data();
    const char *const end = p + data.size();
    if (p == end)
        return;
    if (m_pendingCr) {
        m_pendingCr = false;
        out.append("\r\n", 2);
        m_atLineStart = true;
        if (*p == '\n')
            ++p;
    }
    while (p < end) {
        if (m_atLineStart && *p == '.')
            out.append('.');
        // Copy the rest of the line in one piece.
        const char *q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        out.append(p, q - p);
        if (q == end) {
            m_atLineStart = false;
            return;
        }
        if (*q == '\r') {
            if (q + 1 == end) {
                m_pendingCr = true; // the LF may come with the next piece
                m_atLineStart = false;
                return;
            }
            if (q[1] == '\n')
                ++q;
        }
        out.append("\r\n", 2);
        m_atLineStart = true;
        p = q + 1;
    }
}

void DotStuffer::finish(QByteArray &out)
{
    if (m_pendingCr || !m_atLineStart)
        out.append("\r\n", 2);
    out.append(".\r\n", 3);
    m_pendingCr = false;
    m_atLineStart = true;
}

QByteArray DotStuffer::encode(QByteArrayView message)
{
    QByteArray out;
    out.reserve(message.size() + message.size() / 64 + 8);
    DotStuffer s;
    s.append(message, out);
    s.finish(out);
    return out;
}
