/*
 * Checks the build number, its date text and the version text built from both, then the parsing of
 * memory figures and the values read from the running system. Fixed inputs give exact results;
 * live values are only held to bounds.
 */
#include "util/ProductInfo.h"
#include "util/SystemInfo.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <QDate>

TEST(ProductInfo, BuildNumberIsADayCountFrom1899)
{
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(FormatBuildDate(0, english), "30-Dec-1899");
    // Day 0 is 30 December 1899, so day 43831 is 1 January 2020 and 34 days more give 4 February.
    EXPECT_EQ(FormatBuildDate(43865, english), "04-Feb-2020");
    EXPECT_EQ(FormatBuildDate(43865, QLocale(QLocale::German, QLocale::Germany)), "04-Feb.-2020");

    // Built today or not long ago: the build date is a real, recent day.
    const int today = int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    EXPECT_GT(BuildNumber(), 43865);
    EXPECT_LE(BuildNumber(), today);
    EXPECT_EQ(ProgramVersionText(english), "1.0, " + FormatBuildDate(BuildNumber(), english));
}

TEST(SystemInfo, ReadsMemAvailableInBytes)
{
    const QByteArray meminfo = "MemTotal:       16318412 kB\n"
                               "MemFree:          500000 kB\n"
                               "MemAvailable:    8388608 kB\n"
                               "Buffers:          100 kB\n";
    // 8388608 kB times 1024 is 8589934592 bytes. A missing line, a value that is no number or a
    // unit other than kB gives -1.
    EXPECT_EQ(ParseMemAvailable(meminfo), qint64(8) * 1024 * 1024 * 1024);
    EXPECT_EQ(ParseMemAvailable("MemTotal: 1 kB\nMemFree: 2 kB\n"), -1);
    EXPECT_EQ(ParseMemAvailable("MemAvailable: lots kB\n"), -1);
    EXPECT_EQ(ParseMemAvailable("MemAvailable: 12 MB\n"), -1);

    const qint64 free = FreePhysicalMemory();
    EXPECT_GT(free, 0);
    EXPECT_FALSE(OperatingSystemName().isEmpty());
}
