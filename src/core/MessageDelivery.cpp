#include "core/MessageDelivery.h"

#include "core/EmailSvrData.h"
#include "core/FolderDelivery.h"
#include "core/OAuthSignIn.h"
#include "core/SendTask.h"
#include "core/SentCopy.h"

namespace {

// The session of a job that sends nothing: it never connects, and the task
// never asks it to. It keeps the server record, whose IMAP account drafts
// use, with an OAuth 2.0 token obtained for them.
class TNoServerData : public IEmailSvrData
{
public:
    TNoServerData(const TEmailSvr &svr, TDeliverMode mode) : m_svr(svr), m_smtp(SmtpSettings{})
    {
        if (mode == TDeliverMode::Drafts && m_svr.SvrLogin == TSvrLogin::OAuth2 && m_svr.SvrImap.AccessToken.isEmpty()) {
            try {
                ObtainAccessToken(m_svr);
            } catch (const TarvoloError &) {
                // The IMAP login then fails, and says why.
            }
        }
    }
    SmtpClient &GetSMTPSvr() override { return m_smtp; }
    void GetConnectionLog(QStringList &log) const override { log.clear(); }
    bool Reconnect() override { return false; }
    const TEmailSvr &GetEmailSvr() const override { return m_svr; }

private:
    TEmailSvr m_svr;
    SmtpClient m_smtp;
};

} // namespace

std::unique_ptr<TMessageDeliverer> CreateMessageDeliverer(const TEmailerSetup &job, const TEmailSvr &svr)
{
    switch (job.DeliverMode) {
    case TDeliverMode::Send:
        return nullptr;
    case TDeliverMode::Folder:
        return std::make_unique<TFolderDeliverer>(job);
    case TDeliverMode::Drafts:
        return std::make_unique<TDraftsDeliverer>(svr);
    }
    return nullptr;
}

bool DeliverModeSends(TDeliverMode mode) { return mode == TDeliverMode::Send; }

std::any CreateDeliverThreadData(const TEmailSvr &svr, TDeliverMode mode)
{
    if (DeliverModeSends(mode))
        return CreateEmailSvrThreadData(svr);
    return IEmailSvrDataPtr(std::make_shared<TNoServerData>(svr, mode));
}

QString DeliverModeName(TDeliverMode mode)
{
    switch (mode) {
    case TDeliverMode::Send:
        return QStringLiteral("send");
    case TDeliverMode::Folder:
        return QStringLiteral("folder");
    case TDeliverMode::Drafts:
        return QStringLiteral("drafts");
    }
    return QString();
}

std::optional<TDeliverMode> DeliverModeFromName(const QString &name)
{
    for (const TDeliverMode mode : {TDeliverMode::Send, TDeliverMode::Folder, TDeliverMode::Drafts})
        if (name == DeliverModeName(mode))
            return mode;
    return std::nullopt;
}
