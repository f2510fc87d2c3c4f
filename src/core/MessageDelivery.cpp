#include "core/MessageDelivery.h"

#include "core/EmailSvrData.h"
#include "core/FolderDelivery.h"
#include "core/SendTask.h"

namespace {

// The session of a job that sends nothing: it never connects, and the task
// never asks it to.
class TNoServerData : public IEmailSvrData
{
public:
    TNoServerData() : m_smtp(SmtpSettings{}) {}
    SmtpClient &GetSMTPSvr() override { return m_smtp; }
    void GetConnectionLog(QStringList &log) const override { log.clear(); }
    bool Reconnect() override { return false; }

private:
    SmtpClient m_smtp;
};

} // namespace

std::unique_ptr<TMessageDeliverer> CreateMessageDeliverer(const TEmailerSetup &job)
{
    switch (job.DeliverMode) {
    case TDeliverMode::Send:
        return nullptr;
    case TDeliverMode::Folder:
        return std::make_unique<TFolderDeliverer>(job);
    }
    return nullptr;
}

bool DeliverModeSends(TDeliverMode mode) { return mode == TDeliverMode::Send; }

std::any CreateDeliverThreadData(const TEmailSvr &svr, TDeliverMode mode)
{
    if (DeliverModeSends(mode))
        return CreateEmailSvrThreadData(svr);
    return IEmailSvrDataPtr(std::make_shared<TNoServerData>());
}

QString DeliverModeName(TDeliverMode mode)
{
    switch (mode) {
    case TDeliverMode::Send:
        return QStringLiteral("send");
    case TDeliverMode::Folder:
        return QStringLiteral("folder");
    }
    return QString();
}

std::optional<TDeliverMode> DeliverModeFromName(const QString &name)
{
    for (const TDeliverMode mode : {TDeliverMode::Send, TDeliverMode::Folder})
        if (name == DeliverModeName(mode))
            return mode;
    return std::nullopt;
}
