#pragma once

#include <QString>
#include <QStringList>

class Path;
class ProjectElement;
class QWidget;

// One output pane or dock window as the main window handles it: its widget, the name it is shown
// under, and, for a pane that lists results, clearing them and stepping through them. A pane that
// lists nothing keeps the defaults: clearing does nothing and there is no next or previous.
class Pane
{
public:
    virtual ~Pane() = default;

    virtual QWidget *widget() const = 0;
    virtual QString displayName() const = 0;
    virtual void clear() {}
    virtual bool canNext() const { return false; }
    virtual bool canPrevious() const { return false; }
    virtual void goToNext() {}
    virtual void goToPrevious() {}
};

// The output window as the main window fills and shows it: named pages (the build log, the target
// log, the logs of searches), one shown at a time. Next and previous step through the results of
// the page shown when it is a build log. Names keep their "&"; pages compare by display name.
class OutputPane : public Pane
{
public:
    virtual void addLog(const QString &name, QWidget *page) = 0;
    // Nothing when no page has the name.
    virtual void showLog(const QString &name) = 0;
    // The names as added, each once.
    virtual QStringList logNames() const = 0;
    virtual bool isCurrentLog(const QString &name) const = 0;
};

// A window that runs searches the main window stops before it closes.
class SearchPane
{
public:
    virtual ~SearchPane() = default;
    // Asks a running search to stop; true when one was running.
    virtual bool stopSearch() = 0;
};

// The find window as the source editor and the main window start it: a non-empty text becomes the
// find text, then the mode.
class FindPane : public SearchPane
{
public:
    virtual void startFind(const QString &text) = 0;
    virtual void startReplace(const QString &text) = 0;
    virtual void startReplaceInFiles(const QString &text) = 0;
};

// The find-in-files dialog as the main window opens it.
class FindFilesPane : public SearchPane
{
public:
    virtual void setFindText(const QString &text) = 0;
    virtual void setFolder(const QString &folder) = 0;
};

// The source navigator: its lists are made again when the active project or configuration changes.
class SourceNavigatorPane
{
public:
    virtual ~SourceNavigatorPane() = default;
    virtual void invalidate() = 0;
};

// The project explorer's side of source control: it lets go of the provider before the provider is
// loaded again, and shows the commands of the one loaded after.
class SourceControlPane
{
public:
    virtual ~SourceControlPane() = default;
    virtual void closeSourceCodeControlSystem() = 0;
    virtual void updateSourceCodeControlActions() = 0;
};

// The project explorer as the editors and the main window reach it: Save All saves the solution
// first, a saved file's row asks its source-control state again, the focused editor's file is
// selected in the tree; the project actions follow its selection and active project.
class ProjectPane
{
public:
    virtual ~ProjectPane() = default;
    // False when the solution file could not be written.
    virtual bool saveSolution() = 0;
    virtual void selectFile(const Path &path) = 0;
    virtual void updateSourceCodeControlStatus(const Path &path) = 0;
    // The element of the tree's current row, and the active project; null when none.
    virtual ProjectElement *currentElement() const = 0;
    virtual ProjectElement *activeProject() const = 0;
    // True when the current row can take a new folder.
    virtual bool newFolderAvailable() const = 0;
};

// The favorites window as the project explorer adds a file or the solution to it.
class FavoritesPane
{
public:
    virtual ~FavoritesPane() = default;
    virtual void addFavorite(const QString &title, const QString &link) = 0;
};

// The Windows window, which lists the open documents: shown again when the document list changes.
class DocumentListPane
{
public:
    virtual ~DocumentListPane() = default;
    virtual void refresh() = 0;
};
