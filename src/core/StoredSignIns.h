#pragma once

#include "core/Records.h"

#include <QString>

#include <optional>

// The OAuth 2.0 sign-ins of the command-line program, one per user name, in
// a store of their own beside the window's settings ("cli-sign-ins"). The
// refresh token and the client secret are protected like the window's
// password; the endpoints, client and scope are kept as they are.

extern const QString kSignInStoreApplication; // "cli-sign-ins"

// Keeps the sign-in of user (its access token is never stored). Throws
// TarvoloError when the store cannot be written.
void StoreSignIn(const QString &user, const TSvrOAuth &oauth);
// The sign-in kept for user, if any.
std::optional<TSvrOAuth> LoadSignIn(const QString &user);
// A provider replaced a refresh token: every sign-in that kept the old one
// keeps the new one. Throws TarvoloError when the store cannot be written.
void ReplaceStoredRefreshToken(const QString &replaced, const QString &newest);
