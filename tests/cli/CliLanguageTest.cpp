// The command line's messages follow the system's language (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG in that order); its keys and outcome words stay English.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

// One check call gives two findings: the empty subject, whose detail is translated, and the macro
// [%COL_7%] in a list of two columns, whose kind must read unknown_column in either language.
TEST(CliLanguage, DetailsFollowTheEnvironmentKeysStayEnglish)
{
    const QString dir = makeTempSubdir();
    writeFile(dir + QStringLiteral("/l.csv"), "Ann,ann@example.org\n");
    writeFile(dir + QStringLiteral("/t.html"), "<p>Hi [%COL_7%]</p>");
    const QByteArray english = "\"detail\": \"the subject is empty\"";
    const QByteArray german = "\"detail\": \"der Betreff ist leer\"";
    // An empty variable counts as not set, so the first case falls through to LANG. "C" does count
    // as a choice: in LC_ALL it means English even though LANG is German. The last case shows
    // LANGUAGE winning over LANG.
    const struct {
        const char *language, *all, *messages, *lang;
        QByteArray detail;
    } cases[] = {
        {"", "", "", "de_DE.UTF-8", german},
        {"", "", "", "C.UTF-8", english},
        {"", "", "de_DE.UTF-8", "en_US.UTF-8", german},
        {"", "de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", german},
        {"", "C", "", "de_DE.UTF-8", english},
        {"de", "", "", "en_US.UTF-8", german},
    };
    for (const auto &c : cases) {
        // All four variables are passed in each run, the empty ones too, so the language of the
        // session running the tests has no say.
        const QStringList env{QStringLiteral("LANGUAGE=") + QLatin1String(c.language),
                              QStringLiteral("LC_ALL=") + QLatin1String(c.all),
                              QStringLiteral("LC_MESSAGES=") + QLatin1String(c.messages),
                              QStringLiteral("LANG=") + QLatin1String(c.lang)};
        const ProcessResult r =
            runCli({QStringLiteral("check"), QStringLiteral("--list"), dir + QStringLiteral("/l.csv"),
                    QStringLiteral("--column"), QStringLiteral("2"), QStringLiteral("--template"),
                    dir + QStringLiteral("/t.html"), QStringLiteral("--subject"), QString()},
                   120000, env);
        const std::string where = env.join(u' ').toStdString();
        EXPECT_TRUE(r.out.contains(c.detail)) << where << '\n' << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("\"kind\": \"unknown_column\"")) << where << '\n' << r.out.toStdString();
    }
}
