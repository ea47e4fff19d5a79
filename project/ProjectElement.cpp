#include "project/ProjectElement.h"

#include "project/ProjectSystem.h"
#include "project/SolutionText.h"

#include "foundation/Macros.h"
#include "foundation/XMLDocument.h"

#include <QDir>

namespace {

const char *const kTypeNames[] = {"solution", "configuration", "project", "folder", "file"};

QString expandedFileName(const QString &raw)
{
    return expandMacros(raw, globalMacros(true));
}

} // namespace

ProjectElement::ProjectElement(const QString &typeName)
    : m_type(typeFromName(typeName))
{
    touchModel();
}

ProjectElement::ProjectElement(const ProjectElement &other)
    : m_type(other.m_type)
    , m_properties(other.m_properties)
{
    touchModel();
}

ProjectElement::~ProjectElement()
{
    touchModel();
    s_changeTimeRecords -= static_cast<quint64>(m_changeTimes.size());
    ProjectElement *child = m_firstChild;
    while (child) {
        ProjectElement *next = child->m_next;
        delete child;
        child = next;
    }
}

void ProjectElement::noteChangeTime(const QString &name)
{
    if (!m_changeTimes.contains(name))
        ++s_changeTimeRecords;
    m_changeTimes.insert(name, QDateTime::currentDateTimeUtc());
}

void ProjectElement::clearChangeTimes()
{
    s_changeTimeRecords -= static_cast<quint64>(m_changeTimes.size());
    m_changeTimes.clear();
}

int ProjectElement::typeFromName(const QString &name)
{
    for (int i = 0; i < 5; ++i)
        if (name == QLatin1String(kTypeNames[i]))
            return i;
    return -1;
}

QString ProjectElement::typeName() const
{
    if (m_type < 0 || m_type > 4)
        return QString();
    return QString::fromLatin1(kTypeNames[m_type]);
}

QList<ProjectElement *> ProjectElement::children() const
{
    QList<ProjectElement *> list;
    for (ProjectElement *c = m_firstChild; c; c = c->m_next)
        list.append(c);
    return list;
}

void ProjectElement::appendChild(ProjectElement *child)
{
    touchModel();
    if (!m_firstChild)
        m_firstChild = child;
    else
        m_lastChild->m_next = child;
    m_lastChild = child;
    if (child->m_type == Configuration)
        m_configurations.insert(child->displayName(), child);
    child->m_parent = this;
    child->m_next = nullptr;
    m_modified = true;
}

void ProjectElement::appendEditChild(ProjectElement *child)
{
    const bool wasModified = m_modified;
    appendChild(child);
    m_modified = wasModified;
    child->m_createdInEdit = true;
    child->beginEdit();
}

void ProjectElement::removeChild(ProjectElement *child)
{
    touchModel();
    ProjectElement *before = nullptr;
    if (m_firstChild == child) {
        m_firstChild = child->m_next;
    } else {
        for (ProjectElement *c = m_firstChild; c; c = c->m_next) {
            if (c->m_next == child) {
                c->m_next = child->m_next;
                before = c;
                break;
            }
        }
    }
    if (m_lastChild == child)
        m_lastChild = before;
    if (child->m_type == Configuration) {
        auto it = m_configurations.find(child->displayName());
        if (it != m_configurations.end() && it.value() == child)
            m_configurations.erase(it);
    }
    m_modified = true;
}

ProjectElement *ProjectElement::configurationElement(const QString &name) const
{
    return m_configurations.value(name, nullptr);
}

ProjectElement *ProjectElement::findProject()
{
    ProjectElement *e = this;
    while (e && e->m_type != Project)
        e = e->m_parent;
    return e;
}

ProjectElement *ProjectElement::findSolution()
{
    ProjectElement *e = this;
    while (e && e->m_type != Solution)
        e = e->m_parent;
    return e;
}

const ProjectElement *ProjectElement::findProject() const
{
    return const_cast<ProjectElement *>(this)->findProject();
}

const ProjectElement *ProjectElement::findSolution() const
{
    return const_cast<ProjectElement *>(this)->findSolution();
}

QString ProjectElement::displayName()
{
    if (hasProperty(QStringLiteral("Name"))) {
        const QString name = getProperty(QStringLiteral("Name"));
        if (!name.isEmpty())
            return name;
    }
    if (hasProperty(QStringLiteral("file_name")))
        return fileName();
    return QStringLiteral("<NULL>");
}

bool ProjectElement::hasProperty(const QString &name) const
{
    if (m_editing) {
        if (m_pendingRemovals.contains(name))
            return false;
        if (m_pendingAdditions.contains(name))
            return true;
    }
    return m_properties.contains(name);
}

QString ProjectElement::getProperty(const QString &name) const
{
    if (m_editing) {
        if (m_pendingRemovals.contains(name))
            return QString();
        auto it = m_pendingAdditions.constFind(name);
        if (it != m_pendingAdditions.constEnd())
            return it.value();
    }
    return m_properties.value(name);
}

void ProjectElement::setPropertyDirect(const QString &name, const QString &value, bool generated)
{
    touchModel();
    m_properties.insert(name, value);
    m_modified = true;
    noteChangeTime(name);
    m_generatedMarks.insert(name, generated);
}

void ProjectElement::setProperty(const QString &name, const QString &value, bool generated)
{
    touchModel();
    if (m_editing) {
        m_pendingRemovals.remove(name);
        m_pendingAdditions.insert(name, value);
        return;
    }
    setPropertyDirect(name, value, generated);
}

void ProjectElement::removeProperty(const QString &name)
{
    touchModel();
    if (m_editing) {
        auto it = m_pendingAdditions.find(name);
        if (it != m_pendingAdditions.end()) {
            m_pendingRemovals.insert(name, it.value());
            m_pendingAdditions.erase(it);
        } else {
            m_pendingRemovals.insert(name, m_properties.value(name));
        }
        return;
    }
    m_properties.remove(name);
    noteChangeTime(name);
    m_modified = true;
}

void ProjectElement::setName(const QString &name, bool generated)
{
    setProperty(QStringLiteral("Name"), name, generated);
}

QString ProjectElement::fileNameProperty() const
{
    return m_properties.value(QStringLiteral("file_name"));
}

void ProjectElement::beginEdit()
{
    touchModel();
    m_pendingAdditions.clear();
    m_pendingRemovals.clear();
    m_editing = true;
    for (ProjectElement *c = m_firstChild; c; c = c->m_next)
        c->beginEdit();
}

void ProjectElement::commitEdit()
{
    touchModel();
    m_editing = false;
    const QMap<QString, QString> additions = m_pendingAdditions;
    m_pendingAdditions.clear();
    for (auto it = additions.constBegin(); it != additions.constEnd(); ++it)
        setProperty(it.key(), it.value(), false);
    const QMap<QString, QString> removals = m_pendingRemovals;
    m_pendingRemovals.clear();
    for (auto it = removals.constBegin(); it != removals.constEnd(); ++it)
        removeProperty(it.key());
    for (ProjectElement *c = m_firstChild; c; c = c->m_next) {
        if (c->m_createdInEdit) {
            c->m_createdInEdit = false;
            m_modified = true;
        }
        c->commitEdit();
    }
}

void ProjectElement::dropEditChildren()
{
    ProjectElement *c = m_firstChild;
    while (c) {
        ProjectElement *next = c->m_next;
        if (c->m_createdInEdit) {
            const bool wasModified = m_modified;
            removeChild(c);
            m_modified = wasModified;
            delete c;
        }
        c = next;
    }
}

void ProjectElement::cancelEdit()
{
    touchModel();
    m_pendingAdditions.clear();
    m_pendingRemovals.clear();
    m_editing = false;
    dropEditChildren();
    for (ProjectElement *c = m_firstChild; c; c = c->m_next)
        c->cancelEdit();
}

void ProjectElement::setPaths(const QString &path)
{
    m_path = Path(path);
    m_filePath = path;
    m_absoluteFilePath = isCleanAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath();
}

void ProjectElement::resolveFileInfo()
{
    if (m_resolved)
        return;
    setFileInfo(QFileInfo(expandedFileName(fileNameProperty())));
}

void ProjectElement::setFileInfo(const QFileInfo &info)
{
    ProjectElement *project = findProject();
    if (project) {
        m_projectDirectory = ProjectSystem::getProjectDirectory(project);
    } else {
        // Only solutions lie in no project, and they are resolved when read; fall back to the
        // enclosing solution's folder so that nothing resolves against an empty directory.
        ProjectElement *solution = m_parent ? m_parent->findSolution() : nullptr;
        m_projectDirectory = solution ? solution->dirPath(true) : QDir::currentPath();
    }

    QString absolute;
    QString rel;
    if (info.isRelative()) {
        m_relativePath = info.filePath();
        absolute = m_projectDirectory + QLatin1Char('/') + m_relativePath;
    } else if (relativeDirPath(m_projectDirectory, info.path(), rel)) {
        m_relativePath = rel.isEmpty() ? info.fileName() : rel + QLatin1Char('/') + info.fileName();
        absolute = m_projectDirectory + QLatin1Char('/') + m_relativePath;
    } else {
        m_relativePath = info.absoluteFilePath();
        absolute = m_relativePath;
    }
    setPaths(absolute);
    m_resolved = true;
}

void ProjectElement::setResolvedPath(const QString &absolutePath)
{
    // A solution's path decides where its projects lie.
    touchModel();
    m_resolved = true;
    setPaths(absolutePath);
    m_relativePath = absolutePath;
}

void ProjectElement::storeFileName(const QString &text, bool generated)
{
    touchModel();
    m_properties.insert(QStringLiteral("file_name"), text);
    m_generatedMarks.insert(QStringLiteral("file_name"), generated);
}

void ProjectElement::setFileName(const QString &path, bool generated)
{
    const QFileInfo given(path);
    setFileInfo(given);

    QString stored = m_relativePath;
    const QString absolute = m_absoluteFilePath;
    if (m_relativePath == absolute || m_relativePath.startsWith(QLatin1String(".."))) {
        QString rel;
        const QString veskDir = globalMacroValue(QStringLiteral("VeskDir"));
        if (!veskDir.isEmpty() && relativeDirPath(veskDir, pathFolder(m_absoluteFilePath), rel)
            && !rel.startsWith(QLatin1String(".."))) {
            stored = rel.isEmpty() ? QStringLiteral("$(VeskDir)/") + pathFileName(m_filePath).toString()
                                   : QStringLiteral("$(VeskDir)/") + rel + QLatin1Char('/')
                                         + pathFileName(m_filePath).toString();
        }
    }
    storeFileName(stored, generated);
    setName(pathFileName(m_filePath).toString(), generated);
}

void ProjectElement::setFileNameRaw(const QString &path, bool generated)
{
    storeFileName(path, generated);
    m_resolved = false;
    resolveFileInfo();
    setName(pathFileName(m_filePath).toString(), generated);
}

QString ProjectElement::resolvedPath()
{
    resolveFileInfo();
    return m_relativePath;
}

QString ProjectElement::filePath()
{
    resolveFileInfo();
    return m_filePath;
}

QString ProjectElement::absoluteFilePath()
{
    resolveFileInfo();
    return m_absoluteFilePath;
}

QString ProjectElement::fileName()
{
    resolveFileInfo();
    return pathFileName(m_filePath).toString();
}

QDateTime ProjectElement::createdTime()
{
    resolveFileInfo();
    const QFileInfo info(m_filePath);
    QDateTime t = info.birthTime();
    if (!t.isValid())
        t = info.metadataChangeTime();
    return t;
}

QDateTime ProjectElement::lastModified()
{
    resolveFileInfo();
    return QFileInfo(m_filePath).lastModified();
}

QString ProjectElement::dirPath(bool absolute)
{
    resolveFileInfo();
    return pathFolder(absolute ? m_absoluteFilePath : m_filePath);
}

QString ProjectElement::baseName(bool complete)
{
    resolveFileInfo();
    const QFileInfo info(m_filePath);
    return complete ? info.completeBaseName() : info.baseName();
}

bool ProjectElement::isModified(bool includeSolutions) const
{
    if (m_modified)
        return true;
    for (const ProjectElement *c = m_firstChild; c; c = c->m_next) {
        if (c->m_type == Solution && !includeSolutions)
            continue;
        if (c->isModified(includeSolutions))
            return true;
    }
    return false;
}

void ProjectElement::clearModified(bool includeSolutions, bool clearTimes)
{
    m_modified = false;
    for (ProjectElement *c = m_firstChild; c; c = c->m_next) {
        if (c->m_type == Solution && !includeSolutions)
            continue;
        c->m_modified = false;
        if (clearTimes)
            c->clearChangeTimes();
        c->clearModified(includeSolutions, clearTimes);
    }
}

bool ProjectElement::changeTime(const QString &name, QDateTime *time) const
{
    auto it = m_changeTimes.constFind(name);
    if (it == m_changeTimes.constEnd())
        return false;
    if (time)
        *time = it.value();
    return true;
}

bool ProjectElement::changedInConfiguration(const QString &configuration, const QString &property,
                                            const QDateTime &since, bool *newer)
{
    ProjectElement *node = configurationElement(configuration);
    if (!node)
        return false;
    auto it = node->m_changeTimes.find(property);
    if (it == node->m_changeTimes.end())
        return false;
    const bool isNewer = it.value() > since;
    if (newer)
        *newer = isNewer;
    if (isNewer)
        return true;
    if (node->hasProperty(property))
        return true;
    node->m_changeTimes.erase(it);
    --s_changeTimeRecords;
    return false;
}

bool ProjectElement::lookupInConfiguration(const QString &configuration, const QString &property,
                                           QString &accumulator,
                                           QList<PropertyInheritanceItem> *trace) const
{
    ProjectElement *node = configurationElement(configuration);
    if (!node || !node->hasProperty(property))
        return false;
    const QString value = node->getProperty(property);
    if (trace)
        trace->append({value, node->displayName(), const_cast<ProjectElement *>(this)});
    if (!accumulator.isEmpty())
        accumulator += QLatin1Char(';') + value;
    else if (!value.isNull())
        accumulator = value;
    else
        accumulator = QStringLiteral("");   // found, though empty: not the same as absent
    return true;
}

void ProjectElement::rebuildInheritanceCache()
{
    touchModel();
    m_inheritance.clear();
    for (auto it = m_configurations.constBegin(); it != m_configurations.constEnd(); ++it) {
        ProjectElement *cfg = it.value();
        if (!cfg->hasProperty(QStringLiteral("inherited_configurations")))
            continue;
        QStringList list;
        const QStringList parts = cfg->getProperty(QStringLiteral("inherited_configurations"))
                                      .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A configuration that names itself would count its own values twice.
        for (const QString &name : parts)
            if (name != it.key())
                list.append(name);
        m_inheritance.insert(it.key(), list);
    }
}

void ProjectElement::copyAttributes(const XMLElement *element)
{
    touchModel();
    for (const XMLAttribute &a : element->attributes())
        m_properties.insert(decodeXmlText(a.name), decodeXmlText(a.value));
}

void ProjectElement::writeAttributes(XMLElement *element) const
{
    for (auto it = m_properties.constBegin(); it != m_properties.constEnd(); ++it)
        element->setAttribute(poolText(it.key()), poolText(it.value()));
}
