#pragma once

#include <QString>
#include <QStringList>

// Splits text at ';' (no escapes, empty entries dropped) and appends prefix + entry for each entry
// in order. Used for include folders, defines and libraries on tool command lines.
void appendSplitWithPrefix(QStringList &list, const QString &prefix, const QString &text);
