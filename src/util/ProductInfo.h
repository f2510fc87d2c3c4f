#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Values fixed when the program is built. They live here and nowhere else.

// The version the update check compares the server's answer with; also the
// product version shown in the about box.
inline const QString InstalledVersion = QStringLiteral("1.0");

// The product web site; TLS even though the endpoint only returns a version
// text, so nobody on the way can rewrite what the user is told.
inline const QString WebSiteUrl = QStringLiteral("https://www.tarvolo.com");
inline const QString LicenceAgreementUrl = QStringLiteral("https://www.tarvolo.com/software-license.html");
inline const QString UpdateCheckUrl = QStringLiteral("https://www.tarvolo.com/updchk.php");
// Identifies this product and edition to the update-check endpoint.
inline const QString UpdateCheckAppKey = QStringLiteral("20100110");

// The build number: the day this program was compiled, counted from
// 30 December 1899 (day 0), the fourth part of the file version.
int BuildNumber();

// A build number as "dd-MMM-yyyy" in the given locale: 43865 is 04-Feb-2020.
QString FormatBuildDate(int buildNumber, const QLocale &locale = QLocale());

// "1.0, 04-Feb-2020" for the about box.
QString ProgramVersionText(const QLocale &locale = QLocale());
