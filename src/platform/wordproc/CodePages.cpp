/*
 * Maps font charset numbers to code pages and decodes bytes of a code page to a QString. Decoders
 * are made on first use and kept, so a character split between two calls can be completed by the
 * second.
 */
#include "platform/wordproc/CodePages.h"

#include <array>

namespace wordproc {

int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    // 0 means no known code page; the caller has to choose one.
    default: return 0;
    }
}

namespace {

const char *decoderName(int codePage, QByteArray &buffer)
{
    switch (codePage) {
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default:
        // The result points into buffer, which must outlive its use; 1251 gives "windows-1251".
        buffer = "windows-" + QByteArray::number(codePage);
        return buffer.constData();
    }
}

} // namespace

QStringDecoder &CodePageDecoders::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it != m_decoders.end())
        return it->second;
    QByteArray buffer;
    QStringDecoder decoder(decoderName(codePage, buffer));
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    // A fallback decoder is stored under the requested number too, so the failed lookup is not
    // repeated.
    return m_decoders.emplace(codePage, std::move(decoder)).first->second;
}

QString CodePageDecoders::decode(int codePage, const QByteArray &bytes)
{
    bool ascii = true;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Every code page a document names agrees with ASCII below 0x80, except in the
    // middle of a DBCS character, which the decoder's state would show.
    if (ascii && (codePage < 874 || codePage >= 1250) && codePage != 1361)
        return QString::fromLatin1(bytes);
    // Pages 874 to 1249 and 1361 come here even for pure ASCII: in 932, 0x41 may be the second
    // half of a character begun in the previous call.
    return decoderFor(codePage).decode(bytes);
}

} // namespace wordproc
