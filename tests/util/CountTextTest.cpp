/*
 * Checks CountText against rows of locale, count and expected text, then its form without nouns.
 * The locale reaches the function through QLocale::setDefault, so it must be set before the call.
 */
#include "util/CountText.h"

#include <gtest/gtest.h>

#include <QLocale>

// Counts carry the locale's thousands separators, and a noun agrees with its
// count.
TEST(CountText, SeparatesThousandsAndCountsOneAsOne)
{
    const struct {
        QLocale locale;
        qint64 n;
        const char *text;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, "0 contacts"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, "1 contact"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 2, "2 contacts"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1000000, "1,000,000 contacts"},
        {QLocale(QLocale::German, QLocale::Germany), 1234567, "1.234.567 contacts"},
        {QLocale::c(), 1000000, "1,000,000 contacts"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(CountText(c.n, QStringLiteral("contact"), QStringLiteral("contacts")), QString::fromUtf8(c.text));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CountText(2147483647), QStringLiteral("2,147,483,647"));
    // The default locale is shared by the whole process, so later tests would inherit the last
    // one.
    QLocale::setDefault(QLocale::system());
}
