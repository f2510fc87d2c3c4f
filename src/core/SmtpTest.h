#pragma once

#include "core/Records.h"
#include "platform/smtp/TlsTrust.h"
#include "platform/tasks/Task.h"

#include <QString>

#include <functional>

// The test e-mail of the connection test.
struct TEmailMsg {
    QString ToAddress; // as typed; may be an address list
    QString Subject;
    QString EmailMesg; // plain text
};

// Connection test to window: one status line (a QString record).
constexpr quint16 MSG_SMTPTEST_STATUS = 1099;
// Connection test to window: the certificate the server presented when it
// could not be verified (a TlsPeerCertificate record), after the error line.
constexpr quint16 MSG_SMTPTEST_CERTIFICATE = 1098;

// Sends one plain-text e-mail with a fresh client configured as a job's
// connection, and reports every stage as a line: the client's stage texts,
// "Logged in as USER." once the server has taken the login (or "The server
// needs no login." when it offers none), "Sending test email..", "Success!",
// the disconnect, or "Error: Failed to establish connection. " with the
// reason. The password never appears in a line. A certificate that could not
// be verified also goes to untrusted, for an offer to trust it. Never throws.
void SendTestEmail(const TEmailSvr &AEmailSvr, const TEmailMsg &AEmailMsg,
                   const std::function<void(const QString &)> &statusLine,
                   const std::function<void(const TlsPeerCertificate &)> &untrusted = {});

// The test message of a job: the message the contact of row rowIndex
// (counted from 0) would get, sent to toAddress with "[TEST] " before its
// subject, over a connection of its own; the lines as SendTestEmail says
// them. Never throws.
void SendJobTestMessage(const TEmailSvr &AEmailSvr, const TEmailerSetup &job, int rowIndex, const QString &toAddress,
                        const std::function<void(const QString &)> &statusLine);

// Runs SendJobTestMessage on a thread of its own; its lines reach the monitor
// as MSG_SMTPTEST_STATUS messages, as the connection test's do.
TaskControl StartSendJobTestMessageTask(TaskEventMonitor &monitor, const TEmailSvr &AEmailSvr,
                                        const TEmailerSetup &job, int rowIndex, const QString &toAddress);

// Starts "SendTestEmailTask" on a thread of its own with copies of both
// records as "AEmailSvr" and "AEmailMsg"; its lines reach the monitor as
// MSG_SMTPTEST_STATUS messages.
TaskControl StartSendTestEmailTask(TaskEventMonitor &monitor, const TEmailSvr &AEmailSvr, const TEmailMsg &AEmailMsg);

// The test message's body as the window shows it first.
QString DefaultTestEmailText(const QString &serverName);
