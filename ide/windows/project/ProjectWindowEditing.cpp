// The editing commands of the project tree: rename, new folder, copy, cut, paste, delete, undo and
// redo, and the additions that can be undone.

#include "ide/windows/project/ProjectWindow.h"

#include "ide/windows/project/ProjectItem.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/options/ModalDialogProvider.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// A name no other child of parent has: the name itself, else "Copy of name", then
// "Copy (2) name", "Copy (3) name" ...
QString freeName(ProjectElement *parent, ProjectElement *self, const QString &name)
{
    // The parent's own child is skipped because paste appends the copy before it asks for a name;
    // without that the copy would find itself and every name would look taken.
    const auto taken = [&](const QString &candidate) {
        for (ProjectElement *c = parent->firstChild(); c; c = c->nextSibling())
            if (c != self && c->displayName() == candidate)
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    QString candidate = QStringLiteral("Copy of ") + name;
    // Numbering starts at 2, since "Copy of" stands for the first copy. With "src" and "Copy of
    // src" both present, the next one becomes "Copy (2) src".
    for (int n = 2; taken(candidate); ++n)
        candidate = QStringLiteral("Copy (%1) ").arg(n) + name;
    return candidate;
}

// Tells paste and restore when a project or solution has entered the tree, so that they call
// reindex; folders and files do not need it.
bool namesIndexed(const ProjectElement *element)
{
    return element->type() == ProjectElement::Project || element->type() == ProjectElement::Solution;
}

} // namespace

bool ProjectWindow::canCopy() const
{
    ProjectItem *row = currentItem();
    // A solution row counts only when it is a link to another solution. Cut and delete use this
    // same test through canCut and canDelete.
    return isRowOfKind(row, {Project, Folder, File}) || isLinkedSolutionRow(row);
}

bool ProjectWindow::canRename() const { return isRowOfKind(currentItem(), {Solution, Project, Folder}); }

bool ProjectWindow::canPaste() const
{
    ProjectItem *row = currentItem();
    if (!m_clipboardElement || !row)
        return false;
    // The type on the clipboard decides the targets: a project goes only under a solution, a
    // folder or file only under a project or folder. Any other type can be pasted nowhere.
    const int type = m_clipboardElement->type();
    if (row->kind() == Solution)
        return type == ProjectElement::Project;
    return isRowOfKind(row, {Project, Folder}) && (type == ProjectElement::Folder || type == ProjectElement::File);
}

bool ProjectWindow::newFolderAvailable() const { return isRowOfKind(currentItem(), {Project, Folder}); }

void ProjectWindow::pushUndo(ProjectItem *parentRow, ProjectItem *row, const QString &name, ProjectUndoOperation operation)
{
    // The list owns the record but not the rows it points to; rows taken out of the tree are
    // tracked in m_removedItems. For NameChanged the renamed row travels in parentRow and row is
    // null.
    m_undoList.append(new ProjectUndoRecord{parentRow, row, name, operation});
    // What redo would repeat no longer follows from the tree as it is now.
    qDeleteAll(m_redoList);
    m_redoList.clear();
}

void ProjectWindow::rename()
{
    // Only opens the edit field in column 0. The typed text is checked, applied and recorded in
    // itemRenamed.
    if (ProjectItem *row = currentItem(); row && canRename())
        row->startRename(0);
}

void ProjectWindow::itemRenamed(QTreeWidgetItem *item, int)
{
    auto *row = static_cast<ProjectItem *>(item);
    ProjectElement *element = row ? row->element() : nullptr;
    // The row already shows the typed text while the element still has its old name, so the two
    // can be compared here. Each refusal below calls updateText to bring the row back in line with
    // its element.
    const QString newName = row ? row->text(0) : QString();
    if (!element || newName.isEmpty() || newName == element->displayName()) {
        if (row)
            row->updateText();
        refresh();
        return;
    }
    // A slash separates directories in a path and a null character ends a C string, so neither can
    // be part of a name.
    if (newName.contains(QChar(0)) || newName.contains(QLatin1Char('/'))) {
        ask(QStringLiteral("Rename error"), newName + QStringLiteral(" is not a valid name"), VeskMessageBox::Ok);
        row->updateText();
        refresh();
        return;
    }
    // An unchanged name has already returned above, so a match here is a sibling rather than the
    // element itself. An element without a parent has no siblings to clash with.
    if (element->parent() && hasChildNamed(element->parent(), newName)) {
        ask(QStringLiteral("Rename error"), newName + QStringLiteral(" is already in use"), VeskMessageBox::Ok);
        row->updateText();
        refresh();
        return;
    }
    // Recorded before the element is renamed, because displayName must still give the old name
    // that undo will put back.
    pushUndo(row, nullptr, element->displayName(), NameChanged);
    if (theProjectSystem)
        theProjectSystem->renameElement(element, newName);
    else
        element->setName(newName);
    row->updateText();
    refresh();
}

void ProjectWindow::newFolderClicked()
{
    ProjectItem *row = currentItem();
    if (!newFolderAvailable() || !theProjectSystem)
        return;
    // addFolder may hand back the row of a folder that already existed; the edit field then opens
    // on that row.
    if (ProjectItem *folder = addFolder(row, QStringLiteral("New Folder"), QString()))
        folder->startRename(0);
}

void ProjectWindow::placeRow(ProjectItem *row, int index)
{
    QTreeWidgetItem *parent = row->parent();
    QList<ProjectItem *> siblings;
    const int count = parent ? parent->childCount() : m_listView->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        siblings << static_cast<ProjectItem *>(parent ? parent->child(i) : m_listView->topLevelItem(i));
    const int at = siblings.indexOf(row);
    // The list gets the order wanted at the end. With A B C D, moving D from 3 to 0 gives D A B C.
    siblings.move(at, index);
    // Every sibling is numbered again, not just the moved one, because the rows between the old
    // and the new position each shift by one.
    for (int i = 0; i < siblings.size(); ++i)
        siblings[i]->setPlace(i);
    // Taking a row out forgets which rows below it were open.
    QList<QTreeWidgetItem *> open;
    QList<QTreeWidgetItem *> pending{row};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *r = pending.takeFirst();
        if (r->isExpanded())
            open << r;
        for (int i = 0; i < r->childCount(); ++i)
            pending << r->child(i);
    }
    // While the row is out no other row may become current on its behalf.
    const bool blocked = m_listView->blockSignals(true);
    if (parent) {
        // The index counts positions after the row has been taken out, as it does in the list move
        // above. Moving A from 0 to 2 in A B C D leaves B C D, then gives B C A D.
        parent->takeChild(at);
        parent->insertChild(index, row);
    } else {
        m_listView->takeTopLevelItem(at);
        m_listView->insertTopLevelItem(index, row);
    }
    // Expansion belongs to the view, so it can be set again only once the rows are back in the
    // tree.
    for (QTreeWidgetItem *r : open)
        r->setExpanded(true);
    // Clearing the current row while signals are blocked makes the call after unblocking a real
    // change. Otherwise the view could find the row already current and report nothing.
    m_listView->setCurrentItem(nullptr);
    m_listView->blockSignals(blocked);
    m_listView->setCurrentItem(row);
}

namespace {

// The row's index among its siblings and their number.
std::pair<int, int> placeOf(const QTreeWidget *tree, QTreeWidgetItem *row)
{
    if (QTreeWidgetItem *parent = row->parent())
        return {parent->indexOfChild(row), parent->childCount()};
    return {tree->indexOfTopLevelItem(row), tree->topLevelItemCount()};
}

} // namespace

void ProjectWindow::moveTopClicked()
{
    ProjectItem *row = currentItem();
    if (!row || !row->parent())
        return;
    placeRow(row, 0);
}

void ProjectWindow::moveBottomClicked()
{
    moveRowDown(true);
}

void ProjectWindow::moveUpClicked()
{
    ProjectItem *row = currentItem();
    if (!row || !row->parent())
        return;
    const int at = placeOf(m_listView, row).first;
    if (at == 0)
        return;
    // Position 0 has returned above, so the new index cannot go below zero; a row at 2 goes to 1.
    placeRow(row, at - 1);
    if (at > 1)
        currentChanged(row);
}

void ProjectWindow::moveDownClicked()
{
    moveRowDown(false);
}

void ProjectWindow::moveRowDown(bool toBottom)
{
    ProjectItem *row = currentItem();
    if (!row)
        return;
    const auto [at, count] = placeOf(m_listView, row);
    // The last row has nowhere to go, which also covers an only child, where at is 0 and count is
    // 1.
    if (at == count - 1)
        return;
    // With four siblings and the row at 1, one step leads to 2 and the bottom is 3.
    placeRow(row, toBottom ? count - 1 : at + 1);
    currentChanged(row);
}

ProjectItem *ProjectWindow::addFolder(ProjectItem *parentRow, const QString &name, const QString &filter)
{
    if (!parentRow || !parentRow->element() || !theProjectSystem)
        return nullptr;
    ProjectElement *folder = theProjectSystem->newFolder(parentRow->element(), name, filter, false);
    if (!folder)
        return nullptr;
    // newFolder can return a folder that already has a row. That row is returned as it is, with no
    // second row and no undo record, since nothing was added.
    if (ProjectItem *existing = findItem(folder))
        return existing;
    // The row goes under the folder's actual parent element, which is looked up rather than
    // assumed to be parentRow's.
    ProjectItem *under = findItem(folder->parent());
    if (!under)
        return nullptr;
    auto *row = new ProjectItem(under, nullptr, folder);
    under->setExpanded(true);
    pushUndo(under, row, QString(), Added);
    return row;
}

ProjectItem *ProjectWindow::addFiles(ProjectItem *row, const QString &path)
{
    if (!row || !row->element() || !theProjectSystem)
        return nullptr;
    ProjectElement *project = row->element()->findProject();
    // The question comes before the project system is touched, so declining leaves nothing to take
    // back. Escape and the default button both mean No. A row outside any project is not checked.
    if (project && theProjectSystem->containsFile(project, Path(path))
        && ask(QStringLiteral("File already in project"),
               QStringLiteral("The file ") + path + QStringLiteral(" is already in the project - continue"), VeskMessageBox::Yes,
               VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
               != VeskMessageBox::Yes)
        return nullptr;
    return addedElement(theProjectSystem->addFile(row->element(), path, false));
}

ProjectItem *ProjectWindow::addedElement(ProjectElement *element)
{
    // A null element, such as a failed addFile, or a parent without a row ends here with no row
    // and no undo record.
    ProjectItem *under = element ? findItem(element->parent()) : nullptr;
    if (!under)
        return nullptr;
    auto *added = new ProjectItem(under, nullptr, element);
    // The rows below the element are built before the record is kept, so undo and redo move the
    // whole branch through its top row.
    addItems(element->firstChild(), added);
    pushUndo(under, added, QString(), Added);
    under->setExpanded(true);
    m_listView->setCurrentItem(added);
    m_listView->scrollToItem(added);
    return added;
}

ProjectItem *ProjectWindow::addProject(ProjectElement *project)
{
    ProjectItem *parentRow = project ? findItem(project->parent()) : nullptr;
    if (!parentRow)
        return nullptr;
    ProjectElement *next = project->nextSibling();
    ProjectItem *row = new ProjectItem(parentRow, nullptr, project);
    addItems(project->firstChild(), row);
    (void)next;
    parentRow->updateText();
    pushUndo(parentRow, row, QString(), Added);
    m_listView->setCurrentItem(row);
    m_listView->scrollToItem(row);
    setActiveProject(row);
    return row;
}

ProjectItem *ProjectWindow::showNewElement(ProjectElement *element)
{
    if (!element)
        return nullptr;
    // A row that is already there is reused; adding another would show the element twice and leave
    // an extra undo step.
    ProjectItem *row = findItem(element);
    if (!row)
        row = element->type() == ProjectElement::Project ? addProject(element) : addedElement(element);
    if (!row)
        return nullptr;
    m_listView->setCurrentItem(row);
    m_listView->scrollToItem(row);
    // addProject has already made a new project active, so this matters for other elements, whose
    // surrounding project becomes active if it was not.
    if (ProjectItem *project = findItem(element->findProject()); project && project != m_activeItem)
        setActiveProject(project);
    refresh();
    return row;
}

void ProjectWindow::copy()
{
    ProjectElement *element = currentElement();
    if (!canCopy() || !element || !theProjectSystem)
        return;
    // The window owns the clipboard element, so the previous one is deleted before it is replaced.
    delete m_clipboardElement;
    m_clipboardElement = theProjectSystem->copyElement(element);
    refresh();
}

void ProjectWindow::cut()
{
    if (!canCut())
        return;
    // The copy has to come first, because removeSelectedItem makes another row current. Undoing a
    // cut brings the row back but leaves the clipboard filled.
    copy();
    removeSelectedItem();
    refresh();
}

void ProjectWindow::paste()
{
    ProjectItem *target = currentItem();
    if (!canPaste() || !theProjectSystem)
        return;
    ProjectElement *parent = target->element();
    // The clipboard element is copied once more instead of being inserted itself, so it stays
    // available for further pastes.
    ProjectElement *copy = theProjectSystem->copyElement(m_clipboardElement);
    parent->appendChild(copy);
    target->updateText();
    if (copy->type() != ProjectElement::File) {
        const QString name = copy->displayName();
        // Only folders and projects get a free name. A file keeps its name and is checked by path
        // below instead.
        const QString free = freeName(parent, copy, name);
        if (free != name)
            copy->setName(free);
    } else {
        ProjectElement *project = parent->findProject();
        // The copy itself is in the project now: a second element of that path means a duplicate.
        int same = 0;
        // Each match adds one. Pasting a file into a project that lacks it gives 1 and no
        // question; if the project already has that path the count is 2 and the user is asked.
        for (ProjectElement *f : theProjectSystem->getFiles(project))
            same += f->path() == copy->path();
        if (same > 1
            && ask(QStringLiteral("File already in project"),
                   QStringLiteral("The file ") + copy->displayName() + QStringLiteral(" is already in the project - continue"),
                   VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
                   != VeskMessageBox::Yes) {
            // The copy is detached before it is deleted, so the parent keeps no pointer to it. No
            // row and no undo record exist yet, and dropRow recognises a declined paste by that
            // missing record.
            parent->removeChild(copy);
            delete copy;
            return;
        }
    }
    // Done after any renaming, so the index is built from the final name.
    if (namesIndexed(copy))
        theProjectSystem->reindex();
    ProjectItem *row = new ProjectItem(target, nullptr, copy);
    addItems(copy->firstChild(), row);
    target->setExpanded(true);
    pushUndo(target, row, QString(), Added);
    refresh();
}

void ProjectWindow::del()
{
    ProjectItem *row = currentItem();
    if (!row || !row->element())
        return;
    const QString text = row->text(0);
    QString middle, ending;
    // An empty ending means no question: files and empty folders go at once. The middle part opens
    // the quote that the question closes, as in "Are you sure you want to remove the folder 'src'
    // and all its contents?"
    switch (row->kind()) {
    case File: break;
    case Folder:
        if (row->childCount()) {
            middle = QStringLiteral("the folder '");
            ending = QStringLiteral(" and all its contents?");
        }
        break;
    case Project:
        middle = QStringLiteral("the project '");
        ending = row->childCount() ? QStringLiteral(" and all its contents?") : QStringLiteral("?");
        break;
    case Solution:
        // A solution's own top row cannot be removed, only a link to another solution.
        if (!isLinkedSolutionRow(row))
            return;
        middle = QStringLiteral("the link to solution '");
        ending = QStringLiteral("?");
        break;
    case Configuration:
        middle = QStringLiteral("'");
        ending = QStringLiteral("?");
        break;
    default: return;
    }
    if (!ending.isEmpty()
        && ask(QStringLiteral("Confirm removal"),
               QStringLiteral("Are you sure you want to remove ") + middle + text + QStringLiteral("'") + ending,
               VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape)
               != VeskMessageBox::Yes)
        return;
    removeSelectedItem();
    refresh();
}

void ProjectWindow::takeOut(ProjectItem *parentRow, ProjectItem *row)
{
    // Neither the row nor its element is deleted here. The row keeps its element pointer, which
    // restore uses to put both back.
    ProjectElement *element = row->element();
    if (theProjectSystem && element)
        theProjectSystem->removeElement(element, false);
    else if (element && element->parent())
        element->parent()->removeChild(element);
    if (parentRow)
        parentRow->removeChild(row);
    m_removedItems.insert(row);
    // If the active project was in the removed branch, the first project still in the tree takes
    // over. The branch has left its parent row by now, so the search cannot find it again. With no
    // project left the active row is null.
    if (m_activeItem && isDescendant(row, m_activeItem)) {
        m_activeItem->setBold(false);
        m_activeItem = findItemOfKind(getTopProjectItem(), Project);
        if (m_activeItem)
            m_activeItem->setBold(true);
        emit activeProjectChanged(activeProject());
    }
    // Rows out of the tree are no longer where files were opened from.
    for (auto it = m_fileItems.begin(); it != m_fileItems.end();)
        it = isDescendant(row, *it) ? m_fileItems.erase(it) : std::next(it);
    if (parentRow)
        parentRow->updateText();
}

void ProjectWindow::restore(ProjectItem *parentRow, ProjectItem *row)
{
    if (parentRow && parentRow->element() && row->element()) {
        // The record holds no index, so the element returns through appendChild instead of to a
        // remembered position. It must be back under its parent before reindex runs.
        parentRow->element()->appendChild(row->element());
        if (theProjectSystem && namesIndexed(row->element()))
            theProjectSystem->reindex();
    }
    if (parentRow) {
        parentRow->addChild(row);
        parentRow->updateText();
    }
    m_removedItems.remove(row);
}

bool ProjectWindow::dropRow(ProjectItem *row, ProjectItem *target)
{
    // Besides missing pieces this refuses a drop onto the row's present parent, which would change
    // nothing, and a drop into the row's own branch, which would cut that branch off from the
    // tree.
    if (!row || !target || !row->element() || !target->element() || !theProjectSystem || !row->parent()
        || row->parent() == target || isDescendant(row, target) || !isRowOfKind(row, {Project, Folder, File}))
        return false;
    const int type = row->element()->type();
    const bool fits = target->kind() == Solution ? type == ProjectElement::Project
                                                 : isRowOfKind(target, {Project, Folder}) && type != ProjectElement::Project;
    if (!fits)
        return false;
    // The user's clipboard is set aside because paste reads its element from m_clipboardElement;
    // the temporary copy is deleted afterwards and the original pointer put back.
    ProjectElement *clipboard = m_clipboardElement;
    m_clipboardElement = theProjectSystem->copyElement(row->element());
    // removeSelectedItem and paste both act on the current row, so the current row is set before
    // each of them.
    m_listView->setCurrentItem(row);
    removeSelectedItem();
    // Counted after the removal has pushed its own record, so only paste can change it. From 4
    // records the removal makes 5; an accepted paste makes 6, a declined one leaves 5.
    const int undoSteps = m_undoList.size();
    m_listView->setCurrentItem(target);
    paste();
    delete m_clipboardElement;
    m_clipboardElement = clipboard;
    // Declined as a duplicate in its new project: the row goes back where it was.
    if (m_undoList.size() == undoSteps) {
        undo();
        // undo has just moved the removal to the redo list. Dropping it there keeps a declined
        // drop from being offered as something to redo.
        qDeleteAll(m_redoList);
        m_redoList.clear();
        return false;
    }
    return true;
}

void ProjectWindow::removeSelectedItem()
{
    ProjectItem *row = currentItem();
    // A top-level row has no parent row to be restored under, so it is left alone.
    if (!row || !row->element() || !row->parent())
        return;
    const int kind = row->kind();
    auto *parentRow = static_cast<ProjectItem *>(row->parent());
    // An open edit field is closed while the row is still in the tree.
    row->cancelRename(0);
    takeOut(parentRow, row);
    pushUndo(parentRow, row, QString(), Removed);
    // After a file or folder its parent row becomes current. After a project or solution it is the
    // active project's row, and the signal is sent even if the active project stayed the same.
    if (kind != Solution && kind != Project) {
        m_listView->setCurrentItem(parentRow);
        return;
    }
    if (m_activeItem) {
        m_listView->setCurrentItem(m_activeItem);
        emit activeProjectChanged(m_activeItem->element());
    } else {
        emit activeProjectChanged(nullptr);
    }
}

void ProjectWindow::swapName(ProjectUndoRecord *record)
{
    ProjectElement *element = record->parentRow->element();
    const QString current = element->displayName();
    if (theProjectSystem)
        theProjectSystem->renameElement(element, record->name);
    else
        element->setName(record->name);
    record->parentRow->updateText();
    // Storing the replaced name lets one record work in both directions. After "Lib" was renamed
    // "Core" the record holds "Lib"; undo sets "Lib" and stores "Core", which redo then sets.
    record->name = current;
}

void ProjectWindow::undo()
{
    replay(m_undoList, m_redoList, true);
}

void ProjectWindow::redo()
{
    replay(m_redoList, m_undoList, false);
}

void ProjectWindow::replay(QList<ProjectUndoRecord *> &from, QList<ProjectUndoRecord *> &to, bool back)
{
    if (from.isEmpty())
        return;
    ProjectUndoRecord *r = from.takeLast();
    // Undoing a removal restores the row, redoing it takes the row out again; an addition the other way.
    const bool restores = (r->operation == Removed) == back;
    if (r->operation == NameChanged)
        swapName(r);
    else if (restores)
        restore(r->parentRow, r->row);
    else
        takeOut(r->parentRow, r->row);
    // The record is appended directly because pushUndo would empty the redo list, which must
    // survive while the user steps back and forth.
    to.append(r);
    refresh();
}

void ProjectWindow::importDirectory()
{
    ProjectElement *element = currentElement();
    ProjectItem *row = currentItem();
    const QString start = theProjectSystem && element ? theProjectSystem->projectDirectoryOf(element) : QString();
    const QString directory = modalDialogProvider()->existingDirectory(this, QStringLiteral("Import Directory"), start, true);
    // A cancelled dialog gives an empty path. Only a project or folder row can receive the import.
    if (!directory.isEmpty() && element && isRowOfKind(row, {Project, Folder})) {
        QSet<QString> visited;
        importDirectoryTree(element, directory, visited);
        // The imported folders and files show at once, beside the rows already there.
        m_listView->addElementItems(element->firstChild(), row, isNotConfiguration);
    }
    refresh();
}

void ProjectWindow::importDirectoryTree(ProjectElement *parent, const QString &directory, QSet<QString> &visited)
{
    const QDir dir(directory);
    // A folder reached twice (through a link back up) is imported once.
    const QString canonical = dir.canonicalPath();
    // Qt gives an empty canonical path for a directory that does not exist, so that case stops
    // here along with unreadable ones and a null parent passed down by the recursion.
    if (!parent || !theProjectSystem || canonical.isEmpty() || visited.contains(canonical) || !dir.isReadable())
        return;
    // Marked before its entries are walked. If /a/b holds a link to /a, the recursion reaches the
    // canonical path /a again and returns instead of looping.
    visited.insert(canonical);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The name comes from the canonical path, so a linked directory is imported under its target's
    // name, and a trailing slash in the given path cannot leave the name empty.
    ProjectElement *folder = theProjectSystem->newFolder(parent, QFileInfo(canonical).fileName(), QString(), false);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            importDirectoryTree(folder, entry.absoluteFilePath(), visited);
        else
            theProjectSystem->addFile(folder, entry.absoluteFilePath(), false);
    }
}
