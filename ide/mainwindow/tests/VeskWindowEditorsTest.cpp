// The document area: the three modes keep every editor, tab groups, navigation and the close
// commands.

#include "VeskWindowEditorsTestSupport.h"

#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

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

std::ostream &operator<<(std::ostream &os, const EditorState &s)
{
    return os << s.text.toStdString() << (s.modified ? " modified" : "") << " at " << s.line << "," << s.column;
}

} // namespace

class DocumentModes : public EditorsFixture
{
protected:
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
            EXPECT_EQ(win->firstTabGroup()->tabHideMode(),
                      style == 2 ? VeskTabGroup::AlwaysHide : VeskTabGroup::NeverHide);
            EXPECT_TRUE((style == 1 ? actionTable->ViewTabbedWorkspace : actionTable->ViewSingleWorkspace)->isChecked());
        }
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
    a->setCaretPosition(2, 1);
    b->setCaretPosition(0, 2);
    b->insertTypedText("typed ");
    const QMap<QString, EditorState> before = states();
    ASSERT_TRUE(before.value("b.c").modified);

    // Every transition between the three modes, in both directions.
    const int route[] = {2, 0, 1, 0, 2, 1};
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
        EXPECT_EQ(setting("Environment/General/Interface Style")->intValue(), style);
    }
}

TEST_F(DocumentModes, TheActionsChooseTheModeAndAnEqualSettingChangesNothing)
{
    open("a.c");
    actionTable->ViewMDIWorkspace->setChecked(true);
    win->interfaceChanged();
    expectContainer(0, 1);
    QMdiArea *workspace = win->mdiWorkspace();
    win->interfaceChanged();
    EXPECT_EQ(win->mdiWorkspace(), workspace);
    actionTable->ViewSingleWorkspace->setChecked(true);
    win->interfaceChanged();
    expectContainer(2, 1);
}

TEST_F(DocumentModes, ANewHorizontalGroupTakesTheTabsFromTheCurrentOneOn)
{
    for (const char *name : {"1.c", "2.c", "3.c", "4.c"})
        open(name);
    VeskTabGroup *first = win->firstTabGroup();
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
    group->setCurrentPage(2);
    win->stepWindow(1);
    EXPECT_EQ(group->currentPageIndex(), 0);
    win->stepWindow(-1);
    EXPECT_EQ(group->currentPageIndex(), 2);

    win->multipleDocumentInterface();
    QMdiArea *workspace = win->mdiWorkspace();
    const QList<QMdiSubWindow *> list = workspace->subWindowList();
    workspace->setActiveSubWindow(list[1]);
    win->stepWindow(1);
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

    win->closeAllUneditedWindows();
    EXPECT_EQ(editorNames(), QStringList({"a.c", "b.c", "c.c"}));

    // The first asked: No (discarded), the second: Cancel, the third is not asked.
    questions.answers = {1, 2};
    win->windowCloseAllClicked();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(questions.asked.size(), 2);
    EXPECT_EQ(editorNames().size(), 2);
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
    win->setBrowserWindow(browser);
    win->addWindow(browser);
    win->focusWindow(b);
    win->firstTabGroup()->showPage(b);
    win->closeOtherWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editorNames(), QStringList({"b.c"}));
    EXPECT_EQ(win->browserWindow(), nullptr);
    EXPECT_TRUE(questions.asked.isEmpty());
}

TEST_F(DocumentModes, FileCloseClosesOnlyTheDocumentThatHoldsTheFocus)
{
    CodeEdit *a = open("a.c");
    win->focusWindow(a);
    QWidget outside(win);
    outside.setFocusPolicy(Qt::StrongFocus);
    outside.show();
    outside.setFocus();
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
    win->documentFocused(a);
    win->documentFocused(b);
    EXPECT_EQ(win->documentWindowsByFocus(), (QList<QWidget *>{b, a}));
    delete b;
    EXPECT_EQ(win->documentWindowsByFocus(), (QList<QWidget *>{a}));
}

// Pictures of the main window with the bundled sample's sources open in each document mode.
TEST_F(DocumentModes, ScreensOfTheSampleInEachMode)
{
    const QString sources = QStringLiteral(KESTRUN_SOURCE_DIR "/samples/Hello/src");
    const QString screens = QStringLiteral(KESTRUN_SOURCE_DIR "/out/screens");
    ASSERT_TRUE(QDir().mkpath(screens));
    win->resize(1000, 700);
    win->show();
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
        if (mode.style == 0)
            win->mdiWorkspace()->cascadeSubWindows();
        ASSERT_NE(win->findEditor(Path(sources + "/main.c")), nullptr);
        win->focusWindow(dynamic_cast<QWidget *>(win->findEditor(Path(sources + "/main.c"))));
        QApplication::processEvents();
        const QString file = screens + QLatin1Char('/') + QLatin1String(mode.file);
        ASSERT_TRUE(win->grab().save(file)) << file.toStdString();
    }
}
