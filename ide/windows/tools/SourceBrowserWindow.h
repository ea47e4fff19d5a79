#pragma once

#include "ide/app/SessionFile.h"
#include "ide/windows/base/Pane.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BuildLog;
class QActionGroup;
class QToolBar;
class QToolButton;
class SourceBrowserParser;
class SourceBrowserUpdate;
class VeskAction;
class VeskPopupMenu;

// The grouping modes of the navigator's tree, as the grouping setting numbers them.
enum SourceBrowserGrouping { SortAlphabetically = 0, SortByType = 1, SortByAccess = 2, GroupByType = 3 };

// A row of the navigator's tree for one entry of the model (not owned); it shows the entry's
// text (a method's signature) and the icon of its kind and access.
class SourceBrowserListViewItem : public VeskListViewItem
{
public:
    SourceBrowserListViewItem(QTreeWidget *view, SourceBrowserObject *entry);
    SourceBrowserListViewItem(QTreeWidgetItem *parent, SourceBrowserObject *entry);

    SourceBrowserObject *entry() const { return m_entry; }
    // By the list's mode; rows that are not the navigator's (folders, bases) come first.
    bool operator<(const QTreeWidgetItem &other) const override;

    static QPixmap iconFor(int kind, int access);

private:
    SourceBrowserObject *m_entry;
};

// The tree of the source navigator: one column, sorted by the grouping mode.
class SourceBrowserListView : public VeskListView
{
    Q_OBJECT

public:
    explicit SourceBrowserListView(QWidget *parent = nullptr);

    int mode() const { return m_mode; }
    // Modes 0 to 2 only sort again; a change to or from 3 rebuilds the tree.
    void setMode(int mode);
    // Fills the tree from the model (its root's name becomes "Globals").
    void rebuild(SourceBrowserContainer *root);

public slots:
    void goToDefinition();
    void goToDeclaration();

signals:
    // A place in a file to show: the file's path text and its 0-based line.
    void locate(const QString &file, int line);

private:
    void addContainer(SourceBrowserContainer *container, QTreeWidgetItem *row,
                      QList<const SourceBrowserContainer *> &path);
    void addStructure(SourceBrowserContainer *structure, QTreeWidgetItem *row,
                      QList<const SourceBrowserContainer *> &path);
    // A folder row under the row (or at the top level) in mode 3; else the row itself.
    QTreeWidgetItem *group(QTreeWidgetItem *row, const QString &folder);
    void go(bool definition);

    SourceBrowserContainer *m_root = nullptr;
    int m_mode = GroupByType;
};

// The dock window "Source Navigator": the classes, structures, namespaces, functions and variables
// of the active project and of the projects it depends on, parsed again only where files changed;
// its parse messages go to the output page "Source Navigator". The code editor and the main window
// look symbols up in its model. It keeps nothing in the session.
class SourceBrowserWindow : public QWidget, public SessionObject, public SourceNavigatorPane
{
    Q_OBJECT

public:
    using FileSource = std::function<std::optional<QStringList>()>;

    explicit SourceBrowserWindow(QWidget *parent = nullptr);
    ~SourceBrowserWindow() override;

    SourceBrowserContainer *rootContainer() const { return m_root.get(); }
    SourceBrowserListView *listView() const { return m_list; }
    // The output page of the parse messages.
    BuildLog *log() const;
    QToolButton *cycleButton() const { return m_cycleButton; }
    bool isUpToDate() const { return m_upToDate; }
    // The files of the projects to show, none without an active project; the default lists those
    // of the IDE's active project and of every project it depends on in the current build
    // configuration.
    void setFileSource(FileSource source) { m_fileSource = std::move(source); }
    static std::optional<QStringList> activeProjectFiles();
    // The files the last refresh parsed.
    const QStringList &lastParsed() const { return m_lastParsed; }

    void save(QDomDocument &, QDomElement &) override {}
    void load(QDomDocument &, QDomElement &) override {}

public slots:
    void invalidate() override;
    void settingChanged(const QString &key);
    void setUpGrouping();
    void refresh();
    void sortAlphabetically();
    void sortByType();
    void sortByAccess();
    void groupByType();
    void cycleGrouping();

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Log;

    void setGrouping(int mode);
    int grouping() const;
    void applyFont();
    VeskAction *modeAction(int mode) const;

    SourceBrowserListView *m_list;
    QPointer<BuildLog> m_log;
    std::unique_ptr<Log> m_logAdapter;
    std::unique_ptr<SourceBrowserContainer> m_root;
    std::unique_ptr<SourceBrowserParser> m_parser;
    std::unique_ptr<SourceBrowserUpdate> m_update;
    QPointer<EnvironmentPropertyValue> m_groupingSetting;
    int m_localGrouping = GroupByType; // without settings
    QToolBar *m_toolBar;
    QToolButton *m_cycleButton;
    VeskPopupMenu *m_cycleMenu;
    QActionGroup *m_modes;
    VeskAction *m_modeActions[4] = {};
    VeskAction *m_goToDefinition;
    VeskAction *m_goToDeclaration;
    VeskAction *m_refresh;
    bool m_upToDate = false;
    bool m_logShown = false;
    FileSource m_fileSource;
    QStringList m_lastParsed;
};

extern SourceBrowserWindow *sourceBrowserWindow;
