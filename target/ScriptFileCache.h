#pragma once

#include "foundation/Path.h"

#include <QDateTime>
#include <QString>

// One file's text, kept while the file and a caller's key stay the same.
class ScriptFileCache
{
public:
    // Notes the path, the file's current modification time and the key.
    void record(const Path &path, const QString &key);
    bool isCurrent(const Path &path, const QString &key) const;
    // The file's text, read again unless current; throws "Cannot open " + path. Does not record.
    const QString &text(const Path &path, const QString &key);

    // The cache the target scripts are read through.
    static ScriptFileCache &targetScripts();

private:
    Path m_path;
    QDateTime m_modified;
    QString m_key;
    QString m_text;
};
