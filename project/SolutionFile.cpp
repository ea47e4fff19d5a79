// Reading, opening, writing and saving solution files.

#include "project/ProjectSystem.h"
#include "project/ProjectTemplates.h"
#include "project/SolutionText.h"

#include "foundation/Macros.h"
#include "foundation/XMLDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>

namespace {

// Real solutions nest a handful of levels; the limit keeps a hostile chain of imports of deeply
// nested files from exhausting the stack.
constexpr int kMaxNesting = 1000;

// Keeps one path on the list of files being read while the object lives. The destructor takes it
// off on every way out, a throw included, so a failed import leaves no stale entry.
class LoadingEntry
{
public:
    LoadingEntry(QStringList &list, const QString &path) : m_list(list) { m_list.append(path); }
    ~LoadingEntry()
    {
        if (!m_list.isEmpty())
            m_list.removeLast();
    }
    // A copy would remove a second entry, one that belongs to an outer file.
    LoadingEntry(const LoadingEntry &) = delete;
    LoadingEntry &operator=(const LoadingEntry &) = delete;

private:
    QStringList &m_list;
};

QByteArray nativeBytes(const QString &path)
{
    return QFile::encodeName(path);
}

// openSolution calls this after changing the tree itself, so that template content and directory
// files don't count as edits. The loop reaches direct children; deeper nodes are left to
// clearModified. The root must not be null.
void clearChildren(ProjectElement *root)
{
    root->setModified(false);
    for (ProjectElement *c = root->firstChild(); c; c = c->nextSibling()) {
        c->clearChangeTimes();
        c->setModified(false);
    }
    root->clearModified(true, true);
}

} // namespace

// Checks and parses one file, builds its tree through readElement and hands the tree to the
// caller, who owns it. readElement calls back here for each import, so the two recurse through all
// nested files.
ProjectElement *ProjectSystem::readSolution(const QString &baseDirectory, const QString &path,
                                            ProjectFileNotFoundErrorHandler *handler)
{
    // A relative reference is taken from the importing file's folder, whatever the current folder.
    QString file = path;
    if (!baseDirectory.isEmpty() && QDir::isRelativePath(path))
        file = baseDirectory + QLatin1Char('/') + path;
    QFileInfo info(file);
    // The handler gets a chance to supply the file; when it returns true, reading goes on. Without
    // a handler a missing file is an error at once.
    if (!info.exists() && !(handler && handler->fileNotFound(file)))
        throw SolutionLoadError(file, QString::fromLatin1(SolutionLoadReason::DoesNotExist));
    // QFileInfo caches what it found, so the state from before the handler ran must be dropped.
    info.refresh();
    {
        QFile probe(file);
        if (info.isDir() || !probe.open(QIODevice::ReadOnly))
            throw SolutionLoadError(file, QString::fromLatin1(SolutionLoadReason::CannotAccess));
    }
    const QString absolute = info.absoluteFilePath();
    // The list holds the files now being read, outermost first. If A imports B and B imports A, it
    // is [A, B] when A comes round again, and the read stops here instead of recursing. Two
    // imports of B side by side in A are accepted, as B leaves the list after its first read.
    if (m_loadingList.contains(absolute))
        throw SolutionLoadError(absolute, QString::fromLatin1(SolutionLoadReason::AlreadyLoaded));

    XMLDocument document(false);
    if (!document.load(nativeBytes(absolute).constData()))
        throw SolutionLoadError(file, QString::fromUtf8(document.errorText), document.errorLine, 0);
    if (!document.doctype || QString::fromUtf8(document.doctype) != solutionDoctypeName()
        || !document.root || qstrcmp(document.root->name(), "solution") != 0)
        throw SolutionLoadError(file, QString::fromLatin1(SolutionLoadReason::NotASolution));

    std::unique_ptr<ProjectElement> node;
    {
        LoadingEntry entry(m_loadingList, absolute);
        // m_currentFile names the file in errors from readElement. It is put back on both ways
        // out, so a later error in the importing file isn't blamed on the imported one.
        const QString previousFile = m_currentFile;
        m_currentFile = file;
        try {
            node.reset(readElement(info.absolutePath(), document.root, handler));
        } catch (...) {
            m_currentFile = previousFile;
            throw;
        }
        m_currentFile = previousFile;
    }
    node->setResolvedPath(absolute);
    node->setFileTime(node->lastModified());
    solutionFileRead(node.get());
    return node.release();
}

// Builds the node for one XML element and, by recursion, its subtree; the caller owns the result.
// For an import element the result is the root of the imported file.
ProjectElement *ProjectSystem::readElement(const QString &baseDirectory, const XMLElement *element,
                                           ProjectFileNotFoundErrorHandler *handler)
{
    // The count runs on across files, as readSolution comes back here. An import takes two levels:
    // solution root 1, its import child 2, the imported root 3. The destructor also runs when the
    // check below throws, so the count returns to its start.
    struct NestingGuard
    {
        explicit NestingGuard(int &n) : nesting(n) { ++nesting; }
        ~NestingGuard() { --nesting; }
        int &nesting;
    } guard(m_readNesting);
    if (m_readNesting > kMaxNesting)
        throw SolutionLoadError(m_currentFile,
                                QString::fromLatin1(SolutionLoadReason::NestedTooDeeply));

    std::unique_ptr<ProjectElement> node;
    if (qstrcmp(element->name(), "import") == 0) {
        const QString reference = decodeXmlText(element->attribute("file_name"));
        node.reset(readSolution(baseDirectory, expandMacros(reference, globalMacros(true)),
                                handler));
        // The reference is kept as written, macros unexpanded, since writeElement puts this
        // property back into the file. The imported flag makes it write an import element in place
        // of the contents.
        node->setProperty(QStringLiteral("file_name"), reference, false);
        node->setImported(true);
    } else {
        const QString tag = decodeXmlText(element->name());
        if (ProjectElement::typeFromName(tag) < 0)
            throw SolutionLoadError(m_currentFile,
                                    QString::fromLatin1(SolutionLoadReason::NotASolution));
        node = std::make_unique<ProjectElement>(tag);
        node->copyAttributes(element);
        for (const XMLNode *child = element->firstChild; child; child = child->nextSibling) {
            const XMLElement *childElement = toXMLElement(child);
            if (!childElement)
                continue;
            std::unique_ptr<ProjectElement> read(readElement(baseDirectory, childElement, handler));
            // release() comes after appendChild, so the child still has an owner if the append
            // throws.
            node->appendChild(read.get());
            read.release();
        }
        // Work on these nodes waits until the whole tree exists; openSolution does it. The lists
        // hold plain pointers into the tree. An element with both attributes goes on the template
        // list alone.
        if (element->hasAttribute("template_name"))
            m_pendingTemplates.append(node.get());
        else if (element->hasAttribute("path"))
            m_pendingDirectoryFolders.append(node.get());
    }
    node->setModified(false);
    return node.release();
}

// Clears the indexes before m_root destroys the nodes they point to. m_warnings stays, so callers
// that start afresh clear it themselves.
void ProjectSystem::forgetSolution()
{
    m_projectNames.clear();
    m_solutionNames.clear();
    m_solutionMap.clear();
    m_loadingList.clear();
    m_root.reset();
    m_pendingTemplates.clear();
    m_pendingDirectoryFolders.clear();
}

// Works in a fixed order: read the files, apply templates, index, fill directory folders, collect
// warnings, signal. The old solution goes first, so a failed read leaves none open.
void ProjectSystem::openSolution(const QString &path, ProjectFileNotFoundErrorHandler *handler)
{
    forgetSolution();
    m_warnings.clear();
    try {
        m_root.reset(readSolution(QString(), path, handler));
    } catch (...) {
        // Nodes of a failed read were destroyed with it; their pending entries must go too.
        m_pendingTemplates.clear();
        m_pendingDirectoryFolders.clear();
        throw;
    }

    if (!m_pendingTemplates.isEmpty()) {
        const QList<ProjectElement *> pending = m_pendingTemplates;
        m_pendingTemplates.clear();
        try {
            applyProjectTemplates(pending, m_warnings);
        } catch (...) {
            // Unlike after a failed read, m_root already holds the tree here, so the half-finished
            // solution is dropped before the error goes on.
            forgetSolution();
            throw;
        }
        clearChildren(m_root.get());
    }

    reindex();

    if (!m_pendingDirectoryFolders.isEmpty()) {
        const QList<ProjectElement *> folders = m_pendingDirectoryFolders;
        m_pendingDirectoryFolders.clear();
        for (ProjectElement *folder : folders)
            fillDirectoryFolder(folder);
        clearChildren(m_root.get());
    }

    collectWarnings();
    emit solutionLoaded();
}

void ProjectSystem::fillDirectoryFolder(ProjectElement *folder)
{
    const QString p = folder->getProperty(QStringLiteral("path"));
    QString directory;
    // A path that starts with a macro is expanded and used as it comes out. Others are taken from
    // the project's directory, or the solution's for a folder outside any project, with the
    // current folder as last resort.
    if (p.startsWith(QLatin1Char('$'))) {
        directory = expandMacros(p, globalMacros(true));
    } else {
        ProjectElement *project = folder->findProject();
        const QString base = project ? getProjectDirectory(project)
                                     : (folder->findSolution() ? folder->findSolution()->dirPath(true)
                                                               : QDir::currentPath());
        directory = base + QLatin1Char('/') + p;
    }
    QDir dir(directory);
    QStringList filters;
    if (folder->hasProperty(QStringLiteral("filter")))
        filters = QDir::nameFiltersFromString(folder->getProperty(QStringLiteral("filter")));
    const QStringList names =
        dir.entryList(filters, QDir::Files, QDir::SortFlags(QDir::Name | QDir::IgnoreCase));
    // The path passed on starts with the unexpanded text: "src" and "main.c" give "src/main.c",
    // and a macro at the front of p stays a macro.
    for (const QString &name : names)
        addFile(folder, p + QLatin1Char('/') + name, true);
}

void ProjectSystem::collectWarnings()
{
    QSet<QString> seen;
    for (const QString &configuration : getConfigurationNames(m_root.get(), IncludeCommon | IncludeHidden
                                                                          | IncludeVisible)) {
        QString cycle;
        // Called just for the cycle it reports; the build order is dropped. The same cycle can
        // show up in several configurations, and seen lets it through once.
        getBuildOrder(m_root.get(), configuration, &cycle);
        if (!cycle.isEmpty() && !seen.contains(cycle)) {
            seen.insert(cycle);
            m_warnings.append(cycle);
        }
    }
    for (ProjectElement *solution : m_solutionMap) {
        const QMap<QString, ProjectElement *> &configs = solution->configurationMap();
        for (auto it = configs.constBegin(); it != configs.constEnd(); ++it) {
            // For configuration "Debug", a value of "Release;Debug" splits into two names, and the
            // second one matches the key.
            const QStringList listed = it.value()
                                           ->getProperty(QStringLiteral("inherited_configurations"))
                                           .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            if (listed.contains(it.key())) {
                const QString text = QStringLiteral("Configuration \"") + it.key()
                                     + QStringLiteral("\" inherits itself");
                if (!seen.contains(text)) {
                    seen.insert(text);
                    m_warnings.append(text);
                }
            }
        }
    }
}

ProjectElement *ProjectSystem::linkSolution(ProjectElement *parent, const QString &path,
                                            ProjectFileNotFoundErrorHandler *handler)
{
    // The list starts with the solutions that enclose parent, as if they were being read. Linking
    // one of them would make a cycle, and readSolution then refuses it as already loaded.
    m_loadingList.clear();
    for (ProjectElement *e = parent; e; e = e->parent())
        if (e->type() == ProjectElement::Solution)
            m_loadingList.append(e->absoluteFilePath());
    const QString d = parent->dirPath(true);
    const QString reference = relativeOrAbsolutePath(d, path);
    // The new tree stays outside parent until it is complete, so a read that throws attaches
    // nothing.
    std::unique_ptr<ProjectElement> node(readSolution(d, reference, handler));
    node->setProperty(QStringLiteral("file_name"), reference, false);
    node->setImported(true);
    node->setModified(false);
    parent->appendChild(node.get());
    ProjectElement *linked = node.release();
    reindex();
    return linked;
}

void ProjectSystem::closeSolution()
{
    forgetSolution();
}

// Takes ownership of solution. Passing the current root must return early, since forgetSolution
// would delete the very tree that is then stored.
void ProjectSystem::setNewSolution(ProjectElement *solution)
{
    if (solution == m_root.get())
        return;
    forgetSolution();
    m_warnings.clear();
    m_root.reset(solution);
    reindex();
}

XMLElement *ProjectSystem::writeElement(XMLDocument &document, ProjectElement *element)
{
    if (element->type() == ProjectElement::Solution && element->isImported()) {
        XMLElement *import = document.createElement(poolStringCopy("import"));
        import->setAttribute(poolStringCopy("file_name"),
                             poolText(element->getProperty(QStringLiteral("file_name"))));
        return import;
    }
    XMLElement *xml = document.createElement(poolText(element->typeName()));
    element->writeAttributes(xml);
    // Files a folder takes from its directory are found again at every opening; writing them would
    // double them.
    const bool filledFromDirectory = element->hasProperty(QStringLiteral("path"));
    for (ProjectElement *c = element->firstChild(); c; c = c->nextSibling()) {
        // A folder with path "src" that holds a generated a.c and a b.c that isn't generated
        // writes b.c alone.
        if (filledFromDirectory && c->isGenerated() && c->type() == ProjectElement::File)
            continue;
        xml->appendChild(writeElement(document, c));
    }
    return xml;
}

bool ProjectSystem::writeSolution(ProjectElement *solution)
{
    const bool imported = solution->isImported();
    QString reference;
    // Still marked as an import, the solution would be written as a bare import element. So the
    // flag and the reference are taken off while its contents are turned into XML.
    if (imported) {
        reference = solution->getProperty(QStringLiteral("file_name"));
        solution->removeProperty(QStringLiteral("file_name"));
        solution->setImported(false);
    }

    XMLDocument document(false);
    {
        // The strings made below go into the document's arena, so they last until save() has used
        // them.
        CurrentPoolArena arena(document.arena());
        document.root = writeElement(document, solution);
        document.doctype = poolText(solutionDoctypeName());
    }

    // Restored before the save, so the solution is an import again whether or not the file can be
    // written.
    if (imported) {
        solution->setImported(true);
        solution->setProperty(QStringLiteral("file_name"), reference, false);
        solution->setModified(false);
    }

    if (!document.save(nativeBytes(solution->filePath()).constData(), 2))
        return false;

    // Without the new time, isSolutionChangedOnDisk would take this save for a change from
    // outside.
    solution->setFileTime(solution->lastModified());
    solution->setModified(false);
    for (ProjectElement *c = solution->firstChild(); c; c = c->nextSibling()) {
        // Nested solutions have files of their own; their flags must stay for saveSolution to find
        // them.
        if (c->type() == ProjectElement::Solution)
            continue;
        c->setModified(false);
        c->clearModified(false, false);
    }
    emit fileSaved(solution->path());
    return true;
}

bool ProjectSystem::saveSolutionAs(ProjectElement *solution, const QString &path)
{
    const QString before = solution->absoluteFilePath();
    // writeSolution takes its target from the element, so the new path goes in before the write.
    solution->setResolvedPath(path);
    if (writeSolution(solution))
        return true;
    // Not written: the solution stays where it was, so the next save goes to its own file.
    solution->setResolvedPath(before);
    return false;
}

void ProjectSystem::saveSolution(ProjectFileSaveErrorHandler *handler)
{
    const QList<ProjectElement *> solutions = m_solutionMap.values();
    QSet<ProjectElement *> written;
    for (ProjectElement *solution : solutions) {
        // An imported solution is indexed under more than one key; write it once.
        if (written.contains(solution) || !solution->isModified(false))
            continue;
        written.insert(solution);
        if (writeSolution(solution))
            continue;
        // The handler is asked once: true means one more try, and a second failure throws as well.
        // Solutions written before the throw stay written.
        if (!handler || !handler->saveFailed(solution) || !writeSolution(solution))
            throw SolutionSaveError(solution);
    }
}

bool ProjectSystem::isSolutionModified() const
{
    return m_root && m_root->isModified(true);
}

bool ProjectSystem::isSolutionChangedOnDisk() const
{
    // Any difference counts, so a file replaced by an older one is noticed too.
    for (ProjectElement *solution : m_solutionMap)
        if (solution->lastModified() != solution->fileTime())
            return true;
    return false;
}

// Accepts the files as they now are on disk: isSolutionChangedOnDisk then answers false until one
// changes again.
void ProjectSystem::rememberFileTimes()
{
    for (ProjectElement *solution : m_solutionMap)
        solution->setFileTime(solution->lastModified());
}
