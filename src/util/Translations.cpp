/*
 * Chooses the language of the windows, loads its translators and looks up plural texts in them.
 * UiLanguage maps a chosen or system language to a supported code, which InstallTranslations can
 * then load. The installed translators and the language name are static state shared by these
 * functions, without a lock. RemoveTranslations empties both, and InstallTranslations calls it
 * first, so languages never pile up.
 */
#include "util/Translations.h"

#include "util/CountText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <climits>
#include <memory>
#include <vector>

namespace {

struct Language {
    const char *code;
    const char *name;
};
// The order decides which entry wins when only the language part matches. Codes also form the
// names of the translation files, and the names are UTF-8.
const Language kLanguages[] = {{"en", "English"}, {"de", "Deutsch"},  {"fr", "Français"},
                               {"es", "Español"}, {"it", "Italiano"}, {"pt_BR", "Português (Brasil)"},
                               {"pl", "Polski"}};

// Installed last first, as Qt asks them.
std::vector<std::unique_ptr<QTranslator>> &installed()
{
    static std::vector<std::unique_ptr<QTranslator>> list;
    return list;
}

// "de-DE" and "de_DE" to one of ours: the whole name first, then the language alone.
QString ourLanguage(QString name)
{
    name.replace(u'-', u'_');
    const QStringList ours = TranslatedLanguages();
    for (const QString &lang : ours)
        if (name.compare(lang, Qt::CaseInsensitive) == 0)
            return lang;
    // A region that isn't listed falls back to its language: "de_AT" gives "de", and "pt_PT" gives
    // "pt_BR".
    const QString base = name.section(u'_', 0, 0).toLower();
    // English is handled here because the list above leaves it out.
    if (base == QLatin1String("en"))
        return QStringLiteral("en");
    for (const QString &lang : ours)
        if (lang.section(u'_', 0, 0) == base)
            return lang;
    return {};
}

} // namespace

QStringList TranslatedLanguages(bool withEnglish)
{
    QStringList out;
    for (const Language &l : kLanguages)
        if (withEnglish || QLatin1String(l.code) != QLatin1String("en"))
            out << QString::fromLatin1(l.code);
    return out;
}

QString LanguageName(const QString &language)
{
    for (const Language &l : kLanguages)
        if (language == QLatin1String(l.code))
            return QString::fromUtf8(l.name);
    return language;
}

QString TranslationsFolder()
{
    // Installed; then the build folder, seen from the programs and the tests
    // built in its subfolders.
    const QString dir = QCoreApplication::applicationDirPath();
    // The German file serves as the probe: the first folder that holds it is taken.
    for (const char *relative :
         {"/../share/tarvolo/translations", "/translations", "/../translations", "/../../translations"}) {
        const QString folder = QDir::cleanPath(dir + QLatin1String(relative));
        if (QFileInfo::exists(folder + QStringLiteral("/tarvolo_de.qm")))
            return folder;
    }
    return QDir::cleanPath(dir + QStringLiteral("/../share/tarvolo/translations"));
}

// A choice that isn't supported is passed over like an empty one. The system's languages are then
// tried in order, and English counts as a match: "en_US" before "de_DE" gives "en".
QString UiLanguage(const QString &chosen)
{
    if (!chosen.isEmpty()) {
        if (const QString lang = ourLanguage(chosen); !lang.isEmpty())
            return lang;
    }
    // Qt reads LANGUAGE, LC_ALL, LC_MESSAGES and LANG in that order.
    for (const QString &name : QLocale::system().uiLanguages()) {
        if (const QString lang = ourLanguage(name); !lang.isEmpty())
            return lang;
    }
    return QStringLiteral("en");
}

namespace {
QString &installedLanguage()
{
    static QString language;
    return language;
}
} // namespace

QString InstalledLanguage() { return installedLanguage(); }

QStringList ManualLanguages()
{
    // The windows' language once one is installed (Setup may have chosen it),
    // else the system's.
    if (!installedLanguage().isEmpty())
        return {installedLanguage()};
    return QLocale::system().uiLanguages();
}

bool InstallTranslations(const QString &language)
{
    RemoveTranslations();
    // Set before loading, so the language stays recorded even when the function returns false.
    installedLanguage() = language.isEmpty() ? QStringLiteral("en") : language;
    // The source texts are English, so there is nothing to load.
    if (language.isEmpty() || language == QLatin1String("en"))
        return true;
    auto qt = std::make_unique<QTranslator>();
    // Qt's own texts are optional: without this file the install goes on.
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        installed().push_back(std::move(qt));
    }
    auto ours = std::make_unique<QTranslator>();
    if (!ours->load(QStringLiteral("tarvolo_") + language, TranslationsFolder()))
        return false;
    // Installed after Qt's translator, so it is asked first and wins where both know a text.
    QCoreApplication::installTranslator(ours.get());
    installed().push_back(std::move(ours));
    return true;
}

void RemoveTranslations()
{
    // Each translator is taken out of the application before clear() deletes it.
    for (const auto &t : installed())
        QCoreApplication::removeTranslator(t.get());
    installed().clear();
    installedLanguage().clear();
}

QString PluralText(const char *context, const char *source, const char *englishOne, qint64 n)
{
    // translate() takes an int, so larger counts are capped for choosing the plural form only; the
    // text still shows the full n.
    const int plural = n > INT_MAX ? INT_MAX : static_cast<int>(n);
    QString text;
    // Newest first, the order Qt itself uses; an empty result means this translator doesn't know
    // the text.
    for (auto it = installed().rbegin(); it != installed().rend() && text.isEmpty(); ++it)
        text = (*it)->translate(context, source, nullptr, plural);
    // Without a translation, 1 takes englishOne and every other count, 0 included, takes source.
    if (text.isEmpty())
        text = QString::fromUtf8(n == 1 ? englishOne : source);
    // A translator called directly leaves "%n" in the text, so the count goes in here, with
    // separators.
    return text.replace(QLatin1String("%n"), CountText(n));
}
