/*
 * Looks up printer page sizes and paper sources by index, giving names and sheet dimensions. The
 * position of an entry in each array is its index, so new entries belong at the end: inserting or
 * reordering would change what existing indexes mean. Name lookups answer "Unknown" outside their
 * range, while the size lookups go through one shared row helper that falls back to the first row.
 */
#include "ui/dialogs/PageSizes.h"

const PageSizeRow pageSizeTable[pageSizeCount] = {
    {"A4", 595, 842, 210, 297},
    {"B5 (JIS)", 499, 709, 176, 250},
    {"Letter", 612, 792, 215, 279},
    {"Legal", 612, 1008, 215, 355},
    {"Executive", 540, 720, 190, 254},
    {"A0", 2384, 3370, 841, 1189},
    {"A1", 1684, 2384, 594, 841},
    {"A2", 1191, 1684, 420, 594},
    {"A3", 842, 1191, 297, 420},
    {"A5", 420, 595, 148, 210},
    {"A6", 298, 420, 105, 148},
    {"A7", 210, 298, 74, 105},
    {"A8", 147, 210, 52, 74},
    {"A9", 105, 147, 37, 52},
    {"B0", 2835, 4008, 1000, 1414},
    {"B1", 2004, 2835, 707, 1000},
    {"B10", 88, 125, 31, 44},
    {"B2", 1417, 2004, 500, 707},
    {"B3", 1001, 1417, 353, 500},
    {"B4", 709, 1001, 250, 353},
    {"B6", 354, 499, 125, 176},
    {"B7", 249, 354, 88, 125},
    {"B8", 176, 249, 62, 88},
    {"B9", 125, 176, 44, 62},
    {"Envelope C5", 462, 649, 163, 229},
    {"Envelope #10", 298, 683, 105, 241},
    {"Envelope DL", 312, 624, 110, 220},
    {"Folio", 595, 935, 210, 330},
    {"Ledger", 1225, 791, 432, 279},
    {"Tabloid", 791, 1225, 279, 432},
};

namespace {

constexpr const char *paperSources[] = {
    "Only One", "Lower", "Middle", "Manual", "Envelope", "Envelope (Manual)", "Automatically Select",
    "Tractor", "Small Format", "Large format", "Large Capacity", "Cassette", "Form Source",
};

// Keeps the read inside the table: both -1 and 30 select row 0, so a custom size is measured as
// A4, 595 x 842 points.
const PageSizeRow &row(int index)
{
    return pageSizeTable[index >= 0 && index < pageSizeCount ? index : 0];
}

} // namespace

QString paperSizeName(int index)
{
    if (index >= 0 && index < pageSizeCount)
        return QString::fromLatin1(pageSizeTable[index].name);
    // The custom index equals the row count, one past the last row, so the range test above
    // doesn't catch it.
    if (index == customPageSize)
        return QStringLiteral("Custom");
    return QStringLiteral("Unknown");
}

QSize pageSizePoints(int index)
{
    return QSize(row(index).widthPoints, row(index).heightPoints);
}

QSize pageSizeMillimetres(int index)
{
    return QSize(row(index).widthMm, row(index).heightMm);
}

QString paperSourceName(int source)
{
    if (source >= 0 && source < int(sizeof paperSources / sizeof *paperSources))
        return QString::fromLatin1(paperSources[source]);
    return QStringLiteral("Unknown");
}
