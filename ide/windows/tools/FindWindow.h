#pragma once

#include "ide/windows/base/Pane.h"
#include "ide/windows/toolcore/TextSearch.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class BuildLog;
class CodeEdit;
class FindStringComboBox;
class ProjectElement;
class PropertyCheckBox;
class PropertyHistoryComboBox;
class QComboBox;
class QDir;
class QLabel;
class QPushButton;
class QToolButton;
class ReplaceStringComboBox;
class SearchControl;

// The dock window "Find And Replace" in its four modes: Find, Replace, Find In Files and Replace In
// Files. Find Next, Replace and Replace All are the active code editor's commands, which read the
// find and replace texts and the options from the settings this window writes; Find All lists the
// matching lines of the chosen scope in a new page of the output window, and Bookmark All puts a
// bookmark on each of them. Replace In Files replaces in the active document only.
class FindWindow : public QWidget, public FindPane
{
    Q_OBJECT

public:
    enum Mode { FindMode = 0, ReplaceMode = 1, FindInFilesMode = 2, ReplaceInFilesMode = 3 };
    enum Scope { CurrentDocument, AllOpenDocuments, CurrentProject, EntireSolution, SingleFolder, FolderAndSubfolders };

    FindWindow(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags flags = {});
    ~FindWindow() override;

    // A non-empty text becomes the find text; then Find (or Replace) mode.
    void startFind(const QString &text) override;
    void startReplace(const QString &text) override;
    // The same in Replace In Files mode.
    void startReplaceInFiles(const QString &text) override;
    // A mode of 0 or more becomes the mode; a negative one only refreshes the window.
    void setMode(int mode);
    int mode() const { return m_mode; }
    int filesScope() const { return m_filesScope; }
    bool isSearching() const { return m_searching; }
    // Ends a running Find All or Bookmark All at once, inside the document being read (the main
    // window's close); true when one was running. Stop Find waits for the document's end.
    bool stopSearch() override;

    // Find All (bookmark false) or Bookmark All over the scope of the look-in box.
    void searchAll(bool bookmark);
    // The title of a Find All page and group.
    QString searchTitle() const;
    // The patterns of the file-pattern box: the text inside its parentheses, or all of it.
    QStringList fileNameFilters() const;
    BuildLog *log() const { return m_log; }

    FindStringComboBox *findBox() const { return m_find; }
    ReplaceStringComboBox *replaceBox() const { return m_replace; }
    QComboBox *lookInBox() const { return m_lookIn; }
    PropertyHistoryComboBox *folderBox() const { return m_folder; }
    QComboBox *patternBox() const { return m_pattern; }
    QWidget *replaceGroup() const { return m_replaceGroup; }
    QWidget *folderGroup() const { return m_folderGroup; }
    QLabel *replaceScopeNote() const { return m_replaceNote; }
    QToolButton *modeButton(int mode) const { return m_modeButtons[mode]; }
    QPushButton *findNextButton() const { return m_findNextButton; }
    QPushButton *findAllButton() const { return m_findAllButton; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }
    QPushButton *bookmarkAllButton() const { return m_bookmarkAllButton; }
    QPushButton *stopButton() const { return m_stopButton; }

public slots:
    void findNext();
    void replaceNext();
    void replaceAll();
    void findAll();
    void bookmarkAll();
    void stopFind();
    void browseFolder();

private slots:
    void findToggled(bool on);
    void replaceToggled(bool on);
    void findInFilesToggled(bool on);
    void replaceInFilesToggled(bool on);
    void lookInChanged();
    void findStringChanged(const QString &text);

private:
    void rememberTexts();
    // Hands a command to the active code editor.
    void editorCommand(void (CodeEdit::*command)());
    void searchFiles(const QStringList &paths);
    void searchProjectFiles(ProjectElement *element);
    void searchDirectory(const QString &folder, bool recursive);
    // False when the window went away while the event loop ran.
    bool searchFile(const QString &path, CodeEdit *edit = nullptr);
    // The lines of an open code editor's buffer (the given one, or the one showing the path),
    // unsaved edits included; false when there is none.
    bool searchOpenDocument(const QString &path, CodeEdit *edit, QList<QPair<qint64, QString>> &matches);
    void setSearching(bool on);

    int m_mode = FindMode;
    int m_filesScope = CurrentProject;
    bool m_searching = false;
    QPointer<BuildLog> m_log;
    TextSearch m_searchRegExp;
    QStringList m_fileNameFilter;
    SearchControl *m_control = nullptr;

    QToolButton *m_modeButtons[4] = {};
    FindStringComboBox *m_find;
    ReplaceStringComboBox *m_replace;
    QWidget *m_replaceGroup;
    QComboBox *m_lookIn;
    QWidget *m_folderGroup;
    PropertyHistoryComboBox *m_folder;
    QComboBox *m_pattern;
    PropertyCheckBox *m_matchCase;
    PropertyCheckBox *m_wholeWord;
    PropertyCheckBox *m_regularExpression;
    QPushButton *m_findNextButton;
    QPushButton *m_findAllButton;
    QPushButton *m_replaceButton;
    QPushButton *m_replaceAllButton;
    QPushButton *m_bookmarkAllButton;
    QPushButton *m_stopButton;
    QLabel *m_replaceNote;
};

extern FindWindow *findWindow;
