/*
 * Checks that the application settings survive a save and a load, that damaged or older files
 * still load sensibly, and that a job record is filled according to the kind of job.
 * sampleSettings supplies one filled-in record and expectSame compares two records field by field;
 * the round trip uses both, once in this process to save and once in a child process to load. The
 * other settings tests mostly write a small INI file into a temporary directory, load it and look
 * at single fields. The store opened without a directory works under XDG_CONFIG_HOME, so the tests
 * using it share that place, while those passing a root of their own are independent of each
 * other. The job record test needs no store at all.
 */
#include "core/JobRecord.h"
#include "core/Settings.h"

#include "platform/settings/AppSettingsStorage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace {

// Values here are chosen to differ from the defaults where those are pinned below: port 587
// against 25, throttling 7 per 120 against 20 per 600. A field that is not restored therefore
// shows up as a difference. The parent and the child process both call this, so it must give the
// same result in each run.
TSettings sampleSettings()
{
    TSettings s;
    s.FEmailSvr.SvrName = QStringLiteral("smtp.example.org");
    s.FEmailSvr.SvrPort = 587;
    s.FEmailSvr.SvrSecurity = TSvrSecurity::StartTls;
    s.FEmailSvr.SvrAllowPlainAuth = true;
    s.FEmailSvr.SvrLogin = TSvrLogin::OAuth2;
    // The initialisers are positional, so a member inserted into the struct shifts the ones after
    // it. The endings "secret" and "refresh" are the marks that the round-trip test looks for in
    // the stored bytes.
    s.FEmailSvr.SvrOAuth = TSvrOAuth{QStringLiteral("Custom"), QStringLiteral("https://id.example.org/auth"),
                                     QStringLiteral("https://id.example.org/token"), QStringLiteral("smtp offline"),
                                     QStringLiteral("client-1"), QStringLiteral("cs-\u00e4-secret"),
                                     QStringLiteral("rt-\u00e4-refresh"), QString()};
    s.FEmailSvr.SvrUserName = QStringLiteral("me@example.org");
    // Holds a non-ASCII letter and characters with a meaning in INI files (equals sign, semicolon,
    // comma, quote), all of which must come back unchanged. The "pw-" at the start is searched for
    // in the stored file, and the IMAP password below contains it too, so that one search covers
    // both.
    s.FEmailSvr.SvrPassword = QStringLiteral("pw-\u00e4=;,\"x");
    s.FEmailSvr.SvrSenderName = QStringLiteral("Me, Myself");
    s.FEmailSvr.SvrReplyToEmailAddr = QStringLiteral("reply@example.org");
    s.FEmailSvr.SvrUnsubscribeMailto = QStringLiteral("mailto:leave@example.org?subject=[%COL_2%]");
    s.FEmailSvr.SvrUnsubscribeUrl = QStringLiteral("https://example.org/leave?id=[%COL_1%]");
    s.FEmailSvr.SvrThrottling = {true, 7, 120};
    s.FEmailSvr.SvrRetry_Tries = 5;
    // The file keeps this delay and the greeting timeout in seconds, 90 and 20, so both must be
    // multiples of 1000 here; a fraction of a second would not come back from whole seconds.
    s.FEmailSvr.SvrRetry_FirstDelayMs = 90000;
    s.FEmailSvr.SvrGreetingTimeoutMs = 20000;
    s.FEmailSvr.SvrImap = TImapAccount{QStringLiteral("imap.example.org"), 143, TSvrSecurity::StartTls,
                                       QStringLiteral("box@example.org"), QStringLiteral("imap-pw-\u00e4"), QString(),
                                       true, QStringLiteral("Gesendete Objekte")};
    s.FLastUsed.FListDataFile = QStringLiteral("/data/list.csv");
    s.FLastUsed.FListEmailColName = QStringLiteral("COL_3");
    s.FLastUsed.FEmailTemplateFile = QStringLiteral("/data/t.html");
    s.FLastUsed.FEmailSubject = QStringLiteral("Hello [%COL_1%]");
    s.FLastUsed.FEmailCc = QStringLiteral("boss@example.org; [%COL_4%]");
    s.FLastUsed.FEmailBcc = QStringLiteral("archive@example.org");
    s.FLastUsed.FEmailReplyTo = QStringLiteral("[%COL_5%]");
    s.FLastUsed.FEmailAttachmentList = {QStringLiteral("/a/1.pdf"), QStringLiteral("/a/2.pdf")};
    // Window positions may be negative, as on a screen to the left of the main one, so the sign
    // has to survive as well.
    s.FLastUsed.WinX = -1200;
    s.FLastUsed.WinY = 40;
    s.FLastUsed.PrvWinX = 10;
    s.FLastUsed.PrvWinY = -20;
    s.FLastUsed.PrvWinW = 800;
    s.FLastUsed.PrvWinH = 600;
    s.FLastUsed.FTextMacrosFolder = QStringLiteral("/data/macros");
    // Beyond what a stored 32-bit integer holds.
    s.FSizeLimitServer = QStringLiteral("smtp.example.org:587");
    // 5368709120, above the 2147483647 of a signed 32-bit integer. The LL suffix makes the whole
    // multiplication run in 64 bits; with plain int factors it would overflow before the
    // assignment.
    s.FSizeLimit = 5LL * 1024 * 1024 * 1024;
    return s;
}

// Uses the non-fatal EXPECT form throughout, so one run reports each differing field rather than
// just the first. A field added to the settings needs a line here and a value in sampleSettings,
// otherwise its loss goes unnoticed.
void expectSame(const TSettings &a, const TSettings &b)
{
    EXPECT_EQ(a.FEmailSvr.SvrName, b.FEmailSvr.SvrName);
    EXPECT_EQ(a.FEmailSvr.SvrPort, b.FEmailSvr.SvrPort);
    EXPECT_EQ(a.FEmailSvr.SvrSecurity, b.FEmailSvr.SvrSecurity);
    EXPECT_EQ(a.FEmailSvr.SvrAllowPlainAuth, b.FEmailSvr.SvrAllowPlainAuth);
    EXPECT_EQ(a.FEmailSvr.SvrLogin, b.FEmailSvr.SvrLogin);
    const TSvrOAuth &p = a.FEmailSvr.SvrOAuth, &q = b.FEmailSvr.SvrOAuth;
    // The strings are compared as one list, so a failure prints both lists together. Both sides
    // must name the members in the same order.
    EXPECT_EQ(QStringList({p.Provider, p.AuthorizationUrl, p.TokenUrl, p.Scope, p.ClientId, p.ClientSecret,
                           p.RefreshToken}),
              QStringList({q.Provider, q.AuthorizationUrl, q.TokenUrl, q.Scope, q.ClientId, q.ClientSecret,
                           q.RefreshToken}));
    EXPECT_EQ(a.FEmailSvr.SvrUserName, b.FEmailSvr.SvrUserName);
    EXPECT_EQ(a.FEmailSvr.SvrPassword, b.FEmailSvr.SvrPassword);
    EXPECT_EQ(a.FEmailSvr.SvrSenderName, b.FEmailSvr.SvrSenderName);
    EXPECT_EQ(a.FEmailSvr.SvrReplyToEmailAddr, b.FEmailSvr.SvrReplyToEmailAddr);
    EXPECT_EQ(a.FEmailSvr.SvrUnsubscribeMailto, b.FEmailSvr.SvrUnsubscribeMailto);
    EXPECT_EQ(a.FEmailSvr.SvrUnsubscribeUrl, b.FEmailSvr.SvrUnsubscribeUrl);
    EXPECT_EQ(a.FSizeLimitServer, b.FSizeLimitServer);
    EXPECT_EQ(a.FSizeLimit, b.FSizeLimit);
    EXPECT_EQ(a.FEmailSvr.SvrThrottling.SvrThrottleSending_Enabled, b.FEmailSvr.SvrThrottling.SvrThrottleSending_Enabled);
    EXPECT_EQ(a.FEmailSvr.SvrThrottling.SvrThrottleSending_EmailLimit,
              b.FEmailSvr.SvrThrottling.SvrThrottleSending_EmailLimit);
    EXPECT_EQ(a.FEmailSvr.SvrThrottling.SvrThrottleSending_IntervalSecs,
              b.FEmailSvr.SvrThrottling.SvrThrottleSending_IntervalSecs);
    EXPECT_EQ(a.FEmailSvr.SvrRetry_Tries, b.FEmailSvr.SvrRetry_Tries);
    EXPECT_EQ(a.FEmailSvr.SvrRetry_FirstDelayMs, b.FEmailSvr.SvrRetry_FirstDelayMs);
    EXPECT_EQ(a.FEmailSvr.SvrGreetingTimeoutMs, b.FEmailSvr.SvrGreetingTimeoutMs);
    const TImapAccount &i = a.FEmailSvr.SvrImap, &j = b.FEmailSvr.SvrImap;
    EXPECT_EQ(QStringList({i.Server, i.UserName, i.Password, i.SentFolder}),
              QStringList({j.Server, j.UserName, j.Password, j.SentFolder}));
    EXPECT_EQ(i.Port, j.Port);
    EXPECT_EQ(i.Security, j.Security);
    EXPECT_EQ(i.KeepSentCopy, j.KeepSentCopy);
    const TLastUsed &x = a.FLastUsed, &y = b.FLastUsed;
    EXPECT_EQ(x.FListDataFile, y.FListDataFile);
    EXPECT_EQ(x.FListEmailColName, y.FListEmailColName);
    EXPECT_EQ(x.FEmailTemplateFile, y.FEmailTemplateFile);
    EXPECT_EQ(x.FEmailSubject, y.FEmailSubject);
    EXPECT_EQ(QStringList({x.FEmailCc, x.FEmailBcc, x.FEmailReplyTo}),
              QStringList({y.FEmailCc, y.FEmailBcc, y.FEmailReplyTo}));
    EXPECT_EQ(x.FEmailAttachmentList, y.FEmailAttachmentList);
    EXPECT_EQ(x.WinX, y.WinX);
    EXPECT_EQ(x.WinY, y.WinY);
    EXPECT_EQ(x.PrvWinX, y.PrvWinX);
    EXPECT_EQ(x.PrvWinY, y.PrvWinY);
    EXPECT_EQ(x.PrvWinW, y.PrvWinW);
    EXPECT_EQ(x.PrvWinH, y.PrvWinH);
    EXPECT_EQ(x.FTextMacrosFolder, y.FTextMacrosFolder);
}

} // namespace

// Needs a configuration directory that holds no settings file yet. The next test writes to this
// very store, so it must not come first on the same directory.
TEST(Settings, FirstStartWithoutStoreGivesTheDefaults)
{
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
    TSettings s;
    LoadSettings(store, s);
    // Port and throttling are spelled out as numbers, so a changed default fails here. The
    // remaining fields are compared with what a newly constructed TSettings holds, which shows
    // that loading from an empty store leaves them alone.
    TSettings expected;
    expected.FEmailSvr.SvrPort = 25;
    expected.FEmailSvr.SvrThrottling = {false, 20, 600};
    expectSame(s, expected);
    EXPECT_TRUE(s.FEmailSvr.SvrName.isEmpty());
}

// Saves here and loads in a child process, so nothing still cached in this process's memory can
// make the load succeed; what the child sees must have come from the file. In between, the file is
// examined twice: as raw bytes for secrets, then through QSettings for the stored form of single
// values.
TEST(Settings, SavedSettingsReadBackInAFreshProcess)
{
    {
        // The store lives only inside this block, so it is gone before the file is opened from
        // outside.
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication);
        // What an earlier, longer attachment list left behind goes.
        TSettings longer = sampleSettings();
        longer.FLastUsed.FEmailAttachmentList = {"/1", "/2", "/3", "/4", "/5"};
        SaveSettings(store, longer);
        SaveSettings(store, sampleSettings());
    }
    // The path is put together by hand instead of being asked of the store, so a change of file
    // name or directory, which would lose users their settings, fails the test.
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tarvolo Home Edition/v10.conf");
    const QByteArray bytes = readFile(file);
    // The search is case-sensitive and covers the whole file, key names included, so a key
    // containing one of these lower-case words would fail it as well.
    EXPECT_FALSE(bytes.contains("pw-")) << "the passwords are never stored in clear";
    EXPECT_FALSE(bytes.contains("refresh")) << "nor the refresh token";
    EXPECT_FALSE(bytes.contains("secret")) << "nor the client secret";
    {
        QSettings raw(file, QSettings::IniFormat);
        // The sample uses STARTTLS on port 587, which the older yes-or-no key expresses as TRUE.
        EXPECT_EQ(raw.value("EmailSvr_SvrUseSSL").toString(), "TRUE");
        EXPECT_EQ(raw.value("EmailSvr_SvrThrottleSending_IntervalSecs").toString(), "120");
        // Stored in seconds although the field is in milliseconds: 90000 becomes 90, and likewise
        // 20000 becomes 20 for the greeting timeout.
        EXPECT_EQ(raw.value("EmailSvr_SvrRetry_FirstDelaySecs").toString(), "90");
        EXPECT_EQ(raw.value("EmailSvr_SvrGreetingTimeoutSecs").toString(), "20");
        raw.beginGroup("LastUsed_EmailAttachments");
        // The list is a group with a count and one numbered key per entry. The first save wrote
        // File0 to File4; if the second only overwrote what it needed, File2 to File4 would still
        // be listed here.
        EXPECT_EQ(raw.childKeys(), (QStringList{"Count", "File0", "File1"}));
    }
    // Starts this same test program again, restricted to the one reading test. The directory
    // travels in a variable of its own, which doubles as the signal that lets that test run.
    const ProcessResult r = runProcess(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--gtest_filter=SettingsFresh.LoadsTheSample")}, {}, 60000,
                                       {QStringLiteral("TARVOLO_FRESH_CONFIG=") + qEnvironmentVariable("XDG_CONFIG_HOME")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    // An exit code of 0 is not enough, since GoogleTest also returns it when the filter matches
    // nothing or the test is skipped. Only a test that really ran and passed is counted in this
    // line.
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.toStdString();
}

// The reading half of the test above; it runs only when started by it.
TEST(SettingsFresh, LoadsTheSample)
{
    const QString config = qEnvironmentVariable("TARVOLO_FRESH_CONFIG");
    // In an ordinary run of the whole program the variable is unset; GTEST_SKIP leaves the test
    // body here, before any store is opened.
    if (config.isEmpty())
        GTEST_SKIP() << "started by SavedSettingsReadBackInAFreshProcess";
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication, config);
    TSettings s;
    LoadSettings(store, s);
    // The expected record is built anew in this process, not handed over by the parent, so just
    // the file links the two.
    expectSame(s, sampleSettings());
}

// One file mixes unreadable, empty, unusual and good values, to show that a bad one costs only its
// own field: the negative window position after the bad lines is still read.
TEST(Settings, UnreadableValuesKeepTheirDefaults)
{
    const QString root = makeTempSubdir();
    QDir().mkpath(root + QStringLiteral("/Tarvolo Home Edition"));
    // QSettings treats the [General] section as the keys without a group, which is how the loader
    // asks for them. In the last entry the file itself contains a backslash followed by n, which
    // the INI format turns into a line break inside the value.
    writeFile(root + QStringLiteral("/Tarvolo Home Edition/v10.conf"),
              "[General]\nEmailSvr_SvrPort=abc\nEmailSvr_SvrUseSSL=perhaps\nEmailSvr_SvrPassword=clear\n"
              "EmailSvr_SvrThrottleSending_EmailLimit=\nLastUsed_WinX=-5\nLastUsed_EmailAttachments=/a\\n/b\n");
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication, root);
    TSettings s;
    // Set before loading and absent from the file: a missing key must leave the field as the
    // caller had it, not reset it.
    s.FLastUsed.FEmailSubject = QStringLiteral("kept");
    LoadSettings(store, s);
    EXPECT_EQ(s.FEmailSvr.SvrPort, 25);
    EXPECT_EQ(s.FEmailSvr.SvrSecurity, TSvrSecurity::None);
    // A password that stands in the file as plain text is taken as it is, so a value written by
    // hand still works.
    EXPECT_EQ(s.FEmailSvr.SvrPassword, QStringLiteral("clear"));
    EXPECT_EQ(s.FEmailSvr.SvrThrottling.SvrThrottleSending_EmailLimit, 20);
    EXPECT_EQ(s.FLastUsed.WinX, -5);
    EXPECT_EQ(s.FLastUsed.FEmailSubject, QStringLiteral("kept"));
    // Here the attachments are a single value with one path per line, not the group with a count
    // that saving writes. The loader has to accept both forms.
    EXPECT_EQ(s.FLastUsed.FEmailAttachmentList, (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
}

// Numbers edited by hand beyond what Setup offers are brought into its
// ranges; a port beyond 16 bits, which would wrap to another one, reads as
// unreadable.
TEST(Settings, NumbersOutsideTheirRangesAreBroughtIntoThem)
{
    // The port is not clamped: 0, -587 and 82026 all give the default 25, as 82026 cut to 16 bits
    // would be 16490, a different valid port. The other numbers move to the nearest bound: an
    // interval of -600 becomes 60 and 7200 becomes 3600, while 100 is in range and stays. Values
    // in seconds are checked in milliseconds, so a first delay of 99999 is held to 3600 seconds,
    // or 3600000.
    const struct {
        QByteArray value;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // capturing lambda would not convert to it.
        int (*field)(const TEmailSvr &);
        int expected;
    } cases[] = {
        {"EmailSvr_SvrPort=82026", [](const TEmailSvr &s) { return s.SvrPort; }, 25},
        {"EmailSvr_SvrPort=0", [](const TEmailSvr &s) { return s.SvrPort; }, 25},
        {"EmailSvr_SvrPort=-587", [](const TEmailSvr &s) { return s.SvrPort; }, 25},
        {"EmailSvr_SvrPort=65535", [](const TEmailSvr &s) { return s.SvrPort; }, 65535},
        {"EmailSvr_SvrThrottleSending_EmailLimit=0",
         [](const TEmailSvr &s) { return s.SvrThrottling.SvrThrottleSending_EmailLimit; }, 1},
        {"EmailSvr_SvrThrottleSending_EmailLimit=5000000",
         [](const TEmailSvr &s) { return s.SvrThrottling.SvrThrottleSending_EmailLimit; }, 999999},
        {"EmailSvr_SvrThrottleSending_IntervalSecs=-600",
         [](const TEmailSvr &s) { return s.SvrThrottling.SvrThrottleSending_IntervalSecs; }, 60},
        {"EmailSvr_SvrThrottleSending_IntervalSecs=100",
         [](const TEmailSvr &s) { return s.SvrThrottling.SvrThrottleSending_IntervalSecs; }, 100},
        {"EmailSvr_SvrThrottleSending_IntervalSecs=7200",
         [](const TEmailSvr &s) { return s.SvrThrottling.SvrThrottleSending_IntervalSecs; }, 3600},
        {"EmailSvr_SvrRetry_Tries=0", [](const TEmailSvr &s) { return s.SvrRetry_Tries; }, 1},
        {"EmailSvr_SvrRetry_FirstDelaySecs=99999", [](const TEmailSvr &s) { return s.SvrRetry_FirstDelayMs; },
         3600 * 1000},
        {"EmailSvr_SvrGreetingTimeoutSecs=1", [](const TEmailSvr &s) { return s.SvrGreetingTimeoutMs; }, 5000},
        {"EmailSvr_SvrGreetingTimeoutSecs=3600", [](const TEmailSvr &s) { return s.SvrGreetingTimeoutMs; }, 300000},
    };
    for (const auto &c : cases) {
        // Each case gets its own directory, so its file holds a single key and no value of an
        // earlier case can leak in.
        const QString root = makeTempSubdir();
        QDir().mkpath(root + QStringLiteral("/Tarvolo Home Edition"));
        writeFile(root + QStringLiteral("/Tarvolo Home Edition/v10.conf"), "[General]\n" + c.value + "\n");
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication, root);
        TSettings s;
        LoadSettings(store, s);
        EXPECT_EQ(c.field(s.FEmailSvr), c.expected) << c.value.toStdString();
    }
}

// Builds records from the same inputs for three kinds of job and checks which fields each keeps.
// Sending takes everything, the live preview drops what only matters for delivery, and the
// template preview also does without filter and attachments.
TEST(JobRecord, FieldsByKindOfJob)
{
    TEmailSvr svr;
    svr.SvrUserName = QStringLiteral("me@example.org");
    svr.SvrSenderName = QStringLiteral("Me");
    svr.SvrReplyToEmailAddr = QStringLiteral("r@example.org");
    svr.SvrUnsubscribeUrl = QStringLiteral("https://example.org/u?id=[%COL_1%]");
    TJobInputs in;
    in.ListDataFile = QStringLiteral("/l.csv");
    // -1 is passed through to the record unchanged; building it does not reject or correct the
    // column.
    in.EmailColIndex = -1;
    in.EmailTemplateFile = QStringLiteral("/t.rtf");
    in.EmailSubject = QStringLiteral("S");
    in.TextFileFolder = QStringLiteral("/m");
    // Deliberately unsorted and in mixed case. The record must list them ignoring case, as
    // /a/Y.txt, /B/a.txt, /b/z.txt; a plain comparison by character code would put /B/a.txt first,
    // since capitals come before small letters.
    in.Attachments = {QStringLiteral("/b/z.txt"), QStringLiteral("/B/a.txt"), QStringLiteral("/a/Y.txt")};
    in.FilterEnabled = true;
    in.FilterLines = {QStringLiteral(" {COL_1} {equals} {x} ")};
    in.EmailCc = QStringLiteral("[%COL_3%]");
    in.EmailBcc = QStringLiteral("b@example.org");
    in.EmailReplyTo = QStringLiteral("r@example.org");

    const TEmailerSetup send = BuildEmailerSetup(TJobKind::SendEmail, in, svr);
    EXPECT_EQ(send.ListDataFile, in.ListDataFile);
    EXPECT_EQ(send.ListDataFile_EmailColIndex, -1);
    EXPECT_EQ(send.EmailTemplateFile, in.EmailTemplateFile);
    EXPECT_EQ(send.EmailSubject, in.EmailSubject);
    EXPECT_EQ(send.TextFileFolder, in.TextFileFolder);
    EXPECT_EQ(send.EmailAttachments,
              (QStringList{QStringLiteral("/a/Y.txt"), QStringLiteral("/B/a.txt"), QStringLiteral("/b/z.txt")}));
    EXPECT_EQ(send.SvrUserName, svr.SvrUserName);
    EXPECT_EQ(send.SvrSenderName, svr.SvrSenderName);
    EXPECT_EQ(send.SvrReplyToEmailAddr, svr.SvrReplyToEmailAddr);
    // Joining the three fields checks them in one comparison.
    EXPECT_EQ(send.EmailCc + send.EmailBcc + send.EmailReplyTo, in.EmailCc + in.EmailBcc + in.EmailReplyTo);
    EXPECT_EQ(send.ListUnsubscribe, QStringList{svr.SvrUnsubscribeUrl}) << "only the values set";
    // Set after the first record was built, so that one keeps its single entry. A new record lists
    // the mailto address ahead of the URL.
    svr.SvrUnsubscribeMailto = QStringLiteral("mailto:u@example.org");
    EXPECT_EQ(BuildEmailerSetup(TJobKind::SendEmail, in, svr).ListUnsubscribe,
              (QStringList{svr.SvrUnsubscribeMailto, svr.SvrUnsubscribeUrl}));
    // The spaces around the filter line are kept, and the line gets a CR LF ending even though it
    // is the only one.
    EXPECT_EQ(send.ListDataFilterCondition, QStringLiteral(" {COL_1} {equals} {x} \r\n"));

    const TEmailerSetup live = BuildEmailerSetup(TJobKind::LivePreview, in, svr);
    // The live preview lists each contact's attachments.
    EXPECT_EQ(live.EmailAttachments, send.EmailAttachments);
    EXPECT_TRUE(live.EmailCc.isEmpty());
    EXPECT_TRUE(live.SvrUserName.isEmpty());
    EXPECT_TRUE(live.SvrSenderName.isEmpty());
    // Both unsubscribe values are set by now, so an empty list means that the preview leaves them
    // out, not that there was nothing to put in.
    EXPECT_TRUE(live.ListUnsubscribe.isEmpty());
    EXPECT_EQ(live.SvrReplyToEmailAddr, svr.SvrReplyToEmailAddr);
    EXPECT_EQ(live.ListDataFilterCondition, send.ListDataFilterCondition);

    const TEmailerSetup tpl = BuildEmailerSetup(TJobKind::TemplatePreview, in, svr);
    EXPECT_TRUE(tpl.ListDataFilterCondition.isEmpty());
    EXPECT_TRUE(tpl.EmailAttachments.isEmpty());

    // The filter lines remain in the inputs; the switch alone must be enough to leave the
    // condition empty.
    in.FilterEnabled = false;
    EXPECT_TRUE(BuildEmailerSetup(TJobKind::SendEmail, in, svr).ListDataFilterCondition.isEmpty());
}

// A file of the time before the choice of three holds "Use SSL" and a port;
// each case reads as that program connected, and saving it back keeps "Use
// SSL" such that the older program reads it as before.
TEST(Settings, OlderFilesMapUseSslAndPortToTheSecurityChoice)
{
    struct Row {
        const char *useSsl;
        const char *port;
        TSvrSecurity expected;
    };
    // FALSE means no encryption whatever the port, even 465. TRUE means STARTTLS on 587 and TLS
    // from the start on any other port, so 25 and 2525 give SslTls. The "yes" row shows that TRUE
    // is not the only spelling read as true.
    const Row rows[] = {
        {"FALSE", "25", TSvrSecurity::None},     {"FALSE", "587", TSvrSecurity::None},
        {"TRUE", "587", TSvrSecurity::StartTls}, {"TRUE", "465", TSvrSecurity::SslTls},
        {"TRUE", "25", TSvrSecurity::SslTls},    {"TRUE", "2525", TSvrSecurity::SslTls},
        {"yes", "587", TSvrSecurity::StartTls},  {"FALSE", "465", TSvrSecurity::None},
    };
    for (const Row &r : rows) {
        const QString root = makeTempSubdir();
        QDir().mkpath(root + QStringLiteral("/Tarvolo Home Edition"));
        const QString file = root + QStringLiteral("/Tarvolo Home Edition/v10.conf");
        writeFile(file, QByteArray("[General]\nEmailSvr_SvrUseSSL=") + r.useSsl + "\nEmailSvr_SvrPort=" + r.port + "\n");
        TSettings s;
        {
            TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication, root);
            LoadSettings(store, s);
            EXPECT_EQ(s.FEmailSvr.SvrSecurity, r.expected) << r.useSsl << " " << r.port;
            // These files have no key for this permission, and its absence must not allow a
            // password over an unencrypted connection.
            EXPECT_FALSE(s.FEmailSvr.SvrAllowPlainAuth);
            SaveSettings(store, s);
        }
        QSettings raw(file, QSettings::IniFormat);
        // After saving, the value is in its normal spelling, so the "yes" row also has to read
        // TRUE here.
        const bool oldUseSsl = raw.value("EmailSvr_SvrUseSSL").toString() == QLatin1String("TRUE");
        // Applies the old rule to the saved pair of key and port, which stands for what the older
        // program would make of the file.
        EXPECT_EQ(SecurityFromUseSSL(oldUseSsl, raw.value("EmailSvr_SvrPort").toInt()), r.expected)
            << r.useSsl << " " << r.port;
        EXPECT_EQ(raw.value("EmailSvr_SvrSecurity").toString(), SecurityText(r.expected));
    }
}

// STARTTLS away from 587 has no old form; the older program must still
// encrypt, and when it has changed "Use SSL" since, its word counts.
TEST(Settings, StartTlsOnAnotherPortKeepsUseSslAndAnOlderEditWins)
{
    const QString root = makeTempSubdir();
    // The directory is not created beforehand, unlike in the tests that write their own file;
    // saving has to do that.
    const QString file = root + QStringLiteral("/Tarvolo Home Edition/v10.conf");
    {
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication, root);
        TSettings s;
        s.FEmailSvr.SvrPort = 2525;
        s.FEmailSvr.SvrSecurity = TSvrSecurity::StartTls;
        SaveSettings(store, s);
    }
    {
        QSettings raw(file, QSettings::IniFormat);
        // With only this key and port 2525 the old rule gives SslTls, which is still encrypted.
        // The separate security key is what brings STARTTLS back below.
        EXPECT_EQ(raw.value("EmailSvr_SvrUseSSL").toString(), "TRUE");
        TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication, root);
        TSettings s;
        LoadSettings(store, s);
        EXPECT_EQ(s.FEmailSvr.SvrSecurity, TSvrSecurity::StartTls);
        // Changes the old key alone and leaves the security key at STARTTLS. The value reaches the
        // file at the latest when raw is destroyed at the end of the block, which is before the
        // next store opens it.
        raw.setValue("EmailSvr_SvrUseSSL", "FALSE");
    }
    TAppSettingsStorage store(kSettingsOrganization, kSettingsApplication, root);
    TSettings s;
    LoadSettings(store, s);
    // The two keys now contradict each other, as saving STARTTLS would have written TRUE. Such a
    // mismatch shows a later edit of the old key, so that one decides.
    EXPECT_EQ(s.FEmailSvr.SvrSecurity, TSvrSecurity::None);
}
