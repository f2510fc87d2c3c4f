#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The languages the program is translated into, as the translation files name
// them ("de", "pt_BR"); with English, the source language, first when asked.
QStringList TranslatedLanguages(bool withEnglish = false);
// A language under its own name ("Deutsch"), as a user looks for it.
QString LanguageName(const QString &language);

// The folder that holds the compiled translations: share/tarvolo/translations
// of an installed program, else the build folder's translations/.
QString TranslationsFolder();

// The language the windows speak: `chosen` when it names one of ours, else the
// first of the system's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that
// we have, else English ("en").
QString UiLanguage(const QString &chosen = QString());

// Installs the program's translation and Qt's own (dialog buttons) for
// `language`; English installs none. Returns false when our file is missing.
// Called again, it replaces the earlier ones.
bool InstallTranslations(const QString &language);
// The language InstallTranslations last installed ("en" for English), empty
// before any.
QString InstalledLanguage();
// The languages to pick the user manual's translation by: the windows'
// language once one is installed, else the system's.
QStringList ManualLanguages();
// Removes what InstallTranslations installed.
void RemoveTranslations();

// A plural text of `context`, e.g. "%n contacts": the installed translation's
// form for n, else the English one (`englishOne` for 1). %n becomes the count
// as CountText writes it.
QString PluralText(const char *context, const char *source, const char *englishOne, qint64 n);
