#include "target/ScriptFileCache.h"

#include "foundation/HException.h"

#include <QFile>

void ScriptFileCache::record(const Path &path, const QString &key)
{
    m_path = path;
    m_modified = path.lastModified();
    m_key = key;
}

bool ScriptFileCache::isCurrent(const Path &path, const QString &key) const
{
    return !m_path.isEmpty() && m_path == path && m_modified == path.lastModified() && m_key == key;
}

const QString &ScriptFileCache::text(const Path &path, const QString &key)
{
    if (!isCurrent(path, key)) {
        QFile file(path.path());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw HException("Cannot open " + path.path().toStdString());
        m_text = QString::fromUtf8(file.readAll());
    }
    return m_text;
}

ScriptFileCache &ScriptFileCache::targetScripts()
{
    static ScriptFileCache cache;
    return cache;
}
