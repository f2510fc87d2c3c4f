/*
 * Keeps OAuth sign-ins in a settings store of their own: one list of user names, and a group of
 * values per user. Storing, loading and token replacement each take the same mutex, open the store
 * anew and read the user list first, so that list decides whether a user's values count. The
 * helpers read and write build their value names through nameOf and must agree on every field
 * name. Both changing calls flush before the mutex is released.
 */
#include "core/StoredSignIns.h"

#include "core/Settings.h"
#include "platform/settings/AppSettingsStorage.h"

#include <mutex>

const QString kSignInStoreApplication = QStringLiteral("cli-sign-ins");

namespace {

// Two commands, or a job and its renewals, never write the store at once in
// this process; each write reads the file anew.
std::mutex storeMutex;

const QString kUsers = QStringLiteral("SignIns");
const QString kUserItem = QStringLiteral("User");

// A value name of one user's sign-in: the name in hex, as any text may be a
// user name.
QString nameOf(const QString &user, const char *field)
{
    // User "ab" and field "Scope" give "SignIn_6162_Scope". The name is built from the exact UTF-8
    // bytes, so "Ann" and "ann" have separate values.
    return QStringLiteral("SignIn_%1_%2").arg(QString::fromLatin1(user.toUtf8().toHex()), QLatin1String(field));
}

void write(TAppSettingsStorage &store, const QString &user, const TSvrOAuth &o)
{
    store.WriteString(nameOf(user, "Provider"), o.Provider);
    store.WriteString(nameOf(user, "AuthorizationUrl"), o.AuthorizationUrl);
    store.WriteString(nameOf(user, "TokenUrl"), o.TokenUrl);
    store.WriteString(nameOf(user, "Scope"), o.Scope);
    store.WriteString(nameOf(user, "ClientId"), o.ClientId);
    // The client secret and the refresh token use the protected calls here and in read; changing
    // one side alone would make stored sign-ins unreadable.
    store.WriteProtectedString(nameOf(user, "ClientSecret"), o.ClientSecret);
    store.WriteProtectedString(nameOf(user, "RefreshToken"), o.RefreshToken);
}

TSvrOAuth read(const TAppSettingsStorage &store, const QString &user)
{
    TSvrOAuth o;
    o.Provider = store.ReadString(nameOf(user, "Provider"), QString());
    o.AuthorizationUrl = store.ReadString(nameOf(user, "AuthorizationUrl"), QString());
    o.TokenUrl = store.ReadString(nameOf(user, "TokenUrl"), QString());
    o.Scope = store.ReadString(nameOf(user, "Scope"), QString());
    o.ClientId = store.ReadString(nameOf(user, "ClientId"), QString());
    o.ClientSecret = store.ReadProtectedString(nameOf(user, "ClientSecret"), QString());
    o.RefreshToken = store.ReadProtectedString(nameOf(user, "RefreshToken"), QString());
    return o;
}

} // namespace

void StoreSignIn(const QString &user, const TSvrOAuth &oauth)
{
    const std::lock_guard lock(storeMutex);
    TAppSettingsStorage store(kSettingsOrganization, kSignInStoreApplication);
    QStringList users;
    store.ReadStringList(kUsers, users, true, kUserItem);
    // A user stored before keeps the one list entry, and the new values overwrite the old ones.
    if (!users.contains(user))
        users << user;
    store.WriteStringList(kUsers, users, kUserItem);
    write(store, user, oauth);
    store.Flush();
}

std::optional<TSvrOAuth> LoadSignIn(const QString &user)
{
    const std::lock_guard lock(storeMutex);
    const TAppSettingsStorage store(kSettingsOrganization, kSignInStoreApplication);
    QStringList users;
    store.ReadStringList(kUsers, users, true, kUserItem);
    if (!users.contains(user))
        return std::nullopt;
    const TSvrOAuth o = read(store, user);
    // Renewing an access token takes both the refresh token and the token endpoint, so a listed
    // user lacking either counts as not signed in.
    if (o.RefreshToken.isEmpty() || o.TokenUrl.isEmpty())
        return std::nullopt;
    return o;
}

void ReplaceStoredRefreshToken(const QString &replaced, const QString &newest)
{
    const std::lock_guard lock(storeMutex);
    TAppSettingsStorage store(kSettingsOrganization, kSignInStoreApplication);
    QStringList users;
    store.ReadStringList(kUsers, users, true, kUserItem);
    bool changed = false;
    for (const QString &user : users) {
        TSvrOAuth o = read(store, user);
        // The loop goes on after a match, as several users may hold the same token. A sign-in that
        // already holds another token is left alone.
        if (o.RefreshToken == replaced) {
            o.RefreshToken = newest;
            write(store, user, o);
            changed = true;
        }
    }
    if (changed)
        store.Flush();
}
