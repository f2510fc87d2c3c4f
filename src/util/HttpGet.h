#pragma once

#include <QString>

#include <functional>

// GET of url + "?APPKEY=" + key, percent-encoded as a whole address, with
// redirects followed (at most 15, never from HTTPS down to HTTP) and TLS 1.2
// or later with the certificate and host name verified. On a 2xx answer
// body holds the response decoded by its declared charset (UTF-8 when none
// is declared) and the result is true. Any failure leaves body empty and
// returns false, without a message.
//
// Blocks the calling thread, which needs no event loop of its own: meant for
// a worker task. cancelled is polled while waiting; when it returns true the
// request is aborted and counts as failed. No request waits longer than
// timeoutMs for data.
bool HttpGet(const QString &url, const QString &key, QString &body, const std::function<bool()> &cancelled = {},
             int timeoutMs = 30000);

// The outcome of the update check, from HttpGet's result and the answer.
enum class UpdateCheckOutcome {
    UpdateAvailable, // the answer sorts after the installed version
    UpToDate,        // the same version or an older one
    Failed,          // the request failed
};

// Compares text code unit by code unit, not as numbers: "10.0" is newer
// than "1.0", and so is "1.0" followed by a line break.
UpdateCheckOutcome ClassifyUpdateCheck(bool succeeded, const QString &response, const QString &installedVersion);
