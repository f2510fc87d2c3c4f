#pragma once

#include "platform/workbook/CellTable.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What a writer needs to put a list back into the workbook it came from.
class WorkbookOrigin
{
public:
    virtual ~WorkbookOrigin() = default;
};

// An XLSX package as read: every part but the list's sheet is copied from
// here unchanged when the list is written back.
class XlsxOrigin : public WorkbookOrigin
{
public:
    QByteArray package;
    std::string sheetPart; // e.g. "xl/worksheets/sheet2.xml"
    std::string sheetId;   // the list sheet's sheetId, as the calculation chain names it
    std::string workbookPart;
    std::string calcChainPart; // empty when the workbook has none
    bool date1904 = false;
    // A cell style index that shows each kind of date/time cell, or -1 when
    // the workbook has none (indexed by CellKind).
    std::array<int, 7> styleForKind{-1, -1, -1, -1, -1, -1, -1};
};

// An XLS workbook as read: the cell values of every worksheet. Written back
// as a new workbook in which only the list's sheet differs.
class XlsOrigin : public WorkbookOrigin
{
public:
    struct Sheet {
        QString name;
        bool hidden = false;
        CellTable cells;
    };
    std::vector<Sheet> sheets;
    std::size_t listSheet = 0;
    bool date1904 = false;
};

// An ODS package as read: every part but content.xml is copied unchanged
// when the list is written back, and content.xml keeps all but the rows of
// the list's table (the last one).
class OdsOrigin : public WorkbookOrigin
{
public:
    QByteArray package;
    // Byte range of content.xml replaced by the list's rows: from the first
    // row (or row group) of the list's table to its end tag.
    std::uint64_t rowsBegin = 0;
    std::uint64_t rowsEnd = 0;
    // A cell style that shows each kind of date/time cell, empty when the
    // sheet has none (indexed by CellKind).
    std::array<std::string, 7> styleForKind;
};
