#pragma once

#include "platform/wordproc/SymbolFonts.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>

// Text of an RTF document is bytes in a Windows code page chosen by \ansicpg
// and by each font's \fcharset or \cpg.
namespace rtf {

// The Windows code page of a font charset (\fcharsetN); 0 when the charset
// means "the document's code page".
int codePageOfCharset(int charset);

using wordproc::mapSymbolByte;
using wordproc::SymbolFont;
using wordproc::symbolFontByName;

// Decoders by code page, created on first use. A DBCS lead byte at the end of
// one piece combines with the trail byte of the next piece.
class CodePageDecoders
{
public:
    QString decode(int codePage, const QByteArray &bytes);

private:
    QStringDecoder &decoderFor(int codePage);
    std::map<int, QStringDecoder> m_decoders;
};

} // namespace rtf
