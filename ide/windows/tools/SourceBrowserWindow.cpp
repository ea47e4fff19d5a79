/*
 * Shows the symbols of the active project as a tree and opens the place where a symbol is defined
 * or declared. The window owns the model, the parser that fills it and the updater that refresh
 * runs over the project's files; the list view then builds its rows from the model. Rows keep
 * plain pointers into the model, so the tree is emptied before the model is refreshed or
 * destroyed. Parsing waits until the window is visible. The grouping mode, kept in a setting or
 * locally, decides both the row order and whether rows are gathered in folders.
 */
#include "ide/windows/tools/SourceBrowserWindow.h"

#include "foundation/PropertyClass.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/toolcore/BuildLogCounts.h"
#include "ide/windows/toolcore/SourceBrowserLexer.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"
#include "ide/windows/toolcore/SourceBrowserUpdate.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/ToolSettings.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/FolderListViewItem.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QActionGroup>
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

// The first window made, which also publishes its model through setSourceNavigatorModel. Further
// windows keep their models to themselves.
SourceBrowserWindow *sourceBrowserWindow = nullptr;

namespace {

// The setting's intValue is used directly as the mode, so the entries must keep the order of the
// modes in the constructor's table: "SortAccess", entry 2, goes with Sort By Access.
const QString groupingKey = QStringLiteral("Environment/Source Browser/Group By");
const QStringList groupingEntries{QStringLiteral("SortAlphabetically"), QStringLiteral("SortType"),
                                  QStringLiteral("SortAccess"), QStringLiteral("GroupType")};

constexpr int folderSortGroup = 0; // folders and base-class rows before the entries
constexpr int entrySortGroup = 1;

// The order of kinds when sorting by type: classes, methods, variables, structures, namespaces.
int kindRank(int kind)
{
    // Kinds 1 to 5 are their own rank and anything else comes last: 3 stays 3, while 0 and 9 both
    // give 6.
    return kind >= 1 && kind <= 5 ? kind : 6;
}

QPixmap baseClassIcon(int access)
{
    // The access of a base class is in the lexer's constants, unlike that of an entry, which
    // iconFor compares with those of SourceBrowserObject. Other values get the icon of an ordinary
    // class.
    if (access == SourceBrowserLexer::Protected)
        return *iconProtectedClass();
    if (access == SourceBrowserLexer::Private)
        return *iconPrivateClass();
    return *iconConnectors();
}

// A null parent makes a top-level folder, which starts open. Folders further down start closed, so
// a large tree opens with only its first level unfolded.
QTreeWidgetItem *newFolder(QTreeWidget *view, QTreeWidgetItem *parent, const QString &label)
{
    FolderListViewItem *folder = parent ? new FolderListViewItem(parent, label) : new FolderListViewItem(view, label);
    folder->setSortGroup(folderSortGroup);
    if (!parent)
        folder->setOpen(true);
    return folder;
}

} // namespace

// ---- SourceBrowserListViewItem

SourceBrowserListViewItem::SourceBrowserListViewItem(QTreeWidget *view, SourceBrowserObject *entry)
    : VeskListViewItem(view), m_entry(entry)
{
    // Text and icon are taken once, here. The entry itself is read again when sorting and when
    // jumping to source, so it must live as long as the row. The second constructor does the same
    // for a row below another one.
    setText(0, entry->text());
    setIcon(0, QIcon(iconFor(entry->kind, entry->access)));
    setSortGroup(entrySortGroup);
}

SourceBrowserListViewItem::SourceBrowserListViewItem(QTreeWidgetItem *parent, SourceBrowserObject *entry)
    : VeskListViewItem(parent), m_entry(entry)
{
    setText(0, entry->text());
    setIcon(0, QIcon(iconFor(entry->kind, entry->access)));
    setSortGroup(entrySortGroup);
}

// Access changes the icon of methods and variables only. Any access other than protected or
// private gets the plain icon, and an unknown kind gets the help icon.
QPixmap SourceBrowserListViewItem::iconFor(int kind, int access)
{
    const bool isProtected = access == SourceBrowserObject::ProtectedAccess;
    const bool isPrivate = access == SourceBrowserObject::PrivateAccess;
    switch (kind) {
    case SourceBrowserObject::ClassKind:
        return *iconConnectors();
    case SourceBrowserObject::MethodKind:
        return isProtected ? *iconProtectedFunction() : isPrivate ? *iconPrivateFunction() : *iconFunction();
    case SourceBrowserObject::VariableKind:
        return isProtected ? *iconProtectedVariable() : isPrivate ? *iconPrivateVariable() : *iconVariable();
    case SourceBrowserObject::StructureKind:
        return *iconSourceBracesBlue();
    case SourceBrowserObject::NamespaceKind:
        return *iconSourceBraces();
    default:
        return *iconWhatsThis();
    }
}

bool SourceBrowserListViewItem::operator<(const QTreeWidgetItem &other) const
{
    const auto *item = dynamic_cast<const SourceBrowserListViewItem *>(&other);
    // Only two entries are ranked here. Against a folder or a plain base row the answer is false,
    // so an entry never claims a place before one.
    if (!item)
        return false;
    const auto *view = qobject_cast<const SourceBrowserListView *>(treeWidget());
    // Without a view of this kind the comparison goes by name alone, as in the grouped mode.
    const int mode = view ? view->mode() : GroupByType;
    // Type or access decides only where the two differ; equal ones fall through to the names. In
    // type order a class "Zoo" comes before a method "add", as 1 is less than 2.
    if (mode == SortByType && m_entry->kind != item->m_entry->kind)
        return kindRank(m_entry->kind) < kindRank(item->m_entry->kind);
    if (mode == SortByAccess && m_entry->access != item->m_entry->access)
        return m_entry->access < item->m_entry->access;
    // names in the order a reader expects, whatever their letter case
    const int byName = QString::compare(text(0), item->text(0), Qt::CaseInsensitive);
    // Names that differ only in case are settled by a case-sensitive comparison, which keeps their
    // order fixed: "Foo" before "foo". Otherwise case is ignored, so "alpha" comes before "Beta".
    return byName != 0 ? byName < 0 : text(0) < item->text(0);
}

// ---- SourceBrowserListView

SourceBrowserListView::SourceBrowserListView(QWidget *parent) : VeskListView(parent, QStringLiteral("class-view"))
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Data")});
    header()->hide();
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRootIsDecorated(true);
    setSortingEnabled(true);
    sortItems(0, Qt::AscendingOrder);
    // The slot drops the activated item and works on the current one, so the tool bar's action and
    // the activated row share one path.
    connect(this, &QTreeWidget::itemActivated, this, &SourceBrowserListView::goToDefinition);
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) {
        if (auto *folder = dynamic_cast<FolderListViewItem *>(item))
            folder->updateFolderIcon();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
        if (auto *folder = dynamic_cast<FolderListViewItem *>(item))
            folder->updateFolderIcon();
    });
}

// The three sorted modes use the same rows in another order, so a change between them only sorts
// again. Folders exist in the grouped mode alone: going from access to grouped, or back, needs a
// rebuild.
void SourceBrowserListView::setMode(int mode)
{
    if (mode == m_mode)
        return;
    const bool folders = mode == GroupByType || m_mode == GroupByType;
    // Set before the rows are built or sorted, as group and the row comparison both read it.
    m_mode = mode;
    if (folders)
        rebuild(m_root);
    else
        sortItems(0, Qt::AscendingOrder);
}

// Null empties the tree and forgets the model. The rows are made anew, so selection and opened
// branches do not survive a rebuild.
void SourceBrowserListView::rebuild(SourceBrowserContainer *root)
{
    // Set first: addContainer compares with m_root to leave out the root's own row, and looks base
    // classes up in it.
    m_root = root;
    // With sorting on, the tree would be put in order again as rows are inserted; one sort at the
    // end does it.
    setSortingEnabled(false);
    clear();
    if (root) {
        root->name = QStringLiteral("Globals");
        QList<const SourceBrowserContainer *> path;
        addContainer(root, nullptr, path);
    }
    setSortingEnabled(true);
    sortItems(0, Qt::AscendingOrder);
}

// Outside the grouped mode this hands back the row itself, which is null for the top level. In the
// grouped mode the folder is made when its first entry arrives, so there are no empty folders.
QTreeWidgetItem *SourceBrowserListView::group(QTreeWidgetItem *row, const QString &folder)
{
    if (m_mode != GroupByType)
        return row;
    const int count = row ? row->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *child = row ? row->child(i) : topLevelItem(i);
        // The type is checked as well as the text, so a class that happens to be named "Classes"
        // is not taken for the folder.
        if (dynamic_cast<FolderListViewItem *>(child) && child->text(0) == folder)
            return child;
    }
    return newFolder(this, row, folder);
}

// The container's rows go under its own row (the root's at the top level). A class already on
// the path from the top (a cycle of base classes) shows as a plain row.
void SourceBrowserListView::addContainer(SourceBrowserContainer *container, QTreeWidgetItem *row,
                                         QList<const SourceBrowserContainer *> &path)
{
    QTreeWidgetItem *rows = row;
    // The root gets no row, so rows stays null and its contents land at the top level.
    if (container != m_root)
        rows = row ? new SourceBrowserListViewItem(row, container) : new SourceBrowserListViewItem(this, container);
    // Holds the containers from the root down to this one and is shortened again at the end. Only
    // a repetition along one branch is therefore stopped: a base shared by two classes appears in
    // full under both.
    path.append(container);
    if (!container->baseClasses().isEmpty()) {
        // This folder is made in every mode, not just the grouped one, to keep the bases apart
        // from the members.
        QTreeWidgetItem *bases = newFolder(this, rows, QStringLiteral("Bases and Interfaces"));
        for (const SourceBrowserBaseClass &base : container->baseClasses()) {
            // A base found in the model is shown with all its contents. One that is not found, or
            // is already on the path, ends as a plain row without an entry. If A derives from B
            // and B from A, the branch reads A, B, then a plain A.
            SourceBrowserContainer *cls = m_root->findClass(base.name);
            if (cls && !path.contains(cls)) {
                addContainer(cls, bases, path);
                continue;
            }
            auto *plain = new VeskListViewItem(bases, {base.name});
            plain->setIcon(0, QIcon(baseClassIcon(base.access)));
            plain->setSortGroup(folderSortGroup);
        }
    }
    for (SourceBrowserContainer *space : container->namespaces())
        addContainer(space, group(rows, QStringLiteral("Namespaces")), path);
    for (SourceBrowserContainer *cls : container->classes()) {
        // A nested class can be on the path already when it was reached as a base. If X derives
        // from the class that contains it, X is left out when that class is listed below X.
        if (!path.contains(cls))
            addContainer(cls, group(rows, QStringLiteral("Classes")), path);
    }
    for (SourceBrowserContainer *structure : container->structures()) {
        if (!path.contains(structure))
            addStructure(structure, group(rows, QStringLiteral("Structures")), path);
    }
    // A null parent means the top level, which needs the constructor that takes the view. The tree
    // owns the new row, so the pointer is not kept.
    const auto addEntry = [this](QTreeWidgetItem *under, SourceBrowserObject *entry) {
        if (under)
            new SourceBrowserListViewItem(under, entry);
        else
            new SourceBrowserListViewItem(this, entry);
    };
    for (SourceBrowserMethod *method : container->methods())
        addEntry(group(rows, QStringLiteral("Functions")), method);
    for (SourceBrowserVariable *variable : container->variables())
        addEntry(group(rows, QStringLiteral("Variables")), variable);
    path.removeLast();
}

// A structure shows its own structures and its variables only.
void SourceBrowserListView::addStructure(SourceBrowserContainer *structure, QTreeWidgetItem *row,
                                         QList<const SourceBrowserContainer *> &path)
{
    // Inner structures and variables hang directly below the row in every mode, as group is not
    // used here. The path is the one addContainer uses, so a structure that contains itself
    // through others is not followed twice.
    QTreeWidgetItem *item =
        row ? new SourceBrowserListViewItem(row, structure) : new SourceBrowserListViewItem(this, structure);
    path.append(structure);
    for (SourceBrowserContainer *inner : structure->structures()) {
        if (!path.contains(inner))
            addStructure(inner, item, path);
    }
    for (SourceBrowserVariable *variable : structure->variables())
        new SourceBrowserListViewItem(item, variable);
    path.removeLast();
}

void SourceBrowserListView::goToDefinition()
{
    go(true);
}

void SourceBrowserListView::goToDeclaration()
{
    go(false);
}

// The chosen place, else the other one; rows without a place do nothing.
void SourceBrowserListView::go(bool definition)
{
    // Folders and plain base rows are of other types, so the cast gives null and nothing happens.
    const auto *item = dynamic_cast<SourceBrowserListViewItem *>(currentItem());
    if (!item)
        return;
    const SourceBrowserObject *e = item->entry();
    for (bool wanted : {definition, !definition}) {
        const QString &file = wanted ? e->definitionFile : e->declarationFile;
        const int line = wanted ? e->definitionStart : e->declarationStart;
        if (!file.isNull() && line >= 0) {
            emit locate(file, line);
            return;
        }
    }
}

// ---- SourceBrowserWindow

// The parser's reports as entries of the window's output page.
class SourceBrowserWindow::Log : public SourceBrowserLog
{
public:
    explicit Log(SourceBrowserWindow *window) : m_window(window) {}
    void beginGroup(const QString &text, int flags) override
    {
        // The page is asked for at each call, here and in the methods below, so reports are
        // dropped when the window has none.
        if (BuildLog *log = m_window->log())
            log->beginGroup(text, flags);
    }
    void endGroup() override
    {
        if (BuildLog *log = m_window->log())
            log->endGroup();
    }
    void addProblem(const QString &file, int line, const QString &text) override
    {
        // The severity is fixed: whatever the parser reports as a problem appears as an error at
        // its file and line.
        if (BuildLog *log = m_window->log())
            log->addResult(DiagnosticData(Path(file), line, -1, text, DiagnosticData::Error), 0);
    }
    void addMessage(const QString &text, int flags) override
    {
        if (BuildLog *log = m_window->log())
            log->addMessage(text, flags);
    }

private:
    SourceBrowserWindow *m_window;
};

SourceBrowserWindow::SourceBrowserWindow(QWidget *parent)
    : QWidget(parent),
      m_list(new SourceBrowserListView(this)),
      m_logAdapter(std::make_unique<Log>(this)),
      m_root(std::make_unique<SourceBrowserContainer>()),
      m_toolBar(new QToolBar(QStringLiteral("Source Navigator Toolbar"), this)),
      m_cycleButton(new QToolButton(m_toolBar)),
      m_cycleMenu(new VeskPopupMenu(this)),
      m_modes(new QActionGroup(this))
{
    setObjectName(QStringLiteral("$ide_source_navigator"));
    if (!sourceBrowserWindow) {
        sourceBrowserWindow = this;
        // Other code gets the model by plain pointer, so the destructor of this same window
        // withdraws it.
        setSourceNavigatorModel(m_root.get());
    }

    QWidget *output = veskWindow ? veskWindow->outputWindow() : nullptr;
    // The page belongs to the output window when there is one, otherwise to this window. It stays
    // hidden until the first refresh adds it to the output logs.
    m_log = new BuildLog(output ? output : this, "#Source_Navigator_Log");
    m_log->hide();
    // Parser and updater hold plain pointers to the model and the log adapter, which must
    // therefore exist before them.
    m_parser = std::make_unique<SourceBrowserParser>(m_root.get(), m_logAdapter.get());
    m_update = std::make_unique<SourceBrowserUpdate>(m_root.get(), m_parser.get(), m_logAdapter.get());

    setWindowTitle(QStringLiteral("Source Navigator"));
    QAction *show = actionNamed("ShowSourceNavigator");
    setWindowIcon(show && !show->icon().isNull() ? show->icon() : QIcon(*iconSourceNavigator()));

    if (environmentSettings) {
        // A setting that already exists is reused with its value; otherwise it is defined with
        // "GroupType" as its default. Without environment settings the pointer stays unset and
        // m_localGrouping takes over.
        m_groupingSetting = environmentSettings->findValue(groupingKey);
        if (!m_groupingSetting)
            m_groupingSetting = environmentSettings->defineSetting(
                new PropertyClass(groupingKey, PropertyClass::Enumeration, groupingEntries,
                                  QStringLiteral("(Internal Settings)"), QStringLiteral("(Internal Source Browser State)"),
                                  QStringLiteral("(Internal State)"), QStringLiteral("GroupType")));
    }

    struct ActionRow
    {
        const char *text, *menuText, *name;
        // A function rather than a pixmap, so the icon is fetched only when make builds the
        // action.
        QPixmap *(*icon)();
        const char *statusTip, *whatsThis;
    };
    const auto make = [this](const ActionRow &row, bool toggle) {
        auto *action = new VeskAction(QString::fromLatin1(row.text), QIcon(*row.icon()), QString::fromLatin1(row.menuText),
                                      QKeySequence(), this, row.name, toggle);
        action->setStatusTip(QString::fromLatin1(row.statusTip));
        action->setWhatsThis(QString::fromLatin1(row.whatsThis));
        return action;
    };
    m_goToDefinition = make({"Go To Definition", "Go To &Definition", "SymbolBrowserGoToDefinition",
                             iconGoToDefinition, "Displays a symbol definition.",
                             "<b>Go To Definition</b><p>Opens the source file and positions the cursor where the "
                             "symbol is defined."},
                            false);
    m_goToDeclaration = make({"Go To Declaraction", "Go To De&claration", "SymbolBrowserGoToDeclaraction",
                              iconGoToDeclaration, "Displays a symbol declaration.",
                              "<b>Go To Declaration</b><p>Opens the source file and positions the cursor where the "
                              "symbol is declared."},
                             false);
    m_refresh = make({"Refresh", "&Refresh", "SourceBrowserRefresh", iconRefresh,
                      "Re-parses the project and synchronizes the symbol navigator display.",
                      "<b>Refresh Symbol Browser</b><p>Re-parses the project and synchronizes the symbol navigator "
                      "display."},
                     false);
    // The index in this table is the mode number. m_modeActions and modeSlots use the same index,
    // so a new or moved row must be matched in both, and in groupingEntries.
    const ActionRow modes[4] = {
        {"Sort Alphabetically", "Sort &Alphabetically", "SourceBrowserSortAlphabetically", iconSortAlphabetically,
         "Displays symbols sorted on their name.",
         "<b>Sort Alphabetically</b><p>Displays symbols sorted on their name."},
        {"Sort By Type", "Sort By &Type", "SourceBrowserSortByType", iconSortByType,
         "Displays symbols sorted by their type.", "<b>Sort By Type</b><p>Displays symbols sorted by their type."},
        {"Sort By Access", "Sort By Acc&ess", "SourceBrowserSortByAccess", iconSortByAccess,
         "Displays symbols sorted by their accessibility.",
         "<b>Sort By Access</b><p>Displays symbols sorted by their accessibility."},
        {"Group By Type", "&Group By Type", "SourceBrowserGroupByType", iconSourceGroupByType,
         "Displays symbols grouped by their type.", "<b>Group By Type</b><p>Displays symbols grouped by their type."},
    };
    // One mode is checked at a time, so checking the new one in setUpGrouping clears the old.
    m_modes->setExclusive(true);
    void (SourceBrowserWindow::*const modeSlots[4])() = {&SourceBrowserWindow::sortAlphabetically,
                                                        &SourceBrowserWindow::sortByType,
                                                        &SourceBrowserWindow::sortByAccess,
                                                        &SourceBrowserWindow::groupByType};
    for (int mode = 0; mode < 4; ++mode) {
        m_modeActions[mode] = make(modes[mode], true);
        m_modes->addAction(m_modeActions[mode]);
        // triggered comes from the user's choice and not from setChecked, so setUpGrouping can
        // check an action without starting setGrouping again.
        connect(m_modeActions[mode], &QAction::triggered, this, modeSlots[mode]);
    }

    auto *layout = newPaneLayout(this, 0);
    setUpWindowToolBar(m_toolBar, QStringLiteral("source-navigator-tool-bar"));
    m_cycleButton->setAutoRaise(true);
    m_cycleButton->setToolTip(QStringLiteral("Cycle Grouping"));
    m_cycleButton->setStatusTip(QStringLiteral("Cycle through the ways the symbols can be grouped."));
    m_cycleMenu->addAction(m_modeActions[SortAlphabetically]);
    m_cycleMenu->addAction(m_modeActions[SortByType]);
    m_cycleMenu->addAction(m_modeActions[SortByAccess]);
    m_cycleMenu->insertSeparator();
    m_cycleMenu->addAction(m_modeActions[GroupByType]);
    m_cycleButton->setMenu(m_cycleMenu);
    m_cycleButton->setPopupMode(QToolButton::MenuButtonPopup); // the menu opens at once from its arrow
    m_toolBar->addWidget(m_cycleButton);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_goToDefinition);
    m_toolBar->addAction(m_goToDeclaration);
    m_toolBar->addSeparator();
    // These two actions belong to other code and are found by name; a missing one is left out of
    // the bar.
    for (const char *name : {"SourceBrowserBack", "SourceBrowserForward"}) {
        if (QAction *action = actionNamed(name))
            m_toolBar->addAction(action);
    }
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_refresh);
    // An empty widget that takes the spare width, which keeps the buttons together at the start of
    // the bar.
    auto *stretch = new QWidget(m_toolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(stretch);
    layout->addWidget(m_toolBar, 0);
    layout->addWidget(m_list, 100);

    connect(m_goToDefinition, &VeskAction::activated, m_list, &SourceBrowserListView::goToDefinition);
    connect(m_goToDeclaration, &VeskAction::activated, m_list, &SourceBrowserListView::goToDeclaration);
    connect(m_refresh, &VeskAction::activated, this, &SourceBrowserWindow::refresh);
    connect(m_cycleButton, &QToolButton::clicked, this, &SourceBrowserWindow::cycleGrouping);
    // The editors are looked up at each jump, so the window works without them and simply opens
    // nothing.
    connect(m_list, &SourceBrowserListView::locate, this, [](const QString &file, int line) {
        if (EditorsInterface *editors = editorsInterface())
            editors->showSourcePosition(Path(file), line, 0, false);
    });
    followSettingChanges(this, &SourceBrowserWindow::settingChanged);

    // Needs the mode actions, the cycle button and the list, so it comes after all of them.
    // Nothing is parsed yet: the first show event does that.
    setUpGrouping();
    applyFont();
    setFocusProxy(m_list);
}

SourceBrowserWindow::~SourceBrowserWindow()
{
    // The tree's rows point into the model, which goes first.
    m_list->clear();
    // Only the window that published its model withdraws it; closing another one leaves the
    // pointer and the model in place.
    if (sourceBrowserWindow == this) {
        sourceBrowserWindow = nullptr;
        setSourceNavigatorModel(nullptr);
    }
}

BuildLog *SourceBrowserWindow::log() const
{
    return m_log;
}

// No value means that there is no active project, and refresh then leaves the tree empty. An empty
// list is a project without files and still goes to the updater.
std::optional<QStringList> SourceBrowserWindow::activeProjectFiles()
{
    if (!veskWindow || !theProjectSystem || !theProjectSystem->hasSolution())
        return std::nullopt;
    // The tool bar's choice, else the one the solution keeps while no project explorer shows it.
    QString name = veskWindow->activeProjectText();
    if (auto *solution = dynamic_cast<ProjectSystemSolutionWindow *>(veskWindow->solutionWindow());
        name.isEmpty() && solution)
        name = solution->activeProjectName();
    ProjectElement *active = theProjectSystem->findProjectByName(theProjectSystem->root(), name);
    if (!active)
        return std::nullopt;
    QStringList files;
    // Collects the files of the projects that getAllDependencies gives for the active one in the
    // current build configuration. Duplicates are not dropped here: a file in two of these
    // projects is listed twice.
    for (ProjectElement *project : theProjectSystem->getAllDependencies(active, veskWindow->buildConfiguration())) {
        for (ProjectElement *file : theProjectSystem->getFiles(project))
            files << file->path().path();
    }
    return files;
}

void SourceBrowserWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_upToDate) {
        // Set before the refresh, so a further show event during it does not start another.
        m_upToDate = true;
        refresh();
    }
}

// While the window is hidden this only marks the tree as out of date, and the next show event
// parses. Several calls in that time cost one refresh; when visible, each call refreshes at once.
void SourceBrowserWindow::invalidate()
{
    m_upToDate = false;
    if (isVisible()) {
        m_upToDate = true;
        refresh();
    }
}

void SourceBrowserWindow::settingChanged(const QString &key)
{
    // Only the font is followed from the settings. The grouping needs no case here, since
    // setGrouping applies its own change.
    if (key == QLatin1String("Symbol Browser/Font"))
        applyFont();
}

void SourceBrowserWindow::refresh()
{
    // The output page joins the build and target logs with the first parse, after them.
    if (m_log && !m_logShown && veskWindow) {
        // Set once, so later refreshes clear and reuse the same page instead of adding it again.
        m_logShown = true;
        veskWindow->addOutputLog(m_log, QStringLiteral("Source &Navigator"));
    }
    if (m_log)
        m_log->clear();
    // The rows go before the updater runs, because they point at entries that it may replace or
    // delete. This also leaves the tree empty when there is no project.
    m_list->rebuild(nullptr);
    // A file source that has been set replaces the project lookup entirely, including its answer
    // that there is nothing to show.
    const std::optional<QStringList> files = m_fileSource ? m_fileSource() : activeProjectFiles();
    if (!files) // no active project: an empty tree
        return;
    m_lastParsed = m_update->refresh(*files);
    m_list->rebuild(m_root.get());
}

int SourceBrowserWindow::grouping() const
{
    // The stored number may lie outside the modes; it then counts as grouped by type, so a value
    // of 7 gives GroupByType. Callers can thus use the result as an index into m_modeActions.
    const int mode = m_groupingSetting ? m_groupingSetting->intValue() : m_localGrouping;
    return mode >= SortAlphabetically && mode <= GroupByType ? mode : GroupByType;
}

// Stores the mode first, then lets setUpGrouping read it back through grouping, so an invalid
// number gets the same fallback as a stored one.
void SourceBrowserWindow::setGrouping(int mode)
{
    if (m_groupingSetting)
        m_groupingSetting->setValue(mode);
    else
        m_localGrouping = mode;
    setUpGrouping();
}

VeskAction *SourceBrowserWindow::modeAction(int mode) const
{
    // The index is not checked, so mode must be from 0 to 3, as grouping guarantees.
    return m_modeActions[mode];
}

// Brings button icon, checked action and list in line with the stored mode. The list does nothing
// when it already has that mode.
void SourceBrowserWindow::setUpGrouping()
{
    const int mode = grouping();
    m_cycleButton->setIcon(modeAction(mode)->icon());
    modeAction(mode)->setChecked(true);
    m_list->setMode(mode);
}

void SourceBrowserWindow::sortAlphabetically() { setGrouping(SortAlphabetically); }
void SourceBrowserWindow::sortByType() { setGrouping(SortByType); }
void SourceBrowserWindow::sortByAccess() { setGrouping(SortByAccess); }
void SourceBrowserWindow::groupByType() { setGrouping(GroupByType); }

void SourceBrowserWindow::cycleGrouping()
{
    // The checked action tells the current mode. The cycle runs alphabetical, type, access,
    // grouped and back to alphabetical; with nothing checked, -1 also leads to alphabetical.
    int on = -1;
    for (int mode = 0; mode < 4; ++mode) {
        if (m_modeActions[mode]->isChecked())
            on = mode;
    }
    setGrouping(on == SortAlphabetically ? SortByType
                : on == SortByType       ? SortByAccess
                : on == SortByAccess     ? GroupByType
                                         : SortAlphabetically);
}

void SourceBrowserWindow::applyFont()
{
    // an empty setting keeps the window's own font
    EnvironmentPropertyValue *font = toolSetting(EnvironmentSetting::SymbolBrowserFont);
    m_list->setFont(font ? font->fontValue(this->font()) : this->font());
    // The header is a child of the list and would take over its font, so it is given the
    // application's font explicitly.
    m_list->header()->setFont(QApplication::font());
}
