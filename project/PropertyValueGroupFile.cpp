#include "project/PropertyValueGroupFile.h"

#include "project/PropertyValueGroupClass.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <cstring>

PropertyValueGroupFile::PropertyValueGroupFile(const QString &fileName)
    : XMLPP2(false)
    , m_fileName(fileName)
{
}

PropertyValueGroupFile::~PropertyValueGroupFile()
{
    qDeleteAll(m_groups);
}

void PropertyValueGroupFile::reportError(const QString &message)
{
    qWarning("%s", qPrintable(message));
}

bool PropertyValueGroupFile::load()
{
    if (!XMLPP2::load(QFile::encodeName(m_fileName).constData(), "", false) || !root)
        return false;
    m_modified = QFileInfo(m_fileName).lastModified();
    for (const XMLNode *n = root->firstChild; n; n = n->nextSibling) {
        const XMLElement *e = toXMLElement(n);
        if (e && std::strcmp(e->name(), "group") == 0)
            m_groups.append(new PropertyValueGroupClass(e));
    }
    return true;
}

bool PropertyValueGroupFile::isUpToDate() const
{
    return QFileInfo(m_fileName).lastModified() == m_modified;
}

PropertyValueGroupClass *PropertyValueGroupFile::findGroup(const QString &name) const
{
    for (PropertyValueGroupClass *group : m_groups)
        if (group->groupName() == name)
            return group;
    return nullptr;
}

PropertyValueGroupFileList::~PropertyValueGroupFileList()
{
    qDeleteAll(m_loaded);
    qDeleteAll(m_outOfDate);
}

void PropertyValueGroupFileList::load(const QString &fileName)
{
    m_current = nullptr;
    if (fileName == QLatin1String("None"))
        return;
    for (int i = 0; i < m_loaded.size(); ++i) {
        PropertyValueGroupFile *file = m_loaded[i];
        if (file->fileName() != fileName)
            continue;
        if (file->isUpToDate()) {
            m_current = file;
            return;
        }
        m_outOfDate.append(m_loaded.takeAt(i));
        break;
    }
    auto *file = new PropertyValueGroupFile(fileName);
    if (!file->load()) {
        delete file;
        return;
    }
    m_loaded.append(file);
    m_current = file;
}

PropertyValueGroupClass *PropertyValueGroupFileList::findGroup(const QString &name) const
{
    return m_current ? m_current->findGroup(name) : nullptr;
}

PropertyValueGroupFileList &propertyValueGroupFiles()
{
    static PropertyValueGroupFileList list;
    return list;
}
