#pragma once

#include <QMap>
#include <QString>

class FileType;
class FileTypeHandler;

// File types by key: lower-case extensions without the dot and XML DOCTYPE names. Owns its types.
class FileTypeRegistry
{
public:
    explicit FileTypeRegistry(FileTypeHandler *handler = nullptr) : m_handler(handler) {}
    ~FileTypeRegistry();

    FileTypeRegistry(const FileTypeRegistry &) = delete;
    FileTypeRegistry &operator=(const FileTypeRegistry &) = delete;

    FileTypeHandler *handler() const { return m_handler; }
    FileType *find(const QString &key) const { return m_types.value(key, nullptr); }
    const QMap<QString, FileType *> &types() const { return m_types; }

private:
    friend class FileType;
    QMap<QString, FileType *> m_types;
    FileTypeHandler *m_handler;
};
