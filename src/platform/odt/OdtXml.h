#pragma once

#include <QString>

#include <pugixml.hpp>

#include <cstring>
#include <optional>

// Small readers of OpenDocument attributes shared by the parts of the converter.
namespace odt {

using pugi::xml_node;

// Bounds against damaged or hostile documents.
constexpr int kMaxNesting = 64;
constexpr int kMaxStyleChain = 32;

inline bool named(xml_node n, const char *name)
{
    return std::strcmp(n.name(), name) == 0;
}

inline QString attr(xml_node n, const char *name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

// A length ("0.5in", "1.27cm", "12pt", "10mm", "2pc", "3px") in pixels at 96
// per inch; nothing when it is not a length.
std::optional<double> lengthPx(const QString &value);

// A length attribute in whole pixels.
std::optional<int> pixels(xml_node n, const char *name);

} // namespace odt
