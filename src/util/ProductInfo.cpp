#include "util/ProductInfo.h"

namespace {

const QDate kDayZero(1899, 12, 30);

} // namespace

int BuildNumber()
{
    // __DATE__ is "Mmm dd yyyy" in the C locale, whatever the build machine's.
    const QString text = QString::fromLatin1(__DATE__).simplified();
    const QDate date = QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
    return date.isValid() ? int(kDayZero.daysTo(date)) : 0;
}

QString FormatBuildDate(int buildNumber, const QLocale &locale)
{
    return locale.toString(kDayZero.addDays(buildNumber), QStringLiteral("dd-MMM-yyyy"));
}

QString ProgramVersionText(const QLocale &locale)
{
    return InstalledVersion + QStringLiteral(", ") + FormatBuildDate(BuildNumber(), locale);
}
