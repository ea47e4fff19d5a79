// Keeping step with the editors: the window list, files changed on disk, Save All, the undo texts
// and the clipboard ring's paste.

#include "VeskWindowEditorsTestSupport.h"

#include "ide/actions/Actions.h"
#include "ui/base/DisplayText.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/widgets/VeskAction.h"

#include <QFileInfo>

namespace {

// Moves the file's time on, as another program's write would.
void touchLater(const QString &fileName, const QByteArray &bytes)
{
    // The time is read before the write and then moved on five seconds from there. A write alone
    // could land within the same time stamp as the previous one and go unnoticed. Repeated calls
    // keep moving forward, as each starts from the time the last one set.
    const QDateTime before = QFileInfo(fileName).lastModified();
    writeFile(fileName, bytes);
    QFile file(fileName);
    // Setting a file time needs an open file. ReadWrite keeps the bytes just written, where
    // WriteOnly alone would empty the file.
    file.open(QIODevice::ReadWrite);
    file.setFileTime(before.addSecs(5), QFileDevice::FileModificationTime);
}

} // namespace

class WindowList : public EditorsFixture
{
protected:
    // Collects the texts of the visible entries in menu order, with " *" after a checked one.
    // Slots without an action and hidden actions are skipped, so entries left over from a longer
    // list do not count as long as they are hidden.
    QStringList shownEntries() const
    {
        QStringList out;
        for (int i = 0; i < 20; ++i) {
            VeskAction *action = win->editorManager()->windowListAction(i);
            if (action && action->isVisible())
                out << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
        }
        return out;
    }
    bool placeholderShown() const
    {
        auto *none = win->findChild<QAction *>("WindowNoOpenEditors");
        return none && none->isVisible();
    }
};

TEST_F(WindowList, EntriesFollowTheEditorsUpToTheLimit)
{
    win->refreshWindowActions();
    EXPECT_TRUE(shownEntries().isEmpty());
    EXPECT_TRUE(placeholderShown());

    CodeEdit *only = open("only.c");
    win->focusWindow(only);
    win->refreshWindowActions();
    // The folder differs from run to run, so the expected text is built with the same shortening
    // to 40 characters.
    const QString shown = shortenPath(path("only.c"), 40);
    EXPECT_EQ(shownEntries(), QStringList{"&1 " + shown + " *"});
    EXPECT_FALSE(placeholderShown());
    EXPECT_EQ(win->editorManager()->windowListAction(0)->toolTip(), "Activates the window containing " + shown + ".");

    // Eleven more files make twelve open editors, more than the nine entries expected below.
    for (int i = 2; i <= 12; ++i)
        open(QStringLiteral("f%1.c").arg(i));
    win->refreshWindowActions();
    const QStringList nine = shownEntries();
    ASSERT_EQ(nine.size(), 9);
    EXPECT_TRUE(nine[8].startsWith("&9 "));
    // The new limit is checked after another refresh, which has to hide entries four to nine that
    // were visible before.
    setting("Environment/Max Window Menu Items")->setValue(3);
    win->refreshWindowActions();
    EXPECT_EQ(shownEntries().size(), 3);
}

TEST_F(WindowList, LongPathsAreShortenedToFortyCharacters)
{
    QTemporaryDir deep;
    // The two folder names and the slash between them take 48 characters, so the path is over the
    // limit wherever the temporary folder lies.
    const QString folder = deep.filePath("a-very-long-folder-name/another-long-folder-name");
    QDir().mkpath(folder);
    win->openTextFile(Path(writeFile(folder + "/file.c", "x\n")), false, Edit::Writable);
    win->refreshWindowActions();
    const QString text = win->editorManager()->windowListAction(0)->text();
    EXPECT_TRUE(text.startsWith("&1 "));
    // The three characters taken off are the "&1 " in front; the limit applies to the path alone.
    EXPECT_LE(text.size() - 3, 40);
    EXPECT_TRUE(text.endsWith("file.c"));
}

TEST_F(WindowList, ChoosingAnEntryFocusesItsEditor)
{
    open("a.c");
    open("b.c");
    win->refreshWindowActions();
    // List entries and editors share the same order and both count from zero, so entry 1 belongs
    // to the second editor.
    Edit *second = win->editors()[1];
    win->editorManager()->windowListAction(1)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(win->activeEdit(true), second);
}

TEST_F(WindowList, AChangedFileOnDiskIsOfferedForReload)
{
    CodeEdit *edit = open("a.c", "old\n");
    ConfirmAnswerer confirm;

    // Unchanged editor, question switched off: reloaded without asking.
    setting("Text Editor/Confirm Modified File Reload")->setValue(false);
    touchLater(path("a.c"), "new\n");
    win->refreshEditors();
    EXPECT_EQ(confirm.shown, 0);
    EXPECT_EQ(edit->text(), "new\n");

    // Changed editor: always asked; No keeps its text and is not asked again for the same change.
    edit->insertTypedText("mine ");
    // The question is still switched off in the settings at this point. It appears because a
    // reload would throw away typed text.
    touchLater(path("a.c"), "theirs\n");
    confirm.answers = {false};
    win->refreshEditors();
    EXPECT_EQ(confirm.shown, 1);
    EXPECT_EQ(confirm.texts, QStringList{"File Modified Externally"});
    EXPECT_TRUE(edit->text().startsWith("mine "));
    EXPECT_TRUE(edit->isModified());
    // Nothing was written since the refusal, so the count must stay at 1. A refused change has to
    // be remembered, or every check would ask again.
    win->refreshEditors();
    EXPECT_EQ(confirm.shown, 1);

    // Yes reloads.
    touchLater(path("a.c"), "again\n");
    confirm.answers = {true};
    win->refreshEditors();
    EXPECT_EQ(confirm.shown, 2);
    EXPECT_EQ(edit->text(), "again\n");
    EXPECT_FALSE(edit->isModified());
}

TEST_F(WindowList, ASecondCheckWhileAQuestionIsOpenAsksNothing)
{
    CodeEdit *edit = open("a.c", "old\n");
    edit->insertTypedText("x");
    touchLater(path("a.c"), "new\n");
    ConfirmAnswerer confirm;
    confirm.answers = {false};
    bool flagSeen = false;
    // Runs while the question is open, so this refreshEditors call is nested inside the outer one.
    // If it were not turned away, it would ask again, run this callback again and never come to an
    // end.
    confirm.onShown = [&] {
        flagSeen = win->editorManager()->isRefreshing();
        win->refreshEditors();
    };
    win->refreshEditors();
    EXPECT_EQ(confirm.shown, 1);
    EXPECT_TRUE(flagSeen);
    // The flag must be down again once the question is answered, or later checks would be turned
    // away too.
    EXPECT_FALSE(win->editorManager()->isRefreshing());
}

TEST_F(WindowList, TheReloadQuestionsSayWhoChangedTheFile)
{
    // The flag says whether the editor holds changes of its own; the longer wording then names
    // both sides of the conflict.
    EXPECT_EQ(reloadQuestionText(Path("/p/a.c"), false),
              "The file \"/p/a.c\" has been modified externally.<p>Do you want Kestrun to re-load this file?");
    EXPECT_EQ(reloadQuestionText(Path("/p/a.c"), true),
              "The file \"/p/a.c\" has been modified within Kestrun and has also been modified externally.<p>Do "
              "you want Kestrun to re-load this file?");
}

TEST_F(WindowList, SaveAllSavesEveryModifiedEditorAndReportsAFailure)
{
    CodeEdit *a = open("a.c", "a\n");
    QDir().mkpath(path("gone"));
    // This editor is opened between the other two, so a Save All that stopped at the first failure
    // would leave one of them unsaved.
    CodeEdit *b = open("gone/b.c", "b\n");
    CodeEdit *c = open("c.c", "c\n");
    for (CodeEdit *edit : {a, b, c})
        edit->insertTypedText("+");
    // The folder of b goes, so its save fails; the others are still saved.
    QDir(path("gone")).removeRecursively();
    EXPECT_FALSE(win->saveAll());
    // Text typed into a freshly opened editor goes in at the start, hence "+a" and not "a+".
    EXPECT_EQ(readFile(path("a.c")), "+a\n");
    EXPECT_EQ(readFile(path("c.c")), "+c\n");
    EXPECT_TRUE(b->isModified());
    EXPECT_FALSE(a->isModified());
    // Save All and Exit with the failure keeps the window open.
    win->fileSaveAllAndExit();
    // The same save fails again inside this call, and closing now would lose the text of b.
    EXPECT_TRUE(win->isVisible());
    EXPECT_TRUE(b->isModified());
}

TEST_F(WindowList, TheUndoTextsNameTheNextStep)
{
    CodeEdit *edit = open("a.c");
    win->focusWindow(edit);
    win->updateEditInfo(edit);
    EXPECT_EQ(actionTable->EditUndo->text(), "Can't &Undo");
    EXPECT_EQ(actionTable->EditUndo->toolTip(), "Can't undo");
    QTest::keyClicks(edit, "x");
    win->updateEditInfo(edit);
    EXPECT_EQ(actionTable->EditUndo->text(), "&Undo Typing");
    EXPECT_EQ(actionTable->EditUndo->toolTip(), "Undo Typing");
    // The caret pane shows the position between blanks.
    QStringList panes;
    for (TextIconLabel *pane : win->findChildren<TextIconLabel *>())
        panes << pane->segmentText(0);
    // Lines and columns count from one, so after one typed character the caret is at column 2.
    EXPECT_TRUE(panes.contains("  Ln 1 Col 2 ")) << panes.join('|').toStdString();
    edit->undo();
    win->updateEditInfo(edit);
    // The undone step moves over to Redo and keeps its name there.
    EXPECT_EQ(actionTable->EditRedo->text(), "&Redo Typing");
}

TEST_F(WindowList, TheClipboardRingPastesIntoAnEditableEditorAsOneStep)
{
    CodeEdit *edit = open("a.c", "x\n");
    win->focusWindow(edit);
    win->pasteTextIntoEditor("ring ");
    // The text goes in at the caret, which is still at the start. A single undo then has to take
    // out the whole paste, not one character.
    EXPECT_EQ(edit->text(), "ring x\n");
    edit->undo();
    EXPECT_EQ(edit->text(), "x\n");
    // With the editor read-only the paste must leave the text as it is.
    edit->setReadOnly(Edit::ReadOnlyView, true);
    win->pasteTextIntoEditor("ring ");
    EXPECT_EQ(edit->text(), "x\n");
}

TEST_F(WindowList, ARenamedEditorTakesItsFileNameAsCaptionAndASaveIsAnnounced)
{
    CodeEdit *edit = open("a.c");
    QList<Path> saved;
    QObject::connect(win, &VeskWindow::fileSaved, [&](const Path &p) { saved << p; });
    // Saving under another name also renames the editor. The signal must arrive exactly once and
    // carry the new path, not the old one.
    ASSERT_TRUE(edit->saveTo(Path(path("renamed.c"))));
    EXPECT_EQ(edit->windowTitle(), "renamed.c");
    EXPECT_EQ(saved, QList<Path>{Path(path("renamed.c"))});
}
