#include "ide/kestrun/KestrunStartup.h"

#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "ide/app/SessionFile.h"
#include "ide/actions/Actions.h"
#include "ide/app/Splash.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/kestrun/DockWindowTable.h"
#include "ide/kestrun/StartupMainWindow.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowDocking.h"
#include "ide/ui/DeferredWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ide/ui/WindowAction.h"
#include "ide/windows/debug/MemoryWindow.h"
#include "ide/windows/debug/TargetWindow.h"
#include "ide/windows/debug/WatchWindow.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/HelpView.h"
#include "ide/windows/tools/TipOfTheDay.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskStyle.h"

#include <QAction>
#include <QDomDocument>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

// Takes what follows the first dot of the file name, not the last: "demo.vzp" gives "vzp", but
// "demo.v2.vzp" gives "v2.vzp". Dots in folder names do not count, and a name without a dot gives
// a null string.
QString commandLineExtension(const QString &argument)
{
    const QString name = QFileInfo(argument).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The match is exact and minds the case, so "demo.VZP" gives None. Whether the file exists is not
// looked at.
CommandLineAction commandLineActionFor(const QString &argument)
{
    const QString extension = commandLineExtension(argument);
    if (extension == QLatin1String("vzp"))
        return CommandLineAction::OpenSolution;
    if (extension == QLatin1String("vzq"))
        return CommandLineAction::InstallPackage;
    return CommandLineAction::None;
}

namespace {

QAction *viewAction(const char *name)
{
    // Null without an action table; place then sets no icon and falls back to the row's name for a
    // missing caption.
    return actionTable ? actionTable->named(QString::fromLatin1(name)) : nullptr;
}

// A stand-in's entry in the session table, for as long as the main window lives: what a session
// file gives it waits for the window, which loads it when built; to write its part the window is
// built. Once built, the window reads and writes for itself through it.
class DeferredSession : public QObject, public SessionObject
{
public:
    DeferredSession(QObject *owner, DeferredWindow *standIn, const DockWindowRow &row)
        : QObject(owner), m_standIn(standIn), m_row(row)
    {
    }

    void load(QDomDocument &document, QDomElement &element) override
    {
        if (!m_window && m_standIn &&
            sessionStateNeedsWindow(m_row, element, uiHost()->standsInForCurrentWatchWindow(m_standIn)))
            m_standIn->realize();
        if (SessionObject *session = sessionPart(m_window)) {
            session->load(document, element);
            return;
        }
        // A later load replaces an earlier one that is still waiting. The element is copied into a
        // document of its own, because the caller's may be gone by the time the window is built.
        m_pending = QDomDocument();
        if (!element.isNull())
            m_pending.appendChild(m_pending.importNode(element, true));
        m_loaded = true;
    }

    void save(QDomDocument &document, QDomElement &element) override
    {
        QWidget *window = m_window ? m_window.data() : (m_standIn ? m_standIn->realize() : nullptr);
        if (SessionObject *session = sessionPart(window))
            session->save(document, element);
    }

    // The window built in the stand-in's place reads what the session gave the stand-in.
    void handOver(QWidget *window)
    {
        // From here on load and save go to the window itself.
        m_window = window;
        SessionObject *session = sessionPart(window);
        // Without an earlier load the window keeps the state it was made with.
        if (!session || !m_loaded)
            return;
        QDomElement element = m_pending.documentElement();
        session->load(m_pending, element);
        // Emptied so that the state is handed over only once.
        m_pending = QDomDocument();
        m_loaded = false;
    }

private:
    QPointer<DeferredWindow> m_standIn;
    // Refers into the static table, which outlives the windows.
    const DockWindowRow &m_row;
    QPointer<QWidget> m_window;
    QDomDocument m_pending;
    // Tells a load with a null element from no load at all; m_pending is empty in both cases.
    bool m_loaded = false;
};

bool settingIsOn(EnvironmentSetting setting)
{
    EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(setting) : nullptr;
    // Missing settings or a missing value count as off.
    return value && value->boolValue();
}

} // namespace

void installWidgetStyle(const QString &programPath)
{
    // QApplication takes ownership of the style.
    if (VeskStyle::wantedFor(programPath))
        QApplication::setStyle(new VeskStyle);
}

void startupMessage(Splash *splash, const QString &text)
{
    if (splash)
        splash->message(text);
}

// The splash is borrowed and may be null. runFromSplash deletes it after startingUp, so no step
// may report a message after that.
KestrunStartup::KestrunStartup(StartupMainWindow &window, Splash *splash) : m_window(window), m_splash(splash)
{
}

void KestrunStartup::message(const QString &text)
{
    // Recorded even when there is no splash to show it.
    m_messages.append(text);
    startupMessage(m_splash, text);
}

void KestrunStartup::place(const DockWindowRow &row, Pane *pane, bool iconFirst)
{
    QWidget *window = pane->widget();
    QAction *action = viewAction(row.viewAction);
    const auto setIcon = [&] {
        if (action)
            window->setWindowIcon(QIcon(action->icon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)));
    };
    if (iconFirst)
        setIcon();
    // The caption first: the window's dock layout settings are keyed by it.
    window->setWindowTitle(row.caption ? QString::fromLatin1(row.caption)
                                       : (action ? action->iconText() : QString::fromLatin1(row.name)));
    if (!iconFirst)
        setIcon();
    m_window.dockWindow(window, row.position, row.showInEditing, row.showInDebug, row.showInFullScreen);
    const QString name = QString::fromLatin1(row.name);
    GUIBuilder::registerObject(window, name);
    m_windows.insert(name, window);
    m_panes.insert(name, pane);
    m_names.append(name);
    m_window.addPane(name, pane);
    if (row.sessionKey) {
        if (SessionObject *session = sessionPart(window))
            m_window.addSessionObject(QString::fromLatin1(row.sessionKey), session);
    }
    if (row.splashIcon && m_splash)
        m_splash->addPixmap(window->windowIcon().pixmap(QSize(16, 16)));
    // A stand-in's action goes with it; the window built in its place gets its own.
    QObject *owner = qobject_cast<DeferredWindow *>(window) ? static_cast<QObject *>(window) : m_window.widget();
    (new WindowAction(owner, window))->focusOn(action);
}

namespace {

// Builds a stand-in's window in its place: its tab, settings, name, pane, view action and
// connections, and what the stand-in heard from the debug session.
QWidget *buildDeferredWindow(const DockWindowRow &row, DeferredWindow *standIn, QWidget *main,
                             const std::weak_ptr<KestrunStartup *> &startup,
                             void (KestrunStartup::*adopt)(const DockWindowRow &, Pane *), DeferredSession *session)
{
    // The main window may be gone by now; then nothing is built and the result is null.
    Pane *pane = main ? row.make(main) : nullptr;
    if (!pane)
        return nullptr;
    QWidget *window = pane->widget();
    // Icon and caption are taken over before the swap, because the dock settings are looked up by
    // the caption.
    window->setWindowIcon(standIn->windowIcon());
    window->setWindowTitle(standIn->windowTitle());
    // The current window of its kind while it stood in: the window built is.
    if (uiHost()->standsInForCurrentWatchWindow(standIn))
        uiHost()->setCurrentWatchWindow(qobject_cast<WatchWindow *>(window));
    if (uiHost()->standsInForCurrentMemoryWindow(standIn))
        uiHost()->setCurrentMemoryWindow(qobject_cast<MemoryWindow *>(window));
    auto *vesk = qobject_cast<VeskWindow *>(main);
    if (vesk)
        vesk->replaceDockWindow(standIn, window);
    GUIBuilder::registerObject(window, QString::fromLatin1(row.name));
    // The window may be built after the KestrunStartup has gone, which the weak pointer tells.
    // While it lives, adopt updates its maps and the main window's panes; afterwards only the
    // panes need the new entry.
    if (const std::shared_ptr<KestrunStartup *> alive = startup.lock())
        ((**alive).*adopt)(row, pane);
    else if (vesk)
        vesk->panes().add(QString::fromLatin1(row.name), pane);
    (new WindowAction(main, window))->focusOn(viewAction(row.viewAction));
    if (vesk)
        vesk->connectLateWindow(window);
    // As a window built at start: the session's state, then the debug session's news.
    if (session)
        session->handOver(window);
    handOverWhatItHeard(standIn, window);
    return window;
}

} // namespace

Pane *KestrunStartup::deferWindow(const DockWindowRow &row, const QMetaObject *windowClass)
{
    QPointer<QWidget> main = m_window.widget();
    const std::weak_ptr<KestrunStartup *> startup = m_self;
    auto session = std::make_shared<QPointer<DeferredSession>>();
    // The row is captured by reference since the table is static; the main window and the start-up
    // object are held weakly, as either may be gone when the window is built.
    auto *standIn = new DeferredWindow(main, windowClass, [&row, main, startup, session](DeferredWindow *self) {
        return buildDeferredWindow(row, self, main, startup, &KestrunStartup::adopt, *session);
    });
    if (row.sessionKey) {
        *session = new DeferredSession(main, standIn, row);
        m_window.addSessionObject(QString::fromLatin1(row.sessionKey), *session);
    }
    followDebugSession(standIn);
    return dockPane(standIn);
}

void KestrunStartup::adopt(const DockWindowRow &row, Pane *pane)
{
    const QString name = QString::fromLatin1(row.name);
    m_windows.insert(name, pane->widget());
    m_panes.insert(name, pane);
    m_window.addPane(name, pane);
}

QWidget *KestrunStartup::window(const QString &name) const
{
    return realizedWindow(m_windows.value(name));
}

Pane *KestrunStartup::pane(const QString &name) const
{
    // Called for its effect: building the window runs adopt, which puts the real pane into m_panes
    // before it is read.
    window(name);
    return m_panes.value(name);
}

void KestrunStartup::createDockWindows()
{
    for (const DockWindowRow &row : dockWindowRows) {
        if (row.splashText)
            message(QString::fromLatin1(row.splashText));
        Pane *pane = nullptr;
        // Only the main window's dock sites can put a window in its stand-in's place.
        const QMetaObject *windowClass = deferredWindowClass(row);
        // With any other kind of main window, each window is built at once. A row without a maker
        // stands for the project window, which the main window makes.
        if (windowClass && qobject_cast<VeskWindow *>(m_window.widget()))
            pane = deferWindow(row, windowClass);
        else
            pane = row.make ? row.make(m_window.widget()) : dockPane(m_window.createProjectWindow());
        // A row that gives no pane is left out and start-up goes on.
        if (pane)
            place(row, pane, false);
    }
    // The first watch and memory windows are the current ones from the start; a stand-in's window
    // is built when the current one is asked for.
    QWidget *watch = m_windows.value(QStringLiteral("Watch1Window"));
    if (qobject_cast<DeferredWindow *>(watch))
        uiHost()->setCurrentWatchWindowStandIn(watch);
    else
        uiHost()->setCurrentWatchWindow(qobject_cast<WatchWindow *>(watch));
    QWidget *memory = m_windows.value(QStringLiteral("Memory1Window"));
    if (qobject_cast<DeferredWindow *>(memory))
        uiHost()->setCurrentMemoryWindowStandIn(memory);
    else
        uiHost()->setCurrentMemoryWindow(qobject_cast<MemoryWindow *>(memory));
}

void KestrunStartup::createHelpAndScriptSystems()
{
    message(QStringLiteral("Creating Help System..."));
    installHelpWindowMakers();
    const QString html = installDir() + QStringLiteral("/html/");
    helpSystem = new HelpSystem(m_window.widget(), html + QStringLiteral("contents.xml"), html + QStringLiteral("contents.bin"));
    helpSystem->initialize();
    message(QStringLiteral("Creating Script System..."));
    // The result is not used; the call makes the instance now instead of at its first use.
    VeskScriptSystem::instance();
}

void KestrunStartup::createTargetWindow()
{
    message(QString::fromLatin1(targetWindowRow.splashText));
    Pane *pane = targetWindowRow.make(m_window.widget());
    try {
        if (auto *targets = qobject_cast<TargetWindow *>(pane->widget()))
            targets->load();
    } catch (const HException &e) {
        // A failed load does not stop start-up: the message is shown unless it is empty, and the
        // window is still placed below. Exceptions of other types travel on.
        const QString text = QString::fromStdString(e.message());
        if (!text.isEmpty())
            m_window.displayError(text);
    }
    place(targetWindowRow, pane, true);
}

void KestrunStartup::loadConfigurationAndConnect()
{
    message(QStringLiteral("Loading GUI Configuration..."));
    m_window.loadGUIConfiguration();
    message(QStringLiteral("Making Connections..."));
    m_window.createActions();
    m_window.webBrowserHome();
}

void KestrunStartup::openCommandLineFile(const QString &argument)
{
    // Set only for a solution, and whether or not opening it succeeded. With StartupAction on,
    // "demo.vzq" installs the package and then opens the last solution as well, while "demo.vzp"
    // opens just itself.
    bool opened = false;
    if (!argument.isNull()) {
        // Absolute, so the solution and its session do not depend on the folder started in.
        const QString path = QFileInfo(argument).absoluteFilePath();
        switch (commandLineActionFor(argument)) {
        case CommandLineAction::OpenSolution:
            message(QStringLiteral("Opening Solution..."));
            m_window.openSolution(path);
            opened = true;
            break;
        case CommandLineAction::InstallPackage:
            m_window.installPackage(path, true);
            break;
        case CommandLineAction::None:
            break;
        }
    }
    if (!opened && settingIsOn(EnvironmentSetting::StartupAction)) {
        message(QStringLiteral("Opening Last Solution..."));
        m_window.openLastProject();
    }
}

void KestrunStartup::restoreLayout()
{
    message(QStringLiteral("Restoring Layout..."));
    m_window.restoreLayout();
}

void KestrunStartup::showTipOfTheDay(const QDate &today)
{
    auto *tip = qobject_cast<TipOfTheDay *>(window(QStringLiteral("TipOfTheDayWindow")));
    EnvironmentPropertyValue *date = environmentSettings->value(EnvironmentSetting::TipOfTheDayDate);
    EnvironmentPropertyValue *index = environmentSettings->value(EnvironmentSetting::TipOfTheDayIndex);
    if (tip && date && index) {
        // The stored date must be read before it is overwritten at the end; otherwise the choice
        // of tip would always see today's date. The tip is set even if the window is not shown
        // now, ready for when it is opened.
        tip->setTip(TipOfTheDay::indexForStart(date->valueText(), index->intValue(), today));
        if (settingIsOn(EnvironmentSetting::TipOfTheDayShowAtStartup))
            m_window.showWindow(tip, true);
    }
    // Written even without a tip window, in ISO form, for the next start to compare with.
    if (date)
        date->setValue(today.toString(Qt::ISODate));
}

void KestrunStartup::startingUp()
{
    message(QStringLiteral("Starting Up..."));
    m_window.helpSyncContents();
}
