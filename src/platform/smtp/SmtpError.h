#pragma once

#include "platform/base/Error.h"

// A failed SMTP exchange. The message keeps the server's own words where
// there were any ("RCPT TO refused: 550 5.1.1 <x@y>: user unknown");
// replyCode() is 0 for transport, TLS and protocol failures.
class SmtpError : public TarvoloError
{
public:
    explicit SmtpError(const QString &message, int replyCode = 0) : TarvoloError(message), m_replyCode(replyCode) {}

    int replyCode() const noexcept { return m_replyCode; }

private:
    int m_replyCode;
};
