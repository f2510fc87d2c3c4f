/*
 * Converts one template file to HTML and prints where the page is, with the list of its images, as
 * a JSON line.
 */
#include "cli/Args.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "core/TemplateConversion.h"
#include "util/TempDirectory.h"

#include <cstdio>

int cmdConvert(const QStringList &args)
{
    const Args a(args, {});
    const QString templateFile = a.onlyPositional(QStringLiteral("template file"));
    QStringList images;
    ConvertTemplateToHtml(templateFile, images);
    // The path is put together here, not returned by the conversion, so the two must agree on the
    // name.
    const QByteArray out = "{\"html\": " + jsonString(GetTempDirectory() + QStringLiteral("template.html"))
                           + ", \"images\": " + jsonStringArray(images) + '}';
    printJsonLine(out);
    return 0;
}
