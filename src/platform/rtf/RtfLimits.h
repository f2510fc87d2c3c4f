#pragma once

#include <QString>
#include <QtGlobal>

namespace rtf {

// Limits that keep damaged or hostile input from taking the machine down.
constexpr int kMaxDepth = 1000;
constexpr qsizetype kMaxOutputChars = qsizetype(256) << 20;
constexpr qsizetype kMaxFileBytes = qsizetype(256) << 20;
constexpr int kMaxPictures = 10000;
constexpr int kMaxTableEntries = 32768;
constexpr int kMaxCellsPerRow = 1000;
constexpr int kMaxTableDepth = 16; // tables in cells in tables
constexpr int kMaxWordLength = 32;

// Parse failures; the public functions add the file's name.
struct DamagedRtf {
    QString reason;
};

} // namespace rtf
