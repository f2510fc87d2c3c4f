#pragma once

#include <QString>

// A small tmpfs of the test's own, filled to the last byte, to check that a
// writer fails cleanly on a full disk. Mounting needs root (CI runs as root);
// when it is not allowed, mounted() is false and reason() says why, for
// GTEST_SKIP.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString reason() const { return m_reason; }
    // The mount point; files put here before fill() are what the writers
    // under test must leave as they were.
    QString path() const { return m_path; }
    // Takes every free byte of the file system, then gives back the given
    // number of pages (a lock file may then fit where the data does not).
    void fill(int pagesLeft = 0);
    // Files and folders in the mount point, besides the filler (sorted).
    QStringList entries() const;

private:
    QString m_path;
    QString m_reason;
    bool m_mounted = false;
};

#define SKIP_UNLESS_MOUNTED(disk)                                                                                      \
    if (!(disk).mounted())                                                                                             \
    GTEST_SKIP() << (disk).reason().toStdString()
