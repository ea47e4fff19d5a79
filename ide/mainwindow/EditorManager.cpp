// The main window's editors: the lookups over its descendants, the focus order and the last
// document group and code editor, the close commands' walk, the numbered window list and the
// neighbours that follow the editors.

#include "editors/codeedit/LineBreakpoints.h"
#include "ide/mainwindow/EditorManager.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/Path.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/Pane.h"
#include "project/ProjectSystem.h"
#include "ui/base/DisplayText.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <iterator>
#include <memory>

namespace {

// Descendants inheriting the class, in the toolkit's depth-first child order. A widget's parent is
// always a widget, so the walk leaves out the actions, layouts and models beside them.
// Whether objects of a class inherit the named one, kept per class: the walks ask it of every
// widget of the window, which are of a few dozen classes.
class InheritsCache
{
public:
    // The QByteArray copies the name, so the caller's pointer need not outlive the call.
    explicit InheritsCache(const char *className) : m_className(className) {}
    bool inherits(const QObject *object)
    {
        const QMetaObject *meta = object->metaObject();
        // The shift drops the low four address bits, which alignment leaves with little variety.
        // Addresses 0x5010 and 0x6010 become 0x501 and 0x601, and both land in slot 1.
        Slot &slot = m_slots[(quintptr(meta) >> 4) % SlotCount];
        // The whole address is compared, so two classes sharing a slot cost a repeated question
        // but never a wrong answer. An unused slot holds null, which no object's class equals.
        if (slot.meta == meta)
            return slot.answer;
        const bool answer = object->inherits(m_className.constData());
        slot = {meta, answer};
        return answer;
    }

private:
    // Direct-mapped by the class's address: a class that shares its slot with another is asked again.
    static constexpr int SlotCount = 256;
    struct Slot
    {
        const QMetaObject *meta = nullptr;
        bool answer = false;
    };
    const QByteArray m_className;
    Slot m_slots[SlotCount];
};

InheritsCache &inheritsCache(const char *className)
{
    // One cache for each class name, kept until the process ends. The shared pointers keep the
    // caches in place when the hash grows, so references handed out earlier stay valid. There is
    // no lock: calls belong on the GUI thread, like the widgets they ask about.
    static QHash<QByteArray, std::shared_ptr<InheritsCache>> caches;
    // The raw key borrows the caller's characters, so a hit copies nothing. The insertion below
    // makes a key of its own, since that one has to outlast the call.
    const auto found = caches.constFind(QByteArray::fromRawData(className, qsizetype(qstrlen(className))));
    if (found != caches.constEnd())
        return **found;
    return **caches.insert(QByteArray(className), std::make_shared<InheritsCache>(className));
}

void collectDescendants(const QObject *parent, InheritsCache &cache, QList<QWidget *> &out)
{
    // Runs over the parent's live child list, so nothing in the loop may add, remove or reparent
    // widgets.
    for (QObject *child : parent->children()) {
        if (!child->isWidgetType())
            continue;
        // A match is listed before its own descendants and does not end the descent, so an editor
        // nested in another document window is found as well. The cast relies on the widget test
        // above.
        if (cache.inherits(child))
            out << static_cast<QWidget *>(child);
        collectDescendants(child, cache, out);
    }
}

} // namespace

// QObject::inherits compares these names with those in the meta-objects. A renamed class has to be
// renamed here too, or the lookups find nothing and report no error.
const char *EditorManager::className(Kind kind)
{
    switch (kind) {
    case Kind::Code:
        return codeEditorClassName;
    case Kind::Binary:
        return "BinaryEdit";
    case Kind::MemoryMap:
        return "MemoryMapEdit";
    case Kind::Datasheet:
        return "DatasheetView";
    case Kind::PDFViewer:
        return "PDFViewer";
    case Kind::HTML:
        return "HTMLEdit";
    case Kind::Diff:
        return "DiffDocument";
    }
    return "";
}

const QList<EditorManager::Kind> &EditorManager::editorKinds()
{
    // A datasheet view is an Edit too, but only a viewer: it is not listed.
    static const QList<Kind> kinds = {Kind::Code, Kind::Binary, Kind::MemoryMap};
    return kinds;
}

const QList<EditorManager::Kind> &EditorManager::workspaceDocumentKinds()
{
    static const QList<Kind> kinds = {Kind::Code, Kind::Binary, Kind::MemoryMap, Kind::Datasheet, Kind::PDFViewer, Kind::HTML,
                                      Kind::Diff};
    return kinds;
}

const QList<EditorManager::Kind> &EditorManager::tabDocumentKinds()
{
    // Not interchangeable with workspaceDocumentKinds: HTML editors are missing here, and
    // comparisons come before PDF viewers.
    static const QList<Kind> kinds = {Kind::Code, Kind::Binary, Kind::MemoryMap, Kind::Datasheet, Kind::Diff, Kind::PDFViewer};
    return kinds;
}

CodeEdit *EditorManager::makeCodeEdit(QWidget *parent)
{
    // The one place that picks the class of text editors.
    return new VeskCodeEdit(parent, nullptr, Qt::WindowFlags(), DebugModes::SourceMode);
}

bool EditorManager::isHTMLEditor(const QWidget *w)
{
    // Asked by class name, so the HTML editor's type need not be known here. Null gives false.
    return w && w->inherits(className(Kind::HTML));
}

EditorManager::EditorManager(VeskWindow *window) : m_window(window)
{
    setEditorsInterface(this);
}

EditorManager::~EditorManager()
{
    // Withdraws only its own registration: if another manager has registered since, that one stays
    // in place.
    if (editorsInterface() == this)
        setEditorsInterface(nullptr);
}

QList<QWidget *> EditorManager::descendants(const char *className) const
{
    // The walk starts at the window's children, so the window itself is never in the result.
    QList<QWidget *> found;
    collectDescendants(m_window, inheritsCache(className), found);
    return found;
}

Edit *EditorManager::asEdit(QWidget *w)
{
    if (!w)
        return nullptr;
    if (auto *c = qobject_cast<CodeEdit *>(w))
        return c;
    if (auto *b = qobject_cast<BinaryEdit *>(w))
        return b;
    // Reaches editors that are neither code nor binary, such as a memory map, through their
    // run-time type. A widget that is no editor gives null.
    return dynamic_cast<Edit *>(w);
}

bool EditorManager::closeDocumentWindow(QWidget *w)
{
    if (Edit *edit = asEdit(w))
        return edit->close(true);
    // A window that is no editor would only be hidden by close(). With this attribute Qt deletes
    // it once the close is accepted, so after true the caller must not use the pointer again. The
    // window passed in must not be null.
    w->setAttribute(Qt::WA_DeleteOnClose);
    return w->close();
}

DebugModes::debugMode EditorManager::codeEditDebugMode(const CodeEdit *edit)
{
    const auto *source = qobject_cast<const VeskCodeEdit *>(edit);
    // Null and text editors of other classes both count as being in source mode.
    return source ? source->debugMode() : DebugModes::SourceMode;
}

Path EditorManager::codeEditDebugPath(const CodeEdit *edit)
{
    const auto *source = qobject_cast<const VeskCodeEdit *>(edit);
    // A source editor gives its debug path, another code editor its own path, and null an empty
    // path.
    return source ? source->debugPath() : edit ? edit->path() : Path();
}

// ---- lookups

VeskTabGroup *EditorManager::activeTabGroup(bool fallback) const
{
    // The MDI layout has no active tab group, not even with the fallback.
    if (m_window->mdiWorkspace())
        return nullptr;
    // Climbs from the focused widget to the nearest document group and passes over groups that
    // hold no documents. With the focus in a tool window outside the document groups it finds
    // none, and the fallback decides.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        auto *group = qobject_cast<VeskTabGroup *>(w);
        if (group && group->isDocumentGroup())
            return group;
    }
    if (!fallback)
        return nullptr;
    // The last group is a guarded pointer that turns null when the group is deleted; then the
    // window's first group stands in.
    return m_lastTabGroup ? m_lastTabGroup.data() : m_window->firstTabGroup();
}

QWidget *EditorManager::activeDocumentWindow(bool fallback) const
{
    if (QMdiArea *workspace = m_window->mdiWorkspace()) {
        // The fallback plays no part in the MDI layout. Qt keeps the current subwindow even while
        // the application is inactive, when there is no active one.
        QMdiSubWindow *sub = workspace->currentSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    VeskTabGroup *group = activeTabGroup(fallback);
    return group ? group->currentPage() : nullptr;
}

Edit *EditorManager::activeEdit(bool fallback) const
{
    return asEdit(activeDocumentWindow(fallback));
}

CodeEdit *EditorManager::currentEdit(int mode) const
{
    // Mode 0 takes only the focused group's page. Mode 1 adds the fallback of activeTabGroup, down
    // to the window's first group. Other modes try the focused group and then the last one,
    // without going on to the first.
    if (auto *edit = qobject_cast<CodeEdit *>(activeDocumentWindow(mode == 1)))
        return edit;
    // Also reached when the active document is no code editor: with a binary page in front and a
    // code page in the last group, any mode but 0 gives that code page.
    if (mode != 0 && m_lastTabGroup)
        return qobject_cast<CodeEdit *>(m_lastTabGroup->currentPage());
    return nullptr;
}

void EditorManager::editors(QList<Edit *> &list) const
{
    for (Kind kind : editorKinds()) {
        for (QWidget *w : descendants(kind)) {
            Edit *edit = asEdit(w);
            // Windows without a title are left out. The list is added to and not cleared, so the
            // contains test also keeps out editors the caller had already put in it.
            if (edit && !w->windowTitle().isEmpty() && !list.contains(edit))
                list << edit;
        }
    }
}

QList<Edit *> EditorManager::editors() const
{
    QList<Edit *> list;
    editors(list);
    return list;
}

void EditorManager::codeEditors(QList<CodeEdit *> &list) const
{
    // Unlike editors(), this keeps code editors that have no title, so the code editor lookups can
    // find one that findEditor misses.
    for (QWidget *w : descendants(Kind::Code))
        if (auto *edit = qobject_cast<CodeEdit *>(w))
            list << edit;
}

QList<CodeEdit *> EditorManager::codeEditors() const
{
    QList<CodeEdit *> list;
    codeEditors(list);
    return list;
}

Edit *EditorManager::findEditor(const Path &path) const
{
    // The list runs by kind, so for a file open both as text and as binary the text editor is
    // found first.
    for (Edit *edit : editors())
        if (edit->path() == path)
            return edit;
    return nullptr;
}

CodeEdit *EditorManager::findCodeEditor(const Path &path, DebugModes::debugMode debugMode) const
{
    for (CodeEdit *edit : codeEditors())
        if (codeEditDebugMode(edit) == debugMode && edit->path() == path)
            return edit;
    return nullptr;
}

CodeEdit *EditorManager::firstCodeEditorOfMode(DebugModes::debugMode debugMode) const
{
    for (CodeEdit *edit : codeEditors())
        if (codeEditDebugMode(edit) == debugMode)
            return edit;
    return nullptr;
}

CodeEdit *EditorManager::findCodeEditorBySuffix(const Path &path, DebugModes::debugMode debugMode) const
{
    for (CodeEdit *edit : codeEditors()) {
        if (codeEditDebugMode(edit) != debugMode)
            continue;
        // Finds an editor by a partial path: "b/x.c" matches "/a/b/x.c". Case counts, and with
        // several matches the first in the walk wins.
        if (edit->path() == path || edit->path().path().endsWith(path.path(), Qt::CaseSensitive))
            return edit;
    }
    return nullptr;
}

CodeEdit *EditorManager::findCodeEditorByDebugPath(const Path &path) const
{
    for (CodeEdit *edit : codeEditors())
        if (codeEditDebugPath(edit) == path)
            return edit;
    return nullptr;
}

// ---- what the document area remembers

QList<QWidget *> EditorManager::documentWindowsByFocus()
{
    for (Edit *edit : editors()) {
        auto *w = dynamic_cast<QWidget *>(edit);
        // Editors that never had the focus join at the end and stay in the member, not just in the
        // returned copy. With B focused earlier and A, B and C open, the order becomes B, A, C.
        if (w && !m_focusOrder.contains(w))
            m_focusOrder << w;
    }
    return m_focusOrder;
}

void EditorManager::raiseInFocusOrder(QWidget *window)
{
    // Removing first keeps each window in the list once: raising C in A, B, C gives C, A, B.
    m_focusOrder.removeAll(window);
    m_focusOrder.prepend(window);
}

void EditorManager::documentFocused(QWidget *window)
{
    if (!window)
        return;
    raiseInFocusOrder(window);
    // Only the nearest document group around the window is remembered. If there is none, as in the
    // MDI layout, the earlier group stays.
    for (QWidget *w = window->parentWidget(); w; w = w->parentWidget()) {
        auto *group = qobject_cast<VeskTabGroup *>(w);
        if (group && group->isDocumentGroup()) {
            m_lastTabGroup = group;
            break;
        }
    }
}

VeskTabGroup *EditorManager::lastTabGroup() const
{
    return m_lastTabGroup;
}

void EditorManager::setLastTabGroup(VeskTabGroup *group)
{
    m_lastTabGroup = group;
}

CodeEdit *EditorManager::lastCodeEdit() const
{
    // The member is a plain pointer, unlike the last tab group, so editorDestroyed has to clear it
    // before the memory goes; otherwise this cast would read a dead object.
    return qobject_cast<CodeEdit *>(m_lastCodeEditor);
}

void EditorManager::setLastCodeEdit(CodeEdit *edit)
{
    m_lastCodeEditor = edit;
}

// Has to be called for every editor window that goes, because the focus order and the last code
// editor are plain pointers. The last tab group needs nothing here, as its pointer clears itself.
void EditorManager::editorDestroyed(QObject *object)
{
    // The object is half destroyed: compared as an address only.
    m_focusOrder.removeIf([object](QWidget *w) { return static_cast<QObject *>(w) == object; });
    if (static_cast<QObject *>(m_lastCodeEditor) == object)
        m_lastCodeEditor = nullptr;
}

// ---- closing

void EditorManager::closeEditors(Edit *keep, bool onlyUnedited)
{
    // Closing one editor can delete others (a comparison with its views), so each is looked at
    // only while it lives.
    QList<QPointer<QWidget>> windows;
    // The list is complete before the first close, since closing changes the children that
    // editors() walks. A null keep spares no editor.
    for (Edit *edit : editors())
        if (edit != keep)
            windows << dynamic_cast<QWidget *>(edit);
    for (const QPointer<QWidget> &window : std::as_const(windows)) {
        // A window deleted meanwhile reads as null here, asEdit passes the null on, and the entry
        // is skipped.
        Edit *edit = asEdit(window);
        if (!edit)
            continue;
        // With onlyUnedited, modified editors are passed over without a question: of A, B and C
        // with B modified, A and C close. A refused close ends the whole run, so the editors after
        // it stay open.
        if (!onlyUnedited || !edit->isModified()) {
            if (!edit->close(true))
                return;
        }
        // Runs whatever is waiting, which may delete editors further down the list; this is why
        // the list holds guarded pointers.
        QApplication::processEvents();
        // Deferred deletions of the closed editors run before the next one is asked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// ---- the window list

VeskAction *EditorManager::windowListAction(int index) const
{
    // The process's main window keeps its list actions at hand; they are its children of those names.
    if (m_window == veskWindow && index >= 0 && index < int(std::size(windowListActions)) && windowListActions[index])
        return windowListActions[index];
    // The names count from 1, so index 0 is "ShowWindow1". The window's own children are asked
    // before the interface builder's objects.
    const QString name = QStringLiteral("ShowWindow%1").arg(index + 1);
    if (auto *action = m_window->findChild<VeskAction *>(name))
        return action;
    return qobject_cast<VeskAction *>(GUIBuilder::namedObject(name));
}

void EditorManager::refreshWindowActions()
{
    EnvironmentPropertyValue *limit = environmentSettings ? environmentSettings->value(EnvironmentSetting::MaxWindowMenuItems) : nullptr;
    // Nine entries when the settings or this value are not there.
    const int max = limit ? limit->intValue() : 9;
    // Without the fallback: in the tabbed layout no entry is checked while the focus is outside
    // the document groups.
    Edit *active = activeEdit(false);
    int n = 0;
    for (Edit *edit : editors()) {
        if (n >= max)
            break;
        VeskAction *action = windowListAction(n);
        // Raised before the null test, so an editor whose action is missing still uses up its
        // number. From here on n is the label: the third editor takes action index 2 and shows as
        // 3.
        ++n;
        if (!action)
            continue;
        const QString shortPath = shortenPath(edit->path().path(), 40);
        // The path is filled in last, so a "%1" within a file name is not taken for a placeholder.
        action->setMenuText(QStringLiteral("&%1 %2").arg(n).arg(shortPath));
        action->setToolTip(QStringLiteral("Activates the window containing ") + shortPath + QLatin1Char('.'));
        action->setVisible(true);
        action->setChecked(edit == active);
    }
    // The global pointer belongs to the process's main window; another window looks among its own
    // children, then in the builder.
    QAction *none = m_window == veskWindow && windowListPlaceholderAction
                        ? windowListPlaceholderAction
                        : m_window->findChild<QAction *>(QStringLiteral("WindowNoOpenEditors"));
    if (!none)
        none = qobject_cast<QAction *>(GUIBuilder::namedObject(QStringLiteral("WindowNoOpenEditors")));
    if (none)
        none->setVisible(n == 0);
    // Hides what a longer list left visible: with three editors, indexes 3 to 19, which are
    // "ShowWindow4" to "ShowWindow20".
    for (int i = n; i < 20; ++i)
        if (VeskAction *action = windowListAction(i))
            action->setVisible(false);
    refreshWindowsWindow();
}

// ---- neighbours

void EditorManager::markBuildMessages(CodeEdit *edit)
{
    if (auto *source = qobject_cast<VeskCodeEdit *>(edit))
        source->markBuildMessages();
}

void EditorManager::selectBreakpointAtCaret(CodeEdit *edit)
{
    auto *source = qobject_cast<VeskCodeEdit *>(edit);
    LineBreakpoints *breakpoints = lineBreakpoints();
    if (source && breakpoints)
        breakpoints->selectLineBreakpoint(source->path().path(), source->caret().line + 1, source->debugMode());
}

void EditorManager::updateSourceControlStatus(const Path &path)
{
    // Looked up by name at each call and not kept, so the project window may come and go between
    // calls.
    if (auto *project = namedInterface<ProjectPane>("ProjectWindow"))
        project->updateSourceCodeControlStatus(path);
}

void EditorManager::selectProjectFile(const Path &path)
{
    if (auto *project = namedInterface<ProjectPane>("ProjectWindow"))
        project->selectFile(path);
}

void EditorManager::refreshWindowsWindow()
{
    if (auto *list = namedInterface<DocumentListPane>("windowsWindow"))
        list->refresh();
}

// Without a loaded solution or without the project window nothing is saved, and the caller is not
// told.
void EditorManager::saveSolutionIfLoaded()
{
    // Through the explorer, which reports a file it cannot write.
    if (theProjectSystem && theProjectSystem->hasSolution())
        if (auto *project = namedInterface<ProjectPane>("ProjectWindow"))
            project->saveSolution();
}

// ---- the rest of the tool windows' questions

QList<CodeEdit *> EditorManager::openCodeEdits() const
{
    // Asks the window for its own list and does not use the descendant walk of codeEditors().
    return m_window->openCodeEdits();
}

Edit *EditorManager::openFile(const Path &path)
{
    return m_window->openFile(path, true, Edit::Writable);
}

void EditorManager::showSourcePosition(const Path &path, int line, int column, bool centre)
{
    m_window->showSourcePosition(path, line, column, centre);
}

void EditorManager::focusEdit(Edit *edit)
{
    m_window->focusEdit(edit);
}

void EditorManager::focusWindow(QWidget *window)
{
    m_window->focusWindow(window);
}

Edit *EditorManager::newTextDocument(const QString &pattern, const QStringList &lines)
{
    CodeEdit *edit = m_window->newUntitledTextFile(pattern);
    edit->setLines(lines);
    return edit;
}

Edit *EditorManager::newBinaryDocument(const QByteArray &bytes)
{
    BinaryEdit *edit = m_window->newUntitledBinaryFile();
    edit->setData(bytes);
    return edit;
}

Edit *EditorManager::openFileAs(OpenAs kind, const Path &path)
{
    switch (kind) {
    case OpenAs::Binary:
        return m_window->openBinaryFile(path, true);
    case OpenAs::HTML:
        return m_window->openHTMLFile(path, true);
    case OpenAs::Datasheet:
        return m_window->openDatasheetFile(path, true);
    }
    // Null for a value that none of the cases handles, so callers have to expect it.
    return nullptr;
}

void EditorManager::editFile(const Path &path)
{
    m_window->editFile(path, true);
}

void EditorManager::runFile(const Path &path)
{
    m_window->runFile(path);
}

void EditorManager::showURL(const QString &url)
{
    m_window->showURL(url);
}

void EditorManager::refreshEditors()
{
    m_window->refreshEditors();
}
