#pragma once

#include "platform/workbook/ZipPackage.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

// The parts of an OpenDocument text package (a ZIP file), read with bounds
// against ZIP bombs: each part by what it really inflates to, and all parts
// together. Errors are workbookxml::Damaged with the reason for the user.
namespace odt {

class Package
{
public:
    static constexpr std::uint64_t kMaxXmlPart = 64ull << 20;
    static constexpr std::uint64_t kMaxPicture = 64ull << 20;
    static constexpr std::uint64_t kMaxTotal = 512ull << 20;
    static constexpr zip_int64_t kMaxEntries = 100000;

    explicit Package(const QByteArray &bytes);

    // The inflated bytes of a part; empty when the package has no such part.
    QByteArray read(const QString &name, std::uint64_t cap);
    // Parses an XML part into `doc`; false when the package has no such part.
    bool parse(const std::string &name, pugi::xml_document &doc);

private:
    workbookzip::Package m_zip;
    std::uint64_t m_total = 0;
};

} // namespace odt
