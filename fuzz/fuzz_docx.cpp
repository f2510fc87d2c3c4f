#include "platform/base/Error.h"
#include "platform/docx/DocxToHtml.h"
#include "ZipParts.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The input as word/document.xml of an otherwise sound package, so the
// fuzzer reaches the converter without first having to invent a ZIP file.
QByteArray wrapAsDocument(const std::uint8_t *data, std::size_t size)
{
    static const char kNumbering[] =
        "<w:numbering xmlns:w=\"w\"><w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt "
        "w:val=\"decimal\"/><w:lvlText w:val=\"%1.%2)\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/>"
        "</w:lvl></w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"1\"/></w:num><w:num w:numId=\"2\">"
        "<w:abstractNumId w:val=\"1\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"4\"/></w:lvlOverride>"
        "</w:num></w:numbering>";
    static const char kNotes[] =
        "<w:footnotes><w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/><w:t>n</w:t></w:r></w:p></w:footnote>"
        "</w:footnotes>";
    static const char kRels[] =
        "<Relationships><Relationship Id=\"rId1\" Type=\"image\" Target=\"media/a.png\"/>"
        "<Relationship Id=\"rId2\" Type=\"hyperlink\" Target=\"http://x/\" TargetMode=\"External\"/>"
        "<Relationship Id=\"rId3\" Type=\"image\" Target=\"media/b.wmf\"/></Relationships>";
    static const char kPng[] = "\x89PNG\r\n\x1A\n0000";
    // A WMF drawing a rectangle on a 20x10 window.
    static const QByteArray kWmf = QByteArray::fromHex(
        "010009000003200000000000070000000000050000000b0200000000050000000c020a001400070000001b04080010000200020003"
        "0000000000");
    return zipParts({{"word/document.xml", std::string_view(reinterpret_cast<const char *>(data), size)},
                     {"word/numbering.xml", std::string_view(kNumbering, sizeof kNumbering - 1)},
                     {"word/footnotes.xml", std::string_view(kNotes, sizeof kNotes - 1)},
                     {"word/_rels/document.xml.rels", std::string_view(kRels, sizeof kRels - 1)},
                     {"word/media/a.png", std::string_view(kPng, sizeof kPng - 1)},
                     {"word/media/b.wmf", std::string_view(kWmf.constData(), size_t(kWmf.size()))}});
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
