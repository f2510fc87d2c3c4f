#pragma once

#include "core/Records.h"
#include "platform/smtp/SmtpClient.h"

#include <QStringList>

#include <memory>

// The client settings for a server record: the port is the low 16 bits of
// SvrPort; STARTTLS on whatever port is given, SSL/TLS moving 25 to 465.
// With OAuth 2.0 the access token the record carries signs in instead of the
// password. The connection test builds its own client from the same settings.
SmtpSettings MakeSmtpSettings(const TEmailSvr &AEmailSvr);

// The encryption a client is to use for a record's choice: the SMTP and
// IMAP clients name theirs alike.
template <class Tls>
Tls TlsFor(TSvrSecurity security)
{
    switch (security) {
    case TSvrSecurity::StartTls:
        return Tls::StartTls;
    case TSvrSecurity::SslTls:
        return Tls::Implicit;
    case TSvrSecurity::None:
        break;
    }
    return Tls::None;
}
// The fingerprints the record trusts for this host and port, normalised.
QStringList PinnedFingerprintsFor(const TEmailSvr &AEmailSvr, const QString &host, quint16 port);

// Whom the advice for a password refused on an unencrypted connection
// addresses: the windows (Setup's fields, the default) or tarvolo-cli (its
// options). Set once at the program's start.
enum class TAdviceReader { Setup, CommandLine };
void SetAdviceReader(TAdviceReader reader);
TAdviceReader CurrentAdviceReader();

// One SMTP connection for a whole job, held by the worker thread that sends.
class IEmailSvrData
{
public:
    virtual ~IEmailSvrData() = default;
    virtual SmtpClient &GetSMTPSvr() = 0;
    // Replaces the content of ALogSL by the connection log.
    virtual void GetConnectionLog(QStringList &ALogSL) const = 0;
    // Opens the connection again after the server closed it; the next send
    // logs in again. The log then tells how this attempt went. Never throws
    // for network reasons; returns whether the connection stands.
    virtual bool Reconnect() = 0;
    // The server record, with the access token of the last connection.
    virtual const TEmailSvr &GetEmailSvr() const = 0;
};

using IEmailSvrDataPtr = std::shared_ptr<IEmailSvrData>;

class TEmailSvrData : public IEmailSvrData
{
public:
    // Connects at once. The log holds one line: "Connected.." or the reason
    // the connection failed; network failures are never thrown.
    explicit TEmailSvrData(const TEmailSvr &AEmailSvr);
    // Closes the socket without QUIT.
    ~TEmailSvrData() override;

    SmtpClient &GetSMTPSvr() override { return *FIdSMTP; }
    void GetConnectionLog(QStringList &ALogSL) const override { ALogSL = FConnectionLog; }
    bool Reconnect() override;
    const TEmailSvr &GetEmailSvr() const override { return FEmailSvr; }

private:
    void Connect();

    TEmailSvr FEmailSvr;
    std::unique_ptr<SmtpClient> FIdSMTP;
    QStringList FConnectionLog;
};
