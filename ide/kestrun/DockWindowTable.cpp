#include "ide/kestrun/DockWindowTable.h"

#include "editors/codeedit/ClipboardRingWindow.h"
#include "ide/ui/DeferredWindow.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/AutosWindow.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ide/windows/debug/CallWindow.h"
#include "ide/windows/debug/DisplayWindow.h"
#include "ide/windows/debug/ExecutionCountWindow.h"
#include "ide/windows/debug/GlobalsWindow.h"
#include "ide/windows/debug/LocalsWindow.h"
#include "ide/windows/debug/MemoryUsageWindow.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/RegistersWindow.h"
#include "ide/windows/debug/SymbolsWindow.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/debug/ThreadsWindow.h"
#include "ide/windows/debug/TraceWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/tools/BookmarksWindow.h"
#include "ide/windows/tools/FavoritesWindow.h"
#include "ide/windows/tools/FindWindow.h"
#include "ide/windows/tools/JavaScriptConsoleWindow.h"
#include "ide/windows/tools/OutputWindow.h"
#include "ide/windows/tools/PropertiesWindow.h"
#include "ide/windows/tools/SourceBrowserWindow.h"
#include "ide/windows/tools/TerminalEmulatorWindow.h"
#include "ide/windows/tools/TipOfTheDay.h"
#include "ide/windows/tools/WindowsWindow.h"

#include <QDomElement>
#include <QWidget>

namespace {

// Fits window classes that can be built from a parent alone. Each class gives a function of its
// own, so the pointer in a row identifies the class, yet rows of one class, such as Registers 1 to
// 4, share the same pointer.
template <class Window> Pane *makeWindow(QWidget *parent)
{
    return dockPane(new Window(parent));
}

// Also sets the global pointer to the new window; a second call would redirect it. The factories
// here that set such a global have no entry in deferredWindowClass, so a row of theirs yields no
// class to stand in for.
Pane *makeClipboardRing(QWidget *parent)
{
    auto *ring = new ClipboardRingWindow(parent);
    clipboardRingWindow = ring;
    return dockPane(ring);
}

// Needs its own factory because this constructor is given two more arguments than makeWindow
// passes.
Pane *makeWindowsWindow(QWidget *parent)
{
    return dockPane(new WindowsWindow(parent, nullptr, {}));
}

// The global is set before the window is wrapped, and it holds the FindWindow itself, not the Pane
// that dockPane returns.
Pane *makeFindWindow(QWidget *parent)
{
    auto *window = new FindWindow(parent, nullptr, {});
    findWindow = window;
    return dockPane(window);
}

Pane *makeBreakpointWindow(QWidget *parent)
{
    auto *window = new BreakpointWindow(parent);
    breakpointWindow = window;
    return dockPane(window);
}

// One function serves all four watch rows, which lets sessionStateNeedsWindow recognise any of
// them with a single comparison. It gets no number, so the windows differ only by what their rows
// hold.
Pane *makeWatchWindow(QWidget *parent)
{
    return dockPane(new WatchWindow(parent, QString(), true));
}

// The number is a template argument because a row holds a plain function pointer, which can't
// carry a value. Unlike the watch rows, each memory row therefore has a distinct factory and needs
// its own entry in deferredWindowClass.
template <int Number> Pane *makeMemoryWindow(QWidget *parent)
{
    return dockPane(new MemoryWindow(parent, Number));
}

Pane *makeBookmarksWindow(QWidget *parent)
{
    auto *window = new BookmarksWindow(parent);
    bookmarksWindow = window;
    return dockPane(window);
}

Pane *makeTargetWindow(QWidget *parent)
{
    auto *window = new TargetWindow(parent);
    targetWindow = window;
    return dockPane(window);
}

// What the debug session has told a stand-in of a display window, handed to the window built in
// its place so that it shows what it would have shown had it been there all along.
class SessionRecord : public QObject
{
public:
    explicit SessionRecord(DeferredWindow *standIn) : QObject(standIn)
    {
        // Without a session interface at this moment nothing is connected, and it isn't tried
        // again later.
        DebugSessionInterface *session = debugSessionInterface();
        if (!session)
            return;
        // A later start overwrites the earlier one, so only the latest project and configuration
        // are kept.
        connect(session, &DebugSessionInterface::startingDebugger, this,
                [this](ProjectElement *project, const QString &configuration) {
                    m_started = true;
                    m_project = project;
                    m_configuration = configuration;
                });
        // The configuration text may stay behind, as handOver reads it only while m_started is
        // true. The project pointer is cleared so that it isn't kept past the session.
        connect(session, &DebugSessionInterface::stoppingDebugger, this, [this] {
            m_started = false;
            m_project = nullptr;
        });
        connect(session, &DebugSessionInterface::invalidateDisplayWindows, standIn, &DeferredWindow::invalidate);
    }

    // Replays at most one start. After start A, stop, start B the window is started with B alone;
    // after start A, stop it isn't started at all.
    void handOver(DisplayWindow *window) const
    {
        if (m_started)
            window->start(m_project, m_configuration);
    }

private:
    bool m_started = false;
    // Not owned, and meaningful only while m_started is true.
    ProjectElement *m_project = nullptr;
    QString m_configuration;
};

constexpr bool No = false;
constexpr bool Yes = true;

} // namespace

// The rows with a null first text are the second to fourth of the watch, register and memory
// groups, and they are also the ones whose last flag is No. The Project Explorer row has no
// factory and the memory rows have no caption, so code that walks the table must check both for
// null. The size is fixed at 34: one row too many won't compile, while a missing one leaves a
// zeroed row at the end.
const DockWindowRow dockWindowRows[34] = {
    {"Creating Project Explorer Window...", nullptr, "Project Explorer", "ShowProjectExplorer", TopRight, Yes, No, No,
     "ProjectWindow", "Project", Yes},
    {"Creating Memory Usage Window...", makeWindow<MemoryUsageWindow>, "Memory Usage", "ShowMemoryUsageWindow",
     MiddleRight, No, No, No, "MemoryUsageWindow", nullptr, Yes},
    {"Creating Properties Window...", makeWindow<PropertiesWindow>, "Properties", "ShowPropertiesWindow",
     BottomRight, Yes, No, No, "PropertiesWindow", nullptr, Yes},
    {"Creating Terminal Emulator Window...", makeWindow<TerminalEmulatorWindow>, "Terminal Emulator",
     "ShowTerminalEmulatorWindow", Bottom, No, No, No, "TerminalEmulatorWindow", nullptr, Yes},
    {"Creating Favorites Window...", makeWindow<FavoritesWindow>, "Favorites", "ShowFavoritesWindow", BottomRight,
     No, No, No, "favoritesWindow", nullptr, Yes},
    {"Creating Clipboard Ring Window...", makeClipboardRing, "Clipboard Ring", "ShowClipboardRingWindow",
     MiddleRight, No, No, No, "clipboardRingWindow", nullptr, Yes},
    {"Creating Windows Window...", makeWindowsWindow, "Windows", "WindowWindows", MiddleRight, No, No, No,
     "windowsWindow", nullptr, Yes},
    {"Creating Output Window...", makeWindow<OutputWindow>, "Output", "ShowOutputWindow", Bottom, No, No, No,
     "OutputWindow", nullptr, Yes},
    {"Creating Find And Replace Window...", makeFindWindow, "Find And Replace", "ShowFindWindow", TopRight, No, No,
     No, "FindWindow", nullptr, Yes},
    {"Creating JavaScript Console...", makeWindow<JavaScriptConsoleWindow>, "JavaScript Console",
     "ShowJavaScriptConsoleWindow", Bottom, No, No, No, "JavaScriptConsoleWindow", nullptr, Yes},
    {"Creating Symbols Window...", makeWindow<SymbolsWindow>, "Symbol Browser", "ShowSymbolsWindow", MiddleRight, No,
     No, No, "SymbolsWindow", nullptr, Yes},
    {"Creating Breakpoint Window...", makeBreakpointWindow, "Breakpoints", "ShowBreakpointsWindow", MiddleRight, No,
     No, No, "BreakpointsWindow", "Breakpoints", Yes},
    {"Creating Locals Window...", makeWindow<LocalsWindow>, "Locals", "ShowLocalsWindow", MiddleRight, No, Yes, No,
     "LocalsWindow", nullptr, Yes},
    {"Creating Globals Window...", makeWindow<GlobalsWindow>, "Globals", "ShowGlobalsWindow", MiddleRight, No, No,
     No, "GlobalsWindow", nullptr, Yes},
    {"Creating Autos Window...", makeWindow<AutosWindow>, "Autos", "ShowAutosWindow", Bottom, No, No, No,
     "AutosWindow", "Autos", Yes},
    {"Creating Watch Windows...", makeWatchWindow, "Watch 1", "ShowWatch1Window", Bottom, No, No, No,
     "Watch1Window", "Watch1", Yes},
    {nullptr, makeWatchWindow, "Watch 2", "ShowWatch2Window", Bottom, No, No, No, "Watch2Window", "Watch2", No},
    {nullptr, makeWatchWindow, "Watch 3", "ShowWatch3Window", Bottom, No, No, No, "Watch3Window", "Watch3", No},
    {nullptr, makeWatchWindow, "Watch 4", "ShowWatch4Window", Bottom, No, No, No, "Watch4Window", "Watch4", No},
    {"Creating Register Windows...", makeWindow<RegistersWindow>, "Registers 1", "ShowRegister1Window", MiddleRight,
     No, No, No, "Register1Window", "Register1", Yes},
    {nullptr, makeWindow<RegistersWindow>, "Registers 2", "ShowRegister2Window", MiddleRight, No, No, No,
     "Register2Window", "Register2", No},
    {nullptr, makeWindow<RegistersWindow>, "Registers 3", "ShowRegister3Window", MiddleRight, No, No, No,
     "Register3Window", "Register3", No},
    {nullptr, makeWindow<RegistersWindow>, "Registers 4", "ShowRegister4Window", MiddleRight, No, No, No,
     "Register4Window", "Register4", No},
    {"Creating Source Navigator Window...", makeWindow<SourceBrowserWindow>, "Source Navigator",
     "ShowSourceNavigator", MiddleRight, No, No, No, "SourceNavigator", "SourceNavigatorWindow", Yes},
    {"Creating Threads Window...", makeWindow<ThreadsWindow>, "Threads", "ShowThreadsWindow", MiddleRight, No, No,
     No, "ThreadsWindow", nullptr, Yes},
    {"Creating Calls Window...", makeWindow<CallWindow>, "Call Stack", "ShowCallsWindow", MiddleRight, No, No, No,
     "CallsWindow", nullptr, Yes},
    {"Creating Memory Windows...", makeMemoryWindow<1>, nullptr, "ShowMemory1Window", Bottom, No, No, No,
     "Memory1Window", "Memory1", Yes},
    {nullptr, makeMemoryWindow<2>, nullptr, "ShowMemory2Window", Bottom, No, No, No, "Memory2Window", "Memory2", No},
    {nullptr, makeMemoryWindow<3>, nullptr, "ShowMemory3Window", Bottom, No, No, No, "Memory3Window", "Memory3", No},
    {nullptr, makeMemoryWindow<4>, nullptr, "ShowMemory4Window", Bottom, No, No, No, "Memory4Window", "Memory4", No},
    {"Creating Trace Window...", makeWindow<TraceWindow>, "Execution Trace", "ShowExecutionTraceWindow", Bottom, No,
     No, No, "ExecutionTraceWindow", "TraceWindow", Yes},
    {"Creating Execution Count Window...", makeWindow<ExecutionCountWindow>, "Execution Counts",
     "ShowExecutionCountsWindow", Bottom, No, No, No, "ExecutionCountsWindow", "ExecutionCountWindow", Yes},
    {"Creating Tip Of The Day Window...", makeWindow<TipOfTheDay>, "Tip of the Day", "HelpTipOfTheDay", Bottom, No,
     No, No, "TipOfTheDayWindow", nullptr, Yes},
    {"Creating Bookmarks Window...", makeBookmarksWindow, "Bookmarks", "ShowBookmarksWindow", MiddleRight, No, No,
     No, "BookmarksWindow", "Bookmarks", Yes},
};

// Kept apart from the table, so a loop over the 34 rows doesn't reach it. Its factory isn't among
// the deferred ones either, so deferredWindowClass gives null for it.
const DockWindowRow targetWindowRow = {"Creating Target Window...", makeTargetWindow, "Targets",
                                       "ShowTargetsWindow", MiddleRight, Yes, No, No, "TargetsWindow", nullptr, Yes};

const QMetaObject *deferredWindowClass(const DockWindowRow &row)
{
    // Windows no layout shows in the editing workspace, which no one asks for by their class but
    // the connection step (the first watch and memory windows, current from the start, are built
    // when the current one is asked for).
    static const struct
    {
        // Must be the very function named in the row. If a row gets another factory and this entry
        // doesn't, the lookup quietly returns null.
        Pane *(*make)(QWidget *);
        const QMetaObject *windowClass;
    } deferred[] = {
        {makeWindow<MemoryUsageWindow>, &MemoryUsageWindow::staticMetaObject},
        {makeWindow<TerminalEmulatorWindow>, &TerminalEmulatorWindow::staticMetaObject},
        {makeWindow<SymbolsWindow>, &SymbolsWindow::staticMetaObject},
        {makeWindow<LocalsWindow>, &LocalsWindow::staticMetaObject},
        {makeWindow<AutosWindow>, &AutosWindow::staticMetaObject},
        {makeWindow<SourceBrowserWindow>, &SourceBrowserWindow::staticMetaObject},
        {makeWindow<GlobalsWindow>, &GlobalsWindow::staticMetaObject},
        {makeWindow<ThreadsWindow>, &ThreadsWindow::staticMetaObject},
        {makeWindow<RegistersWindow>, &RegistersWindow::staticMetaObject},
        {makeMemoryWindow<1>, &MemoryWindow::staticMetaObject},
        {makeMemoryWindow<2>, &MemoryWindow::staticMetaObject},
        {makeMemoryWindow<3>, &MemoryWindow::staticMetaObject},
        {makeMemoryWindow<4>, &MemoryWindow::staticMetaObject},
        {makeWindow<TraceWindow>, &TraceWindow::staticMetaObject},
        {makeWindow<ExecutionCountWindow>, &ExecutionCountWindow::staticMetaObject},
        {makeWatchWindow, &WatchWindow::staticMetaObject},
    };
    // A row without a factory matches nothing, since every entry here has one.
    for (const auto &entry : deferred)
        if (row.make == entry.make)
            return entry.windowClass;
    return nullptr;
}

// Tells from saved session state whether a watch row needs its real window. With active="1" and no
// watches the answer is true if current is false, and false if current is true; with at least one
// watch it is true either way.
bool sessionStateNeedsWindow(const DockWindowRow &row, const QDomElement &element, bool current)
{
    // A watch window with watches follows the editors' line changes, and one the session makes
    // current is the one new watches go to (unless it stands in for the current one already).
    if (row.make != makeWatchWindow)
        return false;
    // If the element is absent this is a null element, whose attribute is empty and which has no
    // children, so the result is false.
    const QDomElement watches = element.firstChildElement(QStringLiteral("Watches"));
    return (!current && watches.attribute(QStringLiteral("active")) == QLatin1String("1")) ||
           !watches.firstChildElement().isNull();
}

void followDebugSession(DeferredWindow *standIn)
{
    if (standIn && standIn->windowClass()->inherits(&DisplayWindow::staticMetaObject))
        new SessionRecord(standIn);
}

void handOverWhatItHeard(DeferredWindow *standIn, QWidget *window)
{
    if (auto *display = qobject_cast<DisplayWindow *>(window))
        if (const auto *record = standIn->findChild<SessionRecord *>(QString(), Qt::FindDirectChildrenOnly))
            record->handOver(display);
    // Called by name because window is just a QWidget here; the class must have invalidate as a
    // slot or invokable method for the call to reach it. It comes last, after the display window's
    // session state has been dealt with.
    if (standIn->wasInvalidated())
        QMetaObject::invokeMethod(window, "invalidate");
}

// The window is also the QObject parent, so the adapter is deleted with it and m_window doesn't
// outlive its target.
DockPane::DockPane(QWidget *window) : QObject(window), m_window(window)
{
}

// Read from the window on each call, so a changed title shows up without any update here.
QString DockPane::displayName() const
{
    return m_window->windowTitle();
}

// Null in gives null out. The caller doesn't delete the result: it is either the window itself or
// an adapter the window owns. Each call for a window that isn't a Pane adds another adapter, so
// keep the result instead of asking again.
Pane *dockPane(QWidget *window)
{
    if (!window)
        return nullptr;
    // Tested first so that a window with its own Pane behaviour keeps it and isn't hidden behind
    // an adapter.
    if (auto *pane = dynamic_cast<Pane *>(window))
        return pane;
    return new DockPane(window);
}

// A cross-cast from the widget to another of its base classes; null if the window has no such
// part, or if window is null, so the result must be checked.
SessionObject *sessionPart(QWidget *window)
{
    return dynamic_cast<SessionObject *>(window);
}
