#pragma once

#include <QByteArray>

#include <string>
#include <string_view>

// OLE compound files (the container of XLS workbooks): just enough to take
// one stream out and to put one stream in.

// The bytes of the top-level stream with the given name (compared without
// regard to letter case): `stream` points into `file` when the stream lies
// there in one piece, else into `storage`. Throws workbookxml::Damaged when
// the container is damaged (bad header, a sector chain that loops or leaves
// the file) and returns false when there is no such stream.
bool readCompoundStream(std::string_view file, std::u16string_view name, std::string &storage,
                        std::string_view &stream);

// A compound file holding one stream.
QByteArray writeCompoundFile(std::u16string_view name, std::string_view stream);
