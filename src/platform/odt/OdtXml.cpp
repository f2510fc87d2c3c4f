/*
 * Parses OpenDocument lengths into pixels, keeping "no usable value" distinct from zero.
 */
#include "platform/odt/OdtXml.h"

#include <cmath>

namespace odt {

std::optional<double> lengthPx(const QString &value)
{
    static const struct {
        const char *unit;
        double factor;
    } kUnits[] = {{"in", 96.0},           {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4},
                  {"pt", 96.0 / 72.0},    {"pc", 16.0},        {"px", 1.0}};
    const QString v = value.trimmed();
    for (const auto &u : kUnits) {
        if (!v.endsWith(QLatin1String(u.unit)))
            continue;
        bool ok = false;
        // Chopping 2 characters fits because each unit in the table has two letters. "2.54cm"
        // gives 96, while a bare "0" or a percentage matches no unit and gives nothing.
        const double d = QStringView(v).chopped(2).toDouble(&ok);
        // This limit also keeps the later conversion to int in range.
        if (!ok || !std::isfinite(d) || std::abs(d) > 1e6)
            return std::nullopt;
        return d * u.factor;
    }
    return std::nullopt;
}

std::optional<int> pixels(xml_node n, const char *name)
{
    const pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return std::nullopt;
    const std::optional<double> d = lengthPx(QString::fromUtf8(a.value()));
    if (!d)
        return std::nullopt;
    return int(std::lround(*d));
}

} // namespace odt
