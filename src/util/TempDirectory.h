#pragma once

#include <QString>

// The user's private working folder inside the system temporary folder
// (QDir::tempPath(), so TMPDIR is honoured), ending with '/'. It is created
// with mode 0700 on first use; an existing entry of that name must be a real
// folder (not a symlink) owned by this user and closed to everyone else,
// because the working files have fixed names and /tmp is shared by all users.
// Throws TarvoloError when the folder cannot be made safe. Thread-safe.
QString GetTempDirectory();
