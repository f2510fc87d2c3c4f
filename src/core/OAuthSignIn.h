#pragma once

#include "core/Records.h"
#include "platform/oauth/OAuthClient.h"

#include <QList>

#include <functional>

// A provider preset from the resource oauth/providers.json. "Custom" has
// empty endpoints: every field is typed.
struct TOAuthPreset {
    QString Name;
    QString AuthorizationUrl;
    QString TokenUrl;
    QString Scope;
    QString SmtpHost;
    std::int32_t SmtpPort = 0;
    TSvrSecurity Security = TSvrSecurity::None;
};

// The presets in the file's order; readFile replaces the built-in file for tests.
QList<TOAuthPreset> LoadOAuthPresets(const QString &file = QString());

OAuthEndpoints EndpointsFor(const TSvrOAuth &AOAuth);

// For a record that signs in with OAuth 2.0 and carries no access token yet:
// renews one from the stored refresh token (the record keeps a rotated
// refresh token too). A refusal or no sign-in at all throws TarvoloError that
// asks to sign in again in Setup. Records signing in with a password pass
// unchanged. Blocks: call it on a worker thread.
//
// A provider may hand out a new refresh token with a renewal and refuse the
// old one from then on. Renewals therefore take turns, each starts from the
// newest token known for the record's (even when the record is an older
// copy), and a new token is told to the rotation listener at once, so that
// it can be stored.
void ObtainAccessToken(TEmailSvr &AEmailSvr);

// The newest refresh token this program was given in place of token (token
// itself when none).
QString NewestRefreshToken(const QString &token);
// What a refused renewal asks the user to do; by default to sign in again in
// Setup (a command-line program says its own way).
void SetSignInAgainAdvice(const QString &advice);
// Called on the renewing thread with the replaced token and its successor;
// an empty function removes the listener.
void SetRefreshTokenListener(std::function<void(const QString &replaced, const QString &newest)> listener);
