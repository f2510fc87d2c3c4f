#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Writes a file through a temporary file in the same folder that is renamed
// over the target only when everything was written, so a failure never leaves
// a half-written file behind. Throws TarvoloError naming the file.
void writeFileAtomically(const QString &path, const std::function<void(QIODevice &)> &produce);
void writeFileAtomically(const QString &path, const QByteArray &bytes);
// The same for a file that only its owner may read and write (0600), from
// its first byte on, whatever it was before.
void writePrivateFileAtomically(const QString &path, const QByteArray &bytes);
// The same for a file in a folder others may write to: a symbolic link in
// its place is refused, never written through, and the temporary file is
// made new (O_EXCL), so a link planted meanwhile is replaced, not followed.
void writeFileAtomicallyRefusingLinks(const QString &path, const QByteArray &bytes);
