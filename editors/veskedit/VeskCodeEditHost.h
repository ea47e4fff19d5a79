#pragma once

#include "foundation/Path.h"

#include <QList>
#include <QString>

class QAction;
class QWidget;

// What the source editor asks of the main window: the run state of the debug session, the actions
// of the action table and whether the project window's selection puts this document under source
// control. The defaults suit a program without a main window: idle, the action table's own actions
// and no source control.
class VeskCodeEditHost
{
public:
    enum RunState { Idle = 0, Building = 1, Running = 2, Stopped = 3 };

    virtual ~VeskCodeEditHost();

    virtual int runState() const;
    // The action of that object name; null when there is none.
    virtual QAction *action(const QString &name) const;
    // True when a provider is loaded and the project window's current element resolves to path;
    // supportsCheckOut then says whether the provider checks files out.
    virtual bool sourceControlCovers(const Path &path, bool *supportsCheckOut) const;

    // ---- navigation and HTML commands. Defaults: nothing found, nothing opened or shown.
    // Whether the covered file is checked out (true by default), and checking it out for an edit.
    virtual bool isCheckedOut(const Path &path) const;
    virtual bool checkOut(const Path &path);
    // The file the project's include directories give for an #include name of the document.
    virtual QString findIncludeFile(const Path &document, const QString &name, bool system) const;
    // Records the current place in the navigation history, then shows the file at that place.
    virtual void navigateTo(const Path &file, int line, int column);
    // Opens the file in an editor of the main window; the editor's widget, or null.
    virtual QWidget *openFile(const Path &file);
    // Shows the text as a page of the help window and brings that forward.
    virtual void previewHtml(const QString &html);
    // Brings the find window forward at its find (replace) page, with the text when it is not
    // empty; false when there is no find window.
    virtual bool showFindWindow(bool replace, const QString &text);
    // What the editor's debugger commands reach: the build log's error lines (from 1) of a file, the
    // watch, memory and quick-watch windows and the script system. Nothing by default.
    virtual QList<int> buildErrorLines(const Path &path) const;
    virtual void addWatch(const QString &path, int line, const QString &expression);
    // A watch line shown under a name of its own, of an expression.
    virtual void addNamedWatch(const QString &name, const QString &expression);
    virtual void removeWatch(const QString &path, int line, const QString &expression);
    virtual void locateMemory(const QString &address, const QString &size);
    // The disassembly at an address (a number text, "0x" for hexadecimal) while debugging.
    virtual void locateDisassembly(const QString &address);
    // A definition in a source file that debug information names: the file is looked for as the
    // debugger looks for its sources (the user may be asked), then shown at the line (from 1),
    // column 0, recording the current place in the navigation history.
    virtual void goToDefinition(const Path &file, int line);
    virtual void quickWatch(QWidget *parent, const QString &path, int line, const QString &expression);
    // False when no script system is there to run it.
    virtual bool runScript(const QString &text);
    // Shows a window of the main window (the properties window, say) and gives it the focus.
    virtual void focusWindow(QWidget *window);
};

VeskCodeEditHost *veskCodeEditHost();
// Installs the host (not owned); null restores the default.
void setVeskCodeEditHost(VeskCodeEditHost *host);
