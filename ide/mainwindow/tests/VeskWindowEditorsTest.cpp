// The document area: the three modes keep every editor, tab groups, navigation and the close
// commands.

#include "VeskWindowEditorsTestSupport.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskTabGroup.h"
#include "ui/widgets/WindowHost.h"
#include "ui/widgets/WindowSelector.h"

#include "ui/widgets/VeskDockSite.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>

namespace {

// What a switch of the document mode has to preserve in one editor. The equality lets whole maps
// of editors be compared in one check, before and after.
struct EditorState
{
    QString text;
    bool modified;
    int line;
    int column;
    bool operator==(const EditorState &o) const
    {
        return text == o.text && modified == o.modified && line == o.line && column == o.column;
    }
};

// GoogleTest finds this through the namespace of EditorState, so it has to stay beside the type.
// Without it a failed comparison would print raw bytes instead of the text and caret.
std::ostream &operator<<(std::ostream &os, const EditorState &s)
{
    return os << s.text.toStdString() << (s.modified ? " modified" : "") << " at " << s.line << "," << s.column;
}

} // namespace

// Adds to the editors fixture a snapshot of all code editors and a check of the document
// container, both used across the mode tests.
class DocumentModes : public EditorsFixture
{
protected:
    // Keyed by the file name without its folder. Two open files of the same name would fall into
    // one entry, so tests that compare states need distinct names.
    QMap<QString, EditorState> states() const
    {
        QMap<QString, EditorState> out;
        for (CodeEdit *edit : win->codeEditors())
            out.insert(edit->path().fileName(),
                       {edit->text(), edit->isModified(), edit->caret().line, edit->caret().column});
        return out;
    }

    // The container of the mode holds exactly the editors, and only it exists.
    void expectContainer(int style, int editors)
    {
        // Styles are 0 for the multiple window area, 1 for tabs and 2 for a single document. A
        // failed assertion in here returns only from this helper, and the calling test carries on.
        EXPECT_EQ(win->interfaceStyle(), style);
        if (style == 0) {
            ASSERT_NE(win->mdiWorkspace(), nullptr);
            EXPECT_EQ(win->firstTabGroup(), nullptr);
            EXPECT_EQ(win->mdiWorkspace()->subWindowList().size(), editors);
            EXPECT_TRUE(actionTable->ViewMDIWorkspace->isChecked());
        } else {
            EXPECT_EQ(win->mdiWorkspace(), nullptr);
            ASSERT_NE(win->firstTabGroup(), nullptr);
            EXPECT_EQ(win->firstTabGroup()->count(), editors);
            // Tabbed and single mode share the same kind of container, a tab group holding every
            // editor. Only the hiding of the tabs tells them apart.
            EXPECT_EQ(win->firstTabGroup()->tabHideMode(),
                      style == 2 ? VeskTabGroup::AlwaysHide : VeskTabGroup::NeverHide);
            EXPECT_TRUE((style == 1 ? actionTable->ViewTabbedWorkspace : actionTable->ViewSingleWorkspace)->isChecked());
        }
        // Dock sites have tab groups too, so only document groups are looked at. In multiple mode
        // firstTabGroup() is null, and any document group left over from an earlier mode fails
        // here.
        for (VeskTabGroup *group : win->findChildren<VeskTabGroup *>()) {
            if (group->isDocumentGroup()) {
                EXPECT_EQ(group, win->firstTabGroup());
            }
        }
    }
};

TEST_F(DocumentModes, EverySwitchKeepsEachEditorsTextModifiedFlagAndCaret)
{
    CodeEdit *a = open("a.c", "int a;\nint b;\n");
    CodeEdit *b = open("b.c", "one\ntwo\nthree\n");
    open("c.h", "#define C 1\n");
    // The three editors are made to differ: two carets are moved to different places, only b.c is
    // modified, and c.h stays as opened. States swapped between editors, or reset by a switch,
    // then show up in the comparison.
    a->setCaretPosition(2, 1);
    b->setCaretPosition(0, 2);
    b->insertTypedText("typed ");
    const QMap<QString, EditorState> before = states();
    // Without a modified editor in the snapshot, the comparisons below could not show a lost flag.
    ASSERT_TRUE(before.value("b.c").modified);

    // Every transition between the three modes, in both directions.
    const int route[] = {2, 0, 1, 0, 2, 1};
    // Starting from tabbed, the route goes 1 to 2, 2 to 0, 0 to 1, 1 to 0, 0 to 2 and 2 to 1,
    // which takes each of the six possible switches once.
    for (int style : route) {
        SCOPED_TRACE(style);
        if (style == 0)
            win->multipleDocumentInterface();
        else if (style == 1)
            win->tabbedDocumentInterface();
        else
            win->singleDocumentInterface();
        QApplication::processEvents();
        expectContainer(style, 3);
        EXPECT_EQ(states(), before);
        EXPECT_EQ(editorNames().size(), 3);
        // The mode functions also have to write the setting, even when they are called directly
        // and not through the toggles.
        EXPECT_EQ(setting("Environment/General/Interface Style")->intValue(), style);
    }
}

TEST_F(DocumentModes, TheActionsChooseTheModeAndAnEqualSettingChangesNothing)
{
    open("a.c");
    // As the connection step wires the toggles.
    for (QAction *toggle : {static_cast<QAction *>(actionTable->ViewMDIWorkspace),
                            static_cast<QAction *>(actionTable->ViewTabbedWorkspace),
                            static_cast<QAction *>(actionTable->ViewSingleWorkspace)})
        QObject::connect(toggle, SIGNAL(toggled(bool)), win, SLOT(interfaceChanged()));
    actionTable->ViewMDIWorkspace->setChecked(true);
    expectContainer(0, 1);
    QMdiArea *workspace = win->mdiWorkspace();
    // Checking an action that is checked already emits no toggled signal, so the workspace must be
    // the very same object, not a new one with the editors moved over.
    actionTable->ViewMDIWorkspace->setChecked(true);
    EXPECT_EQ(win->mdiWorkspace(), workspace);
    actionTable->ViewSingleWorkspace->setChecked(true);
    expectContainer(2, 1);
    actionTable->ViewTabbedWorkspace->setChecked(true);
    expectContainer(1, 1);
}

// A change of the setting elsewhere (the options dialog) reaches interfaceChanged while the toggles
// still show the old mode: the new mode is applied and the setting keeps it.
TEST_F(DocumentModes, AChangedSettingSwitchesToItsMode)
{
    open("a.c");
    // The new value has to differ from the present mode, or the switch to 0 would not be tested.
    ASSERT_EQ(win->documentStyle(), 1);
    setting("Environment/General/Interface Style")->setValue(0);
    win->interfaceChanged();
    expectContainer(0, 1);
    // The second change starts from the multiple window area, so leaving that container through
    // the setting is covered as well.
    setting("Environment/General/Interface Style")->setValue(2);
    win->interfaceChanged();
    expectContainer(2, 1);
}

TEST_F(DocumentModes, ANewHorizontalGroupTakesTheTabsFromTheCurrentOneOn)
{
    for (const char *name : {"1.c", "2.c", "3.c", "4.c"})
        open(name);
    VeskTabGroup *first = win->firstTabGroup();
    // Page 1 is 2.c, so the split leaves 1.c alone in the first group and takes 2.c, 3.c and 4.c
    // along in their order.
    first->setCurrentPage(1);
    first->currentPage()->setFocus();
    VeskTabGroup *second = win->newHorizontalTabGroup();
    ASSERT_NE(second, first);
    ASSERT_EQ(first->count(), 1);
    EXPECT_EQ(first->page(0)->windowTitle(), "1.c");
    ASSERT_EQ(second->count(), 3);
    EXPECT_EQ(second->page(0)->windowTitle(), "2.c");
    EXPECT_EQ(second->page(2)->windowTitle(), "4.c");
    // The additional group goes with its last tab; the first stays.
    QPointer<VeskTabGroup> extra = second;
    win->windowCloseAllClicked();
    // Closed widgets are deleted through deferred delete events. Sending these by hand makes the
    // deletion happen before the checks, which would otherwise still see the old objects.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(extra.isNull());
    EXPECT_NE(win->firstTabGroup(), nullptr);
    EXPECT_TRUE(win->editors().isEmpty());
}

TEST_F(DocumentModes, NextAndPreviousWindowCycleInBothContainers)
{
    for (const char *name : {"1.c", "2.c", "3.c"})
        open(name);
    VeskTabGroup *group = win->firstTabGroup();
    // With three tabs a step of 1 from the last index wraps to 0, and a step of -1 from there
    // wraps back to 2.
    group->setCurrentPage(2);
    win->stepWindow(1);
    EXPECT_EQ(group->currentPageIndex(), 0);
    win->stepWindow(-1);
    EXPECT_EQ(group->currentPageIndex(), 2);

    win->multipleDocumentInterface();
    QMdiArea *workspace = win->mdiWorkspace();
    // The same cycle in the workspace, read off this list: from 1 on to 2, round to 0, and back to
    // 2.
    const QList<QMdiSubWindow *> list = workspace->subWindowList();
    workspace->setActiveSubWindow(list[1]);
    win->stepWindow(1);
    // currentSubWindow still names a window when the workspace is not the active one, where
    // activeSubWindow may be null.
    EXPECT_EQ(workspace->currentSubWindow(), list[2]);
    win->stepWindow(1);
    EXPECT_EQ(workspace->currentSubWindow(), list[0]);
    win->stepWindow(-1);
    EXPECT_EQ(workspace->currentSubWindow(), list[2]);
}

TEST_F(DocumentModes, CloseAllStopsAtTheFirstCancelAndUneditedLeavesChangedOnes)
{
    CodeEdit *a = open("a.c");
    CodeEdit *b = open("b.c");
    CodeEdit *c = open("c.c");
    open("d.c");
    for (CodeEdit *edit : {a, b, c})
        edit->insertTypedText("x");

    // Only d.c is unchanged, so it alone closes.
    win->closeAllUneditedWindows();
    EXPECT_EQ(editorNames(), QStringList({"a.c", "b.c", "c.c"}));

    // The first asked: No (discarded), the second: Cancel, the third is not asked.
    questions.answers = {1, 2};
    win->windowCloseAllClicked();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Three changed editors, two questions: the discarded one is gone, the cancelled one and the
    // one never asked about remain, which makes two.
    EXPECT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(editorNames().size(), 2);
    // Neither discarding nor cancelling may write. A file that had been saved would contain the
    // typed x.
    for (const char *name : {"a.c", "b.c", "c.c"})
        EXPECT_EQ(readFile(path(name)), QByteArray("int x;\n"));
}

TEST_F(DocumentModes, CloseAllButThisKeepsTheActiveEditorAndDropsTheBrowser)
{
    open("a.c");
    CodeEdit *b = open("b.c");
    open("c.c");
    auto *browser = new QWidget(win);
    browser->setWindowTitle("Browser");
    // The browser is known in two ways, as the browser window and as a page among the documents.
    // Closing the others has to remove the page and also clear the browser window pointer checked
    // below.
    win->d->setBrowserWindow(browser);
    win->addWindow(browser);
    // b.c was not opened last, so it has to be made the active document explicitly; it is the one
    // that closeOtherWindows must spare.
    win->focusWindow(b);
    win->firstTabGroup()->showPage(b);
    win->closeOtherWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editorNames(), QStringList({"b.c"}));
    EXPECT_EQ(win->browserWindow(), nullptr);
    // No editor was changed, so closing them must not ask anything.
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(DocumentModes, FileCloseClosesOnlyTheDocumentThatHoldsTheFocus)
{
    CodeEdit *a = open("a.c");
    win->focusWindow(a);
    // A child of the main window that is no document. As a local it is destroyed before the
    // window, which then no longer has it as a child to delete.
    QWidget outside(win);
    outside.setFocusPolicy(Qt::StrongFocus);
    outside.show();
    outside.setFocus();
    // a.c is still the open page here; only the focus is elsewhere, and that alone must keep it
    // from being closed.
    win->fileCloseClicked();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editorNames(), QStringList({"a.c"}));
    a->setFocus();
    win->fileCloseClicked();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editorNames().isEmpty());
}

TEST_F(DocumentModes, DestroyedEditorsLeaveTheFocusOrder)
{
    CodeEdit *a = open("a.c");
    CodeEdit *b = open("b.c");
    // Reported by hand in place of real focus changes. The latest comes first, so a and then b
    // gives b, a.
    win->editorManager()->documentFocused(a);
    win->editorManager()->documentFocused(b);
    EXPECT_EQ(win->documentWindowsByFocus(), (QList<QWidget *>{b, a}));
    // A plain delete, without the close commands. The order has to drop the editor on its
    // destruction, or the list would keep a dangling pointer.
    delete b;
    EXPECT_EQ(win->documentWindowsByFocus(), (QList<QWidget *>{a}));
}

// The window switcher (Ctrl+Tab held) lists the documents in their focus order with the next one
// chosen, and tells the chosen one's folder and kind; the document keys reach the actions only there.
TEST_F(DocumentModes, TheWindowSelectorListsTheDocumentsByFocus)
{
    CodeEdit *a = open("a.c");
    CodeEdit *b = open("b.h");
    win->editorManager()->documentFocused(a);
    win->editorManager()->documentFocused(b);
    WindowHost *host = windowHost();
    EXPECT_EQ(host->documentWindows(), (QList<QWidget *>{b, a}));
    EXPECT_EQ(host->editorFilePath(a), a->path().path());
    // A dock site is no editor, and the host answers with an empty path instead of failing.
    EXPECT_EQ(host->editorFilePath(win->dockSite(0)), QString());

    win->focusEdit(b);
    // The selector starts from the active document, so b has to be it before the selector is
    // built.
    ASSERT_EQ(host->activeEdit(1), b);
    WindowSelector selector(win, nullptr, 1);
    ASSERT_EQ(selector.documentButtons().size(), 2u);
    EXPECT_EQ(selector.windowOf(selector.documentButtons()[0]), b);
    EXPECT_EQ(selector.windowOf(selector.documentButtons()[1]), a);
    // The step of 1 given to the selector chooses the entry after the active document: b is entry
    // 0, so a at entry 1 is checked. The type label must then describe a.c, not the header b.h.
    EXPECT_TRUE(selector.documentButtons()[1]->isChecked());
    EXPECT_EQ(selector.typeLabel()->text(), "C Source File");
    EXPECT_FALSE(selector.pathLabel()->text().isEmpty());

    // Del in the editor is the Edit menu's; in a line edit of a tool window it stays the widget's.
    QKeyEvent del(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    QApplication::setActiveWindow(win);
    b->setFocus();
    // eventFilter is public in QObject, so the call goes through that type whatever access the
    // action table gives its override.
    QObject *filter = actionTable;
    // The filter's answers depend on where the focus is, so each of the two calls is preceded by a
    // check that the focus really arrived.
    ASSERT_EQ(QApplication::focusWidget(), b);
    EXPECT_FALSE(filter->eventFilter(b, &del));
    QLineEdit field(win->dockSite(0));
    field.show();
    field.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &field);
    EXPECT_TRUE(filter->eventFilter(&field, &del));
}

// The window with the source editor's languages, as start-up makes it.
class SampleScreens : public DocumentModes
{
protected:
    // The registrar has to be in place before the base class sets up, and it stays until the base
    // class has torn down, so it covers the whole life of the window and its editors.
    void SetUp() override
    {
        setEditorLanguageRegistrar(&VeskCodeEdit::languageRegistrar());
        DocumentModes::SetUp();
    }
    void TearDown() override
    {
        DocumentModes::TearDown();
        // The registrar is set for the whole process. Left in place, it would carry over into the
        // tests that run after these.
        setEditorLanguageRegistrar(nullptr);
    }
};

// Pictures of the main window with the bundled sample's sources open in each document mode.
TEST_F(SampleScreens, OfTheSampleInEachMode)
{
    const QString sources = QStringLiteral(KESTRUN_SOURCE_DIR "/samples/Hello/src");
    const QString screens = QStringLiteral(KESTRUN_SOURCE_DIR "/out/screens");
    ASSERT_TRUE(QDir().mkpath(screens));
    // Menus and tool bars from the configuration, as start-up fills them.
    win->loadGUIConfiguration();
    win->resize(1000, 700);
    win->show();
    // Each file has to open, or the pictures would show fewer documents than intended; a failure
    // names the file.
    for (const char *name : {"report.h", "report.cpp", "checksum.s", "main.c"})
        ASSERT_NE(win->openTextFile(Path(sources + QLatin1Char('/') + QLatin1String(name)), false, Edit::Writable), nullptr)
            << name;
    const struct { int style; const char *file; } modes[] = {
        {0, "mode-multiple.png"}, {1, "mode-tabbed.png"}, {2, "mode-single.png"}};
    for (const auto &mode : modes) {
        if (mode.style == 0)
            win->multipleDocumentInterface();
        else if (mode.style == 1)
            win->tabbedDocumentInterface();
        else
            win->singleDocumentInterface();
        // findEditor gives an Edit, which is not itself a widget type, so the dynamic cast crosses
        // over to the widget side of the object. Focusing main.c after every switch puts the same
        // document in front in all three pictures.
        ASSERT_NE(win->findEditor(Path(sources + "/main.c")), nullptr);
        win->focusWindow(dynamic_cast<QWidget *>(win->findEditor(Path(sources + "/main.c"))));
        QApplication::processEvents();
        const QString file = screens + QLatin1Char('/') + QLatin1String(mode.file);
        ASSERT_TRUE(win->grab().save(file)) << file.toStdString();
    }
}

// Ctrl+Tab and Ctrl+Shift+Tab belong to Next and Previous Window in every mode.
TEST_F(DocumentModes, CtrlTabStaysWithTheWindowCommandsInTheWorkspace)
{
    for (const char *name : {"1.c", "2.c", "3.c"})
        open(name);
    int next = 0;
    // Counting the triggers shows that the key went through the action. QMdiArea has its own
    // handling of Ctrl+Tab, which could change the window without it, and the window check alone
    // would not notice.
    QObject::connect(actionTable->WindowNext, &QAction::triggered, win, [&] { ++next; win->windowNextClicked(); });
    QObject::connect(actionTable->WindowPrev, &QAction::triggered, win, [&] { win->windowPrevClicked(); });
    win->multipleDocumentInterface();
    QMdiArea *workspace = win->mdiWorkspace();
    const QList<QMdiSubWindow *> list = workspace->subWindowList();
    workspace->setActiveSubWindow(list[0]);
    list[0]->widget()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(list[0]->widget(), Qt::Key_Tab, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(next, 1);
    EXPECT_EQ(workspace->currentSubWindow(), list[1]);
    // Qt reports Tab with Shift as Key_Backtab. The key goes to the widget that has the focus now,
    // as the first step moved it to the second window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(workspace->currentSubWindow(), list[0]);
}

TEST_F(DocumentModes, NextTabGroupVisitsTheVisibleGroupsInTheCycle)
{
    CodeEdit *doc = open("a.c");
    win->focusWindow(doc);
    // No other visible group: the focus stays.
    win->stepTabGroup(1);
    EXPECT_EQ(QApplication::focusWidget(), doc);

    VeskDockSite *topLeft = win->dockSite(0);
    ASSERT_NE(topLeft, nullptr);
    auto *tool = new QLineEdit;
    tool->setWindowTitle("Tool");
    topLeft->insertTab(tool, -1, true);
    topLeft->show();
    QApplication::processEvents();
    win->focusWindow(doc);
    // Two groups are in the cycle now, the documents and TopLeft. A step in either direction leads
    // from one to the other, and a second step leads back.
    win->stepTabGroup(1);
    EXPECT_EQ(QApplication::focusWidget(), tool);
    win->stepTabGroup(1);
    EXPECT_EQ(QApplication::focusWidget(), doc);
    win->stepTabGroup(-1);
    EXPECT_EQ(QApplication::focusWidget(), tool);

    // From an additional document group, which is not in the cycle, Next starts at TopLeft.
    CodeEdit *second = open("b.c");
    // The new group takes the tabs from the current one on. b.c was opened last and is the last
    // tab, so it moves alone and a.c stays behind in the first group.
    VeskTabGroup *extra = win->newHorizontalTabGroup();
    ASSERT_EQ(extra->count(), 1);
    win->focusWindow(second);
    win->stepTabGroup(1);
    EXPECT_EQ(QApplication::focusWidget(), tool);
}

TEST_F(DocumentModes, TheTabMenuFollowsTheActiveDocument)
{
    QStringList shown;
    QTimer closer;
    // The menu requests below do not return while their menu is open. The timer fires inside the
    // menu's event loop, notes the object names of the actions, with a dash for each separator,
    // and closes the menu. It repeats because more than one menu is opened.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            QStringList names;
            for (QAction *a : menu->actions())
                names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
            shown << names.join(' ');
            menu->close();
        }
    });
    closer.start(10);
    CodeEdit *doc = open("a.c");
    win->focusWindow(doc);
    win->editTabContextMenuRequested(doc, QPoint(10, 10));
    auto *other = new QWidget;
    other->setWindowTitle("Comparison");
    win->addWindow(other);
    other->setFocus();
    win->editTabContextMenuRequested(other, QPoint(10, 10));
    // A request without a document must open no menu, so three requests leave only two entries in
    // the list.
    win->editTabContextMenuRequested(nullptr, QPoint(10, 10));
    EXPECT_EQ(shown, QStringList({"WindowClose WindowCloseOtherWindows - FileSave FileSaveAs FileSaveCopyAs "
                                  "FileSaveAndClose - FilePrint",
                                  "WindowClose"}));
}

TEST_F(DocumentModes, CodeEditorsAreFoundByPathSuffixAndDebugPath)
{
    QDir().mkpath(path("src"));
    auto *main = qobject_cast<VeskCodeEdit *>(open("src/main.c"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(win->findCodeEditor(Path(path("src/main.c")), DebugModes::SourceMode), main);
    // The path alone is not enough: the file is open in source mode, so a search for the mixed
    // mode finds nothing.
    EXPECT_EQ(win->findCodeEditor(Path(path("src/main.c")), DebugModes::MixedMode), nullptr);
    EXPECT_EQ(win->findCodeEditorBySuffix(Path("src/main.c"), DebugModes::SourceMode), main);
    // The suffix is compared with regard to case, so SRC does not match src.
    EXPECT_EQ(win->findCodeEditorBySuffix(Path("SRC/main.c"), DebugModes::SourceMode), nullptr);
    EXPECT_EQ(win->firstCodeEditorOfMode(DebugModes::SourceMode), main);
    EXPECT_EQ(win->firstCodeEditorOfMode(DebugModes::DisassemblyMode), nullptr);

    // The editor shows the debugger's file under its local name; opening that file itself gives
    // the file an editor of its own and the first editor its own path back.
    const QString debuggerFile = file("main.c", "other\n");
    // This second main.c lies outside src, so the editor's own path and its debug path now name
    // two different files.
    main->setDebugPath(Path(debuggerFile));
    EXPECT_EQ(win->findCodeEditorByDebugPath(Path(debuggerFile)), main);
    CodeEdit *own = win->openTextFile(Path(debuggerFile), false, Edit::Writable);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, main);
    // Opening the file takes the debug path away from the first editor, which falls back to its
    // own path. One file must not answer to two editors, so the search by debug path now gives the
    // new one.
    EXPECT_EQ(main->debugPath(), main->path());
    EXPECT_EQ(win->findCodeEditorByDebugPath(Path(debuggerFile)), own);
}

// Every way of closing one document asks about its changes, and Cancel keeps it.
TEST_F(DocumentModes, ClosingAModifiedDocumentAsksAndCancelKeepsIt)
{
    const struct { const char *way; std::function<void(VeskWindow *, CodeEdit *)> close; } ways[] = {
        {"File Close", [](VeskWindow *w, CodeEdit *) { w->fileCloseClicked(); }},
        {"the tab group's close button", [](VeskWindow *w, CodeEdit *) { w->firstTabGroup()->closeButton()->click(); }},
        {"the workspace frame", [](VeskWindow *w, CodeEdit *e) {
             // This runs for both closings of the round, the second time with the mode already
             // set. In this mode the editor's parent is its QMdiSubWindow, and closing that frame
             // is what the user's click on it does.
             w->multipleDocumentInterface();
             e->setFocus();
             qobject_cast<QMdiSubWindow *>(e->parentWidget())->close();
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        // Each round starts tabbed, because the close button belongs to the first tab group, which
        // does not exist in multiple mode.
        win->tabbedDocumentInterface();
        // The guarded pointer turns null when the editor is destroyed, which is how the checks
        // below tell a closed editor from a kept one.
        QPointer<CodeEdit> edit = open("a.c", "saved\n");
        win->focusWindow(edit);
        edit->insertTypedText("typed ");
        questions.asked.clear();
        questions.answers = {2};
        way.close(win, edit);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The next checks and the second closing use the editor, so the test has to stop here if
        // Cancel did not keep it.
        ASSERT_FALSE(edit.isNull());
        EXPECT_EQ(questions.asked.size(), 1);
        EXPECT_TRUE(edit->text().startsWith("typed "));
        // No: closed, and the file keeps what was saved.
        questions.answers = {1};
        way.close(win, edit);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(edit.isNull());
        EXPECT_EQ(readFile(path("a.c")), QByteArray("saved\n"));
        // The list of questions is cleared once per round, so two means one question for Cancel
        // and one for No.
        EXPECT_EQ(questions.asked.size(), 2);
    }
}
