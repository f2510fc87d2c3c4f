#include "util/Translations.h"

#include <gtest/gtest.h>

#include <QLocale>

// A count with its noun in the installed language's plural form, the number
// in the user's locale; English without a translation.
TEST(Translations, PluralsFollowTheLanguage)
{
    const struct {
        const char *language;
        QLocale locale;
        qint64 n;
        const char *text;
    } cases[] = {
        {"en", QLocale(QLocale::English, QLocale::UnitedStates), 1, "1 contact"},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates), 2, "2 contacts"},
        {"en", QLocale(QLocale::English, QLocale::UnitedStates), 1000, "1,000 contacts"},
        {"de", QLocale(QLocale::German, QLocale::Germany), 1, "1 Kontakt"},
        {"de", QLocale(QLocale::German, QLocale::Germany), 2, "2 Kontakte"},
        {"de", QLocale(QLocale::German, QLocale::Germany), 1234, "1.234 Kontakte"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(InstallTranslations(QString::fromLatin1(c.language))) << TranslationsFolder().toStdString();
        QLocale::setDefault(c.locale);
        EXPECT_EQ(PluralText("TfmJobCheck", "%n contacts", "%n contact", c.n), QString::fromUtf8(c.text));
    }
    RemoveTranslations();
    QLocale::setDefault(QLocale::system());
}

TEST(Translations, SetupsChoiceNamesOneOfOurLanguages)
{
    EXPECT_EQ(UiLanguage(QStringLiteral("de")), QStringLiteral("de"));
    EXPECT_EQ(UiLanguage(QStringLiteral("de-AT")), QStringLiteral("de"));
    EXPECT_EQ(UiLanguage(QStringLiteral("pt-BR")), QStringLiteral("pt_BR"));
    EXPECT_EQ(UiLanguage(QStringLiteral("en")), QStringLiteral("en"));
    // A language we lack falls back to the system's, as an empty choice does.
    EXPECT_EQ(UiLanguage(QStringLiteral("xx")), UiLanguage());
}
