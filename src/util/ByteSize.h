#pragma once

#include <QString>

// A byte count in the largest 1024-step unit it exceeds, with at most two
// decimals in the user's locale: "1024 Bytes", "1.5 KB", "4.66 GB".
QString FormatByteSize(qint64 bytes);
