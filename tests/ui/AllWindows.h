/*
 * Holds a table that pairs a name with a factory, so that a test can loop over the windows and
 * treat them alike. A factory gets the sample files, adds the made-up job or server where its
 * window needs one, and returns the widget unshown. Shown then takes ownership, shows the widget
 * and waits until it is active. The server is a port on this machine, so no window depends on a
 * network.
 */
#pragma once

// Every window of the program, made with small sample files, for the tests
// that go through them all.

#include "ui/uAbt.h"
#include "ui/uChkUpdate.h"
#include "ui/uEmailAddrValidate.h"
#include "ui/uHelp.h"
#include "ui/uJobCheck.h"
#include "ui/uMain.h"
#include "ui/uPreview.h"
#include "ui/uSMTPTest.h"
#include "ui/uSend.h"
#include "ui/uSetup.h"
#include "ui/uTestMessage.h"

#include "UiHookGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Writes both files into a new folder on construction, so two instances never share or overwrite a
// file.
struct Files {
    QString list, html;
    Files()
    {
        const QString dir = makeTempSubdir();
        list = dir + QStringLiteral("/l.csv");
        html = dir + QStringLiteral("/t.html");
        writeFile(list, "Ann,ann@example.org\nBob,bob@example.org\n");
        writeFile(html, "<p>Hello [%COL_1%]</p>");
    }
};

TEmailerSetup sampleJob(const Files &f)
{
    TEmailerSetup job;
    job.ListDataFile = f.list;
    job.ListDataFile_EmailColIndex = 1;
    job.EmailTemplateFile = f.html;
    job.EmailSubject = QStringLiteral("Hi");
    return job;
}

TEmailSvr sampleServer()
{
    TEmailSvr svr;
    svr.SvrName = QStringLiteral("127.0.0.1");
    svr.SvrPort = 1;
    return svr;
}

// The name is for failure messages; make is called anew for each showing, so no state passes from
// one window object to the next.
struct WindowCase {
    const char *name;
    std::function<std::unique_ptr<QWidget>(const Files &)> make;
};

inline const WindowCase kWindows[] = {
    {"main", [](const Files &f) {
         auto w = std::make_unique<TfmMain>();
         // The list is loaded before the window is shown, so its texts are already there when a
         // test looks.
         w->OpenListFile(f.list);
         return std::unique_ptr<QWidget>(std::move(w));
     }},
    {"setup", [](const Files &) {
         auto w = std::make_unique<TfmSetup>();
         w->SetEmailSvr(sampleServer());
         return std::unique_ptr<QWidget>(std::move(w));
     }},
    {"setup with OAuth 2.0", [](const Files &) {
         auto w = std::make_unique<TfmSetup>();
         TEmailSvr svr = sampleServer();
         svr.SvrLogin = TSvrLogin::OAuth2;
         w->SetEmailSvr(svr);
         return std::unique_ptr<QWidget>(std::move(w));
     }},
    {"connection test",
     [](const Files &) { return std::unique_ptr<QWidget>(new TfmSMTPTest(nullptr, sampleServer())); }},
    {"validation",
     [](const Files &f) { return std::unique_ptr<QWidget>(new TfmEmailAddrValidate(nullptr, f.list, 1)); }},
    {"live preview", [](const Files &f) {
         int rows = 0;
         return std::unique_ptr<QWidget>(new TfmPreview(nullptr, sampleJob(f), true, rows));
     }},
    {"job check", [](const Files &f) {
         return std::unique_ptr<QWidget>(new TfmJobCheck(nullptr, sampleJob(f), TfmJobCheck::Mode::BeforeSend));
     }},
    {"update check", [](const Files &) {
         // The last argument is the delay before the check, here 3600000 ms or one hour, so no
         // request starts while a test looks at the window.
         return std::unique_ptr<QWidget>(new TfmChkUpdate(nullptr, QStringLiteral("http://127.0.0.1:1/"),
                                                          QStringLiteral("k"), 3600 * 1000));
     }},
    {"test message", [](const Files &f) {
         return std::unique_ptr<QWidget>(new TfmTestMessage(nullptr, sampleServer(), sampleJob(f), 0));
     }},
    // Showing it starts the send, which the closed port ends at once; the
    // window stays with its log.
    {"send", [](const Files &f) {
         return std::unique_ptr<QWidget>(new TfmSend(nullptr, sampleServer(), sampleJob(f)));
     }},
    {"about", [](const Files &) { return std::unique_ptr<QWidget>(new TfmAbt(nullptr, [] { return qint64(1); })); }},
    {"manual", [](const Files &) { return std::unique_ptr<QWidget>(new TfmHelp()); }},
};

// The order of the members matters. The hooks are in place and the files written before the
// factory runs, and in destruction the window goes first, while both still stand.
struct Shown {
    UiHookGuard hooks;
    Files files;
    std::unique_ptr<QWidget> w;
    explicit Shown(const WindowCase &c) : w(c.make(files))
    {
        w->show();
        QApplication::setActiveWindow(w.get());
        // A window that does not become active is reported by name, but the test goes on with it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get())) << c.name;
    }
};

} // namespace
