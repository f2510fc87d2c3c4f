/*
 * Turns the server's raw bytes into replies and renders a reply as one line of text. Bytes
 * appended by feed() wait in a buffer; next() takes complete lines from it and gathers them in a
 * partial reply until a line without the hyphen separator ends it. The partial reply and the two
 * buffer positions outlast a call, so a reply may arrive in any number of pieces. After an
 * exception they keep what was read so far, and clear() starts afresh.
 */
#include "platform/smtp/SmtpReply.h"
#include "platform/smtp/SmtpError.h"

#include <algorithm>

namespace {

// Control characters become blanks, so that a server's text cannot break a transcript or error
// line in two.
QString cleanText(const QByteArray &bytes)
{
    QString s = QString::fromUtf8(bytes);
    for (QChar &c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    }
    return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

QString SmtpReply::text() const
{
    QString s = QString::number(code);
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            s += u' ' + cleanText(line);
    }
    return s;
}

void SmtpReplyParser::clear()
{
    m_buffer.clear();
    m_pos = 0;
    m_searched = 0;
    m_partial = SmtpReply{};
}

std::optional<SmtpReply> SmtpReplyParser::next()
{
    for (;;) {
        // Bytes already searched need no second look when a line arrives in pieces.
        const qsizetype nl = m_buffer.indexOf('\n', std::max(m_pos, m_searched));
        // The length check here bounds the buffer while a server keeps sending without a newline.
        if (nl < 0) {
            m_searched = m_buffer.size();
            if (m_buffer.size() - m_pos > kMaxLineLength)
                throw SmtpError(
                    QStringLiteral("The server sent a reply line longer than %1 bytes.").arg(kMaxLineLength));
            if (m_pos > 0 && m_pos == m_buffer.size()) {
                m_buffer.clear();
                m_pos = 0;
                m_searched = 0;
            }
            return std::nullopt;
        }
        qsizetype end = nl;
        // The comparison with m_pos keeps an empty line from looking at a byte before its own
        // start.
        if (end > m_pos && m_buffer.at(end - 1) == '\r')
            --end;
        const QByteArray line = m_buffer.mid(m_pos, end - m_pos);
        m_pos = nl + 1;
        // Needed besides the check above, which a long line arriving together with its newline
        // never reaches.
        if (line.size() > kMaxLineLength)
            throw SmtpError(QStringLiteral("The server sent a reply line longer than %1 bytes.").arg(kMaxLineLength));

        if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2]) || line[0] < '2'
            || line[0] > '5' || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
            throw SmtpError(QStringLiteral("The server sent a line that is not an SMTP reply: \"%1\"")
                                .arg(cleanText(line.left(200))));
        const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        if (!m_partial.lines.isEmpty() && code != m_partial.code)
            throw SmtpError(
                QStringLiteral("The server mixed reply codes %1 and %2 in one reply.").arg(m_partial.code).arg(code));
        if (m_partial.lines.size() >= kMaxLines)
            throw SmtpError(QStringLiteral("The server sent a reply of more than %1 lines.").arg(kMaxLines));
        m_partial.code = code;
        // "250-SIZE 1000" leaves "SIZE 1000"; a bare "250" or "250 " leaves an empty entry, which
        // still counts as a line.
        m_partial.lines.append(line.size() > 4 ? line.mid(4) : QByteArray());

        if (line.size() == 3 || line[3] == ' ') {
            SmtpReply done = std::move(m_partial);
            m_partial = SmtpReply{};
            if (m_pos == m_buffer.size()) {
                m_buffer.clear();
                m_pos = 0;
                m_searched = 0;
            } else if (m_pos > (1 << 16)) {
                // Taken bytes are cut off only beyond 65536 of them, so that a run of short
                // replies does not move the rest each time. Both positions shift with the cut;
                // m_searched may lie before m_pos, hence the floor of 0.
                m_buffer.remove(0, m_pos);
                m_searched = std::max<qsizetype>(0, m_searched - m_pos);
                m_pos = 0;
            }
            return done;
        }
    }
}
