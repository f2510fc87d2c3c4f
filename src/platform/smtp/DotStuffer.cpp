#include "platform/smtp/DotStuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// CRLF line ends only and no line that starts with a dot: the stream is then
// the message itself plus the terminator.
bool needsNoStuffing(QByteArrayView m)
{
    if (!m.isEmpty() && m.front() == '.')
        return false;
    const char *const begin = m.data();
    const char *const end = begin + m.size();
    qsizetype lineFeeds = 0;
    for (const char *p = begin; (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p) {
        if (p == begin || p[-1] != '\r' || (p + 1 < end && p[1] == '.'))
            return false;
        ++lineFeeds;
    }
    return std::count(begin, end, '\r') == lineFeeds; // no bare CR either
}

} // namespace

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
    if (needsNoStuffing(message)) {
        out.reserve(message.size() + 5);
        out.append(message);
        if (!message.isEmpty() && !message.endsWith("\r\n"))
            out.append("\r\n", 2);
        out.append(".\r\n", 3);
        return out;
    }
    out.reserve(message.size() + message.size() / 64 + 8);
    DotStuffer s;
    s.append(message, out);
    s.finish(out);
    return out;
}
