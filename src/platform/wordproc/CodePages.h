#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>

// Windows code pages, as RTF fonts and metafile fonts name them by charset.
namespace wordproc {

// The Windows code page of a font charset (\fcharsetN, lfCharSet); 0 when
// the charset means "the document's code page".
int codePageOfCharset(int charset);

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

} // namespace wordproc
