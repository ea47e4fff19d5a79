/*
 * Shows the elements of a solution as tree rows and turns what the user does to them into signals.
 * A row takes its kind, text, icon and edit flag from its element, or from a given text and kind
 * when it stands for a label or an output file. The outline view creates the rows by walking the
 * element tree; the list view built on it adds dragging, renaming and menus, and leaves the
 * resulting change of the elements to whoever receives its signals. Column numbers, file types and
 * the build configuration are static, so all rows share them.
 */
#include "ide/windows/project/ProjectItem.h"

#include "ide/windows/project/ProjectWindow.h"

#include "build/BuildSystem.h"
#include "project/FileType.h"
#include "project/FileTypeRegistry.h"
#include "project/ProjectElement.h"
#include "project/ProjectItemFormat.h"
#include "project/ProjectSystem.h"
#include "foundation/PropertyValueList.h"
#include "ui/base/DisplayPixmap.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"

#include "foundation/XMLDocument.h"

#include <QContextMenuEvent>
#include <QUrl>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>

#include <climits>

// Column 0 holds the name, so 0 here means that there is no such column. The code that writes or
// sorts these columns tests for a number above 0 first.
int ProjectItem::codeColumn = 0;
int ProjectItem::statusColumn = 0;
const FileTypeRegistry *ProjectItem::fileTypes = nullptr;
QString ProjectItem::buildConfiguration;

namespace {

const QString solutionText = QStringLiteral("Solution '%1'");

int kindOf(const ProjectElement *element)
{
    switch (element->type()) {
    case ProjectElement::Solution: return Solution;
    case ProjectElement::Project: return Project;
    case ProjectElement::Folder: return Folder;
    case ProjectElement::File: return File;
    // Every other element type is shown as a configuration, so a new type needs its own case here.
    default: return Configuration;
    }
}

FileType *typeOf(const Path &path)
{
    // Null until fileTypes is set; pixmap then falls back to the document icon.
    return ProjectItem::fileTypes ? FileType::findByFileName(*ProjectItem::fileTypes, path) : nullptr;
}

QPixmap solutionIcon()
{
    return iconEmptySolutionLarge()->scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool excludedFromBuild(ProjectElement *element)
{
    if (!theProjectSystem || !theBuildSystem || !theBuildSystem->buildExcludeFromBuild)
        return false;
    // With no build configuration chosen, the common configuration decides.
    const QString configuration = ProjectItem::buildConfiguration.isEmpty() ? ProjectSystem::commonConfiguration
                                                                            : ProjectItem::buildConfiguration;
    return theProjectSystem->getPropertyValue(element, theBuildSystem->buildExcludeFromBuild, configuration)
           == QLatin1String("Yes");
}

} // namespace

ProjectItem::ProjectItem(QTreeWidget *parent, QTreeWidgetItem *after, ProjectElement *element)
    : VeskListViewItem(parent, after)
{
    setElement(element);
}

ProjectItem::ProjectItem(QTreeWidgetItem *parent, QTreeWidgetItem *after, ProjectElement *element)
    : VeskListViewItem(parent, after)
{
    setElement(element);
}

ProjectItem::ProjectItem(QTreeWidgetItem *parent, const QString &text, int kind) : VeskListViewItem(parent), m_kind(kind)
{
    // For out/main.obj the row shows main.obj, while m_path keeps the whole path for filePath and
    // propertyValues.
    if (kind == OutputFile) {
        m_path = Path(text);
        m_name = QFileInfo(text).fileName();
        m_fileType = typeOf(m_path);
    } else {
        m_name = text;
    }
    setText(0, m_name);
    updateIcon();
}

void ProjectItem::setElement(ProjectElement *element)
{
    m_element = element;
    // The kind comes first because the file type, the edit flag, the initial state and the icon
    // below all depend on it.
    m_kind = kindOf(element);
    if (m_kind == File)
        m_fileType = typeOf(element->path());
    updateText();
    const bool renamable = m_kind == Solution || m_kind == Project || m_kind == Folder;
    // The flag is cleared as well as set, so a row that is given another element does not keep the
    // old one's setting.
    setFlags(renamable ? flags() | Qt::ItemIsEditable : flags() & ~Qt::ItemIsEditable);
    // Only solutions and files have a source-control status to wait for; the other kinds start
    // with none.
    m_state = m_kind == Solution || m_kind == File ? SourceCodeControlUnknown : SourceCodeControlNone;
    updateIcon();
}

void ProjectItem::updateText()
{
    if (!m_element)
        return;
    m_name = m_element->displayName();
    // A solution named Demo reads Solution 'Demo', while m_name keeps the bare Demo that
    // startRename needs.
    setText(0, m_element->type() == ProjectElement::Solution ? solutionText.arg(m_name) : m_name);
}

QString ProjectItem::filePath() const
{
    if (m_kind == OutputFile)
        return m_path.path();
    if (m_element && (m_kind == Solution || m_kind == File)) {
        // Called before the path is read. Rows of projects, folders, labels and configurations
        // have no file and return an empty string.
        m_element->resolveFileInfo();
        return m_element->path().path();
    }
    return QString();
}

void ProjectItem::setSize(unsigned &stored, unsigned size, int column)
{
    // An unchanged size leaves the cell alone, which spares the view an update.
    if (stored == size)
        return;
    stored = size;
    // The size is stored even without a column to show it in. Zero is shown as blanks, not as a
    // digit.
    if (column > 0)
        setText(column, size ? QStringLiteral(" %1 ").arg(groupedNumber(size)) : QStringLiteral("  "));
}

void ProjectItem::setCodeSize(unsigned size) { setSize(m_codeSize, size, codeColumn); }
// The data size stands right of the code size: with codeColumn 2 it goes to column 3. Without a
// code column 0 is passed, since 0 + 1 would name a column that setSize would write to.
void ProjectItem::setDataSize(unsigned size) { setSize(m_dataSize, size, codeColumn ? codeColumn + 1 : 0); }

void ProjectItem::startRename(int column)
{
    // The editor starts from the row's text, so the "Solution '...'" wrapping is taken off first;
    // otherwise it would become part of the new name. cancelRename puts it back.
    if (column == 0 && m_kind == Solution)
        setText(0, m_name);
    // Only a ProjectListView notes which row is being renamed, and its closeEditor relies on that.
    // Other trees just open their editor.
    if (auto *view = dynamic_cast<ProjectListView *>(treeWidget())) {
        view->setCurrentItem(this);
        view->beginRename(this);
    } else if (QTreeWidget *tree = treeWidget()) {
        tree->editItem(this, column);
    }
}

void ProjectItem::cancelRename(int)
{
    updateText();
}

void ProjectItem::resetSourceCodeControlStatus()
{
    // Read before the status is reset, because the icon needs redrawing only if it may have
    // carried the tick.
    const bool checkedOut = m_status.checkedOut;
    m_state = m_kind == File || m_kind == Solution ? SourceCodeControlUnknown : SourceCodeControlNone;
    m_status = SourceCodeControlFileStatus();
    if (statusColumn > 0) {
        setText(statusColumn, QString());
        setColor(statusColumn, Qt::black);
    }
    if (checkedOut)
        updateIcon();
}

void ProjectItem::setSourceCodeControlStatus(const SourceCodeControlFileStatus &status)
{
    // Compared before m_status is overwritten, so a status that leaves the checked-out flag as it
    // was costs no new icon.
    const bool iconChanges = m_status.checkedOut != status.checkedOut;
    m_status = status;
    // m_state is set before updateIcon below, because pixmap draws the tick only in the Controlled
    // state.
    switch (status.state) {
    case SourceCodeControlFileState::Controlled: m_state = Controlled; break;
    case SourceCodeControlFileState::NotControlled: m_state = NotControlled; break;
    case SourceCodeControlFileState::None: m_state = SourceCodeControlNone; break;
    case SourceCodeControlFileState::Unknown: m_state = SourceCodeControlUnknown; break;
    }
    if (statusColumn > 0) {
        setText(statusColumn, status.statusText);
        setColor(statusColumn, status.different ? QColor(Qt::red) : QColor(Qt::black));
    }
    if (iconChanges)
        updateIcon();
}

namespace {
// The tick drawn over a checked-out file's icon.
const QPixmap &checkedOutOverlay()
{
    // Made on first use and then kept: a pixmap needs the running application, so it cannot be a
    // global built at program start.
    static const QPixmap tick = iconCheckMark()->scaled(9, 9, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return tick;
}
} // namespace

QPixmap ProjectItem::pixmap(int column) const
{
    if (column != 0)
        return QPixmap();
    switch (m_kind) {
    case Solution: {
        const QPixmap base = solutionIcon();
        return m_element && m_element->isImported() ? overlayPixmap(*iconLinkOverlay(), base, Qt::AlignLeft | Qt::AlignBottom)
                                                    : base;
    }
    case Project: return *iconProject();
    case Folder:
    case Label: return isExpanded() ? *iconFolderOpen() : *iconFolderClosed();
    case Configuration:
        return m_element && m_element->hasProperty(QStringLiteral("hidden")) ? *iconLockedConfigurations()
                                                                             : *iconConfigurations();
    case File:
    case OutputFile: {
        QPixmap icon = m_fileType ? m_fileType->icon() : *iconDocument();
        // A file type may have no picture of its own; its files then get the document icon too.
        if (icon.isNull())
            icon = *iconDocument();
        if (m_kind != File || !m_element)
            return icon;
        // An equality test: any directory other than the project's own gives the file the link
        // overlay.
        const bool linked = m_element->dirPath(true) != ProjectSystem::getProjectDirectory(m_element->findProject());
        const bool excluded = excludedFromBuild(m_element);
        const bool checkedOut = m_state == Controlled && m_status.checkedOut;
        if (!linked && !excluded && !checkedOut)
            return icon;
        // Thousands of files share a few pictures: each is composed once.
        static QHash<std::pair<qint64, int>, QPixmap> composed;
        // The key is the base icon plus one bit for each mark: linked 1, excluded 2, checked out
        // 4, so a linked, checked-out file has 5. A new key yields a null pixmap, which is the
        // sign to compose it. The reference stays valid because nothing else is inserted before
        // the return.
        QPixmap &cached = composed[{icon.cacheKey(), int(linked) | int(excluded) << 1 | int(checkedOut) << 2}];
        if (cached.isNull()) {
            // The order matters: the tick goes over the link overlay in the same corner, and the
            // greying comes last so that it covers both.
            QPixmap made = linked ? overlayPixmap(*iconLinkOverlay(), icon, Qt::AlignLeft | Qt::AlignBottom) : icon;
            if (checkedOut)
                made = overlayPixmap(checkedOutOverlay(), made, Qt::AlignLeft | Qt::AlignBottom);
            cached = excluded ? QIcon(made).pixmap(made.size(), QIcon::Disabled) : made;
        }
        return cached;
    }
    default: return QPixmap();
    }
}

void ProjectItem::updateIcon()
{
    setIcon(0, QIcon(pixmap(0)));
}

PropertyValueList *ProjectItem::propertyValues(const QString &configuration) const
{
    if (!theProjectSystem || m_kind == Label)
        return nullptr;
    // Output files are looked up by path, before the element is considered; labels have no
    // properties at all.
    if (m_kind == OutputFile)
        return theProjectSystem->getFileInformationProperties(m_path);
    return m_element ? theProjectSystem->getElementProperties(m_element, configuration) : nullptr;
}

bool ProjectItem::operator<(const QTreeWidgetItem &other) const
{
    const auto *o = dynamic_cast<const ProjectItem *>(&other);
    const QTreeWidget *view = treeWidget();
    const int column = view ? view->sortColumn() : 0;
    if (o && m_kind == File && o->m_kind == File && codeColumn > 0) {
        // The unsigned difference is read as signed: 3 - 5 wraps to 4294967294, which as a qint32
        // is -2, so the smaller size comes first. This holds while two sizes are less than 2^31
        // apart.
        if (column == codeColumn)
            return static_cast<qint32>(m_codeSize - o->m_codeSize) < 0;
        if (column == codeColumn + 1)
            return static_cast<qint32>(m_dataSize - o->m_dataSize) < 0;
    }
    // A negative place means none. Such rows count as INT_MAX and come after the placed ones:
    // places 0, 2 and -1 keep that order whether the sort is ascending or descending. Equal
    // places, or none on either side, leave the decision to the base class.
    if (o && (m_place >= 0 || o->m_place >= 0) && m_place != o->m_place) {
        const auto key = [](int place) { return place < 0 ? INT_MAX : place; };
        // A descending sort reverses the result, so the places are compared the other way round.
        const bool descending = view && view->header()->sortIndicatorOrder() == Qt::DescendingOrder;
        return descending ? key(o->m_place) < key(m_place) : key(m_place) < key(o->m_place);
    }
    return VeskListViewItem::operator<(other);
}

bool isRowOfKind(const ProjectItem *row, std::initializer_list<int> kinds)
{
    // A null row is of no kind, so callers can pass the result of a failed lookup directly.
    if (!row)
        return false;
    for (int kind : kinds)
        if (row->kind() == kind)
            return true;
    return false;
}

bool isLinkedSolutionRow(const ProjectItem *row)
{
    return row && row->kind() == Solution && row->element() && row->element()->isImported();
}

bool isNotConfiguration(ProjectElement *element)
{
    // False for null. Like the function below, it takes an element and returns bool, as the filter
    // of populate is called.
    return element && element->type() != ProjectElement::Configuration;
}

bool isSolutionOrConfiguration(ProjectElement *element)
{
    return element && (element->type() == ProjectElement::Solution || element->type() == ProjectElement::Configuration);
}

ProjectOutlineListView::ProjectOutlineListView(QWidget *parent) : VeskListView(parent)
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Options")});
    setHeaderHidden(true);
    setSorting(0, true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ProjectOutlineListView::populate(Filter filter)
{
    // Sorting is held off while rows are added, because addElementItems finds and appends them by
    // index, and a sort in between would move them.
    suspendSorting();
    if (theProjectSystem && theProjectSystem->hasSolution()) {
        addElementItems(theProjectSystem->root(), nullptr, filter);
        if (topLevelItemCount())
            topLevelItem(0)->setExpanded(true);
    } else {
        clear();
    }
    resumeSorting();
}

void ProjectOutlineListView::addElementItems(ProjectElement *first, ProjectItem *parent, Filter filter)
{
    for (ProjectElement *e = first; e; e = e->nextSibling()) {
        // Configurations are left out here, since a solution's are added from its map further
        // down. An element the filter rejects takes its whole subtree with it, because the
        // recursion is skipped too.
        if (e->type() == ProjectElement::Configuration || (filter && !filter(e)))
            continue;
        ProjectItem *row = nullptr;
        const int count = parent ? parent->childCount() : topLevelItemCount();
        // An element that already has a row at this level keeps it, matched by pointer and not by
        // name, so equal names do not get mixed up.
        for (int i = 0; i < count && !row; ++i) {
            auto *r = static_cast<ProjectItem *>(parent ? parent->child(i) : topLevelItem(i));
            if (r->element() == e)
                row = r;
        }
        if (!row) {
            // The new row goes after the last one, which keeps the order of the elements until
            // sorting resumes.
            QTreeWidgetItem *last = count ? (parent ? parent->child(count - 1) : topLevelItem(count - 1)) : nullptr;
            row = parent ? new ProjectItem(parent, last, e) : new ProjectItem(this, last, e);
        }
        // Other trees open on the element that is current in the project window. That window's own
        // list is excepted, so filling it does not move its selection.
        if (theProjectWindow && this != theProjectWindow->listView() && e == theProjectWindow->currentElement()) {
            setCurrentItem(row);
            scrollToItem(row);
        }
        addElementItems(e->firstChild(), row, filter);
        if (e->type() == ProjectElement::Solution)
            addConfigurationItems(row, e, filter);
    }
}

ProjectItem *ProjectOutlineListView::findRow(const ProjectElement *element, QTreeWidgetItem *first) const
{
    if (!first)
        first = topLevelItemCount() ? topLevelItem(0) : nullptr;
    if (!element || !first)
        return nullptr;
    // Searches first, its later siblings and everything below them, but never climbs to the
    // parent's siblings. With siblings A and B, and a1 under A, a search from A looks at A, a1, B.
    QTreeWidgetItem *parent = first->parent();
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = parent ? parent->indexOfChild(first) : indexOfTopLevelItem(first); i < count; ++i) {
        ProjectItem *row = projectItem(parent ? parent->child(i) : topLevelItem(i));
        if (row->element() == element)
            return row;
        if (row->childCount())
            if (ProjectItem *found = findRow(element, row->child(0)))
                return found;
    }
    return nullptr;
}

void ProjectOutlineListView::addConfigurationItems(ProjectItem *parent, ProjectElement *solution, Filter filter)
{
    const auto &map = solution->configurationMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // The common configuration is not listed as a choice of its own.
        if (it.key() == ProjectSystem::commonConfiguration || (filter && !filter(it.value())))
            continue;
        auto *row = parent ? new ProjectItem(parent, nullptr, it.value()) : new ProjectItem(this, nullptr, it.value());
        row->setSortGroup(-1);
    }
}

ProjectItem *ProjectOutlineListView::addConfigurationsNode(ProjectItem *item)
{
    // Removing the old node first keeps at most one under the item.
    removeConfigurationsNode(item);
    auto *node = new ProjectItem(item, QStringLiteral("Configurations"), Label);
    node->setSortGroup(-1);
    return node;
}

void ProjectOutlineListView::removeConfigurationsNode(ProjectItem *item)
{
    for (int i = 0; item && i < item->childCount(); ++i) {
        // The node is recognised by its text, so the string must match the one
        // addConfigurationsNode gives it.
        if (item->child(i)->text(0) == QLatin1String("Configurations")) {
            // Deleting a tree item also takes it out of its parent and shifts the indexes after
            // it, so the loop ends here.
            delete item->child(i);
            return;
        }
    }
}

const char *const ProjectItemDrag::format = projectItemFormat;

ProjectItemDrag::ProjectItemDrag(ProjectItem *row, QWidget *source) : m_source(source)
{
    ProjectElement *element = row ? row->element() : nullptr;
    if (row && row->treeWidget())
        m_row = static_cast<ProjectListView *>(row->treeWidget())->indexOfRow(row);
    if (element && theProjectSystem) {
        XMLDocument document(false);
        CurrentPoolArena arena(document.arena());
        document.root = theProjectSystem->writeElement(document, element);
        // The element is turned into text right away, because the document goes at the end of this
        // block. The payload therefore shows the element as it was when the drag began.
        m_payload = QString::fromStdString(document.toText(1));
    }
    // A row with a file on disk also offers its URL, so that programs which accept files can take
    // the drop.
    if (row && (row->kind() == File || row->kind() == OutputFile) && !row->filePath().isEmpty()) {
        setUrls({QUrl::fromLocalFile(row->filePath())});
        m_hasFile = true;
    }
}

ProjectItem *ProjectItemDrag::row() const
{
    auto *view = qobject_cast<ProjectListView *>(m_source.data());
    return view && m_row.isValid() ? view->rowOf(m_row) : nullptr;
}

QStringList ProjectItemDrag::formats() const
{
    QStringList names{QString::fromLatin1(format)};
    if (m_hasFile)
        names << QStringLiteral("text/uri-list");
    return names;
}

bool ProjectItemDrag::hasFormat(const QString &name) const
{
    return name == QLatin1String("tellwyn.project.xml") || name == QLatin1String("text/plain") ||
           (name == QLatin1String("text/uri-list") && m_hasFile);
}

QVariant ProjectItemDrag::retrieveData(const QString &name, QMetaType type) const
{
    // The base class holds the URLs given to setUrls. Any other name gets the XML text, as a
    // string when that is asked for and as UTF-8 bytes otherwise.
    if (name == QLatin1String("text/uri-list"))
        return QMimeData::retrieveData(name, type);
    if (type.id() == QMetaType::QString)
        return m_payload;
    return m_payload.toUtf8();
}

ProjectListView::ProjectListView(QWidget *parent) : ProjectOutlineListView(parent)
{
    setObjectName(QStringLiteral("ProjectListView"));
    // Clicks and keys start no editing; it begins through beginRename, which has to note the row
    // first.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The window moves the elements itself: the view removes no row after a drop.
    setDefaultDropAction(Qt::CopyAction);
    // Folder and label icons differ between open and closed, so they are redrawn on each change.
    // The cast relies on every row of this view being a ProjectItem.
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) { static_cast<ProjectItem *>(item)->updateIcon(); });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { static_cast<ProjectItem *>(item)->updateIcon(); });
}

QMimeData *ProjectListView::dragObject() const
{
    ProjectItem *row = projectItem(currentItem());
    return row && row->element() ? new ProjectItemDrag(row, const_cast<ProjectListView *>(this)) : nullptr;
}

QStringList ProjectListView::mimeTypes() const
{
    return {QString::fromLatin1(ProjectItemDrag::format)};
}

QMimeData *ProjectListView::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Rows of projects, folders and files move; the others stay where they are.
    ProjectItem *row = items.isEmpty() ? nullptr : projectItem(items.first());
    // Qt starts no drag when it gets no data, which is what keeps solutions, configurations,
    // labels and output files in place.
    if (!row || !row->element() || !(row->kind() == Project || row->kind() == Folder || row->kind() == File))
        return nullptr;
    return new ProjectItemDrag(row, const_cast<ProjectListView *>(this));
}

bool ProjectListView::dropMimeData(QTreeWidgetItem *parent, int, const QMimeData *data, Qt::DropAction)
{
    const auto *drag = qobject_cast<const ProjectItemDrag *>(data);
    // Only a drag that began in this very view counts. One from another program is not a
    // ProjectItemDrag, and one from another view has a different source.
    ProjectItem *row = drag && drag->source() == this ? drag->row() : nullptr;
    // A drop on empty space has no parent row and is refused.
    if (!row || !parent)
        return false;
    emit rowDropped(row, projectItem(parent));
    return true;
}

void ProjectListView::keyPressEvent(QKeyEvent *event)
{
    // While a name is being edited, Return must not open the row, so it goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && state() != EditingState) {
        emit returnPressed(currentItem());
        return;
    }
    ProjectOutlineListView::keyPressEvent(event);
}

void ProjectListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu key opens the current row's menu at that row, wherever the mouse is.
    if (event->reason() == QContextMenuEvent::Keyboard && currentItem()) {
        const QRect rect = visualItemRect(currentItem());
        emit contextMenuRequested(currentItem(), viewport()->mapToGlobal(rect.center()), 0);
        return;
    }
    QTreeWidgetItem *item = itemAt(event->pos());
    // A click below the rows is reported too, with a null item and column -1, so receivers must
    // expect both.
    emit contextMenuRequested(item, event->globalPos(), item ? columnAt(event->pos().x()) : -1);
}

void ProjectListView::beginRename(QTreeWidgetItem *item)
{
    // Noted before the editor opens, so that closeEditor can find the row. The index is
    // persistent: it follows the row when others move and turns invalid when the row is deleted.
    m_renaming = indexFromItem(item, 0);
    editItem(item, 0);
}

void ProjectListView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A row that went while it was edited has no name to take.
    QTreeWidgetItem *item = m_renaming.isValid() ? itemFromIndex(m_renaming) : nullptr;
    // Cleared before the base class closes the editor and before any signal goes out, so a nested
    // call finds no rename under way and the name is reported once.
    m_renaming = QPersistentModelIndex();
    ProjectOutlineListView::closeEditor(editor, hint);
    // Also the way out for an editor that beginRename did not open.
    if (!item)
        return;
    // This hint means the edit was abandoned, as with Escape, and the row gets its element's text
    // back. Every other way of closing counts as a rename, even if the text is unchanged.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        static_cast<ProjectItem *>(item)->cancelRename(0);
    else
        emit itemRenamed(item, 0);
}
