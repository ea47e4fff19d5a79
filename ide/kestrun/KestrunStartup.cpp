#include "ide/kestrun/KestrunStartup.h"

#include "foundation/FileUtil.h"
#include "foundation/HException.h"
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
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DisplayWindow.h"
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
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

QString commandLineExtension(const QString &argument)
{
    const QString name = QFileInfo(argument).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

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
    if (!actionTable)
        return nullptr;
    const QString objectName = QString::fromLatin1(name);
    const QList<QAction *> all = actionTable->actionsInOrder();
    for (QAction *action : all) {
        if (action && action->objectName() == objectName)
            return action;
    }
    return nullptr;
}

// What the debug session has told a stand-in of a display window, handed to the window built in
// its place so that it shows what it would have shown had it been there all along.
class SessionRecord : public QObject
{
public:
    explicit SessionRecord(DeferredWindow *standIn) : QObject(standIn)
    {
        DebugSessionInterface *session = debugSessionInterface();
        if (!session)
            return;
        connect(session, &DebugSessionInterface::startingDebugger, this,
                [this](ProjectElement *project, const QString &configuration) {
                    m_started = true;
                    m_project = project;
                    m_configuration = configuration;
                });
        connect(session, &DebugSessionInterface::stoppingDebugger, this, [this] {
            m_started = false;
            m_project = nullptr;
        });
        connect(session, &DebugSessionInterface::invalidateDisplayWindows, standIn, &DeferredWindow::invalidate);
    }

    void handOver(DisplayWindow *window) const
    {
        if (m_started)
            window->start(m_project, m_configuration);
    }

private:
    bool m_started = false;
    ProjectElement *m_project = nullptr;
    QString m_configuration;
};

bool settingIsOn(EnvironmentSetting setting)
{
    EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(setting) : nullptr;
    return value && value->boolValue();
}

} // namespace

void installWidgetStyle(const QString &programPath)
{
    if (VeskStyle::wantedFor(programPath))
        QApplication::setStyle(new VeskStyle);
}

void startupMessage(Splash *splash, const QString &text)
{
    if (splash)
        splash->message(text);
}

KestrunStartup::KestrunStartup(StartupMainWindow &window, Splash *splash) : m_window(window), m_splash(splash)
{
}

void KestrunStartup::message(const QString &text)
{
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
                             void (KestrunStartup::*adopt)(const DockWindowRow &, Pane *))
{
    Pane *pane = main ? row.make(main) : nullptr;
    if (!pane)
        return nullptr;
    QWidget *window = pane->widget();
    window->setWindowIcon(standIn->windowIcon());
    window->setWindowTitle(standIn->windowTitle());
    auto *vesk = qobject_cast<VeskWindow *>(main);
    if (vesk)
        vesk->replaceDockWindow(standIn, window);
    GUIBuilder::registerObject(window, QString::fromLatin1(row.name));
    if (const std::shared_ptr<KestrunStartup *> alive = startup.lock())
        ((**alive).*adopt)(row, pane);
    else if (vesk)
        vesk->panes().add(QString::fromLatin1(row.name), pane);
    (new WindowAction(main, window))->focusOn(viewAction(row.viewAction));
    if (vesk)
        vesk->connectLateWindow(window);
    if (auto *display = qobject_cast<DisplayWindow *>(window))
        if (const auto *record = standIn->findChild<SessionRecord *>(QString(), Qt::FindDirectChildrenOnly))
            record->handOver(display);
    if (standIn->wasInvalidated())
        QMetaObject::invokeMethod(window, "invalidate");
    return window;
}

} // namespace

Pane *KestrunStartup::deferWindow(const DockWindowRow &row, const QMetaObject *windowClass)
{
    QPointer<QWidget> main = m_window.widget();
    const std::weak_ptr<KestrunStartup *> startup = m_self;
    auto *standIn = new DeferredWindow(main, windowClass, [&row, main, startup](DeferredWindow *self) {
        return buildDeferredWindow(row, self, main, startup, &KestrunStartup::adopt);
    });
    if (windowClass->inherits(&DisplayWindow::staticMetaObject))
        new SessionRecord(standIn);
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
        if (windowClass && qobject_cast<VeskWindow *>(m_window.widget()))
            pane = deferWindow(row, windowClass);
        else
            pane = row.make ? row.make(m_window.widget()) : dockPane(m_window.createProjectWindow());
        if (pane)
            place(row, pane, false);
    }
    uiHost()->setCurrentWatchWindow(qobject_cast<WatchWindow *>(window(QStringLiteral("Watch1Window"))));
    uiHost()->setCurrentMemoryWindow(qobject_cast<MemoryWindow *>(window(QStringLiteral("Memory1Window"))));
}

void KestrunStartup::createHelpAndScriptSystems()
{
    message(QStringLiteral("Creating Help System..."));
    installHelpWindowMakers();
    const QString html = installDir() + QStringLiteral("/html/");
    helpSystem = new HelpSystem(m_window.widget(), html + QStringLiteral("contents.xml"), html + QStringLiteral("contents.bin"));
    helpSystem->initialize();
    message(QStringLiteral("Creating Script System..."));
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
        tip->setTip(TipOfTheDay::indexForStart(date->valueText(), index->intValue(), today));
        if (settingIsOn(EnvironmentSetting::TipOfTheDayShowAtStartup))
            m_window.showWindow(tip, true);
    }
    if (date)
        date->setValue(today.toString(Qt::ISODate));
}

void KestrunStartup::startingUp()
{
    message(QStringLiteral("Starting Up..."));
    m_window.helpSyncContents();
}
