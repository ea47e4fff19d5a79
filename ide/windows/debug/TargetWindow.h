#pragma once

#include "ide/windows/debug/ObjectPropertyView.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QMenu;
class QToolBar;
class TargetInterface;
class VeskAction;

// What the targets window asks of the main window, which keeps the one connected target.
class TargetConnector
{
public:
    virtual ~TargetConnector() = default;
    // Connects the target (null disconnects); the user may refuse stopping a debug session.
    virtual void connectTargetInterface(TargetInterface *target) = 0;
    virtual TargetInterface *connectedTargetInterface() const = 0;
    // Memory windows show stale values and the last download no longer holds.
    virtual void targetMemoryChanged() = 0;
    // Opens the file as a load file of the format and downloads it to the target, verifying it
    // afterwards where the target and the settings ask for it. Throws HException.
    virtual void downloadLoadFile(TargetInterface *target, const QString &file, const char *format) = 0;
    // Compares the target's memory with the file and shows the outcome. Throws HException.
    virtual void verifyLoadFile(TargetInterface *target, const QString &file, const char *format) = 0;
};

void setTargetConnector(TargetConnector *connector);

// The targets window's tree: target interfaces and folders, the selected one's properties in the
// properties window. Deleting the connected target, or a folder that holds it, is refused.
class TargetPropertyView : public VeskObjectPropertyView
{
    Q_OBJECT

public:
    explicit TargetPropertyView(QWidget *parent);

    bool deleteObject(QObject *object) override;

signals:
    void contextMenuWanted(QMenu *menu, QObject *object);

protected:
    void addContextMenuItems(QMenu *menu, QObject *object) override;
};

// The target interfaces the IDE can debug on, kept in the user's targets file, arranged in folders,
// one of them connected through the main window.
class TargetWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TargetWindow(QWidget *parent = nullptr);
    ~TargetWindow() override;

    // The user's list of targets (in the user's data folder), the installed list that serves while
    // the user has none, and the shipped defaults.
    static QString userTargetsFile();
    static QString installedTargetsFile();
    static QString defaultTargetsFile();
    static const char *documentType() { return "Kestrun_Target_Definition_File"; }
    // Folders by name, everything else through the target interface factory.
    static QObject *createObject(const char *className, QObject *parent);

    // The selected row's target interface; null when the row is a folder or none is selected.
    TargetInterface *selectedTarget() const;
    QString selectedTargetName() const;
    std::uint32_t selectedCapabilities() const;
    // Selects the first target of that name (searched in the whole tree); false when there is none.
    bool selectTarget(const QString &name);
    TargetPropertyView *tree() const { return m_tree; }
    QTreeWidget *list() const { return m_tree; }
    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *targetMenu() const { return m_targetMenu; }
    // Answers the erase range dialogs (caption, label, text); false cancels. Tests answer them.
    using TextAsker = std::function<bool(const QString &caption, const QString &label, QString *text)>;
    static void setTextAsker(TextAsker asker);
    static bool askText(QWidget *parent, const QString &caption, const QString &label, QString *text);
    // Answers the open-file dialogs of download and verify (caption, filter); empty cancels.
    using FileAsker = std::function<QString(const QString &caption, const QString &filter)>;
    static void setFileAsker(FileAsker asker);

    // Where the last load set an unreadable file aside; empty when it did not.
    QString setAsideFile() const { return m_setAside; }

public slots:
    // Loads the user's targets file, else the installed one; an unreadable user file is set
    // aside and the installed list loaded. Throws HException with the reading failure.
    virtual void load();
    virtual void save(bool onlyIfModified = true);
    // Throws HException when the file cannot be read; the tree is left empty then.
    void load(const QString &path);
    // False when the user kept the file or gave up after a failure.
    bool save(const QString &path, bool onlyIfModified);
    void refresh();
    void ensureTargetInterfaceVisible(TargetInterface *target);
    void reconnectConnectedTargetInterface();
    virtual void addContextMenuItems(QMenu *menu, QObject *object);

protected slots:
    void connectSelectedTargetInterface();
    void disconnectSelectedTargetInterface();
    void disconnectConnectedTargetInterface();
    void reconnectSelectedTargetInterface();
    void resetConnectedTargetInterface();
    void resetSelectedTargetInterface();
    void eraseAllConnectedTargetInterface();
    void eraseRangeConnectedTargetInterface();
    void targetSelectionChanged();
    void targetMenuAboutToShow();
    void newTarget(int index);
    void downloadLoadFile(int format);
    void verifyLoadFile(int format);
    void newFolder();
    void restoreDefaultTargets();

private slots:
    void connectTargetInterfaceByIndex(int index);

protected:
    virtual void resetTargetInterface(TargetInterface *target);

private:
    TargetInterface *connectedTarget() const;
    void connectTarget(TargetInterface *target);
    void disconnectTarget();
    void addMenuEntries(QMenu *menu, QObject *holder, int &index, bool topLevel);
    // Asks for a file of the load-file format ("Select Binary file to " + verb) and runs the
    // command on the connected target with it and the format's name; nothing without a connected
    // target or when cancelled.
    void runOnLoadFile(int format, const char *verb,
                       const std::function<void(TargetInterface *, const QString &, const char *)> &command);
    void loadFallback();
    // Runs a command whose failures are shown, not thrown through the event loop.
    void runReporting(const std::function<void()> &command);

    TargetPropertyView *m_tree;
    QToolBar *m_toolBar;
    QMenu *m_targetMenu;
    QList<QPointer<TargetInterface>> m_menuTargets;
    QString m_setAside;
    bool m_savePending = false;
    VeskAction *m_properties;
    VeskAction *m_connectSelected;
    VeskAction *m_disconnectSelected;
    VeskAction *m_disconnectConnected;
    VeskAction *m_reconnectSelected;
    VeskAction *m_reconnectConnected;
    VeskAction *m_resetSelected;
    VeskAction *m_resetConnected;
    VeskAction *m_eraseAll;
    VeskAction *m_eraseRange;
};

// Erase addresses and lengths: the whole text is a number, "0x" hexadecimal, a leading "0" octal,
// else decimal.
bool parseEraseNumber(const QString &text, std::uint32_t *value);

extern TargetWindow *targetWindow;
