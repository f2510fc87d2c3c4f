/*
 * Opens the ZIP, checks its declared type and hands out parts as bytes or parsed XML, with read()
 * and parse() drawing on one shared budget in m_total.
 */
#include "platform/odt/OdtPackage.h"

namespace odt {

using workbookxml::Damaged;

Package::Package(const QByteArray &bytes) : m_zip(bytes)
{
    if (zip_get_num_entries(m_zip.zip(), 0) > kMaxEntries)
        throw Damaged("it has too many parts");
    // The type is checked only where a mimetype part is present; a package without one passes.
    if (m_zip.locate("mimetype")) {
        // Text documents, their templates and master documents are text.
        const std::string type = workbookzip::readWholePart(m_zip, "mimetype", 1024);
        if (type.rfind("application/vnd.oasis.opendocument.text", 0) != 0)
            throw Damaged("it is not a text document (its type is \"" + type.substr(0, 80) + "\")");
    }
}

QByteArray Package::read(const QString &name, std::uint64_t cap)
{
    const std::string part = name.toStdString();
    if (part.empty() || !m_zip.locate(part))
        return QByteArray();
    // The smaller of the caller's cap and the rest of the total applies: with 500 MiB already
    // read, a picture may take 12 MiB and not 64.
    const std::string data = workbookzip::readWholePart(m_zip, part, std::min(cap, kMaxTotal - m_total));
    m_total += data.size();
    return QByteArray(data.data(), qsizetype(data.size()));
}

bool Package::parse(const std::string &name, pugi::xml_document &doc)
{
    if (!m_zip.locate(name))
        return false;
    const std::string data = workbookzip::readWholePart(m_zip, name, std::min(kMaxXmlPart, kMaxTotal - m_total));
    m_total += data.size();
    // Blanks between spans are text in this format.
    const pugi::xml_parse_result r =
        doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!r)
        throw Damaged("the part \"" + name + "\" is not valid XML (" + r.description() + ")");
    return true;
}

} // namespace odt
