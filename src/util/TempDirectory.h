#pragma once

#include <QString>

#include <mutex>

// This process's private working folder, ending with '/': a folder named
// after the process id inside the user's folder "tarvolo-<uid>" of the system
// temporary folder (QDir::tempPath(), so TMPDIR is honoured). Both are created
// with mode 0700 on first use; an existing user folder must be a real folder
// (not a symlink) owned by this user and closed to everyone else, because /tmp
// is shared by all users. The working files have fixed names, so each process
// gets a folder of its own: two programs sending at once must never read each
// other's letter or list. The folder stays after a job and is removed by a
// later process once its owner has ended (a lock held for the process's life
// tells) and it has not been written to for a day.
// Throws TarvoloError when the folder cannot be made safe. Thread-safe.
QString GetTempDirectory();

// Held by whoever writes and reads the working files in one go (a send
// task's set-up and each message it builds, a preview's conversion), so that a
// send task that was asked to stop but is still finishing cannot overwrite the
// files of the job that follows it in the same process.
std::unique_lock<std::mutex> LockWorkingFiles();
