#include "platform/base/Error.h"
#include "platform/docx/DocxToHtml.h"

#include <zip.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The input as word/document.xml of an otherwise sound package, so the
// fuzzer reaches the converter without first having to invent a ZIP file.
QByteArray wrapAsDocument(const std::uint8_t *data, std::size_t size)
{
    static const char kNumbering[] =
        "<w:numbering xmlns:w=\"w\"><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt "
        "w:val=\"decimal\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num></w:numbering>";
    static const char kRels[] =
        "<Relationships><Relationship Id=\"rId1\" Type=\"image\" Target=\"media/a.png\"/>"
        "<Relationship Id=\"rId2\" Type=\"hyperlink\" Target=\"http://x/\" TargetMode=\"External\"/></Relationships>";
    static const char kPng[] = "\x89PNG\r\n\x1A\n0000";
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    auto add = [&](const char *name, const void *bytes, std::size_t n) {
        zip_file_add(zip, name, zip_source_buffer(zip, bytes, n, 0), 0);
    };
    add("word/document.xml", data, size);
    add("word/numbering.xml", kNumbering, sizeof kNumbering - 1);
    add("word/_rels/document.xml.rels", kRels, sizeof kRels - 1);
    add("word/media/a.png", kPng, sizeof kPng - 1);
    zip_close(zip);
    QByteArray out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    out.resize(qsizetype(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), zip_uint64_t(out.size()));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

} // namespace

// The first byte chooses: an odd one feeds the rest as document.xml, an even
// one as a whole package.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray package = (data[0] & 1)
                                   ? wrapAsDocument(data + 1, size - 1)
                                   : QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    int pictures = 0;
    try {
        const QString html = convertDocxData(
            package,
            [&](QByteArray &bytes, QString &, int, int, int) {
                ++pictures;
                if (pictures % 2)
                    bytes.clear();
            },
            QStringLiteral("fuzz.docx"));
        // every picture taken by the callback left exactly one placeholder
        if (html.count(QLatin1String(kPicturePlaceholder)) < (pictures + 1) / 2)
            std::abort();
    } catch (const TarvoloError &) {
    }
    return 0;
}
