#include "ide/kestrun/KestrunStartup.h"

#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "ide/actions/Actions.h"
#include "ide/app/Splash.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/kestrun/DockWindowTable.h"
#include "ide/kestrun/StartupMainWindow.h"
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
#include <QApplication>
#include <QFileInfo>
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
    (new WindowAction(m_window.widget(), window))->focusOn(action);
}

void KestrunStartup::createDockWindows()
{
    for (const DockWindowRow &row : dockWindowRows) {
        if (row.splashText)
            message(QString::fromLatin1(row.splashText));
        Pane *pane = row.make ? row.make(m_window.widget()) : dockPane(m_window.createProjectWindow());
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
