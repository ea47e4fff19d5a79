#pragma once

#include "debuginfo/LoadFileSection.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <cstdint>
#include <vector>

// The hexadecimal dumps of a verify comparison: rows with the text log's colour sequences, a name
// row before each new section name, shaded data rows and an empty row after each section.
namespace VerifyDump {

QStringList dumpBytes(const std::uint8_t *data, std::uint32_t address, std::uint32_t size, int bytesPerRow,
                      int addressWidth);
QStringList dumpSections(const std::vector<const LoadFileSectionInterface *> &sections, int bytesPerRow,
                         int addressWidth);

} // namespace VerifyDump

// Compares two dumps row by row (the dumps share their layout, so rows pair by position) and marks
// the characters that differ in red; remembers the differing rows and steps through them, with one
// state without a current row between the last and the first.
class VerifyRowComparison
{
public:
    // The displayed rows of a and b.
    QPair<QString, QString> compareLine(const QString &a, const QString &b);
    // Rows of both sides, the shorter side padded with empty rows.
    QPair<QStringList, QStringList> append(const QStringList &left, const QStringList &right);

    const QList<int> &differingRows() const { return m_differing; }
    int rowCount() const { return m_rows; }
    // The current differing row, or -1.
    int currentRow() const { return m_current < 0 ? -1 : m_differing[m_current]; }
    int next();
    int previous();

private:
    int m_rows = 0;
    QList<int> m_differing;
    int m_current = -1;
};
