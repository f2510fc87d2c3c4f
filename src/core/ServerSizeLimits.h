#pragma once

#include "core/Records.h"

#include <QString>

// The message size limit each server named at its last connection (SIZE in
// its EHLO reply), shared by every thread of the program, so that a job
// check can hold the largest message against it before a send. A server is
// known by the host and port its connection goes to.

// "host:port" of the connection a server record makes.
QString ServerSizeLimitKey(const TEmailSvr &svr);
// Records what the server at key said; 0 forgets it (no limit named).
void NoteServerSizeLimit(const QString &key, qint64 limit);
// What the server at key said at its last connection; 0 when not known.
qint64 KnownServerSizeLimit(const QString &key);
