#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Opens a file the program reads itself (template, picture, attachment, text
// file) for reading, but only when it is a regular file: a FIFO would block
// for ever and a device such as /dev/zero never ends. Never blocks on the
// open. Returns an empty text on success, else the reason, for the caller's
// own message ("it is not a regular file", or the system's words).
QString openRegularFile(QFile &file, const QString &path);

// The whole file, or TarvoloError naming it. Refuses what is not a regular file.
QByteArray readWholeFile(const QString &path);

// A text file the program reads itself: the system code page, with a
// byte-order mark kept as a character (it is not recognised).
QString readSystemText(const QString &path);
QString decodeSystemText(const QByteArray &bytes);
