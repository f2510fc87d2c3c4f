/*
 * Fetches a text over HTTP and turns the answer into an update verdict. HttpGet sends an
 * asynchronous request and spins a local event loop until the reply finishes, so the caller sees a
 * plain blocking call. While it waits, a timer asks the caller whether to give up. Transport
 * errors are checked first, then the status, and only then is the body read and decoded.
 * ClassifyUpdateCheck takes that result and text and does no network work itself.
 */
#include "util/HttpGet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

const QByteArray kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/80.0.3987.132 Safari/537.36";
constexpr int kMaxRedirects = 15;
constexpr int kCancelPollMs = 20;

// Looks through the parameters after each ';' for the charset and strips one pair of quotes:
// 'text/html; Charset="utf-8"' gives utf-8. Empty when there is none.
QByteArray declaredCharset(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray value = p.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

} // namespace

bool HttpGet(const QString &url, const QString &key, QString &body, const std::function<bool()> &cancelled,
             int timeoutMs)
{
    body.clear();
    // The tolerant parser percent-encodes what the text leaves raw, as UTF-8.
    const QUrl address(url + QStringLiteral("?APPKEY=") + key, QUrl::TolerantMode);
    if (!address.isValid())
        return false;

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setTransferTimeout(timeoutMs);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);

    // Declared after the manager, so the reply is destroyed before the manager that made it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    // An empty std::function must not be called, so without one the timer never starts.
    if (cancelled) {
        // abort() makes the reply emit finished, which ends the loop, and leaves an error set, so
        // a cancelled request takes the failure path below.
        QObject::connect(&poll, &QTimer::timeout, reply.get(), [&] {
            if (cancelled())
                reply->abort();
        });
        poll.start(kCancelPollMs);
    }
    // A reply that has already finished won't signal again, and the loop would then wait forever.
    if (!reply->isFinished())
        loop.exec();
    poll.stop();

    if (reply->error() != QNetworkReply::NoError)
        return false;
    // A reply without a status code gives 0 here and so counts as failed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return false;

    const QByteArray bytes = reply->readAll();
    const QByteArray charset = declaredCharset(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    QStringDecoder decoder(charset.isEmpty() ? QByteArrayLiteral("UTF-8") : charset);
    // A charset name the decoder doesn't know falls back to UTF-8 instead of failing the request.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    body = decoder.decode(bytes);
    return true;
}

UpdateCheckOutcome ClassifyUpdateCheck(bool succeeded, const QString &response, const QString &installedVersion)
{
    if (!succeeded)
        return UpdateCheckOutcome::Failed;
    // An empty answer from a successful request sorts before any version and so means UpToDate.
    return QString::compare(response, installedVersion, Qt::CaseSensitive) > 0 ? UpdateCheckOutcome::UpdateAvailable
                                                                               : UpdateCheckOutcome::UpToDate;
}
