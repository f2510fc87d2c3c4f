#pragma once

#include "core/Records.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TAppSettingsStorage;

// The values of the last job the user put together, and window geometry.
struct TLastUsed {
    QString FListDataFile;
    QString FListEmailColName; // "COL_n", empty when no column was chosen
    QString FEmailTemplateFile;
    QString FEmailSubject;
    // The copies of each message, as typed (addresses and macros).
    QString FEmailCc;
    QString FEmailBcc;
    QString FEmailReplyTo;
    QStringList FEmailAttachmentList;
    std::int32_t WinX = 0;
    std::int32_t WinY = 0;
    std::int32_t PrvWinX = 0;
    std::int32_t PrvWinY = 0;
    std::int32_t PrvWinW = 0;
    std::int32_t PrvWinH = 0;
    QString FTextMacrosFolder;
    // Where the job goes: "send" or "folder" (DeliverModeName), and the
    // folder the messages are written to.
    QString FDeliverMode;
    QString FDeliverFolder;
};

// Everything the program keeps per user.
struct TSettings {
    TSettings() { FEmailSvr.SvrThrottling = TSvrThrottling{false, 0, 0}; }
    TEmailSvr FEmailSvr;
    TLastUsed FLastUsed;
    // The message size limit a server named at its last connection, and
    // which server ("host:port"); 0 when not known.
    QString FSizeLimitServer;
    qint64 FSizeLimit = 0;
};

// The values Setup offers for the numbers of the server settings; a stored
// value outside them is brought into them when read (a port outside them
// counts as unreadable), and the command line refuses a port outside them.
struct TSettingRange {
    int minimum;
    int maximum;
    int clamp(int v) const { return v < minimum ? minimum : v > maximum ? maximum : v; }
    bool holds(int v) const { return v >= minimum && v <= maximum; }
};
inline constexpr TSettingRange kPortRange{1, 65535};
inline constexpr TSettingRange kThrottleLimitRange{1, 999999};
inline constexpr TSettingRange kThrottleMinutesRange{1, 60};
inline constexpr TSettingRange kRetryTriesRange{1, 10};
inline constexpr TSettingRange kRetryDelaySecsRange{1, 3600};
inline constexpr TSettingRange kGreetingTimeoutSecsRange{5, 300};

// Where the settings live: organization and application of the store.
extern const QString kSettingsOrganization; // "Tarvolo Home Edition"
extern const QString kSettingsApplication;  // "v10"

// "None", "STARTTLS", "SSL/TLS": the stored text and the label of each choice.
QString SecurityText(TSvrSecurity security);
// The choice named by text (any letter case), or def.
TSvrSecurity SecurityFromText(const QString &text, TSvrSecurity def);

// Reads every value into settings. The connection security is the stored
// choice; a file without one (an older program's) maps "Use SSL" and the port
// as that program used them. Strings and geometry default to what the
// record holds; port, SSL, throttle flag, limit and interval to 25, false,
// false, 20 and 600; retry tries, first retry delay and greeting wait to 3,
// 60 s and 60 s (the delays are stored in seconds). Numbers outside the
// ranges above are brought into them. Trusted certificates are a list of
// "host:port SHA-256" entries of their own; a damaged entry is dropped.
// Never fails.
void LoadSettings(const TAppSettingsStorage &store, TSettings &settings);
// Whether the stored SMTP password could not be read (its key file lost or
// refused). SaveSettings keeps it as stored until another one is set.
bool StoredPasswordUnreadable(const TAppSettingsStorage &store);
// Writes the server values, then the last-used values, then the geometry.
// Throws TarvoloError when the store cannot be written.
void SaveSettings(TAppSettingsStorage &store, const TSettings &settings);
