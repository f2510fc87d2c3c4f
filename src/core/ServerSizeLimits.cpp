/*
 * Holds one process-wide map of message size limits, guarded by one mutex for each read and write.
 */
#include "core/ServerSizeLimits.h"

#include "core/EmailSvrData.h"

#include <QHash>

#include <mutex>

namespace {
std::mutex limitsMutex;
// Callers hold limitsMutex while using the returned reference.
QHash<QString, qint64> &limits()
{
    static QHash<QString, qint64> map;
    return map;
}
} // namespace

QString ServerSizeLimitKey(const TEmailSvr &svr)
{
    const SmtpSettings s = MakeSmtpSettings(svr);
    // " Mail.Example.org" and "mail.example.org" at port 587 share one entry.
    return s.host.trimmed().toLower() + u':' + QString::number(s.port);
}

void NoteServerSizeLimit(const QString &key, qint64 limit)
{
    const std::lock_guard lock(limitsMutex);
    if (limit > 0)
        limits().insert(key, limit);
    else
        limits().remove(key);
}

qint64 KnownServerSizeLimit(const QString &key)
{
    const std::lock_guard lock(limitsMutex);
    return limits().value(key, 0);
}
