#pragma once

#include <QString>

#include <cstdint>

// Tells whether a list file is still the one that was read: which file the
// path names, its size and its modification time. Row numbers taken from an
// earlier read name other contacts once the list has been edited, and
// spreadsheet programs save by replacing the file or rewriting it.
struct ListFileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    static ListFileStamp of(const QString &path);
    friend bool operator==(const ListFileStamp &, const ListFileStamp &) = default;
};

// Throws TarvoloError naming the file when it is no longer the one stamped.
void CheckListFileUnchanged(const QString &path, const ListFileStamp &stamp);
