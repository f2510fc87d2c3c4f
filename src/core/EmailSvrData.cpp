#include "core/EmailSvrData.h"

#include <exception>

SmtpSettings MakeSmtpSettings(const TEmailSvr &AEmailSvr)
{
    SmtpSettings s;
    s.host = AEmailSvr.SvrName;
    s.port = static_cast<quint16>(static_cast<std::uint32_t>(AEmailSvr.SvrPort) & 0xFFFFu);
    s.user = AEmailSvr.SvrUserName;
    s.password = AEmailSvr.SvrPassword;
    if (AEmailSvr.SvrGreetingTimeoutMs > 0)
        s.greetingTimeoutMs = AEmailSvr.SvrGreetingTimeoutMs;
    if (AEmailSvr.SvrUseSSL) {
        if (AEmailSvr.SvrPort == 587) {
            s.tls = SmtpSettings::Tls::StartTls;
        } else {
            s.tls = SmtpSettings::Tls::Implicit;
            if (s.port == 25)
                s.port = 465; // implicit TLS is never spoken on the plain SMTP port
        }
    }
    return s;
}

TEmailSvrData::TEmailSvrData(const TEmailSvr &AEmailSvr)
    : FEmailSvr(AEmailSvr), FIdSMTP(std::make_unique<SmtpClient>(MakeSmtpSettings(AEmailSvr)))
{
    Connect();
}

TEmailSvrData::~TEmailSvrData() = default;

void TEmailSvrData::Connect()
{
    FConnectionLog.clear();
    try {
        FIdSMTP->connectToHost();
        FConnectionLog << QStringLiteral("Connected..");
    } catch (const TarvoloError &e) {
        FConnectionLog << QStringLiteral("Error: Failed to establish connection. ") + e.message();
    } catch (const std::exception &e) {
        FConnectionLog << QStringLiteral("Error: Failed to establish connection. ") + QString::fromLocal8Bit(e.what());
    }
}

bool TEmailSvrData::Reconnect()
{
    FIdSMTP->disconnectFromHost();
    Connect();
    return FIdSMTP->isConnected();
}
