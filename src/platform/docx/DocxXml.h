#pragma once

#include <QByteArray>

#include <pugixml.hpp>

#include <optional>

// Small readers of WordprocessingML attributes shared by the parts of the
// converter.
namespace docx {

// An integer attribute (w:val unless named); nothing when absent or not a number.
inline std::optional<int> intAttribute(pugi::xml_node n, const char *name = "w:val")
{
    const pugi::xml_attribute a = n.attribute(name);
    if (!a)
        return std::nullopt;
    bool ok = false;
    const int v = QByteArray(a.value()).trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace docx
