#pragma once

#include "foundation/Path.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// The session's map from source files as the debug information names them to the files found on
// this machine, and the root folders learned from those pairs. An entry with an empty local file
// says the file is to be ignored.
class SourceFileMap
{
public:
    using Components = QStringList;
    using RootPair = QPair<Components, Components>;

    // True when the file has an entry; mapped is then its local file (empty: ignored).
    bool lookup(const Path &file, Path &mapped) const;
    // The file under the learned root whose from-folders all lead the file's path, the longest
    // such root first and the earlier one on a tie; a null text when no root covers the file.
    QString mapByRootDirectory(const Path &file) const;
    // With learn, the folders that differ before the common tail of the two paths become a root
    // pair, unless one with the same from-folders is known.
    void insert(const Path &file, const Path &mapped, bool learn);
    void clear();

    // file1, mapped1, file2, mapped2, ... in key order; read back with learning on.
    QStringList toStringList() const;
    void setFromStringList(const QStringList &list);

    const QList<RootPair> &rootPairs() const { return m_roots; }
    void setRootPairs(const QList<RootPair> &pairs) { m_roots = pairs; }
    int size() const { return int(m_entries.size()); }

private:
    static Components split(const Path &path);

    QMap<Path, Path> m_entries;
    QList<RootPair> m_roots;
};
