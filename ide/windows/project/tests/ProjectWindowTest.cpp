// The project explorer over the bundled sample and over a generated solution of three projects
// with nested folders: the rows, their order and icons, opening files, the active project, the
// editing commands with undo and redo, saving and reloading, and closing the solution.

#include "AnsweringWindow.h"
#include "EditorsStub.h"
#include "ProjectRowsCheck.h"
#include "ProjectTestSupport.h"
#include "WidgetTestSupport.h"
#include "tools/testsupport/ElfSectionSizes.h"

#include "foundation/FileUtil.h"
#include "ide/actions/Actions.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/BuildManagerInterface.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/ProjectPropertyOperations.h"
#include "ide/windows/tests/RecordingProperties.h"
#include "foundation/PropertyClass.h"
#include "foundation/SimplePropertyValue.h"
#include "project/ProjectPropertyValue.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/options/PropertyListViewItem.h"
#include "ide/windows/project/KestrunProjectWindow.h"
#include "ide/windows/project/ProjectWindow.h"
#include "build/GCCBuildSystem.h"
#include "project/FileType.h"
#include "project/GCCProjectSystem.h"
#include "project/FileTypeRegistry.h"
#include "ui/base/DisplayPixmap.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/ProxyAction.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QMimeData>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <deque>
#include <memory>
#include <utility>

namespace {

// Records what the window asks of the editors.
class RecordingEditors : public EditorsStub
{
public:
    // Leaves an "open <path>" line and returns nullptr, so the code under test has to go on
    // without an editor. Opening a file by double click, by the open command or by a property's
    // Open entry ends up here.
    Edit *openFile(const Path &path) override
    {
        calls << QStringLiteral("open ") + path.path();
        return nullptr;
    }
    // The bool is left out of the record. Line and column go in as text, so a test can match a
    // prefix such as "show <path>:4:" and leave the column open.
    void showSourcePosition(const Path &path, int line, int column, bool) override
    {
        calls << QStringLiteral("show %1:%2:%3").arg(path.path()).arg(line).arg(column);
    }
    // The project explorer's file commands, apart from the calls above.
    Edit *openFileAs(OpenAs kind, const Path &path) override
    {
        // Indexed by the numeric value of the kind: 0 gives "binary", 1 "html", 2 "datasheet". The
        // order has to follow the enumerators of OpenAs, and a further enumerator needs its word
        // here, or the index runs past the array.
        const char *names[] = {"binary", "html", "datasheet"};
        commands << QString::fromLatin1(names[int(kind)]) + QLatin1Char(' ') + path.path();
        return nullptr;
    }
    void editFile(const Path &path) override { commands << QStringLiteral("edit ") + path.path(); }
    void runFile(const Path &path) override { commands << QStringLiteral("run ") + path.path(); }
    void showURL(const QString &url) override { commands << QStringLiteral("url ") + url; }
    void refreshEditors() override { commands << QStringLiteral("refresh"); }
    // Two lists, so that a test can compare one of them whole without the other kind of request
    // getting in. Comparing the whole list also shows that nothing beyond the expected request was
    // made.
    QStringList calls;
    QStringList commands;
};

// Counts the preprocessing the window asks of the build manager.
class RecordingBuilds : public BuildManagerInterface
{
public:
    // Constructing the object installs it as the build manager, so it has to exist before the
    // command under test runs and stay alive until the last one that may call it.
    RecordingBuilds() { setBuildManagerInterface(this); }
    // Puts back nullptr and not whatever was installed before. Two of these alive at once would
    // therefore leave no build manager once the first of them goes.
    ~RecordingBuilds() override { setBuildManagerInterface(nullptr); }
    void setBuildErrorCounts(int, int, int) override {}
    void preprocess() override { ++preprocessed; }
    int preprocessed = 0;
};

// A favorites window registered under its name, as start-up registers the real one.
class RecordingFavorites : public QObject, public FavoritesPane
{
public:
    // QObject is the base that can be registered by name, and FavoritesPane the one that takes the
    // call. The name is the link between window and pane, so it has to match the one the window's
    // addToFavorites() looks for.
    RecordingFavorites() { GUIBuilder::registerObject(this, QStringLiteral("favoritesWindow")); }
    // Title and link become one string, for example "main.c|<path>", so one comparison covers both
    // and the number of additions as well.
    void addFavorite(const QString &title, const QString &link) override { added << title + QLatin1Char('|') + link; }
    QStringList added;
};

using windowstest::RecordingProperties;

// A project window that can run without a user. The Answering base supplies the queued answers and
// the list of questions asked, the using lines make the window's commands callable from the tests,
// and the two overrides below stand in for the failed-save box and the file name dialog.
class AnsweredProjectWindow : public Answering<ProjectWindow>
{
public:
    using ProjectWindow::doubleClick;
    using ProjectWindow::edit;
    using ProjectWindow::openAsBinary;
    using ProjectWindow::openAsDatasheet;
    using ProjectWindow::openAsHTML;
    using ProjectWindow::openInWebBrowser;
    using ProjectWindow::preprocess;
    using ProjectWindow::run;
    using ProjectWindow::importDirectory;
    using ProjectWindow::importSolution;
    using ProjectWindow::newFolderClicked;
    using ProjectWindow::open;
    using ProjectWindow::itemRenamed;
    using ProjectWindow::saveProjectFileAs;
    using ProjectWindow::valueChanged;

    // What the failed-save box returns. With 0 saveSolution() reports true although nothing was
    // written, with 2 it reports false; the default is the refusing one, so a test has to choose 0
    // itself.
    int cannotSaveAnswer = 2;
    // The name the save dialog hands back. Empty stands for a cancelled dialog.
    QString saveAsName;

protected:
    // Joins title and text with "|" and adds them to the same list as the message boxes, so a test
    // reads one list whichever way the window asked.
    int askCannotSave(const QString &text) override
    {
        questions << QStringLiteral("Cannot save solution|") + text;
        return cannotSaveAnswer;
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return saveAsName; }
};

// Every row: indented by depth, "*" marks the bold (active) row.
QStringList dump(QTreeWidgetItem *row, int depth = 0)
{
    // Walks the tree depth first, parent before children, with two blanks per level: a file
    // directly in a project is at depth 2 and gives "    z.c", the active project gives "  Hello
    // *". It reads the items and not the display, so existing children of a collapsed row are
    // listed too.
    QStringList lines;
    // Unchecked cast: the tree handed in must hold ProjectItem rows throughout.
    const auto *item = static_cast<ProjectItem *>(row);
    lines << QString(depth * 2, QLatin1Char(' ')) + row->text(0) + (item->isBold() ? QStringLiteral(" *") : QString());
    for (int i = 0; i < row->childCount(); ++i)
        lines += dump(row->child(i), depth + 1);
    return lines;
}

// A window without a top row gives an empty list, which is what a refused or closed solution is
// compared with.
QStringList dump(const ProjectWindow &window)
{
    return window.getTopProjectItem() ? dump(window.getTopProjectItem()) : QStringList();
}

// Icons are compared pixel by pixel, since QIcon has no equality of its own. Both overloads
// convert to ARGB32, because QImage compares formats too. The pixmap overload does not scale, so a
// pixmap compared with an icon has to have the size the icon yields for 16 by 16.
QImage imageOf(const QIcon &icon) { return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32); }
QImage imageOf(const QPixmap &pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }

// Three projects, folders three deep, a file outside its project and a configuration of its own.
const QByteArray generatedSolution = R"(<!DOCTYPE Kestrun_Project_File>
<solution Name="Gen" version="1">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="Zeta">
    <configuration Name="Common" project_directory="zeta" project_type="Library"/>
    <file Name="z.c" file_name="z.c"/>
  </project>
  <project Name="Alpha">
    <configuration Name="Common" project_directory="alpha" project_type="Executable"/>
    <folder Name="Src">
      <folder Name="Drivers">
        <folder Name="Uart">
          <file Name="uart.c" file_name="src/drivers/uart/uart.c"/>
        </folder>
        <file Name="gpio.c" file_name="src/drivers/gpio.c"/>
      </folder>
      <file Name="main.c" file_name="src/main.c"/>
    </folder>
    <folder Name="Include"/>
    <file Name="shared.h" file_name="../shared/shared.h"/>
  </project>
  <project Name="Mid">
    <configuration Name="Common" project_directory="mid" project_type="Library"/>
    <folder Name="Src">
      <file Name="m.c" file_name="m.c"/>
    </folder>
  </project>
</solution>
)";

// Rows of one group sort by their text as the toolkit compares it: capitals first.
const QStringList generatedTree = {
    "Solution 'Gen'",
    "  Alpha",
    "    Include",
    "    Src",
    "      Drivers",
    "        Uart",
    "          uart.c",
    "        gpio.c",
    "      main.c",
    "    shared.h",
    "  Mid",
    "    Src",
    "      m.c",
    "  Zeta",
    "    z.c",
};

// Fixture for the tests that need no real build system. The project system comes from the base
// class and so outlives the members here. Each test starts with an empty window and writes and
// loads its own solution, so no state passes from one test to the next.
class ProjectWindowTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        // QSignalSpy keeps signal arguments as QVariant and can do that just for types the
        // meta-type system knows, so a pointer to an element has to be registered before a spy is
        // set on a signal carrying one.
        qRegisterMetaType<ProjectElement *>();
        // Files ending in "c" are the one type known here. The icon checks rest on that: main.c
        // has a type with the compile icon, while board.xml and crt0.s have none and fall back to
        // the document icon.
        FileType::registerFileType(types, QStringLiteral("c"),
                                   new FileType(QStringLiteral("C"), false, FileType::Edit | FileType::Compile, FileType::Edit,
                                                true, nullptr, iconCompile()));
        // The window class is given a pointer to this fixture's registry, not to one of its own.
        // It has to be set before a solution is loaded and taken back in TearDown() before the
        // registry is destroyed.
        ProjectWindow::setFileTypes(&types);
        window.resize(320, 420);
    }
    void TearDown() override
    {
        // The rows go while file types, editors and project system still exist. Some tests arrive
        // here with the solution closed already or never loaded, so closing has to be harmless
        // with nothing open.
        window.closeSolution();
        ProjectWindow::setFileTypes(nullptr);
    }
    // Writes the solution text afresh, replacing what an earlier save left under that name, and
    // returns the full path for loadSolution(). The source files it lists are not created: a test
    // that needs one on disk has to write it.
    QString writeGenerated()
    {
        QByteArray text = generatedSolution;
        writeFile(QStringLiteral("Gen.vzp"), text);
        return file(QStringLiteral("Gen.vzp"));
    }
    // Makes the row with this text current, as a click would, because the window's commands act on
    // the current row. A failed assertion leaves just this helper: the test goes on with the
    // former current row. "Src" exists under both Alpha and Mid, and the lookup finds the one
    // under Alpha.
    void select(const QString &text)
    {
        ProjectItem *row = rowNamed(window.getTopProjectItem(), text);
        ASSERT_TRUE(row) << text.toStdString();
        window.listView()->setCurrentItem(row);
    }

    // Members are destroyed in reverse order, so the window goes first, then the editors it calls
    // and the file types it reads. Reordering them would leave the window pointing at destroyed
    // objects.
    FileTypeRegistry types;
    RecordingEditors editors;
    AnsweredProjectWindow window;
};

// Works on a copy of the sample, so nothing done here can change the original. Three files are
// copied, yet the tree must show further ones such as checksum.s and report.cpp: the rows come
// from the solution's text, not from what is on disk.
TEST_F(ProjectWindowTest, TheSampleShowsItsProjectsFoldersAndFilesSortedWithTheirIcons)
{
    const QString sample = QStringLiteral(KESTRUN_SOURCE_DIR "/samples/Hello");
    for (const char *path : {"Hello.vzp", "src/main.c", "board/board.xml"}) {
        const QString name = QString::fromLatin1(path);
        // QFile::copy() makes no directories, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(file(QStringLiteral("Hello/") + name)).absolutePath());
        QFile::copy(sample + QLatin1Char('/') + name, file(QStringLiteral("Hello/") + name));
    }
    ASSERT_TRUE(window.loadSolution(file(QStringLiteral("Hello/Hello.vzp")))) << window.questions.join('\n').toStdString();
    window.setActiveProject(QStringLiteral("Hello"));
    window.listView()->expandAll();
    EXPECT_EQ(dump(window), (QStringList{"Solution 'Hello'", "  Board", "    board.xml", "  Hello *", "    Source Files",
                                         "      checksum.s", "      main.c", "      report.cpp", "      report.h",
                                         "    System Files", "      cortexm3_crt0.s", "      crt0.s"}));

    // The sort indicator shows as "Show Sort Indicator" says, also after the tree is filled again.
    QHeaderView *header = window.listView()->header();
    EXPECT_FALSE(header->isSortIndicatorShown());
    // The action is a toggle, so triggering it a second time below turns the indicator off. The
    // refresh() after each change checks that filling the tree again does not fall back to some
    // default.
    QAction *indicator = window.ownAction(QStringLiteral("ProjectExplorerShowSortIndicator"));
    indicator->trigger();
    EXPECT_TRUE(header->isSortIndicatorShown());
    window.refresh();
    EXPECT_TRUE(header->isSortIndicatorShown());
    indicator->trigger();
    window.refresh();
    EXPECT_FALSE(header->isSortIndicatorShown());

    // Fetched after the last refresh(), which fills the tree again; a row pointer taken earlier
    // could be stale. The expanding, collapsing and activating that follow keep the rows, so this
    // pointer serves to the end of the test.
    ProjectItem *top = window.getTopProjectItem();
    EXPECT_EQ(top->kind(), Solution);
    EXPECT_EQ(imageOf(rowNamed(top, "Hello")->icon(0)), imageOf(*iconProject()));
    EXPECT_EQ(imageOf(rowNamed(top, "Source Files")->icon(0)), imageOf(*iconFolderOpen()));
    // The folder was open through expandAll() above. Collapsing has to change the icon by itself,
    // without a refresh, and expanding it again brings back the state the final picture shows.
    rowNamed(top, "Source Files")->setExpanded(false);
    EXPECT_EQ(imageOf(rowNamed(top, "Source Files")->icon(0)), imageOf(*iconFolderClosed()));
    rowNamed(top, "Source Files")->setExpanded(true);
    // A file in its project's folder shows its type's icon, or the document without a type; files
    // in any other folder carry the link overlay.
    EXPECT_EQ(imageOf(rowNamed(top, "board.xml")->icon(0)), imageOf(*iconDocument()));
    // main.c lies in Hello/src, below the project's own folder and not in it, which is enough for
    // the link overlay. Its type supplies the icon underneath.
    EXPECT_EQ(imageOf(rowNamed(top, "main.c")->icon(0)),
              imageOf(overlayPixmap(*iconLinkOverlay(), *iconCompile(), Qt::AlignLeft | Qt::AlignBottom)));
    // Both rules at once: a file outside the project folder whose ending has no registered type
    // gets the overlay on the plain document icon.
    EXPECT_EQ(imageOf(rowNamed(top, "crt0.s")->icon(0)),
              imageOf(overlayPixmap(*iconLinkOverlay(), *iconDocument(), Qt::AlignLeft | Qt::AlignBottom)));
    EXPECT_EQ(rowNamed(top, "main.c")->filePath(), file(QStringLiteral("Hello/src/main.c")));

    // Double-clicking a file opens it; a project becomes the active one.
    select(QStringLiteral("main.c"));
    // Called directly, so no mouse event is involved: the command takes the current row that
    // select() has just set.
    window.doubleClick();
    EXPECT_EQ(editors.calls, QStringList{QStringLiteral("open ") + file(QStringLiteral("Hello/src/main.c"))});
    // Set up after Hello was made active, so the count of one below belongs to the double click
    // alone.
    QSignalSpy active(&window, &ProjectWindow::activeProjectChanged);
    select(QStringLiteral("Board"));
    window.doubleClick();
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(window.activeProject()->displayName(), QStringLiteral("Board"));
    EXPECT_TRUE(rowNamed(top, "Board")->isBold());
    EXPECT_FALSE(rowNamed(top, "Hello")->isBold());

    window.show();
    saveScreen(&window, QStringLiteral("project-explorer-sample"));
}

// Covers the generated solution's full depth and the ways back from names and elements to rows.
// The file lists Zeta, Alpha, Mid in that order while the tree shows them sorted.
TEST_F(ProjectWindowTest, AGeneratedSolutionFillsEveryLevelAndNamesFindTheirRows)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    window.listView()->expandAll();
    EXPECT_EQ(dump(window), generatedTree);
    // An empty name matches no project, so the window falls back to the first one. First means
    // first in the tree: Alpha is chosen although Zeta stands first in the file.
    window.setActiveProject(QString());
    EXPECT_EQ(window.activeProject()->displayName(), QStringLiteral("Alpha"));

    // The names are plain element names starting with the solution itself, so the top row is
    // matched by "Gen" and not by its text "Solution 'Gen'". The 0 is the position in the list
    // where matching starts.
    ProjectItem *found = window.findItemByNames(window.getTopProjectItem(), {"Gen", "Alpha", "Src", "Drivers", "Uart"}, 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text(0), QStringLiteral("Uart"));
    // A path that matches just in part yields null, not the deepest row that did match.
    EXPECT_FALSE(window.findItemByNames(window.getTopProjectItem(), {"Gen", "Beta"}, 0));
    // The way back from element to row: selectNode() returns the same row that the names led to
    // and makes it current as well.
    EXPECT_EQ(window.selectNode(found->element()), found);
    EXPECT_EQ(window.currentItem(), found);

    window.show();
    saveScreen(&window, QStringLiteral("project-explorer-generated"));
}

// Fills what a close has to reset: an active project, an undo entry from the deletion, something
// on the clipboard and a current row. Each is checked afterwards, and then the same file is loaded
// again to show that nothing of it carries over.
TEST_F(ProjectWindowTest, ClosingEmptiesTheTreeBeforeTheElementsGo)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    window.setActiveProject(QStringLiteral("Mid"));
    select(QStringLiteral("gpio.c"));
    window.open();
    window.del();
    window.copy(); // nothing: the folder row is current, copied below
    // Copying a row makes a paste possible, so the later check that nothing can be pasted tests a
    // real change.
    select(QStringLiteral("uart.c"));
    window.copy();
    // Whatever the tree reports while it empties must find the elements still alive.
    int late = 0;
    // Emptying a tree makes it report new current rows on the way. For each reported row the
    // handler checks that the solution is still loaded and reads a name through the element. Were
    // the elements deleted before the rows, the count would rise or the access would hit freed
    // memory.
    QObject::connect(window.listView(), &QTreeWidget::currentItemChanged, &window, [&](QTreeWidgetItem *row) {
        if (row && !(theProjectSystem && theProjectSystem->hasSolution()))
            ++late;
        if (row)
            static_cast<ProjectItem *>(row)->element()->displayName();
    });
    window.closeSolution();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(window.listView()->topLevelItemCount(), 0);
    EXPECT_FALSE(window.currentItem());
    EXPECT_FALSE(window.activeProject());
    EXPECT_FALSE(window.canUndo());
    EXPECT_FALSE(window.canPaste());
    // Closing through the window has to close the project system's solution as well, not just
    // clear the view.
    EXPECT_FALSE(system.hasSolution());
    // The next solution starts afresh.
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    window.listView()->expandAll();
    EXPECT_EQ(dump(window), generatedTree);
}

// The cases run one after another on the same loaded solution, so their order matters: a row is
// looked up by the name it has at that moment, which is why "Mid" is renamed for good in the last
// case.
TEST_F(ProjectWindowTest, RenameRefusesTakenNamesAndUndoRedoSwapTheNameAndIndex)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    struct Case
    {
        const char *row;
        const char *newName;
        const char *question; // empty: accepted without one
        const char *shown;
    };
    // In turn: a sibling's name is refused, an unchanged name passes silently, a slash is refused,
    // and blanks and non-ASCII letters are accepted. The names are UTF-8 bytes, hence fromUtf8()
    // in the loop.
    const Case cases[] = {
        {"Mid", "Zeta", "Rename error|Zeta is already in use", "Mid"},
        {"Mid", "Mid", "", "Mid"},               // unchanged: nothing to refuse, nothing recorded
        {"Drivers", "a/b", "Rename error|a/b is not a valid name", "Drivers"},
        {"Drivers", "Ger\xC3\xA4te und Treiber", "", "Ger\xC3\xA4te und Treiber"},
        {"Mid", "Middle", "", "Middle"},
    };
    int recorded = 0;
    for (const Case &c : cases) {
        window.questions.clear();
        select(QString::fromUtf8(c.row));
        ProjectItem *row = window.currentItem();
        // Imitates the in-place editor: the new text is already in the row when itemRenamed() is
        // told about it. For a refused name that call has to put the old text back itself.
        row->setText(0, QString::fromUtf8(c.newName));
        window.itemRenamed(row, 0);
        EXPECT_EQ(window.questions.join('\n'), QString::fromUtf8(c.question)) << c.newName;
        EXPECT_EQ(row->text(0), QString::fromUtf8(c.shown)) << c.newName;
        // Adds one when the row ends up with a different text. For these cases that is 0, 0, 0, 1,
        // 1, so two undo entries are expected: refused and unchanged names must leave none.
        recorded += QString::fromUtf8(c.shown) != QString::fromUtf8(c.row);
    }
    EXPECT_EQ(window.undoCount(), recorded);
    ASSERT_TRUE(system.findProjectByName(system.root(), QStringLiteral("Middle")));

    // Takes back the last accepted rename, Middle to Mid. Row text and lookup by name are checked
    // separately, because the name lives both in the tree and in the project system's index and
    // the two have to change together.
    window.undo();
    EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "Mid"));
    EXPECT_TRUE(system.findProjectByName(system.root(), QStringLiteral("Mid")));
    EXPECT_FALSE(system.findProjectByName(system.root(), QStringLiteral("Middle")));
    window.redo();
    EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "Middle"));
    EXPECT_TRUE(system.findProjectByName(system.root(), QStringLiteral("Middle")));

    // A new edit after an undo leaves nothing to redo.
    window.undo();
    // Makes sure there is something to redo first; otherwise the check after the new rename would
    // pass for no reason.
    ASSERT_TRUE(window.canRedo());
    select(QStringLiteral("Zeta"));
    window.currentItem()->setText(0, QStringLiteral("Omega"));
    window.itemRenamed(window.currentItem(), 0);
    EXPECT_FALSE(window.canRedo());
}

// Goes through the real line editor inside the tree, where the rename test above sets the row's
// text itself. That covers what the editor shows at first, what the keys do and when the editor is
// gone.
TEST_F(ProjectWindowTest, TheInPlaceEditorRenamesOnEnterAndRestoresOnEscape)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Runs one edit and returns the text the editor showed before typing. A missing editor is
    // reported with EXPECT and an early return, since the ASSERT macros return without a value and
    // cannot be used in a lambda that returns a string.
    const auto edit = [&](const char *row, const QString &typed, Qt::Key key) {
        select(QString::fromLatin1(row));
        window.rename();
        auto *editor = window.listView()->findChild<QLineEdit *>();
        EXPECT_TRUE(editor) << row;
        if (!editor)
            return QString();
        const QString shown = editor->text();
        // The typed text has to replace the old name, not be added to it.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, key);
        // Return commits through a queued call; the closed editor goes before the next is looked for.
        QApplication::processEvents();
        // processEvents() does not deliver deletions put off with deleteLater(), so they are sent
        // by hand. Otherwise findChild() could return the closed editor of the edit before.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown;
    };
    // The solution is edited under its plain name; Escape brings its full text back.
    EXPECT_EQ(edit("Solution 'Gen'", QStringLiteral("Other"), Qt::Key_Escape), QStringLiteral("Gen"));
    EXPECT_EQ(window.getTopProjectItem()->text(0), QStringLiteral("Solution 'Gen'"));
    EXPECT_FALSE(window.canUndo());
    EXPECT_EQ(edit("Drivers", QStringLiteral("Peripherals"), Qt::Key_Return), QStringLiteral("Drivers"));
    EXPECT_TRUE(rowNamed(window.getTopProjectItem(), "Peripherals"));
    EXPECT_TRUE(window.canUndo());
    // A new folder opens its editor at once; its name is a second edit of its own.
    select(QStringLiteral("Mid"));
    window.newFolderClicked();
    // Clears away earlier editors before the search, so that the one found is the editor
    // newFolderClicked() has just opened.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *editor = window.listView()->findChild<QLineEdit *>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Docs"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(rowNamed(rowNamed(window.getTopProjectItem(), "Mid"), "Docs"));
    // The three are the rename to Peripherals, the making of the folder, and its naming to Docs.
    EXPECT_EQ(window.undoCount(), 3);
    // The first undo takes back just the naming, so the folder shows its default name again; the
    // second removes the folder itself.
    window.undo();
    EXPECT_TRUE(rowNamed(rowNamed(window.getTopProjectItem(), "Mid"), "New Folder"));
    window.undo();
    EXPECT_FALSE(rowNamed(rowNamed(window.getTopProjectItem(), "Mid"), "New Folder"));
}

// First copies within reach of taken names, then a file the project already has, then a move from
// one project to another by cut and paste. The copies from the first part stay in the tree, so
// they are part of the later comparison of before and after.
TEST_F(ProjectWindowTest, PastedCopiesGetFreeNamesAndCutPasteUndoesInTwoSteps)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    select(QStringLiteral("Mid"));
    // Kept as the target for the pastes below: it is made current again in each round, so a paste
    // goes into Mid whatever row the one before left current.
    ProjectItem *mid = window.currentItem();
    select(QStringLiteral("Src"));
    window.copy();
    // Mid has a "Src" already. The first copy becomes "Copy of Src"; with that taken the number
    // starts at 2, and the next paste gets 3. The numbered form has no "of".
    for (const char *expected : {"Copy of Src", "Copy (2) Src", "Copy (3) Src"}) {
        window.listView()->setCurrentItem(mid);
        window.paste();
        EXPECT_TRUE(rowNamed(mid, QString::fromLatin1(expected))) << expected;
        // The row and the solution's element are checked separately, since a paste has to add both
        // under the same name.
        EXPECT_TRUE(ProjectWindow::hasChildNamed(mid->element(), QString::fromLatin1(expected))) << expected;
    }
    // A file the project already holds is asked about; No adds nothing and records nothing.
    select(QStringLiteral("m.c"));
    window.copy();
    const int undoBefore = window.undoCount();
    window.listView()->setCurrentItem(mid);
    // Queued before the paste, because the window asks while paste() runs.
    window.answers = {VeskMessageBox::No};
    window.paste();
    EXPECT_EQ(window.questions.value(0), QStringLiteral("File already in project|The file m.c is already in the project - continue"));
    EXPECT_EQ(window.undoCount(), undoBefore);

    // Cut and paste moves a file; two undos bring the tree and the solution back.
    window.listView()->expandAll();
    const QStringList before = dump(window);
    select(QStringLiteral("z.c"));
    // Cutting records the removal as an edit of its own and pasting records another, which is why
    // two undos, and later two redos, are needed for one move.
    window.cut();
    EXPECT_FALSE(rowNamed(window.getTopProjectItem(), "z.c"));
    select(QStringLiteral("Include"));
    window.paste();
    EXPECT_TRUE(rowNamed(rowNamed(window.getTopProjectItem(), "Include"), "z.c"));
    window.undo();
    window.undo();
    window.listView()->expandAll();
    EXPECT_EQ(dump(window), before);
    // The file has to be back in the solution and not just in the tree.
    EXPECT_EQ(system.getFiles(rowNamed(window.getTopProjectItem(), "Zeta")->element()).size(), 1);
    window.redo();
    window.redo();
    EXPECT_TRUE(rowNamed(rowNamed(window.getTopProjectItem(), "Include"), "z.c"));
}

// A row's drag object carries the element as the solution writes it (and a file row its file); a
// row dropped onto a project or folder row moves there, as cut and paste would, and two undos bring
// it back; rows that cannot hold it refuse it.
TEST_F(ProjectWindowTest, DraggedRowsMoveOntoTheRowsThatCanHoldThem)
{
    // Works through the view and its model, as a drag with the mouse would. The first half looks
    // at what a dragged row carries, the second at where it may be dropped.
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    window.listView()->expandAll();
    ProjectListView *view = window.listView();
    QAbstractItemModel *model = view->model();
    select(QStringLiteral("z.c"));
    std::unique_ptr<QMimeData> drag(view->dragObject());
    ASSERT_TRUE(drag);
    // formats() lists this type first, yet hasFormat() below has to deny it. Both answers are
    // fixed here, so an object that derives one from the other would fail this test.
    EXPECT_EQ(drag->formats().value(0), QStringLiteral("x-tellwyn/tellwyn-project-item"));
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("tellwyn.project.xml")));
    EXPECT_TRUE(drag->hasFormat(QStringLiteral("text/plain")));
    EXPECT_FALSE(drag->hasFormat(QStringLiteral("x-tellwyn/tellwyn-project-item")));
    // The XML format and the plain text are the same bytes, so a target that understands just text
    // still receives the element.
    EXPECT_EQ(drag->data(QStringLiteral("tellwyn.project.xml")), drag->text().toUtf8());
    EXPECT_TRUE(drag->text().contains(QStringLiteral("<file Name=\"z.c\" file_name=\"z.c\"")))
        << drag->text().toStdString();
    // A file row carries the location of its file too, for targets that deal in files.
    ASSERT_EQ(drag->urls().size(), 1);
    EXPECT_EQ(drag->urls().first().toLocalFile(), rowNamed(window.getTopProjectItem(), "z.c")->filePath());
    // Nothing to drag without a current row, or for a label or the solution row.
    view->setCurrentItem(nullptr);
    EXPECT_EQ(view->dragObject(), nullptr);
    // The solution row is asked through the model, with an explicit index, and refuses just like a
    // view without a current row.
    EXPECT_EQ(model->mimeData({view->indexOfRow(window.getTopProjectItem())}), nullptr);

    const QStringList before = dump(window);
    // Drops one named row on another. The result tells whether the row could be dragged at all,
    // not whether the target took it, so refusals are checked by comparing the tree afterwards.
    // The rows are looked up anew on each call, because a move can replace them.
    auto dropOn = [&](const char *row, const char *target) {
        ProjectItem *dragged = rowNamed(window.getTopProjectItem(), QString::fromLatin1(row));
        ProjectItem *onto = rowNamed(window.getTopProjectItem(), QString::fromLatin1(target));
        // mimeData() returns a new object that the caller owns, so it is held for the length of
        // the drop.
        std::unique_ptr<QMimeData> data(model->mimeData({view->indexOfRow(dragged)}));
        if (!data)
            return false;
        // Row -1 with the target's own index means dropped onto that row and not between two of
        // its children. The action passed is a copy, yet the row moves: the undo count below shows
        // a removal and a paste.
        model->dropMimeData(data.get(), Qt::CopyAction, -1, 0, view->indexOfRow(onto));
        return true;
    };
    // Refused: a folder into its own subfolder, a project into a folder, a file onto the solution.
    const int undoBefore = window.undoCount();
    // The fourth pair goes beyond those named above: a file dropped onto the project that already
    // holds it is refused too, so it neither moves nor leaves an undo entry.
    for (const auto &[row, target] : {std::pair{"Src", "Drivers"}, std::pair{"Zeta", "Include"},
                                      std::pair{"z.c", "Solution 'Gen'"}, std::pair{"z.c", "Zeta"}})
        EXPECT_TRUE(dropOn(row, target)) << row;
    view->expandAll();
    EXPECT_EQ(dump(window), before);
    EXPECT_EQ(window.undoCount(), undoBefore);

    // A file into a folder of another project, a folder into another project.
    ASSERT_TRUE(dropOn("z.c", "Include"));
    ASSERT_TRUE(dropOn("Drivers", "Mid"));
    view->expandAll();
    ProjectItem *include = rowNamed(window.getTopProjectItem(), "Include");
    ASSERT_TRUE(rowNamed(include, "z.c"));
    // The row alone is not enough: the element has to hang under the folder's element as well.
    EXPECT_EQ(rowNamed(include, "z.c")->element()->parent(), include->element());
    EXPECT_TRUE(system.getFiles(rowNamed(window.getTopProjectItem(), "Zeta")->element()).isEmpty());
    ProjectItem *mid = rowNamed(window.getTopProjectItem(), "Mid");
    ASSERT_TRUE(rowNamed(mid, "Uart"));
    // The files at any depth below Mid are counted: its own m.c, and uart.c and gpio.c, which came
    // along with Drivers.
    EXPECT_EQ(system.getFiles(mid->element()).size(), 3);
    // Two drops with a removal and a paste each make four entries.
    EXPECT_EQ(window.undoCount(), undoBefore + 4);
    // Four undos (a removal and a paste each) put both back.
    for (int i = 0; i < 4; ++i)
        window.undo();
    view->expandAll();
    EXPECT_EQ(dump(window), before);
    EXPECT_EQ(system.getFiles(rowNamed(window.getTopProjectItem(), "Zeta")->element()).size(), 1);
}

// The cases share one loaded solution, so a row removed by one of them is missing for those after
// it. Mid is active from the start, so that its removal in the last case forces the choice of
// another project.
TEST_F(ProjectWindowTest, DeleteAsksByRowKindAndKeepsTheActiveProjectValid)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    window.setActiveProject(QStringLiteral("Mid"));
    struct Case
    {
        const char *row;
        // Queued anew for each case. Where no question is expected the answer goes unused, and the
        // next case replaces it.
        int answer;
        const char *question; // empty: removed at once
        bool removed;
    };
    // The question depends on kind and contents. The file and the empty folder Include go at once,
    // whereas Drivers, which has contents, and the projects are asked about. The solution row is
    // neither asked about nor removed. No has to leave the row in place.
    const Case cases[] = {
        {"Solution 'Gen'", VeskMessageBox::Yes, "", false},
        {"m.c", VeskMessageBox::Yes, "", true},
        {"Include", VeskMessageBox::Yes, "", true},
        {"Drivers", VeskMessageBox::No, "Confirm removal|Are you sure you want to remove the folder 'Drivers' and all its contents?", false},
        {"Zeta", VeskMessageBox::No, "Confirm removal|Are you sure you want to remove the project 'Zeta' and all its contents?", false},
        {"Mid", VeskMessageBox::Yes, "Confirm removal|Are you sure you want to remove the project 'Mid' and all its contents?", true},
    };
    QSignalSpy active(&window, &ProjectWindow::activeProjectChanged);
    for (const Case &c : cases) {
        window.questions.clear();
        window.answers = {c.answer};
        select(QString::fromLatin1(c.row));
        window.del();
        EXPECT_EQ(window.questions.join('\n'), QString::fromLatin1(c.question)) << c.row;
        // A row counts as removed when it can no longer be found by its text.
        EXPECT_EQ(!rowNamed(window.getTopProjectItem(), QString::fromLatin1(c.row)), c.removed) << c.row;
    }
    // Mid was active: the first project of the tree takes over.
    ASSERT_GE(active.count(), 1);
    // Alpha is the first remaining project in tree order, although Zeta comes first in the file.
    EXPECT_EQ(window.activeProject()->displayName(), QStringLiteral("Alpha"));
    EXPECT_FALSE(system.findProjectByName(system.root(), QStringLiteral("Mid")));
    window.undo();
    EXPECT_TRUE(system.findProjectByName(system.root(), QStringLiteral("Mid")));
}

// A round trip through the disk: edit, save, check the file with an outside parser, close, load
// and compare the trees. The names are chosen to be awkward to write out.
TEST_F(ProjectWindowTest, TheSavedSolutionIsValidXmlAndReloadsToTheSameTree)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    select(QStringLiteral("Alpha"));
    // With nothing copied the paste has to do nothing; an extra row would show up in the
    // comparison at the end.
    window.paste(); // nothing on the clipboard
    ProjectItem *folder = window.addFolder(window.currentItem(), QStringLiteral("New Folder"), QString());
    ASSERT_TRUE(folder);
    // The characters &, < and > have a meaning in XML, so the file parses and gives the same name
    // back just when they are escaped on writing and restored on reading.
    folder->setText(0, QStringLiteral("Docs & <Notes>"));
    window.itemRenamed(folder, 0);
    // A file name with a blank and a letter outside ASCII. The file is not created, so adding must
    // work for a path that does not exist.
    ASSERT_TRUE(window.addFiles(rowNamed(window.getTopProjectItem(), "Docs & <Notes>"), file(QStringLiteral("alpha/readme \xC3\xA9.txt"))));
    window.listView()->expandAll();
    const QStringList edited = dump(window);

    QSignalSpy messages(&window, &ProjectWindow::message);
    ASSERT_TRUE(window.saveSolution());
    // value() gives an empty default where no signal came, so a missing message fails this
    // comparison and does not index past the end of the spy.
    EXPECT_EQ(messages.value(0).value(0).toString(), QStringLiteral("Gen.vzp saved"));
    QProcess lint;
    // Needs xmllint on the path. With --noout it prints no document and reports through its exit
    // code, which is 0 for well-formed XML.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file(QStringLiteral("Gen.vzp"))});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    window.closeSolution();
    // Loads by path. Calling writeGenerated() here would overwrite the file that was just saved
    // and hide what was written.
    ASSERT_TRUE(window.loadSolution(file(QStringLiteral("Gen.vzp"))));
    window.listView()->expandAll();
    EXPECT_EQ(dump(window), edited);
}

// Four situations in a row: the dialog cancelled, a new name, a target that cannot be written, and
// a plain save that fails. In each the files on disk are checked along with what the window
// reports.
TEST_F(ProjectWindowTest, SaveAsKeepsTheOldFileUntilTheNewOneIsWrittenAndIgnoreGoesOnUnsaved)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    const QByteArray original = readFile(QStringLiteral("Gen.vzp"));
    select(QStringLiteral("Zeta"));

    // Cancelled: nothing written, the path stays.
    window.saveAsName.clear();
    window.saveProjectFileAs();
    EXPECT_EQ(system.solutionFilePath(), file(QStringLiteral("Gen.vzp")));

    // A name without the extension gets it; an existing read-only file of that name is replaced.
    writeFile(QStringLiteral("Copy.vzp"), "old");
    QFile::setPermissions(file(QStringLiteral("Copy.vzp")), QFile::ReadOwner);
    window.saveAsName = file(QStringLiteral("Copy"));
    window.saveProjectFileAs();
    EXPECT_TRUE(readFile(QStringLiteral("Copy.vzp")).contains("<solution Name=\"Gen\""));
    // Saving under another name must not touch the file the solution was loaded from, so it is
    // compared byte for byte.
    EXPECT_EQ(readFile(QStringLiteral("Gen.vzp")), original);

    // A target that cannot be written leaves the file there as it was.
    QDir().mkpath(file(QStringLiteral("Blocked.vzp")));
    QSignalSpy messages(&window, &ProjectWindow::message);
    window.saveAsName = file(QStringLiteral("Blocked.vzp"));
    window.saveProjectFileAs();
    EXPECT_EQ(messages.value(0).value(0).toString(), QStringLiteral("Can't open %1 for writing").arg(file(QStringLiteral("Blocked.vzp"))));
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("Blocked.vzp"))).isDir());

    // A failed save is reported; Ignore lets the caller go on as if saved, Cancel does not.
    window.closeSolution();
    // Starts again from Gen.vzp, since the save under another name above may have changed the
    // solution's path. writeGenerated() also restores the file's first contents.
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    select(QStringLiteral("Zeta"));
    window.currentItem()->setText(0, QStringLiteral("Omega"));
    window.itemRenamed(window.currentItem(), 0);
    // Puts a directory where the solution file was, so the following save has to fail. The rename
    // just before gives the solution a change worth saving.
    QFile::remove(file(QStringLiteral("Gen.vzp")));
    QDir().mkpath(file(QStringLiteral("Gen.vzp")));
    // 0 is Ignore and 2 is Cancel. The save fails both times, and the solution still has its
    // change in the second round, so the two answers meet the same situation.
    for (int answer : {0, 2}) {
        window.questions.clear();
        window.cannotSaveAnswer = answer;
        // Made inside the loop, so its first entry is the message of this round.
        QSignalSpy reported(&window, &ProjectWindow::message);
        EXPECT_EQ(window.saveSolution(), answer == 0) << answer;
        // The box says "Cannot open" while the message signal says "Can't open"; the two texts are
        // checked as they are and must not be swapped.
        EXPECT_EQ(window.questions, QStringList{QStringLiteral("Cannot save solution|Cannot open %1 for writing").arg(file(QStringLiteral("Gen.vzp")))});
        EXPECT_EQ(reported.value(0).value(0).toString(), QStringLiteral("Can't open %1 for writing").arg(file(QStringLiteral("Gen.vzp"))));
        EXPECT_TRUE(QFileInfo(file(QStringLiteral("Gen.vzp"))).isDir());
    }
}

// A file that does not parse and a file that does not exist both have to fail with one question
// naming the path, and leave neither rows nor a loaded solution behind.
TEST_F(ProjectWindowTest, ABrokenSolutionReportsItsLineAndOpensThere)
{
    struct Case
    {
        const char *name;
        // Empty means that the file is not written at all, which makes the case one of a missing
        // file.
        QByteArray text;
        const char *question;
    };
    const Case cases[] = {
        {"broken.vzp", "<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"B\">\n  <project Name=\"P\">\n</solution>\n",
         "Project load failed|bad XML file - "},
        {"missing.vzp", QByteArray(), "Project load failed|"},
    };
    for (const Case &c : cases) {
        window.questions.clear();
        editors.calls.clear();
        if (!c.text.isEmpty())
            writeFile(QString::fromLatin1(c.name), c.text);
        EXPECT_FALSE(window.loadSolution(file(QString::fromLatin1(c.name))));
        ASSERT_EQ(window.questions.size(), 1) << c.name;
        // Just the start is compared, since the rest holds the parser's or the system's own
        // wording. The path is looked for anywhere in the text.
        EXPECT_TRUE(window.questions[0].startsWith(QString::fromLatin1(c.question))) << window.questions[0].toStdString();
        EXPECT_TRUE(window.questions[0].contains(file(QString::fromLatin1(c.name)))) << window.questions[0].toStdString();
        EXPECT_EQ(window.listView()->topLevelItemCount(), 0);
        EXPECT_FALSE(system.hasSolution());
    }
    // The malformed file was opened at the line of the error (the closing tag on line 4).
    window.questions.clear();
    // Loaded once more because the loop clears the recorded calls before each case, and its last
    // case was the missing file.
    EXPECT_FALSE(window.loadSolution(file(QStringLiteral("broken.vzp"))));
    ASSERT_EQ(editors.calls.size(), 1);
    // The line is fixed by the closing tag that does not match; the column after the second colon
    // is left open.
    EXPECT_TRUE(editors.calls[0].startsWith(QStringLiteral("show ") + file(QStringLiteral("broken.vzp")) + QStringLiteral(":4:")))
        << editors.calls[0].toStdString();
}

// Separates solutions that are odd but usable from those refused as a whole. Each case is written
// under its own name, loaded and closed again, so the cases do not affect each other.
TEST_F(ProjectWindowTest, BadSolutionsLoadWhatTheyCanOrAreRefusedWithTheSystemsMessage)
{
    struct Case
    {
        const char *name;
        const char *body;
        // Serves twice: an empty list means that loading has to return false and that the tree has
        // to stay empty.
        QStringList tree;       // empty: refused
        const char *question;   // the start of the report when refused
    };
    // Loaded as they stand: a file missing on disk, two folders of one name, which a rename would
    // refuse, and a project name with blanks and dots. Refused: a solution importing itself and a
    // root element that is no solution. The u-umlaut's bytes end their own literal because the
    // "be" that follows would otherwise be read as more hex digits.
    const Case cases[] = {
        {"missing.vzp",
         "<solution Name=\"M\"><project Name=\"P\"><file Name=\"gone.c\" file_name=\"gone.c\"/></project></solution>",
         {"Solution 'M'", "  P", "    gone.c"}, ""},
        {"twins.vzp",
         "<solution Name=\"T\"><project Name=\"P\"><folder Name=\"F\"/><folder Name=\"F\"/></project></solution>",
         {"Solution 'T'", "  P", "    F", "    F"}, ""},
        {"names.vzp",
         "<solution Name=\"N\"><project Name=\"a b ..\"><file Name=\"\xC3\xBC" "ber.c\" file_name=\"\xC3\xBC" "ber.c\"/></project></solution>",
         {"Solution 'N'", "  a b ..", "    \xC3\xBC" "ber.c"}, ""},
        {"self.vzp", "<solution Name=\"S\"><import file_name=\"self.vzp\"/></solution>", {}, "Project load failed|"},
        {"notsolution.vzp", "<project Name=\"X\"/>", {}, "Project load failed|"},
    };
    for (const Case &c : cases) {
        window.questions.clear();
        writeFile(QString::fromLatin1(c.name), QByteArray("<!DOCTYPE Kestrun_Project_File>\n") + c.body);
        const bool loaded = window.loadSolution(file(QString::fromLatin1(c.name)));
        EXPECT_EQ(loaded, !c.tree.isEmpty()) << c.name;
        window.listView()->expandAll();
        EXPECT_EQ(dump(window), c.tree) << c.name;
        if (c.tree.isEmpty()) {
            ASSERT_EQ(window.questions.size(), 1) << c.name;
            EXPECT_TRUE(window.questions[0].startsWith(QString::fromLatin1(c.question))) << window.questions[0].toStdString();
        } else {
            EXPECT_TRUE(window.questions.isEmpty()) << c.name;
        }
        // Runs for refused files too, where there is nothing to close.
        window.closeSolution();
    }
}

// Checks the entries by their text, in which & marks the shortcut letter and so belongs to the
// comparison. The menu is built but not shown.
TEST_F(ProjectWindowTest, TheContextMenuOffersWhatTheRowKindAllows)
{
    QObject owner;
    // The action table is a global. The test sets its own in its place and puts the former one
    // back at the end, so later tests find what they expect.
    Actions *before = actionTable;
    actionTable = new Actions(&owner);
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    // Lists a row's menu entries, with "-" for a separator. The caller owns the menu, and no menu
    // at all gives an empty list.
    const auto texts = [&](const char *row) {
        QStringList out;
        std::unique_ptr<QMenu> menu(window.buildContextMenu(rowNamed(window.getTopProjectItem(), QString::fromLatin1(row))));
        for (QAction *a : menu ? menu->actions() : QList<QAction *>())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    // The first six entries are compared in order and the rest just looked for, so entries further
    // down can be added without changing this test.
    const QStringList project = texts("Mid");
    EXPECT_EQ(project.mid(0, 6), (QStringList{"Build", "Rebuild", "Clean", "E&xport Build", "Lin&k", "Batch"}))
        << project.join(',').toStdString();
    EXPECT_TRUE(project.contains(QStringLiteral("Set as Acti&ve Project")));
    EXPECT_TRUE(project.contains(QStringLiteral("Rena&me")));
    // Without source control open there is no submenu of it.
    EXPECT_FALSE(project.contains(QStringLiteral("Source Control")));
    const QStringList folder = texts("Drivers");
    EXPECT_EQ(folder.value(0), QStringLiteral("Add Ne&w File..."));
    EXPECT_TRUE(folder.contains(QStringLiteral("Cu&t")));
    const QStringList file = texts("main.c");
    EXPECT_EQ(file.mid(0, 3), (QStringList{"&Open", "Open Wit&h", "Open in Fil&e Manager"}));
    EXPECT_FALSE(file.contains(QStringLiteral("Rena&me")));
    const QStringList solution = texts("Solution 'Gen'");
    EXPECT_TRUE(solution.contains(QStringLiteral("Save Solution As...")));
    EXPECT_FALSE(solution.contains(QStringLiteral("Remo&ve"))) << "only a linked solution can be removed";
    // Closed while the test's action table still exists; the table is deleted afterwards.
    window.closeSolution();
    delete actionTable;
    actionTable = before;
}

// The file commands hand the row's file to the editors' owner, the build manager and the favorites
// window through their interfaces; a row without a file hands over nothing, and only an element is
// preprocessed.
TEST_F(ProjectWindowTest, TheFileCommandsReachTheEditorsBuildsAndFavoritesWithTheRowsFile)
{
    RecordingBuilds builds;
    RecordingFavorites favorites;
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    // Runs the eight commands on one row and returns what the editors were asked, in the order of
    // the calls. The records of editors and builds are emptied first, those of the favorites are
    // not, so the test clears them itself where it matters.
    const auto commandsOn = [&](const char *text) {
        select(QString::fromLatin1(text));
        editors.commands.clear();
        builds.preprocessed = 0;
        window.edit();
        window.run();
        window.openAsBinary();
        window.openAsHTML();
        window.openAsDatasheet();
        window.openInWebBrowser();
        window.preprocess();
        window.addToFavorites();
        return editors.commands;
    };
    // The path is put together from the project's directory "alpha" and the file name
    // "src/main.c", below the solution's folder.
    const QString main = rowNamed(window.getTopProjectItem(), QStringLiteral("main.c"))->filePath();
    ASSERT_TRUE(main.endsWith(QLatin1String("/alpha/src/main.c"))) << main.toStdString();
    EXPECT_EQ(commandsOn("main.c"), (QStringList{"edit " + main, "run " + main, "binary " + main, "html " + main,
                                                 "datasheet " + main, "url " + main}));
    EXPECT_EQ(builds.preprocessed, 1);
    EXPECT_EQ(favorites.added, QStringList{"main.c|" + main});

    // A folder has no file: nothing opens, runs or goes into the favorites; its element is preprocessed.
    favorites.added.clear();
    EXPECT_TRUE(commandsOn("Drivers").isEmpty());
    EXPECT_EQ(builds.preprocessed, 1);
    EXPECT_TRUE(favorites.added.isEmpty());

    // The solution row opens with a chosen editor and goes into the favorites as the solution file;
    // only file rows are edited or run.
    const QString solution = file(QStringLiteral("Gen.vzp"));
    // Four of the six editor commands remain: the edit and run entries are missing, since the
    // solution row has a file but is not a file row.
    EXPECT_EQ(commandsOn("Solution 'Gen'"),
              (QStringList{"binary " + solution, "html " + solution, "datasheet " + solution, "url " + solution}));
    EXPECT_EQ(favorites.added, QStringList{"Gen.vzp|" + solution});
}

// Run Script (a proxy of the focused widget's runScript()) runs the tree's selected file while the
// tree has the focus, not the open editor's text; viewJavadoc, reached by its slot's name, shows
// the page generated for the file, project or solution.
TEST_F(ProjectWindowTest, RunScriptWithTheTreeFocusedRunsTheSelectedFileAndViewJavadocShowsItsPage)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    window.show();
    // The proxy acts on the widget with the focus, and a widget gets the focus just in an active
    // window. So the window is shown and activated and the focus checked before the action is
    // used.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.listView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.listView());
    QObject owner;
    // The leading 1 is what Qt's SLOT() macro puts before a slot's signature; without it the
    // string would not be taken for a slot.
    ProxyAction runScript(&owner, "1runScript()");
    select(QStringLiteral("main.c"));
    const QString main = window.currentItem()->filePath();
    runScript.activated();
    EXPECT_EQ(editors.commands, QStringList{"run " + main});
    // A row without a file runs nothing.
    editors.commands.clear();
    select(QStringLiteral("Drivers"));
    runScript.activated();
    EXPECT_TRUE(editors.commands.isEmpty());

    // Calls the command by name through the meta-object, as something that knows just the name
    // would. invokeMethod() returns false if no such slot exists, so a renamed slot shows up here.
    const auto page = [&](const char *row) {
        select(QString::fromLatin1(row));
        editors.commands.clear();
        EXPECT_TRUE(QMetaObject::invokeMethod(&window, "viewJavadoc"));
        return editors.commands;
    };
    // The page for a file lies beside its source with the ending changed: src/main.c gives
    // src/main.html. A project's is package-summary.html in its directory, the solution's
    // index-all.html beside the solution file, and a folder has none.
    EXPECT_EQ(page("main.c"), QStringList{"url " + file(QStringLiteral("alpha/src/main.html"))});
    EXPECT_EQ(page("Alpha"), QStringList{"url " + file(QStringLiteral("alpha/package-summary.html"))});
    EXPECT_EQ(page("Solution 'Gen'"), QStringList{"url " + file(QStringLiteral("index-all.html"))});
    EXPECT_TRUE(page("Drivers").isEmpty());
}

// What the new-project dialog makes shows at once: a new solution's rows, a new project's row under
// its solution, current and active, so that it is found by name; undo takes the project out again.
TEST_F(ProjectWindowTest, ANewSolutionAndANewProjectShowTheirRowsAtOnceAndTheProjectBecomesActive)
{
    // Makes the elements straight in the project system, so the window knows nothing of them until
    // showNewSolution() is called. The project has to be there before that call for its row to
    // appear with the solution's.
    ProjectElement *made = system.newSolution(QStringLiteral("Fresh"), dir());
    system.setNewSolution(made);
    system.newProject(made, QStringLiteral("First"), dir(), QStringLiteral("Executable"));
    window.showNewSolution(system.root());
    window.setActiveProject(QStringLiteral("First"));
    EXPECT_EQ(dump(window), (QStringList{"Solution 'Fresh'", "  First *"}));

    ProjectElement *second = system.newProject(system.root(), QStringLiteral("Second"), dir() + QStringLiteral("/Second"),
                                               QStringLiteral("Executable"));
    // Folder and file are added before the project is shown, so showNewElement() has to build the
    // rows below the project as well and not just its own.
    system.addFile(system.newFolder(second, QStringLiteral("Source Files"), QString(), false), dir() + QStringLiteral("/Second/main.c"),
                   false);
    // Set after First became active, so the single signal counted below is the one for Second.
    QSignalSpy active(&window, &ProjectWindow::activeProjectChanged);
    ProjectItem *row = window.showNewElement(second);
    ASSERT_TRUE(row);
    EXPECT_EQ(window.currentItem(), row);
    EXPECT_EQ(window.activeProject(), second);
    ASSERT_EQ(active.count(), 1);
    window.listView()->expandAll();
    EXPECT_EQ(dump(window), (QStringList{"Solution 'Fresh'", "  First", "  Second *", "    Source Files", "      main.c"}));
    // Shown once only, however often it is reported.
    EXPECT_EQ(window.showNewElement(second), row);
    EXPECT_EQ(window.getTopProjectItem()->childCount(), 2);
    // Chosen by name (Build > Set Active Project), it is found.
    window.setActiveProject(QStringLiteral("First"));
    window.setActiveProject(QStringLiteral("Second"));
    EXPECT_EQ(window.activeProject(), second);
    // Showing the new project made its addition an undoable step, although the project system had
    // created the element earlier.
    window.undo();
    EXPECT_FALSE(rowNamed(window.getTopProjectItem(), QStringLiteral("Second")));
}

// The texts of a row's children as the tree shows them.
QStringList childTexts(QTreeWidgetItem *row)
{
    // Lists direct children only, in the order shown. A null row gives an empty list.
    QStringList texts;
    for (int i = 0; row && i < row->childCount(); ++i)
        texts << row->child(i)->text(0);
    return texts;
}

// The solution's own order of an element's children, to hold against the order of the rows.
// Configurations are left out because they get no rows here. A null element gives an empty list.
QStringList childNames(ProjectElement *element)
{
    QStringList names;
    for (ProjectElement *e = element ? element->firstChild() : nullptr; e; e = e->nextSibling())
        if (e->type() != ProjectElement::Configuration)
            names << e->displayName();
    return names;
}

// The tool bar's build button builds the active project, is enabled as that command is, and its
// menu holds the build commands of the file, the project and the solution.
TEST_F(ProjectWindowTest, TheToolBarsBuildButtonBuildsTheActiveProjectAndListsTheBuildCommands)
{
    QObject owner;
    Actions *before = actionTable;
    actionTable = new Actions(&owner);
    {
        // The window is made after the action table, since it builds its tool bar from it. The
        // block destroys the window again before the table is deleted below.
        AnsweredProjectWindow withActions;
        const auto names = [](const QList<QAction *> &actions) {
            QStringList out;
            for (QAction *a : actions)
                out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
            return out;
        };
        auto *bar = withActions.findChild<QToolBar *>(QStringLiteral("project-tool-bar"));
        ASSERT_TRUE(bar);
        EXPECT_EQ(names(bar->actions()),
                  (QStringList{"ProjectAddExistingItem", "ProjectAddNewFile", "-", "SolutionDelete", "ProjectNewFolder", "-",
                               "project-build-dropdown", "ToolDisassemble", "-", "project-option-dropdown", "ViewProperties"}));
        // Index 6 is the build button in the list just compared: two actions, a separator, two
        // more, a separator, then the button. Adding an entry before it moves this index.
        auto *build = qobject_cast<DropdownAction *>(bar->actions().value(6));
        ASSERT_TRUE(build && build->popup());
        EXPECT_EQ(names(build->popup()->actions()),
                  (QStringList{"BuildCompile", "-", "BuildBuildProject", "BuildRebuildProject", "BuildCleanProject", "-",
                               "BuildBuildSolution", "BuildRebuildSolution", "BuildCleanSolution", "-",
                               "BuildBatchBuildProject", "BuildBatchRebuildProject", "BuildBatchCleanProject", "-",
                               "BuildBatchBuildSolution", "BuildBatchRebuildSolution", "BuildBatchCleanSolution"}));
        // Equal cache keys mean that the button shares the icon of the build command and does not
        // just show a similar one.
        EXPECT_EQ(build->icon().cacheKey(), actionTable->BuildBuildProject->icon().cacheKey());
        QSignalSpy built(actionTable->BuildBuildProject, &VeskAction::activated);
        // Enabled first, because a disabled action does not trigger. The button has no state of
        // its own: it passes the click on and, as checked below, follows when the command is
        // disabled.
        actionTable->BuildBuildProject->setEnabled(true);
        build->trigger();
        EXPECT_EQ(built.count(), 1);
        actionTable->BuildBuildProject->setEnabled(false);
        EXPECT_FALSE(build->isEnabled());
    }
    delete actionTable;
    actionTable = before;
}

// Moving changes the display alone: rows change places while the solution's elements and the undo
// list stay as they were. The new order has to survive later sorting.
TEST_F(ProjectWindowTest, TheMoveCommandsPlaceTheRowAmongItsSiblingsAndTheSortKeepsIt)
{
    QObject owner;
    Actions *before = actionTable;
    actionTable = new Actions(&owner);
    // A window made with the action table answers its Move actions.
    AnsweredProjectWindow moving;
    const struct
    {
        // A pointer to a member of Actions, looked up in the table at the time of the trigger.
        VeskAction *Actions::*action;
        const char *row;
        const char *parent;
        // Every case starts from a freshly loaded solution, where Alpha shows Include, Src,
        // shared.h. Moving shared.h up one place thus gives Include, shared.h, Src, which puts a
        // file above a folder, something the sort alone would not do.
        QStringList shown; // the parent's rows afterwards
        // Says whether the row was placed by hand, not whether the order changed. Moving Include
        // to the top leaves the order as it was and still counts as placed, while moving the first
        // row up or the last row down or to the bottom does not.
        bool moved; // taken out and put in again
    } cases[] = {
        {&Actions::ProjectMoveUp, "shared.h", "Alpha", {"Include", "shared.h", "Src"}, true},
        {&Actions::ProjectMoveUp, "Src", "Alpha", {"Src", "Include", "shared.h"}, true},
        {&Actions::ProjectMoveUp, "Include", "Alpha", {"Include", "Src", "shared.h"}, false},
        {&Actions::ProjectMoveUp, "Mid", "Solution 'Gen'", {"Mid", "Alpha", "Zeta"}, true},
        {&Actions::ProjectMoveTop, "shared.h", "Alpha", {"shared.h", "Include", "Src"}, true},
        {&Actions::ProjectMoveTop, "Include", "Alpha", {"Include", "Src", "shared.h"}, true},
        {&Actions::ProjectMoveBottom, "Include", "Alpha", {"Src", "shared.h", "Include"}, true},
        {&Actions::ProjectMoveBottom, "shared.h", "Alpha", {"Include", "Src", "shared.h"}, false},
        {&Actions::ProjectMoveDown, "Src", "Alpha", {"Include", "shared.h", "Src"}, true},
        {&Actions::ProjectMoveDown, "shared.h", "Alpha", {"Include", "Src", "shared.h"}, false},
        {&Actions::ProjectMoveDown, "gpio.c", "Drivers", {"Uart", "gpio.c"}, false},
        {&Actions::ProjectMoveUp, "gpio.c", "Drivers", {"gpio.c", "Uart"}, true},
    };
    for (const auto &c : cases) {
        const QString at = QString::fromLatin1(c.row);
        SCOPED_TRACE(at.toStdString() + " " + (actionTable->*c.action)->objectName().toStdString());
        ASSERT_TRUE(moving.loadSolution(writeGenerated()));
        moving.listView()->expandAll();
        ProjectItem *row = rowNamed(moving.getTopProjectItem(), at);
        ASSERT_TRUE(row);
        ProjectItem *parent = static_cast<ProjectItem *>(row->parent());
        // Taken before the move, to show afterwards that the solution's order was left alone.
        const QStringList elements = childNames(parent->element());
        moving.listView()->setCurrentItem(row);

        (actionTable->*c.action)->trigger();
        // The pending sort of the view runs, then the view sorts again both ways.
        QCoreApplication::processEvents();
        EXPECT_EQ(childTexts(parent), c.shown);
        // Turning the order round and back makes the view compare the rows again. An order that
        // came from the insertion alone would be lost here.
        moving.listView()->sortItems(0, Qt::DescendingOrder);
        moving.listView()->sortItems(0, Qt::AscendingOrder);
        EXPECT_EQ(childTexts(parent), c.shown);
        // The very same row is still current: it was taken out and put in again, not replaced by a
        // new one.
        EXPECT_EQ(moving.currentItem(), row);
        // Rows below the moved one stay open.
        for (int i = 0; i < row->childCount(); ++i)
            EXPECT_TRUE(row->child(i)->childCount() == 0 || row->child(i)->isExpanded()) << row->child(i)->text(0).toStdString();
        EXPECT_TRUE(row->childCount() == 0 || row->isExpanded());
        // Only the rows move: the solution keeps its elements' order and records nothing to undo.
        EXPECT_EQ(childNames(parent->element()), elements);
        EXPECT_EQ(moving.undoCount(), 0);
        // A row that did not move leaves its siblings to the sort.
        EXPECT_EQ(row->place() >= 0, c.moved);
        moving.closeSolution();
    }

    // The top row does not move to the top, and alone at its level has nowhere else to go.
    ASSERT_TRUE(moving.loadSolution(writeGenerated()));
    // Nothing may happen to the solution row, which has no siblings to move among. Taking it out
    // would empty the tree.
    moving.listView()->setCurrentItem(moving.getTopProjectItem());
    for (VeskAction *a : {actionTable->ProjectMoveTop, actionTable->ProjectMoveUp, actionTable->ProjectMoveDown,
                          actionTable->ProjectMoveBottom})
        a->trigger();
    EXPECT_EQ(moving.listView()->topLevelItemCount(), 1);
    EXPECT_EQ(moving.currentItem(), moving.getTopProjectItem());
    // Without a current row nothing moves.
    moving.listView()->expandAll();
    const QStringList tree = dump(moving);
    // The actions can be triggered with no row selected and then have to leave the tree as it is.
    moving.listView()->setCurrentItem(nullptr);
    for (VeskAction *a : {actionTable->ProjectMoveTop, actionTable->ProjectMoveUp, actionTable->ProjectMoveDown,
                          actionTable->ProjectMoveBottom})
        a->trigger();
    EXPECT_EQ(dump(moving), tree);
    moving.closeSolution();
    delete actionTable;
    actionTable = before;
}

// Follows the pane from selecting a row, through choosing another configuration, to closing. The
// recorder is made before the solution is loaded, so it sees the requests from the start.
TEST_F(ProjectWindowTest, ThePropertyPaneShowsTheRowForTheChosenConfiguration)
{
    RecordingProperties properties;
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    QSignalSpy configurations(&window, &ProjectWindow::activeConfigurationChanged);
    select(QStringLiteral("main.c"));
    // Reads the last entry through value(), which gives an empty string for an empty list where
    // last() would not be allowed.
    EXPECT_EQ(properties.calls.value(properties.calls.size() - 1), QStringLiteral("set project-settings|main.c Properties"));
    // The chooser is itself a property in the pane's list. It starts at Common and offers the
    // configurations of the solution, among them Debug.
    PropertyValue *chooser = properties.valueOf(QStringLiteral("configurations"));
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->valueText(), QStringLiteral("Common"));
    EXPECT_TRUE(chooser->propertyClass()->enumerates().contains(QStringLiteral("Debug")));

    // Choosing another configuration shows the values again for it, and tells nobody else.
    chooser->setValueText(QStringLiteral("Debug"));
    QTreeWidget grid;
    // The window takes a row of a property list, so one is made in a small tree of the test's own,
    // with the chooser as its value. The chooser holds the new configuration before the call, as
    // after an edit.
    window.valueChanged(new PropertyListViewItem(&grid, nullptr, chooser));
    EXPECT_EQ(window.configuration(), QStringLiteral("Debug"));
    EXPECT_EQ(properties.calls.last(), QStringLiteral("update project-settings"));
    // Fetched again and not reused, because the update may have replaced the values shown before.
    ASSERT_TRUE(properties.valueOf(QStringLiteral("configurations")));
    EXPECT_EQ(properties.valueOf(QStringLiteral("configurations"))->valueText(), QStringLiteral("Debug"));
    // The choice concerns the pane alone; the signal about the active configuration must not go
    // out for it.
    EXPECT_EQ(configurations.count(), 0);
    // Deletes the row made for the call while the solution is still open.
    grid.clear();

    window.closeSolution();
    EXPECT_EQ(properties.calls.value(properties.calls.size() - 1), QStringLiteral("remove project-settings"));
    EXPECT_FALSE(properties.list);
}

// Three values show where the operations come from: one set by the project itself and naming a
// file, one not set there, and one that does not belong to a project at all.
TEST_F(ProjectWindowTest, PropertyValuesOfferInheritingAndOpeningTheirFile)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    ProjectElement *alpha = rowNamed(window.getTopProjectItem(), "Alpha")->element();
    PropertyClass fileName(QStringLiteral("linker_memory_map_file"), PropertyClass::FileName, QStringLiteral("Linker"),
                           QStringLiteral("Memory Map File"), QStringLiteral("The memory map."));
    PropertyClass text(QStringLiteral("c_preprocessor_definitions"), PropertyClass::String, QStringLiteral("Preprocessor"),
                       QStringLiteral("Definitions"), QStringLiteral("The definitions."));
    // The values refer to the property classes above, which therefore have to outlive them. "own"
    // gets its text below, while "inherited" is left without a value in Debug.
    ProjectPropertyValue own(&fileName, QStringLiteral("Common"), alpha);
    ProjectPropertyValue inherited(&text, QStringLiteral("Debug"), alpha);
    SimplePropertyValue plain(&fileName, QStringLiteral("x.xml"));
    own.setValueText(QStringLiteral("maps/board.xml"));
    ProjectPropertyOperations operations;
    // Giving up the own value is offered because there is one, and opening because the property is
    // a file name. The plain value is a file name too, but as it belongs to no project it is
    // offered neither.
    EXPECT_EQ(operations.operations(&own), (QStringList{"Use &Inherited Value", "&Open"}));
    EXPECT_EQ(operations.operations(&inherited), QStringList());
    EXPECT_EQ(operations.operations(&plain), QStringList());

    operations.execute(&own, QStringLiteral("&Open"));
    // The relative value is resolved against the project's directory, so maps/board.xml becomes
    // alpha/maps/board.xml.
    EXPECT_EQ(editors.calls, QStringList{QStringLiteral("open ") + file(QStringLiteral("alpha/maps/board.xml"))});
    operations.execute(&own, QStringLiteral("Use &Inherited Value"));
    EXPECT_TRUE(own.isInherited());
    // With no value of its own left, there is nothing more to give up. The Open entry depends on
    // the kind of property and stays.
    EXPECT_EQ(operations.operations(&own), QStringList{"&Open"});
}

// The output files of a build, under a project system and build system of the ARM tools.
TEST(ProjectWindowBuild, ABuiltElementListsItsOutputFilesOnceAndLosesThemWhenCleared)
{
    // Does without the fixture, since it needs another project system. System, build system and
    // editors are declared before the window and so are destroyed after it.
    QTemporaryDir dir;
    GCCProjectSystem system(QStringLiteral(".elf"));
    GCCBuildSystem build(QStringList{QStringLiteral("bin")}, QStringLiteral("arm-none-eabi-"), QStringLiteral("/usr/bin"), false);
    const QString path = dir.path() + QStringLiteral("/Gen.vzp");
    {
        // The block closes the file, so its text is on disk before loadSolution() reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(generatedSolution);
    }
    RecordingEditors editors;
    AnsweredProjectWindow window;
    ASSERT_TRUE(window.loadSolution(path)) << window.questions.join('\n').toStdString();
    ProjectElement *alpha = rowNamed(window.getTopProjectItem(), "Alpha")->element();
    const QString output = build.outputFile(alpha, QStringLiteral("Common"), true);
    ASSERT_FALSE(output.isEmpty());
    // Beside the program, so making the program's folder below serves both files.
    const QString map = QFileInfo(output).absolutePath() + QStringLiteral("/Alpha.map");

    // The texts below the project's "Output Files" node, looked up anew each time because the node
    // comes and goes. No node gives an empty list.
    const auto outputRows = [&] {
        QStringList rows;
        ProjectItem *node = window.outputFilesNode(alpha);
        for (int i = 0; node && i < node->childCount(); ++i)
            rows << node->child(i)->text(0);
        return rows;
    };
    // Without the file on disk there is nothing to list.
    window.beginBuild(alpha);
    // The paths are handed over between beginBuild() and endBuild(). They are kept even though the
    // files are missing, as the second endBuild() below shows them without their being set again.
    window.setOutputFiles(alpha, {output, map});
    window.endBuild(alpha);
    EXPECT_FALSE(window.outputFilesNode(alpha));

    QDir().mkpath(QFileInfo(output).absolutePath());
    for (const QString &made : {output, map}) {
        QFile f(made);
        // Opening for writing creates the files, and empty ones will do: the list asks whether
        // they exist, not what is in them.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    window.endBuild(alpha);
    EXPECT_EQ(outputRows(), (QStringList{QFileInfo(output).fileName(), QStringLiteral("Alpha.map")}));
    // The "Output Files" node stays below the project's other rows.
    ProjectItem *alphaRow = window.findItem(alpha);
    // By its text "Output Files" would sort between Include and Src, so its place at the end has
    // to come from the comparison of the rows and is checked after a new sort.
    window.listView()->sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(alphaRow->child(alphaRow->childCount() - 1)->text(0), QStringLiteral("Output Files"));
    EXPECT_EQ(static_cast<ProjectItem *>(window.outputFilesNode(alpha)->child(0))->filePath(), output);

    window.clearBuildResults(alpha);
    EXPECT_FALSE(window.outputFilesNode(alpha));
    // The remembered paths have to go along with the node, or the next endBuild() would list them
    // again.
    EXPECT_TRUE(window.outputFiles(alpha).isEmpty());
    window.closeSolution();
}

// Answers the folder dialog.
class FolderAnswer : public ModalDialogProvider
{
public:
    // Installed for the whole program on construction and taken out on destruction, so a test
    // makes it before the command that would open a dialog.
    FolderAnswer() { setModalDialogProvider(this); }
    ~FolderAnswer() override { setModalDialogProvider(nullptr); }
    // Gives back the prepared path, with an empty one standing for Cancel. The caption is kept so
    // a test can tell which dialog was asked for.
    QString existingDirectory(QWidget *, const QString &caption, const QString &, bool) override
    {
        captions << caption;
        return answer;
    }
    QString openFileName(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        captions << caption;
        return answer;
    }
    // Serves the folder dialog and the file dialog alike, so it has to be set to fit the command
    // that comes next.
    QString answer;
    QStringList captions;
};

// Imports a small tree that holds a hidden file and a link, first cancelled and then twice over.
TEST_F(ProjectWindowTest, ImportingADirectoryMakesItsFoldersAndFilesAndFollowsNoLinkBack)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    writeFile(QStringLiteral("lib/inc/a.h"), "");
    writeFile(QStringLiteral("lib/b.c"), "");
    writeFile(QStringLiteral("lib/.hidden"), "");
    // The link leads from lib/inc back to lib. An import that followed it would go round without
    // end, so it has to be left out.
    ASSERT_TRUE(QFile::link(file(QStringLiteral("lib")), file(QStringLiteral("lib/inc/up"))));
    FolderAnswer dialogs;
    select(QStringLiteral("Zeta"));
    // The rows are expanded inside the expression, so the tree is compared in the same state
    // before and after.
    const QStringList before = [&] { window.listView()->expandAll(); return dump(window); }();
    window.importDirectory(); // cancelled
    EXPECT_EQ(dialogs.captions, QStringList{"Import Directory"});
    EXPECT_EQ(dump(window), before);

    dialogs.answer = file(QStringLiteral("lib"));
    for (int i = 0; i < 2; ++i) {
        // Selected again in each round, so that the second import goes into Zeta too and not into
        // a row left current by the first.
        select(QStringLiteral("Zeta"));
        window.importDirectory();
    }
    ProjectItem *zeta = rowNamed(window.getTopProjectItem(), "Zeta");
    zeta->setExpanded(true);
    window.listView()->expandAll();
    QStringList below = dump(zeta);
    // Imported twice: one folder of that name, which holds the files of both imports.
    EXPECT_EQ(below, (QStringList{"Zeta", "  lib", "    b.c", "    b.c", "    inc", "      a.h", "      a.h", "  z.c"}));
}

TEST_F(ProjectWindowTest, ALinkedSolutionShowsUnderTheSolutionAndItselfIsRefused)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    // A solution in a folder of its own, so its file paths belong to another directory than those
    // of the open one.
    writeFile(QStringLiteral("other/Other.vzp"), "<!DOCTYPE Kestrun_Project_File>\n<solution Name=\"Other\">"
                                                 "<project Name=\"Lib\"><file Name=\"l.c\" file_name=\"l.c\"/></project></solution>\n");
    FolderAnswer dialogs;
    dialogs.answer = file(QStringLiteral("other/Other.vzp"));
    // The current row is a file deep in a project, yet the link has to appear directly under the
    // solution.
    select(QStringLiteral("z.c"));
    window.importSolution();
    EXPECT_EQ(dialogs.captions, QStringList{"Insert Link To Existing Solution"});
    ProjectItem *linked = rowNamed(window.getTopProjectItem(), "Solution 'Other'");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->parent(), window.getTopProjectItem());
    EXPECT_TRUE(rowNamed(linked, "l.c"));
    EXPECT_EQ(imageOf(linked->icon(0)), imageOf(linked->pixmap(0)));
    // The link has a picture of its own, different from that of the solution it hangs under.
    EXPECT_NE(imageOf(linked->pixmap(0)), imageOf(window.getTopProjectItem()->pixmap(0)));
    // A linked solution is removed, after a question, as a link.
    window.listView()->setCurrentItem(linked);
    window.answers = {VeskMessageBox::Yes};
    window.del();
    // The row's full text goes into the question, quotation marks included, which is where the
    // doubled quotes at the end come from.
    EXPECT_EQ(window.questions.value(0), QStringLiteral("Confirm removal|Are you sure you want to remove the link to solution 'Solution 'Other''?"));
    EXPECT_FALSE(rowNamed(window.getTopProjectItem(), "Solution 'Other'"));

    // The open solution linked into itself is refused with the system's reason.
    window.questions.clear();
    dialogs.answer = file(QStringLiteral("Gen.vzp"));
    select(QStringLiteral("Zeta"));
    window.importSolution();
    ASSERT_EQ(window.questions.size(), 1);
    EXPECT_TRUE(window.questions[0].endsWith(QStringLiteral(" solution already loaded"))) << window.questions[0].toStdString();
    // Three projects and nothing else: the refused link left no row behind.
    EXPECT_EQ(window.getTopProjectItem()->childCount(), 3);
}

// Stores which rows are open as paths of names and reads them back into a newly loaded tree, where
// the rows are new objects.
TEST_F(ProjectWindowTest, TheSessionRemembersTheExpandedRowsBelowExpandedRowsOnly)
{
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    for (const char *row : {"Alpha", "Src", "Drivers"})
        rowNamed(window.getTopProjectItem(), QString::fromLatin1(row))->setExpanded(true);
    // Saves the session into a new document and returns the stored paths with the document and its
    // element. The document is returned too, so that it can be handed to load() after the window
    // has closed the solution.
    const auto records = [&] {
        QDomDocument document;
        QDomElement session = document.createElement(QStringLiteral("session"));
        window.save(document, session);
        QStringList paths;
        for (QDomElement e = session.firstChildElement(QStringLiteral("ProjectSessionItem")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("ProjectSessionItem")))
            paths << e.attribute(QStringLiteral("path"));
        return std::make_pair(paths, std::make_pair(document, session));
    };
    auto [paths, stored] = records();
    // A path joins the element names with ";", starting with the solution. "Gen" is there without
    // being expanded by the test, as loading leaves the top row open.
    EXPECT_EQ(paths, (QStringList{"Gen", "Gen;Alpha", "Gen;Alpha;Src", "Gen;Alpha;Src;Drivers"}));
    // Src and Drivers are still marked open below the closed row, but cannot be seen, so they drop
    // out of the record.
    rowNamed(window.getTopProjectItem(), "Alpha")->setExpanded(false);
    EXPECT_EQ(records().first, QStringList{"Gen"});

    // Read back into a fresh tree, the rows open again.
    window.closeSolution();
    ASSERT_TRUE(window.loadSolution(writeGenerated()));
    EXPECT_FALSE(rowNamed(window.getTopProjectItem(), "Drivers")->isExpanded());
    // The record was taken before Alpha was collapsed, so the three rows are expected to open
    // again; Mid was never in it and stays closed.
    window.load(stored.first, stored.second);
    for (const char *row : {"Alpha", "Src", "Drivers"})
        EXPECT_TRUE(rowNamed(window.getTopProjectItem(), QString::fromLatin1(row))->isExpanded()) << row;
    EXPECT_FALSE(rowNamed(window.getTopProjectItem(), "Mid")->isExpanded());
}

// The tools of the file rows and the Options menu, under a project system and build system of the
// ARM tools: the size columns against readelf's section table of a program the tool chain built,
// the file manager given the folder as one argument, a file imported into its project, and a file
// excluded from the build.
// The product's window, answered the same way.
using AnsweredKestrunWindow = Answering<KestrunProjectWindow>;

// The directory is the first member and so is removed last, and the systems, types and editors are
// declared before the window that uses them. SetUp() loads the solution, so the tests start with
// rows in place.
class ProjectWindowTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Gen.vzp"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(generatedSolution);
        // Closed before loading, so that the text is on disk and not still in the buffer.
        f.close();
        ProjectWindow::setFileTypes(&types);
        FileType::registerFileType(types, QStringLiteral("c"),
                                   new FileType(QStringLiteral("C"), false, FileType::Edit | FileType::Compile, FileType::Edit,
                                                true, nullptr, iconCompile()));
        ASSERT_TRUE(window.loadSolution(path));
        // Points into the loaded solution: after closing or loading again it must not be used any
        // more and has to be looked up anew.
        alpha = rowNamed(window.getTopProjectItem(), "Alpha")->element();
    }
    void TearDown() override
    {
        window.closeSolution();
        ProjectWindow::setFileTypes(nullptr);
    }
    QStringList headers() const
    {
        QStringList out;
        for (int i = 0; i < window.listView()->columnCount(); ++i)
            out << window.listView()->headerItem()->text(i);
        return out;
    }
    // The entry of a row's context menu (or of its submenus) with that text; runs it.
    bool trigger(const char *row, const QString &text)
    {
        // The row is made current first because the commands in the menu act on the current row.
        // The result is false when the menu has no such entry, so a test can tell a missing entry
        // from one that did nothing.
        window.listView()->setCurrentItem(rowNamed(window.getTopProjectItem(), QString::fromLatin1(row)));
        std::unique_ptr<QMenu> menu(window.buildContextMenu(window.currentItem()));
        QAction *found = menu ? menuEntry(menu.get(), text) : nullptr;
        if (found)
            found->trigger();
        return found != nullptr;
    }

    QTemporaryDir dir;
    QString path;
    GCCProjectSystem system{QStringLiteral(".elf")};
    GCCBuildSystem build{QStringList{QStringLiteral("bin")}, QStringLiteral("arm-none-eabi-"), QStringLiteral("/usr/bin"), false};
    FileTypeRegistry types;
    RecordingEditors editors;
    AnsweredKestrunWindow window;
    ProjectElement *alpha = nullptr;
};

// The compiler is run here by hand, and the window is told of a build around it. The sizes shown
// are then compared with a count taken separately from the same program.
TEST_F(ProjectWindowTools, TheSizeColumnsShowTheBuiltProgramsSectionsAndFollowTheOptionsMenu)
{
    QStringList options;
    for (QAction *a : window.optionsMenu()->actions())
        options << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(options, (QStringList{"Show &Code/Data Size", "-", "Show Con&figurations", "Show &Dependencies",
                                    "Show &Output Files", "-", "Show Sort &Indicator", "-",
                                    "Show Sou&rce Control Status"}));
    // Without a settings store the sizes and output files are shown, as their settings' defaults say.
    EXPECT_EQ(headers(), (QStringList{"Project Items", "Code", "Data"}));

    const QString output = build.outputFile(alpha, QStringLiteral("Common"), true);
    QDir().mkpath(QFileInfo(output).absolutePath());
    const QString source = dir.filePath(QStringLiteral("prog.c"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each variable has its part: counter is initialised data, zeroes takes 400 times 4 bytes,
        // that is 1600, without initial values, and table is constant. _start uses them all, so
        // they are not dropped, and serves as entry point without a library.
        f.write("int counter = 3;\nint zeroes[400];\nconst int table[4] = {1, 2, 3, 4};\n"
                "void _start(void) { for (;;) counter += table[counter & 3] + zeroes[counter & 255]; }\n");
    }
    QProcess gcc;
    // Needs the cross compiler on the path. The program goes where the build system expects the
    // project's output, which is how the window finds it.
    gcc.start(QStringLiteral("arm-none-eabi-gcc"), {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb"),
                                                    QStringLiteral("-nostdlib"), QStringLiteral("-O1"), QStringLiteral("-o"),
                                                    output, source});
    ASSERT_TRUE(gcc.waitForFinished(60000));
    ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
    const auto [code, data] = readelfSectionSizes(output);
    ASSERT_GT(code, 0u);
    // The 1600 bytes of zeroes have to be counted as data although they take no room in the file.
    // It also ensures four digits, which the check of the grouping below depends on.
    ASSERT_GE(data, 1600u);

    // Nothing is compiled between the two calls: the end of the build is what makes the window
    // read the program on disk.
    window.beginBuild(alpha);
    window.endBuild(alpha);
    ProjectItem *row = window.findItem(alpha);
    EXPECT_EQ(row->codeSize(), code);
    EXPECT_EQ(row->dataSize(), data);
    EXPECT_EQ(row->text(1), QStringLiteral(" %1 ").arg(code));
    // Thousands are grouped.
    EXPECT_EQ(row->text(2), QStringLiteral(" %1,%2 ").arg(data / 1000).arg(data % 1000, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(window.listView()->headerItem()->textAlignment(1) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    ASSERT_TRUE(window.outputFilesNode(alpha));

    // Off: the columns go; on again: they come back with the sizes of the build on disk.
    window.ownAction(QStringLiteral("ProjectExplorerShowSizes"))->trigger();
    EXPECT_EQ(headers(), QStringList{"Project Items"});
    // The sizes have to come back without another build, so they are read from the program again
    // or were kept.
    window.ownAction(QStringLiteral("ProjectExplorerShowSizes"))->trigger();
    EXPECT_EQ(headers(), (QStringList{"Project Items", "Code", "Data"}));
    EXPECT_EQ(window.findItem(alpha)->text(1), QStringLiteral(" %1 ").arg(code));

    // Without output files the sizes stay; a file that is no program leaves them blank.
    window.ownAction(QStringLiteral("ProjectExplorerShowOutputFiles"))->trigger();
    EXPECT_FALSE(window.outputFilesNode(alpha));
    EXPECT_EQ(window.findItem(alpha)->codeSize(), code);
    // The program is replaced by a text file under the same name, so the file is found but cannot
    // be read as a program.
    QFile::remove(output);
    QFile garbage(output);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a program");
    garbage.close();
    window.endBuild(alpha);
    EXPECT_EQ(window.findItem(alpha)->codeSize(), 0u);
    // The blank on either side of the number stays when there is no number, so the cell holds two
    // blanks.
    EXPECT_EQ(window.findItem(alpha)->text(1), QStringLiteral("  "));

    window.ownAction(QStringLiteral("ProjectExplorerShowSortIndicator"))->trigger();
    EXPECT_TRUE(window.listView()->header()->isSortIndicatorShown());
}

// Puts a small script in place of the desktop's opener and reads back the arguments it was given.
// The folder's name holds a blank and characters a shell would act on.
TEST_F(ProjectWindowTools, TheFileManagerGetsTheFolderAsOneArgumentWhateverItsName)
{
    // A stand-in for the desktop's opener on the path writes down the arguments it is given.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString record = dir.filePath(QStringLiteral("opened.txt"));
    {
        QFile script(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes the number of arguments and then each on a line of its own. It writes to a second
        // file and renames it at the end, so once the record exists it is complete and the waiting
        // loop cannot read half of it.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + record.toLocal8Bit() + ".part\" && mv \"" +
                     record.toLocal8Bit() + ".part\" \"" + record.toLocal8Bit() + "\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray oldPath = qgetenv("PATH");
    // Put in front, so that the script is found before an opener installed on the system.
    qputenv("PATH", QFile::encodeName(bin) + ':' + oldPath);
    // main.c lies in alpha/src: a folder name with a blank and shell text in it reaches the opener whole.
    const QString odd = dir.filePath(QStringLiteral("alpha/src $(touch pwned); x"));
    // SetUp() writes just the solution file, so as a rule there is no alpha/src to rename and the
    // folder is made directly.
    ASSERT_TRUE(QDir().rename(dir.filePath(QStringLiteral("alpha/src")), odd) || QDir().mkpath(odd));
    ProjectElement *main = rowNamed(window.getTopProjectItem(), "main.c")->element();
    // The element is pointed at the new folder, since the window takes the folder from the
    // element's file path. main.c itself need not exist.
    main->setFileName(QStringLiteral("src $(touch pwned); x/main.c"));
    EXPECT_TRUE(trigger("main.c", QStringLiteral("Open in Fil&e Manager")));
    QElapsedTimer timer;
    timer.start();
    // The opener runs as a process of its own and may finish after the command returns, so the
    // record is waited for, at most 20 seconds, with events processed meanwhile.
    while (!QFileInfo::exists(record) && timer.elapsed() < 20000)
        QTest::qWait(20);
    // Put back before the assertions that could leave the test, so that other tests do not run
    // with the script on their path.
    qputenv("PATH", oldPath);
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One argument, and it is the folder's path unchanged. Had the name gone through a shell, the
    // blank would have split it and the text in $( ) would have been replaced.
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), QStringLiteral("1\n") + odd + QLatin1Char('\n'));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("pwned"))));
}

// Takes the command through three situations: no local file yet, a local file the user will not
// have overwritten with the answer No, and the same with the answer Yes.
TEST_F(ProjectWindowTools, ImportCopiesAFileFromOutsideIntoTheProjectAndAskedNoKeepsIt)
{
    const QString outside = dir.filePath(QStringLiteral("shared/shared.h"));
    QDir().mkpath(QFileInfo(outside).absolutePath());
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#define SHARED 1\n");
    }
    QDir().mkpath(dir.filePath(QStringLiteral("alpha")));
    // A file in its project directory itself offers no import; one in a subfolder of it does.
    window.listView()->setCurrentItem(rowNamed(window.getTopProjectItem(), "z.c"));
    std::unique_ptr<QMenu> inside(window.buildContextMenu(window.currentItem()));
    // z.c lies directly in the directory of its project, so there is nothing to bring in.
    EXPECT_FALSE(menuEntry(inside.get(), QStringLiteral("Import")));
    window.listView()->setCurrentItem(rowNamed(window.getTopProjectItem(), "main.c"));
    std::unique_ptr<QMenu> below(window.buildContextMenu(window.currentItem()));
    EXPECT_TRUE(menuEntry(below.get(), QStringLiteral("Import")));

    ASSERT_TRUE(trigger("shared.h", QStringLiteral("Import")));
    ProjectElement *shared = rowNamed(window.getTopProjectItem(), "shared.h")->element();
    const QString local = dir.filePath(QStringLiteral("alpha/shared.h"));
    // The element now names the copy in alpha and no longer the file in shared, which still
    // exists, as checked below.
    EXPECT_EQ(shared->absoluteFilePath(), local);
    QFile copy(local);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("#define SHARED 1\n"));
    EXPECT_TRUE(QFileInfo::exists(outside));
    // Saved and read again, the element stays on the local copy.
    ASSERT_TRUE(window.saveSolution());
    // Closing destroys the elements, so the pointer to the first shared.h is of no use afterwards
    // and the element is looked up again.
    window.closeSolution();
    ASSERT_TRUE(window.loadSolution(path));
    EXPECT_EQ(rowNamed(window.getTopProjectItem(), "shared.h")->element()->absoluteFilePath(), local);

    // A local file of that name that the user will not have overwritten: asked No, the element
    // stays where it was; asked Yes, it points at the local file, which keeps its own bytes.
    ProjectElement *again = rowNamed(window.getTopProjectItem(), "shared.h")->element();
    // Points the element outside once more, so that Import is offered and meets the local copy
    // left by the first import.
    again->setFileName(QStringLiteral("../shared/shared.h"));
    // Says no to overwriting and yes to other confirmations, so the window gets as far as its own
    // question about using the local file.
    setConfirmAsker([](ConfirmQuestion question, const QString &, const QString &) { return question != ConfirmQuestion::Overwrite; });
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("// local\n");
    }
    ASSERT_TRUE(trigger("shared.h", QStringLiteral("Import")));
    // The list holds this one question, so the first import, with no local file in the way, asked
    // nothing. No answer is queued, and the window treats that as a No.
    EXPECT_EQ(window.questions, QStringList{"Warning|Do you wish to import the existing local file?"});
    EXPECT_EQ(again->absoluteFilePath(), outside);
    window.answers.push_back(VeskMessageBox::Yes);
    ASSERT_TRUE(trigger("shared.h", QStringLiteral("Import")));
    // The asker is shared beyond this test, so it is taken out again as soon as it is no longer
    // needed.
    setConfirmAsker({});
    EXPECT_EQ(again->absoluteFilePath(), local);
    QFile kept(local);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file has its own text and not that of shared.h: Yes changes where the element points and
    // copies nothing.
    EXPECT_EQ(kept.readAll(), QByteArray("// local\n"));
}

// Compile names the selected file the build compiles and serves a folder; Disassemble is on for an
// element whose output on disk is of a type that disassembles, or an output-file row of one.
TEST_F(ProjectWindowTools, CompileAndDisassembleFollowTheSelectedRow)
{
    QObject owner;
    Actions *before = actionTable;
    actionTable = new Actions(&owner);
    // A type that can be disassembled but not compiled. Without it a file ending in "elf" would
    // have no type and the Disassemble action would stay off.
    FileType::registerFileType(types, QStringLiteral("elf"),
                               new FileType(QStringLiteral("ELF"), true, FileType::Disassemble, FileType::Disassemble, true,
                                            nullptr, iconCompile()));
    // Makes the row current, lets refresh() bring the actions up to date and puts their state into
    // one string, such as "Co&mpile main.c on -". The window was made before this action table,
    // but refresh() still sets its actions.
    const auto state = [&](const char *row) {
        window.listView()->setCurrentItem(rowNamed(window.getTopProjectItem(), QString::fromLatin1(row)));
        window.refresh();
        return QStringLiteral("%1 %2 %3")
            .arg(actionTable->BuildCompile->text())
            .arg(actionTable->BuildCompile->isEnabled() ? "on" : "off")
            .arg(actionTable->ToolDisassemble->isEnabled() ? "disassembles" : "-");
    };
    // The file's name appears in the text for a file that gets compiled. A folder has the command
    // without a name, and a project has it switched off.
    EXPECT_EQ(state("main.c"), QStringLiteral("Co&mpile main.c on -"));
    EXPECT_EQ(state("Drivers"), QStringLiteral("Co&mpile on -"));
    EXPECT_EQ(state("Alpha"), QStringLiteral("Co&mpile off -"));

    // The project's program on disk disassembles; the object file of main.c is of no such type.
    const QString output = build.outputFile(alpha, QStringLiteral("Common"), true);
    ASSERT_TRUE(output.endsWith(QLatin1String(".elf"))) << output.toStdString();
    QDir().mkpath(QFileInfo(output).absolutePath());
    QFile program(output);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // An empty file is enough: the type goes by the ending and the contents are not looked at.
    program.close();
    EXPECT_EQ(state("Alpha"), QStringLiteral("Co&mpile off disassembles"));
    window.beginBuild(alpha);
    window.endBuild(alpha);
    // After a build the program has a row of its own under "Output Files", and that row allows
    // disassembling just as the project's does.
    EXPECT_EQ(state(QFileInfo(output).fileName().toLatin1().constData()), QStringLiteral("Co&mpile off disassembles"));
    QFile::remove(output);
    // The state follows the disk: with the program deleted the action goes off again, without
    // another build.
    EXPECT_EQ(state("Alpha"), QStringLiteral("Co&mpile off -"));

    // A file left out of the build is not compiled.
    ProjectElement *main = rowNamed(window.getTopProjectItem(), "main.c")->element();
    // Sets for one configuration the same property that the menu's Exclude From Build entry
    // writes.
    system.setPropertyValue(main, build.buildExcludeFromBuild, QStringLiteral("Common"), QStringLiteral("Yes"));
    EXPECT_EQ(state("main.c"), QStringLiteral("Co&mpile off -"));
    delete actionTable;
    actionTable = before;
}

TEST_F(ProjectWindowTools, ExcludeFromBuildWritesTheConfigurationsValueAndShowsItChecked)
{
    // The menu entry is followed through on and off, with the stored property and the build
    // system's own answer compared each time.
    window.listView()->setCurrentItem(rowNamed(window.getTopProjectItem(), "main.c"));
    std::unique_ptr<QMenu> menu(window.buildContextMenu(window.currentItem()));
    QAction *exclude = menuEntry(menu.get(), QStringLiteral("Exclude From Build"));
    ASSERT_TRUE(exclude);
    EXPECT_EQ(exclude->objectName(), QStringLiteral("ProjectExcludeFromBuild"));
    EXPECT_FALSE(exclude->isChecked());
    exclude->trigger();
    ProjectElement *main = window.currentElement();
    EXPECT_EQ(system.getPropertyValue(main, build.buildExcludeFromBuild, QStringLiteral("Common")), QStringLiteral("Yes"));
    EXPECT_FALSE(build.compilesInBuild(main, QStringLiteral("Common")));
    // The menu is built again because an entry gets its check mark when the menu is made.
    // Replacing it also deletes the old menu and the action found in it, so the entry is looked up
    // anew.
    menu.reset(window.buildContextMenu(window.currentItem()));
    EXPECT_TRUE(menuEntry(menu.get(), QStringLiteral("Exclude From Build"))->isChecked());
    menuEntry(menu.get(), QStringLiteral("Exclude From Build"))->trigger();
    // Switching off writes an explicit "No" and does not remove the value.
    EXPECT_EQ(system.getPropertyValue(main, build.buildExcludeFromBuild, QStringLiteral("Common")), QStringLiteral("No"));
    EXPECT_TRUE(build.compilesInBuild(main, QStringLiteral("Common")));
}

} // namespace
