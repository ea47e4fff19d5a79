#pragma once

#include "foundation/XMLPP2.h"

#include <QDateTime>
#include <QList>
#include <QString>

class PropertyValueGroupClass;

// One loaded property-groups file: its "group" elements as property classes, owned by the file.
class PropertyValueGroupFile : public XMLPP2
{
public:
    explicit PropertyValueGroupFile(const QString &fileName);
    ~PropertyValueGroupFile() override;

    bool load();
    const QString &fileName() const { return m_fileName; }
    bool isUpToDate() const;
    PropertyValueGroupClass *findGroup(const QString &name) const;
    const QList<PropertyValueGroupClass *> &groups() const { return m_groups; }

    void reportError(const QString &message) override;

private:
    QList<PropertyValueGroupClass *> m_groups;
    QString m_fileName;
    QDateTime m_modified;
};

// The project system's cache of group files. A file found out of date is read again, and the old
// one is kept, since classes and values made from it may still be in use.
class PropertyValueGroupFileList
{
public:
    PropertyValueGroupFileList() = default;
    ~PropertyValueGroupFileList();

    PropertyValueGroupFileList(const PropertyValueGroupFileList &) = delete;
    PropertyValueGroupFileList &operator=(const PropertyValueGroupFileList &) = delete;

    // Makes the named file current ("None": no file); the current file is null when it cannot be read.
    void load(const QString &fileName);
    PropertyValueGroupClass *findGroup(const QString &name) const;
    PropertyValueGroupFile *currentFile() const { return m_current; }

private:
    QList<PropertyValueGroupFile *> m_loaded;
    QList<PropertyValueGroupFile *> m_outOfDate;
    PropertyValueGroupFile *m_current = nullptr;
};

// The program's one cache of property-groups files.
PropertyValueGroupFileList &propertyValueGroupFiles();
