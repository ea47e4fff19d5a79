#include "project/FileTypeRegistry.h"

#include "project/FileType.h"

#include <QSet>

FileTypeRegistry::~FileTypeRegistry()
{
    // One object under two keys is deleted once.
    const QList<FileType *> values = m_types.values();
    const QSet<FileType *> types(values.cbegin(), values.cend());
    qDeleteAll(types);
}
