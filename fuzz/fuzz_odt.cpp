#include "platform/base/Error.h"
#include "platform/odt/OdtToHtml.h"
#include "ZipParts.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The input as the inside of office:text in a sound package (with list,
// outline and note styles, a style chain, a table cell style, a PNG and a
// WMF picture), so the fuzzer reaches the converter without first having to
// invent a ZIP file.
QByteArray wrapAsText(const std::uint8_t *data, std::size_t size)
{
    static const char kHead[] =
        "<office:document-content xmlns:office=\"o\" xmlns:text=\"t\" xmlns:style=\"s\" xmlns:table=\"tb\" "
        "xmlns:draw=\"d\" xmlns:svg=\"v\" xmlns:fo=\"f\" xmlns:xlink=\"x\"><office:automatic-styles>"
        "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"P2\" "
        "style:list-style-name=\"L1\"><style:text-properties fo:font-size=\"150%\" text:display=\"none\"/></style:style>"
        "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"P1\">"
        "<style:paragraph-properties fo:margin-left=\"1in\" fo:text-indent=\"-0.5in\" fo:line-height=\"150%\"/>"
        "</style:style><style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
        "style:font-name=\"Symbol\" fo:font-weight=\"bold\" style:text-position=\"super 58%\"/></style:style>"
        "<style:style style:name=\"C1\" style:family=\"table-cell\"><style:table-cell-properties "
        "fo:border=\"0.5pt solid #000000\"/></style:style>"
        "<text:list-style style:name=\"L1\"><text:list-level-style-number text:level=\"1\" style:num-format=\"i\" "
        "text:start-value=\"4\"/><text:list-level-style-number text:level=\"2\" style:num-format=\"A\" "
        "text:display-levels=\"2\" style:num-suffix=\")\"/><text:list-level-style-bullet text:level=\"3\" "
        "text:bullet-char=\"&#xF0B7;\"><style:text-properties style:font-name=\"Symbol\"/>"
        "</text:list-level-style-bullet></text:list-style>"
        "<text:outline-style style:name=\"O\"><text:outline-level-style text:level=\"1\" style:num-format=\"1\"/>"
        "<text:outline-level-style text:level=\"2\" style:num-format=\"a\" text:display-levels=\"2\"/>"
        "</text:outline-style><text:notes-configuration text:note-class=\"endnote\" style:num-format=\"I\"/>"
        "</office:automatic-styles><office:body><office:text>";
    static const char kTail[] = "</office:text></office:body></office:document-content>";
    static const char kPng[] = "\x89PNG\r\n\x1A\n0000";
    // A WMF drawing a rectangle on a 20x10 window.
    static const QByteArray kWmf = QByteArray::fromHex(
        "010009000003200000000000070000000000050000000b0200000000050000000c020a001400070000001b04080010000200020003"
        "0000000000");
    std::string content(kHead, sizeof kHead - 1);
    content.append(reinterpret_cast<const char *>(data), size);
    content.append(kTail, sizeof kTail - 1);
    return zipParts({{"mimetype", "application/vnd.oasis.opendocument.text"},
                     {"content.xml", content},
                     {"Pictures/a.png", std::string_view(kPng, sizeof kPng - 1)},
                     {"Pictures/b.wmf", std::string_view(kWmf.constData(), size_t(kWmf.size()))}});
}

} // namespace

// The first byte chooses: an odd one wraps the rest as the document's text, an
// even one feeds the rest as a whole package.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray package = (data[0] & 1)
                                   ? wrapAsText(data + 1, size - 1)
                                   : QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    int pictures = 0;
    try {
        const QString html = convertOdtData(
            package,
            [&](QByteArray &bytes, QString &, int, int, int) {
                ++pictures;
                if (pictures % 2)
                    bytes.clear();
            },
            QStringLiteral("fuzz.odt"));
        // every picture taken by the callback left exactly one placeholder
        if (html.count(QLatin1String(kPicturePlaceholder)) < (pictures + 1) / 2)
            std::abort();
        if (!html.endsWith(QLatin1String("</html>\n")))
            std::abort();
    } catch (const TarvoloError &) {
    }
    return 0;
}
