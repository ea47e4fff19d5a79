#pragma once

#include <QSize>
#include <QString>

// The printer page sizes by index (0 "A4" ... 29 "Tabloid", 30 "Custom"), with their sheets in
// points and in millimetres, and the names of the printer's paper sources.
constexpr int pageSizeCount = 30;
constexpr int customPageSize = 30;

struct PageSizeRow
{
    const char *name;
    int widthPoints, heightPoints;
    int widthMm, heightMm;
};

extern const PageSizeRow pageSizeTable[pageSizeCount];

// "Custom" for 30, "Unknown" for anything outside the table.
QString paperSizeName(int index);
// The sheet of a page size; an index outside the table gives A4's.
QSize pageSizePoints(int index);
QSize pageSizeMillimetres(int index);
// 0 "Only One" ... 12 "Form Source", "Unknown" for anything else.
QString paperSourceName(int source);
// Millimetres to points, rounded to the nearest point.
inline int millimetresToPoints(int mm) { return (mm * 720 + 127) / 254; }
