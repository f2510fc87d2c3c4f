#include "ui/BusyWork.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

TEST(RunBusy, TheWindowsThreadKeepsRunningEventsWhileTheWorkRuns)
{
    // The work ends only once a timer of the window's thread has fired: were
    // that thread blocked, this would never end.
    std::atomic<bool> ticked{false};
    QTimer::singleShot(0, [&] { ticked = true; });
    const int result = RunBusy([&] {
        while (!ticked)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone again";
}

TEST(RunBusy, WhatTheWorkThrowsComesBack)
{
    EXPECT_THROW(RunBusy([] { throw TarvoloError(QStringLiteral("cannot read")); }), TarvoloError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    bool ran = false;
    RunBusy([&] { ran = true; });
    EXPECT_TRUE(ran);
}
