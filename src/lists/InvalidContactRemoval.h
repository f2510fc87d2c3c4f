#pragma once

#include "lists/EmailAddrValidation.h"
#include "lists/ListFileStamp.h"

#include <QString>

// Moves the rows of a list data file that had the given 0-based indices when
// the file was read (each once, in the order given) into a new file at
// newFilePath, in the kind its extension names, and rewrites the list file
// without them in its own kind (a workbook keeps its other sheets; a CSV file
// its encoding, separator, byte-order mark and line ends). The new file
// follows the writing rules for new files. An empty newFilePath drops the
// rows instead. Both writes are atomic, and the new file is written first,
// so a failure leaves the list file as it was. Throws TarvoloError, before
// writing anything, when the new file would be the list file itself, when
// its extension names no list kind, when the list is not the file stamped
// (when a stamp is given) or when an index is not a row of the file as it is
// now (the file changed since it was checked).
void RemoveInvalidContacts(const QString &listDataFile, const TListRows &invalidRows, const QString &newFilePath,
                           const ListFileStamp *checkedFile = nullptr);
