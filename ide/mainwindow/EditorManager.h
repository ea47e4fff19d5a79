#pragma once

#include "foundation/DebugModes.h"
#include "foundation/Path.h"
#include "ide/windows/base/EditorsInterface.h"

#include <QList>
#include <QPointer>

class CodeEdit;
class Edit;
class QObject;
class QWidget;
class VeskAction;
class VeskTabGroup;
class VeskWindow;

// The main window's editors. There is no registry of them: every lookup walks the window's
// descendants by class, in the toolkit's depth-first child order. The manager keeps what the
// document area remembers about its editors (the focus order, the last document tab group and the
// last code editor), closes editors, keeps the numbered window list and calls the neighbours that
// follow the editors. The main window makes and owns it; it answers the tool windows' editor
// questions while it lives.
class EditorManager : public EditorsInterface
{
public:
    // The document classes the lookups and the mode switches walk.
    enum class Kind { Code, Binary, MemoryMap, Datasheet, PDFViewer, HTML, Diff };
    static const char *className(Kind kind);
    // The editors, in the order the editor list walks them.
    static const QList<Kind> &editorKinds();
    // The document windows each mode carries over from the other.
    static const QList<Kind> &workspaceDocumentKinds();
    static const QList<Kind> &tabDocumentKinds();
    // The class of text editors the lookups walk and makeCodeEdit makes.
    static constexpr const char *codeEditorClassName = "VeskCodeEdit";
    // Makes the text editor of a document; the one place that names its class.
    static CodeEdit *makeCodeEdit(QWidget *parent);
    static bool isHTMLEditor(const QWidget *window);

    explicit EditorManager(VeskWindow *window);
    ~EditorManager() override;
    EditorManager(const EditorManager &) = delete;
    EditorManager &operator=(const EditorManager &) = delete;

    // The window's descendants inheriting the class, in the toolkit's depth-first child order.
    QList<QWidget *> descendants(const char *className) const;
    QList<QWidget *> descendants(Kind kind) const { return descendants(className(kind)); }
    // The widget as an editor, or null.
    static Edit *asEdit(QWidget *window);
    // Closes a document window: an editor through its own close, which asks about unsaved changes.
    static bool closeDocumentWindow(QWidget *window);
    // The display mode and debug path of a source editor (0 and its own path for other editors).
    static DebugModes::debugMode codeEditDebugMode(const CodeEdit *edit);
    static Path codeEditDebugPath(const CodeEdit *edit);

    // ---- lookups
    VeskTabGroup *activeTabGroup(bool fallback) const;
    QWidget *activeDocumentWindow(bool fallback) const;
    Edit *activeEdit(bool fallback) const override;
    CodeEdit *currentEdit(int mode) const override;
    void editors(QList<Edit *> &list) const;
    QList<Edit *> editors() const override;
    void codeEditors(QList<CodeEdit *> &list) const;
    QList<CodeEdit *> codeEditors() const;
    Edit *findEditor(const Path &path) const override;
    CodeEdit *findCodeEditor(const Path &path, DebugModes::debugMode debugMode) const;
    CodeEdit *firstCodeEditorOfMode(DebugModes::debugMode debugMode) const;
    CodeEdit *findCodeEditorBySuffix(const Path &path, DebugModes::debugMode debugMode) const;
    CodeEdit *findCodeEditorByDebugPath(const Path &path) const;

    // ---- what the document area remembers
    // The editor windows, the most recently focused first, then the editors never focused.
    QList<QWidget *> documentWindowsByFocus();
    // An editor window gained the focus: first in the focus order.
    void raiseInFocusOrder(QWidget *window);
    // A document window gained the focus: first in the focus order, its group the last one.
    void documentFocused(QWidget *window);
    VeskTabGroup *lastTabGroup() const;
    void setLastTabGroup(VeskTabGroup *group);
    // The code editor in which the debugger position was last shown.
    CodeEdit *lastCodeEdit() const;
    void setLastCodeEdit(CodeEdit *edit);
    // A document window went: it leaves the focus order and is no longer the last code editor.
    void editorDestroyed(QObject *object);

    // The tab groups the constructor found: the dock sites' from TopLeft to BottomRight, with the
    // first document tab group after BottomLeft when there was one.
    const QList<QWidget *> &tabGroups() const { return m_tabGroups; }
    void addTabGroup(QWidget *group) { m_tabGroups.append(group); }

    // ---- closing
    // Closes every editor but keep (only the unmodified ones with onlyUnedited), stopping at the
    // first that refuses.
    void closeEditors(Edit *keep, bool onlyUnedited);

    // ---- the window list
    // Window-list action 0 to 19 ("ShowWindow1" ...), or null.
    VeskAction *windowListAction(int index) const;
    // The numbered window list shows the editors, the active one checked.
    void refreshWindowActions();

    // ---- neighbours reached by name until their windows land; each does nothing without them
    void markBuildMessages(CodeEdit *edit);
    void selectBreakpointAtCaret(CodeEdit *edit);
    void updateSourceControlStatus(const Path &path);
    void selectProjectFile(const Path &path);
    void refreshWindowsWindow();
    void saveSolutionIfLoaded();

    // Set while the editors look at their files again; a second refresh then does nothing.
    bool isRefreshing() const { return m_refreshing; }
    void setRefreshing(bool on) { m_refreshing = on; }

    // ---- the source navigation history: the positions the user jumped from, walked back and
    // forward like a browser's
    struct SourcePosition
    {
        Path file;
        int line = 0;
        int column = 0;
    };
    struct SourceHistory
    {
        // Most recent first.
        QList<SourcePosition> back;
        // Most recent last.
        QList<SourcePosition> forward;
    };
    SourceHistory &sourceHistory() { return m_sourceHistory; }
    const SourceHistory &sourceHistory() const { return m_sourceHistory; }

    // ---- the rest of the tool windows' questions, answered by the window
    QList<CodeEdit *> openCodeEdits() const override;
    Edit *openFile(const Path &path) override;
    void showSourcePosition(const Path &path, int line, int column, bool centre) override;
    void focusEdit(Edit *edit) override;
    void focusWindow(QWidget *window) override;
    Edit *newTextDocument(const QString &pattern, const QStringList &lines) override;
    Edit *newBinaryDocument(const QByteArray &bytes) override;
    Edit *openFileAs(OpenAs kind, const Path &path) override;
    void editFile(const Path &path) override;
    void runFile(const Path &path) override;
    void showURL(const QString &url) override;
    void refreshEditors() override;

private:
    VeskWindow *m_window;
    QList<QWidget *> m_focusOrder;
    QList<QWidget *> m_tabGroups;
    QPointer<VeskTabGroup> m_lastTabGroup;
    QWidget *m_lastCodeEditor = nullptr;
    SourceHistory m_sourceHistory;
    bool m_refreshing = false;
};
