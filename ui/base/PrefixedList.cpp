#include "ui/base/PrefixedList.h"

void appendSplitWithPrefix(QStringList &list, const QString &prefix, const QString &text)
{
    // Every command line of a build goes through here: the entries are not made as strings of
    // their own.
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = all.indexOf(u';', start);
        if (end < 0)
            end = all.size();
        if (end > start) {
            const QStringView entry = all.mid(start, end - start);
            QString item;
            item.reserve(prefix.size() + entry.size());
            item += prefix;
            item += entry;
            list.append(std::move(item));
        }
        start = end + 1;
    }
}
