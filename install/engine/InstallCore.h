#pragma once

#include <QObject>
#include <QString>

class InstallConfigurationList;
class InstallWizard;

// Types shared by the installer's items, the application and the pages.

class InstallException
{
public:
    explicit InstallException(const QString &message) : m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The user chose to end the run.
class InstallUserCancelException
{
};

// The installer is being closed. Thrown only inside one walk, where a step finds the shutdown flag set;
// never out of a slot into the event loop.
class InstallShutdownException
{
};

// Buttons of the installer's question box, as bits.
namespace InstallButton {
enum : int {
    Yes = 0x1,
    YesToAll = 0x2,
    Ok = 0x4,
    Retry = 0x8,
    No = 0x10,
    NoToAll = 0x20,
    Ignore = 0x40,
    IgnoreAll = 0x80,
    Cancel = 0x100,
};
}

// What only the host can do: ask the user, let pending events run. The default host answers as a
// run with nobody to ask: the default button, and no located file.
class InstallHost
{
public:
    virtual ~InstallHost();
    // The pressed button, or 0 when the box was closed.
    virtual int askMessage(const QString &title, const QString &text, int buttons, int defaultButton);
    // The expanded path of an existing file for path (unexpanded), or an empty text when the user gave up.
    virtual QString locateFile(const QString &path);
    virtual void processEvents();
};
// The host stays owned by the caller; null restores the default.
void setInstallHost(InstallHost *host);
InstallHost &installHost();

int askMessage(const QString &title, const QString &text, int buttons, int defaultButton);
int askMessageAll(const QString &title, const QString &text, int defaultButton);
// The expanded path of the existing source file; throws InstallException "Cannot find file '<name>'"
// when it is missing and the user gives up.
QString locateSourceFile(const QString &path);

// The display-free part of the installer application: the mode and the shutdown request.
class InstallApplication : public QObject
{
    Q_OBJECT
public:
    enum Mode { minimal = 0, typical = 1, full = 2, custom = 3, modify = 4, repair = 5, remove = 6 };
    Q_ENUM(Mode)

    InstallApplication();
    ~InstallApplication() override;

    static InstallApplication *instance();

    Mode mode() const { return m_mode; }
    static bool isInstallMode(Mode mode) { return mode <= custom; }

    // The wizard window, null in a run without pages, and the item list the walks run on.
    InstallWizard *wizard() const { return m_wizard; }
    InstallConfigurationList *configurationList() const { return m_list; }

    bool shutdownRequested() const { return m_shutdown; }
    // Called by the running steps after they let events run: a quit asked for meanwhile ends the
    // step here, inside the walk.
    static void checkShutdown();

public slots:
    void setMode(InstallApplication::Mode mode);
    // Ends the installer: the running walk stops at its next step with InstallShutdownException.
    virtual void quit();

signals:
    void modeChanged(InstallApplication::Mode mode);

protected:
    void setWizard(InstallWizard *wizard) { m_wizard = wizard; }
    void setConfigurationList(InstallConfigurationList *list) { m_list = list; }

private:
    InstallWizard *m_wizard = nullptr;
    InstallConfigurationList *m_list = nullptr;
    Mode m_mode = typical;
    bool m_shutdown = false;
};
