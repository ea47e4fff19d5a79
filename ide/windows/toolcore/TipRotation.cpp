/*
 * Computes tip numbers from the values passed in and keeps no state; stepping wraps through shown.
 */
#include "ide/windows/toolcore/TipRotation.h"

namespace TipRotation {

int shown(int index, int count)
{
    return index >= 0 && index < count ? index : 1;
}

int next(int current, int count)
{
    // With five tips, next(4, 5) asks for tip 5, which is out of range and becomes 1.
    return shown(current + 1, count);
}

int previous(int current, int count)
{
    return shown(current == 1 ? count - 1 : current - 1, count);
}

int forStart(const QString &storedDate, int storedIndex, const QDate &today)
{
    if (storedDate.isEmpty())
        return 0;
    return QDate::fromString(storedDate, Qt::ISODate) == today ? storedIndex : storedIndex + 1;
}

} // namespace TipRotation
