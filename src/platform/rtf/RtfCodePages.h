#pragma once

#include "platform/wordproc/CodePages.h"
#include "platform/wordproc/SymbolFonts.h"

// Text of an RTF document is bytes in a Windows code page chosen by \ansicpg
// and by each font's \fcharset or \cpg.
namespace rtf {

using wordproc::codePageOfCharset;
using wordproc::CodePageDecoders;
using wordproc::SymbolFont;
using wordproc::symbolFontByName;

} // namespace rtf
