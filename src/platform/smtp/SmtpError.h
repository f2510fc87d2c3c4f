#pragma once

#include "platform/base/Error.h"
#include "platform/smtp/TlsTrust.h"

#include <optional>

// A failed SMTP exchange. The message keeps the server's own words where
// there were any ("RCPT TO refused: 550 5.1.1 <x@y>: user unknown");
// replyCode() is 0 for transport, TLS and protocol failures.
class SmtpError : public TarvoloError
{
public:
    explicit SmtpError(const QString &message, int replyCode = 0, bool afterFinalDot = false)
        : TarvoloError(message), m_replyCode(replyCode), m_afterFinalDot(afterFinalDot)
    {
    }

    int replyCode() const noexcept { return m_replyCode; }
    // The message's final dot had gone out and no reply came: the server may
    // have taken the message.
    bool afterFinalDot() const noexcept { return m_afterFinalDot; }
    // The certificate the server presented when it could not be verified, so
    // that the user can be offered to trust it.
    const std::optional<TlsPeerCertificate> &untrustedCertificate() const noexcept { return m_certificate; }
    void setUntrustedCertificate(const TlsPeerCertificate &certificate) { m_certificate = certificate; }

private:
    int m_replyCode;
    bool m_afterFinalDot;
    std::optional<TlsPeerCertificate> m_certificate;
};
