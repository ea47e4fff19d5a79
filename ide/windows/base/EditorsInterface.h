#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CodeEdit;
class Edit;
class Path;
class QWidget;

// What the tool windows ask of the open editors: the editor list and the current editor, an
// editor by its file, opening a file or a position in it, and giving an editor the focus. The
// main window's editor manager implements it and installs itself with setEditorsInterface while
// it lives; without one the windows find no editor and open nothing.
class EditorsInterface
{
public:
    virtual ~EditorsInterface() = default;

    // Every open editor, in the editor list's order.
    virtual QList<Edit *> editors() const = 0;
    // Every source editor below the main window, in object-tree order.
    virtual QList<CodeEdit *> openCodeEdits() const = 0;
    // The active document's editor (with fallback: of the last document group); null when none.
    virtual Edit *activeEdit(bool fallback) const = 0;
    // The current code editor; mode 1 falls back on the last document group.
    virtual CodeEdit *currentEdit(int mode) const = 0;
    // The first editor of the file in the editor list's order, or null.
    virtual Edit *findEditor(const Path &path) const = 0;
    // Opens the file in its editor and adds it to the recent files; null when it cannot be opened.
    virtual Edit *openFile(const Path &path) = 0;
    // Opens the file in a text editor at the line and column (from 1).
    virtual void showSourcePosition(const Path &path, int line, int column, bool centre) = 0;
    virtual void focusEdit(Edit *edit) = 0;
    // Shows the window (an editor or any other window of the main window) and gives it the focus.
    virtual void focusWindow(QWidget *window) = 0;
    // A new untitled text document named from the pattern ("%1" the next number) holding the lines,
    // unsaved and shown; null when none can be made.
    virtual Edit *newTextDocument(const QString &pattern, const QStringList &lines);
    // A new untitled binary document holding the bytes, unsaved and shown; null when none can be made.
    virtual Edit *newBinaryDocument(const QByteArray &bytes);

    // ---- the project explorer's commands on a file; by default nothing is opened, run or shown
    enum class OpenAs { Binary, HTML, Datasheet };
    // Opens the file in an editor of that kind and adds it to the recent files; null when it is
    // not opened (also when an editor of another kind has it open).
    virtual Edit *openFileAs(OpenAs kind, const Path &path);
    // The file type's edit command; the file goes into the recent files when its type keeps them.
    virtual void editFile(const Path &path);
    // The file type's run command; a file no type runs is reported by the main window.
    virtual void runFile(const Path &path);
    // Shows the address in the main window's web browser.
    virtual void showURL(const QString &url);
    // Every editor looks at its file again, asking before it loads a changed one.
    virtual void refreshEditors();
};

EditorsInterface *editorsInterface();
void setEditorsInterface(EditorsInterface *editors);
