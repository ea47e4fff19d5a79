// Creating, removing, finding and ordering the elements of the solution tree.

#include "project/ProjectSystem.h"

#include "foundation/PropertyClass.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <memory>

namespace {

// Pre-order walk from start through its descendants and then its following siblings (and theirs);
// stops at the first node the test accepts.
ProjectElement *walkFrom(ProjectElement *start, const std::function<bool(ProjectElement *)> &test)
{
    QList<ProjectElement *> stack;
    if (start)
        stack.append(start);
    while (!stack.isEmpty()) {
        ProjectElement *node = stack.takeLast();
        if (test(node))
            return node;
        if (node->nextSibling())
            stack.append(node->nextSibling());
        if (node->firstChild())
            stack.append(node->firstChild());
    }
    return nullptr;
}

} // namespace

ProjectElement *ProjectSystem::newSolution(const QString &name, const QString &directory)
{
    const QString path = directory + QLatin1Char('/') + name + QStringLiteral(".vzp");
    auto root = std::make_unique<ProjectElement>(QStringLiteral("solution"));
    root->setProperty(QStringLiteral("Name"), name, false);
    root->setProperty(QStringLiteral("version"), QStringLiteral("1"), false);
    root->setResolvedPath(path);
    QDir().mkpath(QFileInfo(root->absoluteFilePath()).absolutePath());
    return root.release();
}

ProjectElement *ProjectSystem::newProject(ProjectElement *solution, const QString &name,
                                          const QString &directory, const QString &type)
{
    auto owned = std::make_unique<ProjectElement>(QStringLiteral("project"));
    owned->setName(name, false);
    solution->appendChild(owned.get());
    ProjectElement *project = owned.release();
    reindex();
    ProjectElement *common = newConfiguration(project, ProjectSystem::commonConfiguration, false);
    QString d;
    if (!relativeDirPath(solution->dirPath(true), directory, d))
        d = directory;
    common->setProperty(QStringLiteral("project_directory"), d.isNull() ? QStringLiteral("") : d,
                        false);
    common->setProperty(QStringLiteral("project_type"), type, false);
    return project;
}

ProjectElement *ProjectSystem::newFolder(ProjectElement *parent, const QString &name,
                                         const QString &filter, bool generated)
{
    if (ProjectElement *existing = findFolderChild(parent, name))
        return existing;
    auto owned = std::make_unique<ProjectElement>(QStringLiteral("folder"));
    owned->setName(name, generated);
    owned->setGenerated(generated);
    parent->appendChild(owned.get());
    ProjectElement *folder = owned.release();
    if (!filter.isEmpty()) {
        ProjectElement *common = newConfiguration(folder, ProjectSystem::commonConfiguration, false);
        common->setProperty(QStringLiteral("filter"), filter, generated);
    }
    return folder;
}

ProjectElement *ProjectSystem::newConfiguration(ProjectElement *parent, const QString &name,
                                                bool generated)
{
    auto configuration = std::make_unique<ProjectElement>(QStringLiteral("configuration"));
    configuration->setGenerated(generated);
    configuration->setName(name, generated);
    parent->appendChild(configuration.get());
    return configuration.release();
}

ProjectElement *ProjectSystem::addFile(ProjectElement *parent, const QString &path, bool generated)
{
    auto owned = std::make_unique<ProjectElement>(QStringLiteral("file"));
    owned->setGenerated(generated);

    ProjectElement *target = parent;
    if (parent->type() != ProjectElement::Folder) {
        const QString name = QFileInfo(path).fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
        for (ProjectElement *c = parent->firstChild(); c; c = c->nextSibling()) {
            if (c->type() != ProjectElement::Folder)
                continue;
            QString filter = c->getProperty(QStringLiteral("filter"));
            if (filter.isNull())
                filter = getPropertyValue(c, m_properties[Filter], ProjectSystem::commonConfiguration);
            QString normalised = filter;
            normalised.replace(QLatin1Char(','), QLatin1Char(';'));
            if (normalised.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(extension)) {
                target = c;
                break;
            }
        }
    }
    target->appendChild(owned.get());
    ProjectElement *file = owned.release();
    if (path.contains(QLatin1Char('$')))
        file->setFileNameRaw(path, generated);
    else
        file->setFileName(path, generated);
    return file;
}

void ProjectSystem::removeElement(ProjectElement *element, bool destroy)
{
    const int type = element->type();
    // Taken out of the tree (or out of the system, for the root), then owned here when it is to go.
    std::unique_ptr<ProjectElement> removed;
    if (element == m_root.get()) {
        ProjectElement *root = m_root.release();
        forgetSolution();
        if (destroy)
            removed.reset(root);
        return;
    }
    if (ProjectElement *parent = element->parent())
        parent->removeChild(element);
    if (destroy)
        removed.reset(element);
    if (type == ProjectElement::Project || type == ProjectElement::Solution)
        reindex();
}

void ProjectSystem::renameElement(ProjectElement *element, const QString &name)
{
    element->setName(name, false);
    if (element->type() == ProjectElement::Project || element->type() == ProjectElement::Solution)
        reindex();
}

void ProjectSystem::removeConfiguration(ProjectElement *element, const QString &name)
{
    ProjectElement *c = element->firstChild();
    while (c) {
        ProjectElement *next = c->nextSibling();
        if (c->type() == ProjectElement::Configuration && c->displayName() == name) {
            element->removeChild(c);
            std::unique_ptr<ProjectElement> removed(c);
        } else {
            removeConfiguration(c, name);
        }
        c = next;
    }
}

ProjectElement *ProjectSystem::copyElement(ProjectElement *element)
{
    auto copy = std::make_unique<ProjectElement>(*element);
    for (ProjectElement *c = element->firstChild(); c; c = c->nextSibling()) {
        std::unique_ptr<ProjectElement> child(copyElement(c));
        copy->appendChild(child.get());
        child.release();
    }
    return copy.release();
}

void ProjectSystem::beginEdit()
{
    if (m_root)
        m_root->beginEdit();
}

void ProjectSystem::commitEdit()
{
    if (m_root)
        m_root->commitEdit();
}

void ProjectSystem::cancelEdit()
{
    if (m_root)
        m_root->cancelEdit();
}

bool ProjectSystem::containsFile(ProjectElement *element, const Path &path)
{
    for (ProjectElement *file : getFiles(element))
        if (file->path() == path)
            return true;
    return false;
}

ProjectElement *ProjectSystem::findElementByFile(ProjectElement *start, const Path &path)
{
    return walkFrom(start, [&](ProjectElement *e) {
        return (e->type() == ProjectElement::File || e->type() == ProjectElement::Solution)
               && e->path() == path;
    });
}

ProjectElement *ProjectSystem::findFileByRelativePath(ProjectElement *start, const QString &text)
{
    return walkFrom(start, [&](ProjectElement *e) {
        return e->type() == ProjectElement::File
               && e->resolvedPath().compare(text, Qt::CaseInsensitive) == 0;
    });
}

ProjectElement *ProjectSystem::findElementByName(ProjectElement *start, const QString &name)
{
    return walkFrom(start, [&](ProjectElement *e) { return e->displayName() == name; });
}

ProjectElement *ProjectSystem::findFolderChild(ProjectElement *parent, const QString &name)
{
    for (ProjectElement *c = parent->firstChild(); c; c = c->nextSibling())
        if (c->type() == ProjectElement::Folder && c->displayName() == name)
            return c;
    return nullptr;
}

ProjectElement *ProjectSystem::findConfigurationChild(ProjectElement *parent, const QString &name)
{
    for (ProjectElement *c = parent->firstChild(); c; c = c->nextSibling())
        if (c->type() == ProjectElement::Configuration && c->displayName() == name)
            return c;
    return nullptr;
}

ProjectElement *ProjectSystem::findFileChild(ProjectElement *parent, const QString &text)
{
    for (ProjectElement *c = parent->firstChild(); c; c = c->nextSibling())
        if (c->type() == ProjectElement::File && c->fileNameProperty() == text)
            return c;
    return nullptr;
}

ProjectElement *ProjectSystem::findProjectByName(ProjectElement *element, const QString &name) const
{
    for (ProjectElement *e = element; e; e = e->parent()) {
        if (e->type() != ProjectElement::Solution)
            continue;
        if (ProjectElement *p = e->projectMap().value(name, nullptr))
            return p;
    }
    return nullptr;
}

QString ProjectSystem::projectNameOf(ProjectElement *project) const
{
    if (!m_root)
        return QString();
    const QMap<QString, ProjectElement *> &map = m_root->projectMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it.value() == project)
            return it.key();
    return QString();
}

const QMap<QString, ProjectElement *> &ProjectSystem::projectsByName(ProjectElement *element) const
{
    static const QMap<QString, ProjectElement *> empty;
    if (element && element->type() == ProjectElement::Solution)
        return element->projectMap();
    return m_root ? m_root->projectMap() : empty;
}

QList<ProjectElement *> ProjectSystem::getFiles(ProjectElement *element) const
{
    QList<ProjectElement *> files;
    QList<ProjectElement *> stack;
    for (ProjectElement *c = element->firstChild(); c; c = c->nextSibling())
        stack.prepend(c);
    while (!stack.isEmpty()) {
        ProjectElement *node = stack.takeLast();
        if (node->type() == ProjectElement::File)
            files.append(node);
        QList<ProjectElement *> children = node->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            stack.append(*it);
    }
    return files;
}

void ProjectSystem::reindex()
{
    m_solutionMap.clear();
    if (!m_root) {
        m_projectNames.clear();
        m_solutionNames.clear();
        return;
    }
    m_root->projectMap().clear();
    indexTree(m_root->projectMap(), QString(), m_root.get());
    m_solutionMap.insert(m_root->displayName(), m_root.get());
    m_root->rebuildInheritanceCache();
    m_projectNames = m_root->projectMap().keys();
    m_solutionNames = m_solutionMap.keys();
}

void ProjectSystem::indexTree(QMap<QString, ProjectElement *> &map, const QString &prefix,
                              ProjectElement *parent)
{
    for (ProjectElement *c = parent->firstChild(); c; c = c->nextSibling()) {
        if (c->type() == ProjectElement::Project) {
            QString key = c->displayName();
            if (!prefix.isEmpty())
                key += QLatin1Char('(') + prefix + QLatin1Char(')');
            map.insert(key, c);
        } else if (c->type() == ProjectElement::Solution) {
            const QString key =
                prefix.isEmpty() ? c->displayName() : prefix + QLatin1Char(',') + c->displayName();
            m_solutionMap.insert(key, c);
            indexTree(map, key, c);
            c->projectMap().clear();
            indexTree(c->projectMap(), QString(), c);
            c->rebuildInheritanceCache();
        }
    }
}

QList<ProjectElement *> ProjectSystem::getProjectDependencies(ProjectElement *project,
                                                              const QString &configuration) const
{
    QList<ProjectElement *> result;
    const QStringList names =
        getPropertyValue(project, m_properties[ProjectDependencies], configuration)
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &name : names)
        if (ProjectElement *p = findProjectByName(project, name))
            result.append(p);
    return result;
}

QList<ProjectElement *> ProjectSystem::getBuildOrder(ProjectElement *element,
                                                     const QString &configuration,
                                                     QString *cycle) const
{
    QList<ProjectElement *> list;
    QSet<ProjectElement *> done;
    QList<ProjectElement *> inProgress;   // the path of the walk, to notice a dependency cycle
    std::function<void(ProjectElement *)> collect = [&](ProjectElement *p) {
        if (done.contains(p))
            return;
        const int open = inProgress.indexOf(p);
        if (open >= 0) {
            if (cycle && cycle->isEmpty()) {
                QStringList names;
                for (int i = open; i < inProgress.size(); ++i)
                    names.append(inProgress[i]->displayName());
                names.append(p->displayName());
                *cycle = QStringLiteral("Cyclic project dependencies: ")
                         + names.join(QStringLiteral(" -> "));
            }
            return;
        }
        inProgress.append(p);
        for (ProjectElement *dependency : getProjectDependencies(p, configuration))
            collect(dependency);
        inProgress.removeLast();
        done.insert(p);
        list.append(p);
    };

    if (element->type() == ProjectElement::Solution) {
        const QMap<QString, ProjectElement *> &map = element->projectMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            collect(it.value());
    } else if (element->type() == ProjectElement::Project) {
        collect(element);
    }
    return list;
}

QList<ProjectElement *> ProjectSystem::getAllDependencies(ProjectElement *project,
                                                          const QString &configuration) const
{
    QList<ProjectElement *> list;
    QSet<ProjectElement *> seen;
    std::function<void(ProjectElement *)> collectAll = [&](ProjectElement *p) {
        if (seen.contains(p))
            return;
        seen.insert(p);
        list.append(p);
        for (ProjectElement *dependency : getProjectDependencies(p, configuration))
            collectAll(dependency);
    };
    collectAll(project);
    return list;
}

QString ProjectSystem::solutionDirectory() const
{
    return m_root ? m_root->dirPath(true) : QString();
}

QString ProjectSystem::solutionFilePath() const
{
    return m_root ? m_root->filePath() : QString();
}
