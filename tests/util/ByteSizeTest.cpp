/*
 * Checks the text FormatByteSize makes of a byte count: the unit, the rounding to at most two
 * decimals and the decimal separator. Both tests set the default QLocale first, because the
 * expected text depends on it.
 */
#include "util/ByteSize.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct SizeCase {
    qint64 bytes;
    const char *english;
};

class ByteSizeCases : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(ByteSizeCases, UsesTheLargestUnitTheCountExceeds)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatByteSize(GetParam().bytes), QString::fromLatin1(GetParam().english)) << GetParam().bytes;
}

// A unit applies only above its size: 1024 stays in Bytes, while 1025 / 1024 = 1.0009 rounds to 1
// KB. Negative counts stay in Bytes, even the lowest qint64.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ByteSizeCases,
    ::testing::Values(SizeCase{0, "0 Bytes"}, SizeCase{-5, "-5 Bytes"}, SizeCase{1023, "1023 Bytes"},
                      SizeCase{1024, "1024 Bytes"}, SizeCase{1025, "1 KB"}, SizeCase{1536, "1.5 KB"},
                      SizeCase{1048576, "1024 KB"}, SizeCase{1048577, "1 MB"}, SizeCase{5000000000, "4.66 GB"},
                      SizeCase{12345678, "11.77 MB"}, SizeCase{1024LL * 1024 * 1024 * 1024 * 1023, "1023 TB"},
                      SizeCase{std::numeric_limits<qint64>::max(), "8 EB"},
                      SizeCase{std::numeric_limits<qint64>::min(), "-9223372036854775808 Bytes"}));

TEST(ByteSize, FollowsTheLocaleDecimalSeparatorWithoutGrouping)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatByteSize(1536), QStringLiteral("1,5 KB"));
    // 1024512 / 1024 = 1000.5; with grouping this would read 1.000,5.
    EXPECT_EQ(FormatByteSize(1024LL * 1000 + 512), QStringLiteral("1000,5 KB"));
    EXPECT_EQ(FormatByteSize(1023), QStringLiteral("1023 Bytes"));
}

} // namespace
