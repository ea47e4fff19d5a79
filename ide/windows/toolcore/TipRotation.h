#pragma once

#include <QDate>
#include <QString>

// Which tip of the day shows. Tip 0 greets the first start; stepping goes round tips 1 to count - 1
// and never comes back to it.
namespace TipRotation {

// The index itself when it names a tip, else 1.
int shown(int index, int count);
int next(int current, int count);
int previous(int current, int count);
// The tip a start on the day today shows: 0 when no date was stored, the stored index when the
// stored date is today, the one after it on any other day (a date that does not read counts as
// another day).
int forStart(const QString &storedDate, int storedIndex, const QDate &today);

} // namespace TipRotation
