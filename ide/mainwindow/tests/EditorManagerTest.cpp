// The editor manager: its lookups walk the window's code editors before its binary editors, in
// child order, find editors by file and mode, keep the focus order and the window list, and
// answer the tool windows while it lives.

#include "VeskWindowEditorsTestSupport.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/mainwindow/EditorManager.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QDir>
#include <QMenuBar>

class EditorManagerTest : public EditorsFixture
{
protected:
    void SetUp() override
    {
        EditorsFixture::SetUp();
        if (HasFatalFailure())
            return;
        manager = win->editorManager();
        ASSERT_NE(manager, nullptr);
        first = open("first.c");
        ASSERT_NE(first, nullptr);
        binary = dynamic_cast<BinaryEdit *>(win->openBinaryFile(Path(file("image.bin", "\x7f" "ELF")), true, Edit::Writable));
        ASSERT_NE(binary, nullptr);
        second = open("second.c");
        ASSERT_NE(second, nullptr);
    }

    // The names of the editors as the list gives them.
    static QStringList names(const QList<Edit *> &list)
    {
        QStringList out;
        for (Edit *edit : list)
            out << edit->path().fileName();
        return out;
    }

    // The captioned source editors in the toolkit's depth-first child order.
    QList<Edit *> captionedCodeEditorsInChildOrder() const
    {
        QList<Edit *> out;
        for (CodeEdit *edit : win->findChildren<CodeEdit *>())
            if (edit->inherits("VeskCodeEdit") && !edit->windowTitle().isEmpty())
                out << edit;
        return out;
    }

    // Focuses the window as the application's focus tracking then records it.
    void focus(QWidget *window)
    {
        win->focusWindow(window);
        manager->documentFocused(window);
    }

    EditorManager *manager = nullptr;
    CodeEdit *first = nullptr;
    CodeEdit *second = nullptr;
    BinaryEdit *binary = nullptr;
};

TEST_F(EditorManagerTest, TheEditorListHasTheCodeEditorsBeforeTheBinaryOnesAndLeavesOutUncaptioned)
{
    // An editor without a caption is a code editor but no listed editor.
    CodeEdit *uncaptioned = EditorManager::makeCodeEdit(win->firstTabGroup());
    ASSERT_NE(uncaptioned, nullptr);
    uncaptioned->setWindowTitle(QString());

    QList<Edit *> expected = captionedCodeEditorsInChildOrder();
    EXPECT_EQ(expected.size(), 2);
    expected << binary;
    EXPECT_EQ(manager->editors(), expected);
    EXPECT_EQ(names(manager->editors()).last(), "image.bin");
    // The window's lookups are the manager's.
    EXPECT_EQ(win->editors(), expected);
    QList<Edit *> filled{first};
    manager->editors(filled);
    EXPECT_EQ(filled.size(), 3) << "an editor already in the list is not added twice";

    const QList<CodeEdit *> code = manager->codeEditors();
    EXPECT_EQ(code.size(), 3);
    EXPECT_TRUE(code.contains(uncaptioned));
    EXPECT_EQ(win->codeEditors(), code);
    delete uncaptioned;
}

TEST_F(EditorManagerTest, EditorsAreFoundByFileKindAndMode)
{
    EXPECT_EQ(manager->findEditor(Path(path("image.bin"))), binary);
    EXPECT_EQ(manager->findEditor(Path(path("second.c"))), second);
    EXPECT_EQ(manager->findEditor(Path(path("none.c"))), nullptr);
    // The binary editor is no code editor: the code lookups pass it over.
    EXPECT_EQ(manager->findCodeEditor(Path(path("image.bin")), DebugModes::SourceMode), nullptr);
    EXPECT_EQ(manager->findCodeEditor(Path(path("first.c")), DebugModes::SourceMode), first);
    EXPECT_EQ(manager->findCodeEditorBySuffix(Path("second.c"), DebugModes::SourceMode), second);
    EXPECT_EQ(manager->findCodeEditorBySuffix(Path("image.bin"), DebugModes::SourceMode), nullptr);
    qobject_cast<VeskCodeEdit *>(second)->setDebugPath(Path("/debugger/second.c"));
    EXPECT_EQ(manager->findCodeEditorByDebugPath(Path("/debugger/second.c")), second);
    EXPECT_EQ(EditorManager::codeEditDebugPath(second), Path("/debugger/second.c"));
    EXPECT_EQ(manager->firstCodeEditorOfMode(DebugModes::SourceMode), manager->codeEditors().first());
    EXPECT_EQ(manager->firstCodeEditorOfMode(DebugModes::DisassemblyMode), nullptr);
    EXPECT_EQ(EditorManager::codeEditDebugMode(first), DebugModes::SourceMode);
    EXPECT_EQ(EditorManager::codeEditDebugPath(nullptr), Path());

    // The active document decides the active and current editors: a binary editor is active but
    // not current.
    focus(binary);
    EXPECT_EQ(manager->activeEdit(false), binary);
    EXPECT_EQ(manager->currentEdit(0), nullptr);
    focus(second);
    EXPECT_EQ(manager->activeEdit(false), second);
    EXPECT_EQ(manager->currentEdit(1), second);
    EXPECT_EQ(manager->lastTabGroup(), win->firstTabGroup());
    // With the focus outside the documents, only the fallback finds the last group's editor.
    win->menuBar()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(manager->activeEdit(false), nullptr);
    EXPECT_EQ(manager->currentEdit(0), nullptr);
    EXPECT_EQ(manager->currentEdit(1), second);
}

TEST_F(EditorManagerTest, TheFocusOrderPutsTheLastFocusedFirstAndForgetsClosedEditors)
{
    focus(binary);
    focus(first);
    QList<QWidget *> order = manager->documentWindowsByFocus();
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order[0], first);
    EXPECT_EQ(order[1], binary);
    EXPECT_EQ(order[2], second) << "the editor never focused comes last";
    EXPECT_EQ(win->documentWindowsByFocus(), order);

    manager->setLastCodeEdit(second);
    EXPECT_EQ(win->lastCodeEdit(), second);
    delete second;
    second = nullptr;
    EXPECT_EQ(win->lastCodeEdit(), nullptr);
    order = manager->documentWindowsByFocus();
    EXPECT_EQ(order, (QList<QWidget *>{first, binary}));
}

TEST_F(EditorManagerTest, TheWindowListAndTheCloseWalkFollowTheEditorList)
{
    focus(binary);
    win->refreshWindowActions();
    QStringList shown;
    for (int i = 0; i < 20; ++i)
        if (VeskAction *action = manager->windowListAction(i); action && action->isVisible())
            shown << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[2].startsWith("&3 ")) << shown[2].toStdString();
    EXPECT_TRUE(shown[2].endsWith("image.bin *")) << shown[2].toStdString();

    // Closing every editor but the binary one leaves it alone in the list.
    // Each editor keeps its own buffer and undo.
    first->insertTypedText("x");
    EXPECT_TRUE(first->canUndo());
    EXPECT_FALSE(second->canUndo());
    EXPECT_FALSE(second->isModified());

    // Closing every editor but the binary one asks about the changed one and leaves the binary
    // editor alone in the list.
    questions.answers = {1}; // No: the change is dropped
    manager->closeEditors(binary, false);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(manager->editors(), QList<Edit *>{binary});
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_EQ(readFile(path("first.c")), QByteArray("int x;\n"));

    const QString screens = QStringLiteral(KESTRUN_SOURCE_DIR "/out/screens");
    ASSERT_TRUE(QDir().mkpath(screens));
    ASSERT_TRUE(win->grab().save(screens + "/editor-manager-binary-left.png"));
}

// The project explorer's file commands reach the window through the manager: the kind of editor
// chosen opens the file (refused while it is open in another kind), a file to edit goes to its file
// type's editor, and a file no type runs is reported.
TEST_F(EditorManagerTest, TheExplorersFileCommandsOpenTheChosenKindAndRunThroughTheFileTypes)
{
    using OpenAs = EditorsInterface::OpenAs;
    EditorsInterface *editors = manager;
    const Path page(file("page.htm", "<html><body>page</body></html>\n"));
    EXPECT_TRUE(EditorManager::isHTMLEditor(dynamic_cast<QWidget *>(editors->openFileAs(OpenAs::HTML, page))));
    const Path table(file("table.dat", "\x01\x02\x03"));
    auto *bytes = dynamic_cast<BinaryEdit *>(editors->openFileAs(OpenAs::Binary, table));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->bytes(), QByteArray("\x01\x02\x03"));
    questions.asked.clear();
    EXPECT_EQ(editors->openFileAs(OpenAs::Binary, first->path()), nullptr);
    ASSERT_EQ(questions.asked.size(), 1);
    EXPECT_TRUE(questions.asked[0].startsWith(QStringLiteral("open-one-type | Cannot open first.c"))) << questions.asked[0].toStdString();

    const Path third(file("third.c"));
    editors->editFile(third);
    EXPECT_NE(qobject_cast<CodeEdit *>(dynamic_cast<QWidget *>(win->findEditor(third))), nullptr);

    QList<WindowQuestion> asked;
    setWindowAsker([&](QWidget *, const WindowQuestion &q) {
        asked << q;
        return int(VeskMessageBox::Ok);
    });
    editors->runFile(Path(file("notes.xyz", "notes\n")));
    setWindowAsker(nullptr);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Don't know how to run '%1'.").arg(path("notes.xyz")));
}

using EditorManagerInterface = VeskWindowFixture;

TEST_F(EditorManagerInterface, TheToolWindowsReachTheManagerOfTheWindowThatLives)
{
    EXPECT_EQ(editorsInterface(), nullptr);
    {
        // A second window as start-up makes one: its manager answers while it lives.
        VeskWindow other;
        EXPECT_EQ(editorsInterface(), other.editorManager());
        EXPECT_TRUE(editorsInterface()->editors().isEmpty());
        EXPECT_EQ(editorsInterface()->activeEdit(false), nullptr);
        EXPECT_EQ(editorsInterface()->findEditor(Path("/none.c")), nullptr);
        // Bytes handed over (the memory window's export) open in a new untitled binary editor.
        auto *binary = dynamic_cast<BinaryEdit *>(editorsInterface()->newBinaryDocument(QByteArray("\x00\x7f\xff", 3)));
        ASSERT_NE(binary, nullptr);
        EXPECT_EQ(binary->bytes(), QByteArray("\x00\x7f\xff", 3));
        EXPECT_EQ(editorsInterface()->editors(), QList<Edit *>{binary});
        EXPECT_TRUE(binary->path().fileName().startsWith(QStringLiteral("Binary")));
    }
    EXPECT_EQ(editorsInterface(), nullptr);
    EditorManager *manager = window().editorManager();
    EXPECT_EQ(editorsInterface(), manager);
}
