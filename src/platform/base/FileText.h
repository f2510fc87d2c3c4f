#pragma once

#include <QByteArray>
#include <QString>

// The whole file, or TarvoloError naming it.
QByteArray readWholeFile(const QString &path);

// A text file the program reads itself: the system code page, with a
// byte-order mark kept as a character (it is not recognised).
QString readSystemText(const QString &path);
QString decodeSystemText(const QByteArray &bytes);
