// The GUI state update: which actions the focus widget and the current editor enable, the caption
// and the status-bar panes.

#include "VeskWindowStateTestSupport.h"

#include "foundation/ProductIdentity.h"
#include "ide/ui/GUIBuilder.h"
#include "project/ARMProjectSystem.h"
#include "project/ProjectElement.h"
#include "ide/mainwindow/VeskWindowGUIState.h"
#include "editors/codeedit/ClipboardRingWindow.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace {

using Member = VeskAction *Actions::*;

// A project system whose solution the test sets.
class SolutionSystem : public ARMProjectSystem
{
public:
    // Sets the root directly, so a test can hand over a solution made by newSolution() without
    // opening a project file.
    void open(ProjectElement *solution) { setRoot(solution); }
};

// The expected captions are built from the same source as the program's name, so a change of
// product name does not break them.
QString product()
{
    return QString::fromUtf8(productName());
}

class VeskWindowGUIStateTest : public VeskWindowStateFixture
{
};

// Each focus case names the actions it expects on and off. The cases without an editor come first:
// once a code editor is open it answers the editing commands even from a tool window.
TEST_F(VeskWindowGUIStateTest, ActionsFollowTheFocusedWidgetAndTheCurrentEditor)
{
    auto *tool = addToolWindow<SlotToolWindow>(0, QStringLiteral("Project Explorer"));
    auto *line = new QLineEdit(addToolWindow(3, QStringLiteral("Find")));
    auto *help = new HTMLView(addToolWindow(4, QStringLiteral("Help")));
    auto *undoing = addToolWindow<UndoingToolWindow>(1, QStringLiteral("Tree"));
    for (QWidget *w : {static_cast<QWidget *>(tool), static_cast<QWidget *>(line), static_cast<QWidget *>(help),
                       static_cast<QWidget *>(undoing)}) {
        // Plain widgets refuse the focus by default, and the check of the focus widget in the loop
        // would then stop the test.
        w->setFocusPolicy(Qt::StrongFocus);
        w->show();
    }
    // Null until the first editor case creates it. The set-up functions capture it by reference,
    // so later cases work on that same editor and the order of the table matters.
    CodeEdit *editor = nullptr;

    struct Case
    {
        const char *what;
        // Runs when its case is reached, not when the table is built, and returns the widget to
        // focus. Creating the editor any earlier would change the results of the tool window
        // cases.
        std::function<QWidget *()> setUp;
        // Actions named in neither list are not checked, so a case states what matters to it and
        // not the whole state.
        QList<Member> on;
        QList<Member> off;
    };
    const QList<Case> cases = {
        {"tool window whose slots answer, unqualified",
         [&] { return tool; },
         {&Actions::EditDelete, &Actions::EditRemove, &Actions::EditRename, &Actions::CompareNextDifference,
          &Actions::EditFind, &Actions::EditUndo},
         {&Actions::EditCut, &Actions::EditCutLines, &Actions::EditGoToLine, &Actions::EditSelectAll,
          &Actions::ComparePreviousDifference, &Actions::EditUndoAll, &Actions::FileSave, &Actions::FileClose}},
        {"tool window that says it cannot delete or undo",
         [&] {
             // The same window had delete, remove and undo on in the case before; the properties
             // now turn them off. They stay set on the window for the later case that uses it
             // again.
             tool->setProperty("canDelete", false);
             tool->setProperty("canUndo", false);
             tool->setProperty("canRename", true);
             return tool;
         },
         {&Actions::EditRename, &Actions::EditFind},
         {&Actions::EditDelete, &Actions::EditRemove, &Actions::EditUndo}},
        {"tool window that answers it has nothing to undo",
         [&] { return undoing; },
         {},
         {&Actions::EditUndo, &Actions::EditRedo}},
        {"tool window that answers it can undo",
         [&] {
             // The case before expects undo off for this same window, so the flag alone makes the
             // difference. Redo stays off, as nothing was said about it.
             undoing->undoable = true;
             return undoing;
         },
         {&Actions::EditUndo},
         {&Actions::EditRedo, &Actions::EditUndoAll}},
        {"line edit of a tool window",
         [&] { return line; },
         {&Actions::EditCut, &Actions::EditCopy, &Actions::EditPaste, &Actions::EditSelectAll, &Actions::EditUndo,
          &Actions::EditRedo},
         {&Actions::EditPasteAll, &Actions::EditCutLines, &Actions::EditFind, &Actions::EditDelete,
          &Actions::EditGoToLine}},
        {"writable code editor without a selection",
         [&] {
             // The editor is new and unchanged, so undo is off, while cut and copy are expected on
             // even though nothing is selected. It stays open for the rest of the table.
             editor = addEditor(QStringLiteral("/work/src/main.c"), QStringLiteral("int a;\nint b;\n"));
             return editor;
         },
         {&Actions::EditCut, &Actions::EditCopy, &Actions::EditPaste, &Actions::EditCutLines, &Actions::EditGoToLine,
          &Actions::EditInsertFile, &Actions::EditSelectAll, &Actions::EditComment, &Actions::FileSave,
          &Actions::FilePrint, &Actions::EditFind, &Actions::FileClose, &Actions::EditDelete},
         {&Actions::EditUndo, &Actions::EditRedo, &Actions::ToolCheckSyntax, &Actions::EditToggleReadOnly,
          &Actions::ViewExpand, &Actions::CompareNextDifference, &Actions::EditRename}},
        {"code editor with a selection and a change to undo",
         [&] {
             // Typing over the whole text leaves "int c;" and one change to undo. The selection
             // set afterwards covers columns 0 to 3 of the first line, the word "int".
             editor->selectAll();
             editor->insertTypedText(QStringLiteral("int c;"));
             editor->setSelection(QCodeBufferPosition(0, 0), QCodeBufferPosition(0, 3));
             return editor;
         },
         {&Actions::EditUndo, &Actions::EditUndoAll, &Actions::EditCut, &Actions::EditCopy},
         {&Actions::EditRedo}},
        {"read-only code editor",
         [&] {
             // The flag stays on for the cases that follow. That is why the tool window case,
             // where this editor answers, expects copy on but cut off.
             editor->setReadOnly(Edit::ReadOnlyView, true);
             return editor;
         },
         {&Actions::EditCopy, &Actions::EditFind, &Actions::EditGoToLine, &Actions::EditSelectAll},
         {&Actions::EditCut, &Actions::EditPaste, &Actions::EditCutLines, &Actions::EditComment, &Actions::EditIndent,
          &Actions::EditInsertFile}},
        {"tool window while a code editor is open",
         [&] { return tool; },
         {&Actions::EditCopy, &Actions::EditGoToLine, &Actions::FileSave},
         {&Actions::EditCut, &Actions::FileClose}},
        {"help browser while a code editor is open",
         [&] { return help; },
         {},
         {&Actions::EditCut, &Actions::EditCutAppend, &Actions::EditComment, &Actions::EditGoToLine,
          &Actions::EditInsertFile, &Actions::FileSave, &Actions::EditSelectAll}},
    };
    for (const Case &c : cases) {
        QWidget *w = c.setUp();
        focus(w);
        // If the focus went elsewhere, the lists would be compared with the state of another
        // widget, so the test stops here.
        ASSERT_EQ(QApplication::focusWidget(), w) << c.what;
        // The update is called by hand because neighbouring cases often focus the same widget
        // again, for example the editor three times in a row, and then no focus change would bring
        // one about.
        window().updateGUI(w);
        for (Member m : c.on)
            EXPECT_TRUE(action(m)->isEnabled()) << c.what << ": " << action(m)->objectName().toStdString();
        for (Member m : c.off)
            EXPECT_FALSE(action(m)->isEnabled()) << c.what << ": " << action(m)->objectName().toStdString();
    }
}

TEST_F(VeskWindowGUIStateTest, CaptionNamesTheProductRunStateAndTitle)
{
    StateTestWindow &w = stateWindow();
    // The abbreviated form drops the leading folders home, user and projects, puts /... in their
    // place and keeps firmware/board/source/drivers/app.h.
    const QString deep = QStringLiteral("/home/user/projects/firmware/board/source/drivers/app.h");
    CodeEdit *editor = addEditor(deep, QStringLiteral("x\n"));
    auto *tool = addToolWindow(0, QStringLiteral("Project Explorer"));
    // This widget has no title of its own, so the caption must come from the tool window around
    // it.
    auto *bare = new QWidget(tool);
    bare->setFocusPolicy(Qt::StrongFocus);
    bare->show();
    // Its parent is the dock site itself, so there is no titled tool window on the way up, and the
    // caption ends after the run state.
    auto *uncaptioned = new QWidget(w.dockSite(5));
    uncaptioned->setFocusPolicy(Qt::StrongFocus);
    // A child of a hidden widget is not visible and cannot take the focus, so the site is shown as
    // well.
    w.dockSite(5)->show();
    uncaptioned->show();

    struct Case
    {
        const char *what;
        QString format;
        // The rows read 0 as no text, 1 as [building], 2 as [run] and 3 as [break]. Auto stepping
        // puts [autostep] in place of both 2 and 3.
        int runState;
        bool autoStep;
        bool modified;
        QWidget *focus;
        QString caption;
    };
    const QList<Case> cases = {
        {"file name, stopped, modified", QStringLiteral("File Name Only"), 3, false, true, editor,
         product() + QStringLiteral(" [break] - app.h *")},
        {"abbreviated path, building", QStringLiteral("Abbreviated Path Name"), 1, false, false, editor,
         product() + QStringLiteral(" [building] - /.../firmware/board/source/drivers/app.h")},
        {"full path, running", QStringLiteral("Full Path Name"), 2, false, false, editor,
         product() + QStringLiteral(" [run] - ") + deep},
        {"auto stepping while running", QStringLiteral("File Name Only"), 2, true, false, editor,
         product() + QStringLiteral(" [autostep] - app.h")},
        {"auto stepping while stopped", QStringLiteral("File Name Only"), 3, true, false, editor,
         product() + QStringLiteral(" [autostep] - app.h")},
        // From here on without an editor.
        {"idle, tool window's caption", QStringLiteral("File Name Only"), 0, false, false, bare,
         product() + QStringLiteral(" - Project Explorer")},
        {"no captioned ancestor", QStringLiteral("File Name Only"), 3, false, false, uncaptioned,
         product() + QStringLiteral(" [break]")},
    };
    for (const Case &c : cases) {
        // The first row that focuses something else removes the editor, since an open document
        // would otherwise be able to supply the title. The rows with the editor must therefore
        // come first.
        if (editor && c.focus != editor) {
            // The page leaves the tab group before the editor is deleted, so the group is not left
            // holding it.
            documents->removePage(editor);
            delete editor;
            // Null marks the editor as gone: the last row then skips both this block and the
            // change of the modified state.
            editor = nullptr;
        }
        setSetting(EnvironmentSetting::FileNameCaptionFormat, c.format);
        w.setRunState(c.runState, c.autoStep);
        // The text is touched only when the state has to change. The first row types "y" and
        // becomes modified, the second undoes it, and the next ones find the editor unmodified
        // already.
        if (editor && c.modified != editor->isModified()) {
            if (c.modified)
                editor->insertTypedText(QStringLiteral("y"));
            else
                editor->undo();
        }
        focus(c.focus);
        w.updateGUI(c.focus);
        EXPECT_EQ(w.windowTitle().toStdString(), c.caption.toStdString()) << c.what;
    }
    // A path this short comes back whole, with no folder replaced by dots.
    EXPECT_EQ(captionTitle(QStringLiteral("/a/b.c"), 1), QStringLiteral("/a/b.c"));
}

TEST_F(VeskWindowGUIStateTest, PanesSaveTextsAndStepButtonsFollowTheEditor)
{
    StateTestWindow &w = stateWindow();
    CodeEdit *editor = addEditor(QStringLiteral("/w/board.c"), QStringLiteral("int a;\nint b;\n"));
    auto *tool = addToolWindow(0, QStringLiteral("Project Explorer"));
    tool->setFocusPolicy(Qt::StrongFocus);
    // The colours are copied at the start and serve as the reference for the pane's grey and
    // normal text.
    const QPalette palette = w.palette();

    editor->setCaret(QCodeBufferPosition(1, 2));
    editor->insertTypedText(QStringLiteral("z"));
    focus(editor);
    EXPECT_EQ(w.caretPane()->segmentText(0), QStringLiteral("  Ln 2 Col 4 "));
    // Grey text means that the document can be written; the normal text colour appears once it is
    // read-only.
    EXPECT_EQ(w.readOnlyPane()->palette().color(QPalette::WindowText), palette.color(QPalette::Mid));
    EXPECT_EQ(actionTable->FileSave->text(), QStringLiteral("&Save board.c"));
    // The shortcut mark moves with the command: it stands before "Save" in one text and before
    // "As" in the other, and the file name goes between the words.
    EXPECT_EQ(actionTable->FileSaveAs->text(), QStringLiteral("Save board.c &As..."));
    EXPECT_TRUE(w.undoButton()->isEnabled());
    EXPECT_FALSE(w.redoButton()->isEnabled());

    editor->setReadOnly(Edit::ReadOnlyFile, true);
    // The focus has not moved since the flag was set, so the update is asked for directly.
    w.updateGUI(editor);
    EXPECT_EQ(w.readOnlyPane()->palette().color(QPalette::WindowText), palette.color(QPalette::WindowText));

    // Outside the document area the tab group's editor still answers the editing commands, but the
    // step buttons follow the active document window only.
    focus(tool);
    EXPECT_TRUE(actionTable->FileSave->text().contains(QStringLiteral("board.c")));
    EXPECT_FALSE(w.undoButton()->isEnabled());
    EXPECT_FALSE(actionTable->FileClose->isEnabled());

    // No editor at all: empty caret cell, grey READ, the save texts without a name.
    documents->removePage(editor);
    delete editor;
    w.updateGUI(tool);
    // The check is for a null string, which is stricter than an empty one: no text at all may be
    // left in the cell.
    EXPECT_TRUE(w.caretPane()->segmentText(0).isNull());
    EXPECT_EQ(w.readOnlyPane()->palette().color(QPalette::WindowText), palette.color(QPalette::Mid));
    EXPECT_EQ(actionTable->FileSave->text(), QStringLiteral("&Save"));
}

TEST_F(VeskWindowGUIStateTest, DocumentModeClipboardAndSolutionDecideTheirActions)
{
    StateTestWindow &w = stateWindow();
    auto *tool = addToolWindow(0, QStringLiteral("Project Explorer"));
    tool->setFocusPolicy(Qt::StrongFocus);
    focus(tool);
    EXPECT_FALSE(actionTable->WindowCascade->isEnabled());
    EXPECT_TRUE(actionTable->WindowNewHorizontalTabGroup->isEnabled());
    // The area lives on the stack and has no parent, while the window lives until TearDown().
    QMdiArea mdi;
    w.setDocumentArea(&mdi);
    w.updateGUI(tool);
    EXPECT_TRUE(actionTable->WindowCascade->isEnabled());
    EXPECT_TRUE(actionTable->WindowTileHorizontally->isEnabled());
    EXPECT_TRUE(actionTable->WindowTileVertically->isEnabled());
    EXPECT_FALSE(actionTable->WindowNewHorizontalTabGroup->isEnabled());
    // The window must let go of the area before the test returns and destroys it.
    w.setDocumentArea(nullptr);

    QApplication::clipboard()->setText(QStringLiteral("text"));
    w.updateGUI(tool);
    EXPECT_TRUE(actionTable->EditPasteAsNewDocument->isEnabled());
    // Setting an image replaces the text on the clipboard, so nothing is left to make a document
    // from.
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    w.updateGUI(tool);
    EXPECT_FALSE(actionTable->EditPasteAsNewDocument->isEnabled());

}

// The solution commands need a solution; those for the selection, a new folder and a new file ask
// the project window.
TEST_F(VeskWindowGUIStateTest, SolutionCommandsFollowTheSolutionAndTheProjectWindow)
{
    StateTestWindow &w = stateWindow();
    auto *tool = addToolWindow(0, QStringLiteral("Output"));
    tool->setFocusPolicy(Qt::StrongFocus);
    focus(tool);
    AnsweringProjectWindow projectWindow;
    // The name is set before the registration, which is given nothing but the object to know it
    // by.
    projectWindow.setObjectName(QStringLiteral("ProjectWindow"));
    GUIBuilder::registerObject(&projectWindow);
    SolutionSystem system;
    QTemporaryDir dir;
    // One element serves as both the current and the active one; what the cases vary is whether
    // the pointers are null.
    ProjectElement element(QStringLiteral("project"));

    // These depend on the solution alone, whatever the project window answers.
    const QList<Member> always = {&Actions::ProjectAddNewProject, &Actions::FileCloseSolution, &Actions::ViewProperties,
                                  &Actions::ProjectAddExistingItem, &Actions::ProjectAddLinkToSolution};
    const QList<Member> selection = {&Actions::ProjectAddNewFileToSelection, &Actions::ProjectAddExistingFileToSelection};
    struct Case
    {
        const char *what;
        bool solution, current, active, folder;
    };
    // In the first row the project window says yes to everything, so the actions can be off only
    // for want of a solution.
    const QList<Case> cases = {
        {"no solution, the window says yes", false, true, true, true},
        {"solution, nothing selected", true, false, false, false},
        {"solution with a selection", true, true, false, false},
        {"solution, active project and folder", true, false, true, true},
    };
    for (const Case &c : cases) {
        // The solution is opened once, by the first row that needs it, and no row closes it, so
        // the row without one has to come first.
        if (c.solution && !system.hasSolution())
            system.open(system.newSolution(QStringLiteral("S"), dir.path()));
        projectWindow.current = c.current ? &element : nullptr;
        projectWindow.active = c.active ? &element : nullptr;
        projectWindow.folder = c.folder;
        w.updateGUI(tool);
        for (Member m : always)
            EXPECT_EQ(action(m)->isEnabled(), c.solution) << c.what << " " << action(m)->objectName().toStdString();
        // Both conditions must hold: the last row has a solution and an active project but no
        // current element, so these stay off while the new file and new folder commands are on.
        for (Member m : selection)
            EXPECT_EQ(action(m)->isEnabled(), c.solution && c.current) << c.what << " " << action(m)->objectName().toStdString();
        EXPECT_EQ(actionTable->ProjectAddNewFile->isEnabled(), c.solution && c.active) << c.what;
        EXPECT_EQ(actionTable->ProjectNewFolder->isEnabled(), c.solution && c.folder) << c.what;
    }
}

// A dialog's widget, the menu bar and a display switched off leave everything as it was.
TEST_F(VeskWindowGUIStateTest, DialogsMenusAndADisabledDisplayChangeNothing)
{
    StateTestWindow &w = stateWindow();
    CodeEdit *editor = addEditor(QStringLiteral("/w/keep.c"), QStringLiteral("a\n"));
    focus(editor);
    const QString caption = w.windowTitle();
    // Cut must be on at the start, or the later checks that it is still on would show nothing.
    ASSERT_TRUE(actionTable->EditCut->isEnabled());

    QDialog dialog(&w);
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    focus(field);
    w.updateGUI(field);
    EXPECT_EQ(w.windowTitle(), caption);
    EXPECT_TRUE(actionTable->EditCut->isEnabled());
    dialog.hide();

    w.updateGUI(static_cast<QWidget *>(w.menuBar()));
    EXPECT_EQ(w.windowTitle(), caption);

    w.enableDisplay(false);
    // Read-only would switch cut off. With the display disabled the update must leave it on,
    // although the editor no longer allows it.
    editor->setReadOnly(Edit::ReadOnlyView, true);
    w.updateGUI(editor);
    EXPECT_TRUE(actionTable->EditCut->isEnabled());
    w.enableDisplay(true);
    // There is no updateGUI() call in between, so enabling the display has to bring the actions up
    // to date by itself.
    EXPECT_FALSE(actionTable->EditCut->isEnabled());
}

TEST_F(VeskWindowGUIStateTest, NewCodeEditorsReportToTheStatusBarAndTheWindow)
{
    StateTestWindow &w = stateWindow();
    CodeEdit *editor = addEditor(QStringLiteral("/w/tell.c"), QString());
    w.connectCodeEditor(editor);
    // The signals are emitted by hand, which tests the connections without needing an editing step
    // that would cause them.
    emit editor->message(QStringLiteral("from the editor"));
    EXPECT_EQ(w.veskStatusBar()->currentMessage(), QStringLiteral("from the editor"));
    emit editor->note(QStringLiteral("a note"));
    EXPECT_EQ(w.veskStatusBar()->messageText(), QStringLiteral("a note"));
    EXPECT_EQ(w.veskStatusBar()->messageKind(), int(VeskStatusBar::Note));
    // The clipboard ring hears cut and copied texts when there is one.
    ClipboardRingWindow ring;
    // This editor is connected after the ring was made; the first one was connected before there
    // was a ring.
    CodeEdit *second = addEditor(QStringLiteral("/w/second.c"), QString());
    w.connectCodeEditor(second);
    emit second->textCopied(QStringLiteral("copied"));
    emit second->textCut(QStringLiteral("cut"));
    // Both editors are empty, so the two clips can come only from the texts carried by the
    // signals, one from the copy and one from the cut.
    EXPECT_EQ(ring.clips().size(), 2);
    EXPECT_TRUE(ring.clips().contains(QStringLiteral("copied")));
    EXPECT_TRUE(ring.clips().contains(QStringLiteral("cut")));
}

} // namespace
