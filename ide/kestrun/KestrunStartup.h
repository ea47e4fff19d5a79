#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class Pane;
struct QMetaObject;
class QWidget;
class Splash;
class StartupMainWindow;
struct DockWindowRow;

// What start-up does with the file named on the command line.
enum class CommandLineAction { None, OpenSolution, InstallPackage };

// Everything after the first "." of the file name (not of its folders); empty without a dot.
QString commandLineExtension(const QString &argument);
// "vzp" opens a solution, "vzq" installs a package, compared exactly; anything else does nothing.
CommandLineAction commandLineActionFor(const QString &argument);

// The widget style of the IDE, unless the program's path as started holds "nostyle".
void installWidgetStyle(const QString &programPath);

// Shows a start-up step's text on the splash screen, when there is one.
void startupMessage(Splash *splash, const QString &text);

// The steps of the IDE's start-up that build on the main window: the dock windows, the script
// system, the targets window, the configuration and connections, the command-line file, the layout
// and the tip of the day, each announced on the splash screen.
class KestrunStartup
{
public:
    KestrunStartup(StartupMainWindow &window, Splash *splash);

    void message(const QString &text);

    // Windows 1 to 34 of the dock-window table; then Watch 1 and Memory 1 become the current ones.
    // In the main window, those the table defers are stand-ins until first shown or asked for.
    void createDockWindows();
    void createHelpAndScriptSystems();
    // Row 35; a failed load of the user's targets is shown unless its text is empty.
    void createTargetWindow();
    void loadConfigurationAndConnect();
    // A null argument: none given.
    void openCommandLineFile(const QString &argument);
    void restoreLayout();
    void showTipOfTheDay(const QDate &today);
    void startingUp();

    // The dock windows and their panes by registry name, and the names in creation order; a window
    // not built yet is built for the asking.
    QWidget *window(const QString &name) const;
    Pane *pane(const QString &name) const;
    const QStringList &windowNames() const { return m_names; }
    const QList<QString> &messages() const { return m_messages; }

private:
    // Items 4 to 10 of the dock-window procedure; the targets window takes its icon first.
    void place(const DockWindowRow &row, Pane *pane, bool iconFirst);
    // A stand-in for the row's window, which it builds when first shown or asked for.
    Pane *deferWindow(const DockWindowRow &row, const QMetaObject *windowClass);
    // The built window of a stand-in under the row's name.
    void adopt(const DockWindowRow &row, Pane *pane);

    StartupMainWindow &m_window;
    Splash *m_splash;
    QMap<QString, QWidget *> m_windows;
    QMap<QString, Pane *> m_panes;
    QStringList m_names;
    QList<QString> m_messages;
    // Stand-ins outlive start-up; they find it through this while it lasts.
    std::shared_ptr<KestrunStartup *> m_self = std::make_shared<KestrunStartup *>(this);
};
