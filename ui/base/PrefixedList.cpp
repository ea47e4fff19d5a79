#include "ui/base/PrefixedList.h"

void appendSplitWithPrefix(QStringList &list, const QString &prefix, const QString &text)
{
    const QStringList entries = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        list.append(prefix + entry);
}
