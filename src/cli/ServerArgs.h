#pragma once

#include "cli/Args.h"
#include "core/Records.h"

// The options that describe the server and the sign-in, shared by send and
// test-connection.
QStringList serverOptionNames();
QStringList serverFlagNames();
// --server, --port, --security none|starttls|ssl (or the older --ssl: STARTTLS
// on 587, TLS from the first byte elsewhere), --user, --password-env,
// --oauth-token-env, --allow-plain-auth, --sender-name, --reply-to,
// --greeting-timeout, --trust-fingerprint (repeatable), --ca-file. Secrets
// come only from the environment.
// Without smtp (drafts), --server, --port and the security options are
// refused and the sender's address is --from, else --user.
TEmailSvr serverFromArgs(const Args &a, bool smtp = true);
// The IMAP account of send: --imap-server HOST, --imap-port (993 for ssl,
// else 143), --imap-security none|starttls|ssl (ssl unless the port is 143),
// --imap-user, --imap-password-env or --imap-oauth-token-env (each falling
// back to the SMTP one), --keep-sent-copy and --sent-folder. Certificates
// trusted by --trust-fingerprint are trusted for it too.
QStringList imapOptionNames();
QStringList imapFlagNames();
void imapFromArgs(const Args &a, TEmailSvr &svr);
// Seconds, perhaps a fraction, as milliseconds: a number up to a day, above 0
// unless zeroAllowed (not a NaN or an infinity), else a usage error.
std::int32_t secondsArg(const Args &a, const QString &name, double fallback, bool zeroAllowed = false);
