// The project explorer in the product's main window, on a copy of the sample: View > Build
// Information and the tree's context menu show the selected element's build information; Add New
// File puts the file into the selected folder and shows its row; the file rows open with the main
// window's editors and go into the favorites; a build shows the program's code and data sizes as
// readelf counts its sections; Run, the web browser and Preprocess reach the main window; rows
// dropped on the editors open their files.

#include "IdeSessionFixture.h"
#include "tools/testsupport/ElfSectionSizes.h"

#include "editors/codeedit/Edit.h"
#include "editors/memorymap/MemoryMapEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/windows/project/BuildPropertiesDialog.h"
#include "ide/windows/project/NewFileDialog.h"
#include "ide/windows/project/ProjectItem.h"
#include "ide/windows/project/ProjectWindow.h"
#include "ide/windows/tools/FavoritesWindow.h"
#include "ide/windows/tools/FindWindow.h"
#include "ide/windows/tools/PropertiesWindow.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/NewProjectDialog.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QTest>
#include <QUrl>
#include <QWizard>

#include <gtest/gtest.h>

#include <functional>

namespace explorertest {

// Every dialog run through the provider is handed to the test's inspector, then rejected unless the
// inspector accepted it.
class InspectedDialogs : public ModalDialogProvider
{
public:
    InspectedDialogs() { setModalDialogProvider(this); }
    ~InspectedDialogs() override { setModalDialogProvider(nullptr); }
    int exec(QDialog *dialog) override
    {
        titles << dialog->windowTitle();
        if (inspect)
            inspect(dialog);
        return dialog->result();
    }
    QStringList titles;
    std::function<void(QDialog *)> inspect;
};

// The entry of a menu or of its submenus with that text.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu())
            if (QAction *inner = entry(a->menu(), text))
                return inner;
    }
    return nullptr;
}

// The menu bar's entry under the top-level menu of that title.
QAction *menuBarEntry(QMenuBar *bar, const QString &menu, const QString &text)
{
    for (QAction *top : bar->actions())
        if (top->text().trimmed() == menu && top->menu())
            return entry(top->menu(), text);
    return nullptr;
}

ProjectItem *rowOf(QTreeWidgetItem *row, const QString &text)
{
    if (!row)
        return nullptr;
    if (row->text(0) == text)
        return static_cast<ProjectItem *>(row);
    for (int i = 0; i < row->childCount(); ++i)
        if (ProjectItem *found = rowOf(row->child(i), text))
            return found;
    return nullptr;
}

QStringList lines(const QTextEdit *view)
{
    return view->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace explorertest

using namespace explorertest;

class KestrunProjectExplorerTest : public IdeSessionFixture
{
protected:
    void SetUp() override
    {
        IdeSessionFixture::SetUp();
        solution = copySample();
        openSample(solution);
        ASSERT_TRUE(theProjectWindow);
        folder = QFileInfo(solution).absolutePath();
    }
    ProjectItem *select(const QString &text)
    {
        ProjectItem *row = rowOf(theProjectWindow->getTopProjectItem(), text);
        EXPECT_TRUE(row) << text.toStdString();
        if (row)
            theProjectWindow->listView()->setCurrentItem(row);
        return row;
    }
    QString solution;
    QString folder;
};

TEST_F(KestrunProjectExplorerTest, BuildInformationOfTheSelectedElementFromTheViewMenu)
{
    InspectedDialogs dialogs;
    QStringList steps, outputs, configurations;
    dialogs.inspect = [&](QDialog *dialog) {
        auto *information = qobject_cast<BuildPropertiesDialog *>(dialog);
        ASSERT_TRUE(information);
        steps = lines(information->buildStepsView());
        outputs = lines(information->outputFilesView());
        configurations << information->configurationBox()->currentText();
    };
    QAction *view = menuBarEntry(mainWindow().menuBar(), QStringLiteral("&View"), QStringLiteral("Build &Information..."));
    ASSERT_TRUE(view);

    // Nothing selected: nothing to show.
    theProjectWindow->listView()->setCurrentItem(nullptr);
    view->trigger();
    EXPECT_TRUE(dialogs.titles.isEmpty());

    select(QStringLiteral("Hello"));
    view->trigger();
    ASSERT_EQ(dialogs.titles, QStringList{"Hello Build Information"});
    EXPECT_EQ(configurations, QStringList{"Cortex-M3 Debug"});
    // Every source of the project is compiled.
    for (const char *source : {"main.c", "report.cpp", "checksum.s"})
        EXPECT_TRUE(steps.filter(QString::fromLatin1(source)).size() >= 1) << source << "\n"
                                                                               << steps.join('\n').toStdString();
    // Before the board project has made the memory map, the link step is the build system's error.
    EXPECT_TRUE(steps.value(steps.size() - 1).startsWith(QStringLiteral("ERROR occured memory map file does not exist: ")))
        << steps.join('\n').toStdString();
    EXPECT_TRUE(outputs.contains(folder + QStringLiteral("/Cortex-M3 Debug/main.o"))) << outputs.join('\n').toStdString();

    // With a file row selected the same command shows that file; the row's own menu does not offer it.
    select(QStringLiteral("main.c"));
    std::unique_ptr<QMenu> menu(theProjectWindow->buildContextMenu(theProjectWindow->currentItem()));
    EXPECT_FALSE(entry(menu.get(), QStringLiteral("Build &Information...")));
    view->trigger();
    ASSERT_EQ(dialogs.titles.size(), 2);
    EXPECT_EQ(dialogs.titles.last(), QStringLiteral("main.c Build Information"));
    // Compiled, assembled: the steps of that one file.
    EXPECT_EQ(steps.filter(QStringLiteral("/src/main.c")).size(), 1) << steps.join('\n').toStdString();
    EXPECT_TRUE(steps.filter(QStringLiteral("report")).isEmpty()) << steps.join('\n').toStdString();
    EXPECT_EQ(outputs, QStringList{folder + QStringLiteral("/Cortex-M3 Debug/main.o")});
}

TEST_F(KestrunProjectExplorerTest, AddNewFileGoesIntoTheSelectedFolderAndShowsItsRow)
{
    InspectedDialogs dialogs;
    dialogs.inspect = [&](QDialog *dialog) {
        auto *newFile = qobject_cast<NewFileDialog *>(dialog);
        ASSERT_TRUE(newFile);
        const QList<QListWidgetItem *> c = newFile->templateList()->findItems(QStringLiteral("C File (.c)"), Qt::MatchExactly);
        ASSERT_EQ(c.size(), 1);
        newFile->templateList()->setCurrentItem(c.first());
        newFile->nameEdit()->setText(QStringLiteral("added"));
        newFile->accept();
    };
    ProjectItem *systemFiles = select(QStringLiteral("System Files"));
    ASSERT_TRUE(systemFiles);
    mainWindow().updateGUI();
    ASSERT_TRUE(actionTable->ProjectAddNewFileToSelection->isEnabled());
    std::unique_ptr<QMenu> menu(theProjectWindow->buildContextMenu(systemFiles));
    QAction *add = entry(menu.get(), QStringLiteral("Add Ne&w File..."));
    ASSERT_TRUE(add);
    add->trigger();
    ASSERT_EQ(dialogs.titles, QStringList{"New File"});

    ProjectItem *row = rowOf(systemFiles, QStringLiteral("added.c"));
    ASSERT_TRUE(row) << "the new file's row is under the selected folder";
    EXPECT_EQ(row->element()->parent(), systemFiles->element());
    EXPECT_EQ(theProjectWindow->currentItem(), row);
    EXPECT_TRUE(QFileInfo::exists(row->element()->absoluteFilePath()));
    EXPECT_TRUE(mainWindow().findEditor(Path(row->element()->absoluteFilePath())));
    // Undo takes the file out of the solution again.
    theProjectWindow->undo();
    EXPECT_FALSE(rowOf(systemFiles, QStringLiteral("added.c")));
    EXPECT_FALSE(theProjectSystem->containsFile(systemFiles->element()->findProject(), Path(folder + "/added.c")));
}

TEST_F(KestrunProjectExplorerTest, SaveAllWritesTheSolution)
{
    const auto solutionText = [this] {
        QFile file(solution);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    // A folder added in the explorer is in the solution file only once the solution is saved.
    ProjectItem *hello = select(QStringLiteral("Hello"));
    ASSERT_TRUE(hello);
    ASSERT_TRUE(theProjectWindow->addFolder(hello, QStringLiteral("Release Notes"), QString()));
    ASSERT_FALSE(solutionText().contains(QStringLiteral("Release Notes")));
    actionTable->FileSaveAll->trigger();
    EXPECT_TRUE(solutionText().contains(QStringLiteral("Release Notes"))) << solutionText().toStdString();
}

TEST_F(KestrunProjectExplorerTest, WithTheFindAndReplaceWindowChosenTheEditorsFindAndReplaceOpenThatWindow)
{
    EnvironmentPropertyValue *useWindow = settings().value(EnvironmentSetting::TextEditorFindUseFindAndReplaceWindow);
    ASSERT_TRUE(useWindow);
    useWindow->setValue(true);
    auto *find = qobject_cast<FindWindow *>(dock("FindWindow"));
    ASSERT_TRUE(find);
    auto *edit = dynamic_cast<VeskCodeEdit *>(mainWindow().openFile(Path(folder + QStringLiteral("/src/main.c"))));
    ASSERT_TRUE(edit);
    // The editor's own dialog would be modal: it is closed and counted.
    int ownDialogs = 0;
    const auto closeOwnDialog = [&ownDialogs] {
        QTimer::singleShot(0, [&ownDialogs] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                ++ownDialogs;
                modal->close();
            }
        });
    };
    // The caret on "main" of the program's entry.
    const QStringList lines = edit->text().split(QLatin1Char('\n'));
    int line = 0;
    while (line < lines.size() && !lines[line].contains(QStringLiteral("main(")))
        ++line;
    ASSERT_LT(line, lines.size());
    edit->setCaret(QCodeBufferPosition(line, int(lines[line].indexOf(QStringLiteral("main(")))));
    const QString word = edit->currentWord();
    ASSERT_EQ(word, QStringLiteral("main"));
    closeOwnDialog();
    edit->find();
    EXPECT_EQ(ownDialogs, 0);
    EXPECT_EQ(find->mode(), 0);
    EXPECT_EQ(find->findBox()->currentText(), word);
    EXPECT_TRUE(find->isVisibleTo(&mainWindow()));

    closeOwnDialog();
    edit->replace();
    EXPECT_EQ(ownDialogs, 0);
    EXPECT_EQ(find->mode(), 1);
    useWindow->setValue(false);
}

// Project > Add Existing Items puts the chosen file into the tree (by the folder's filter) with an
// undo step; File > Save All, with an editor focused, writes the solution; an editor that gets the
// focus selects its file's row.
TEST_F(KestrunProjectExplorerTest, AddedExistingFilesShowTheirRowsAndSaveAllWritesTheSolution)
{
    const QString extra = folder + QStringLiteral("/src/extra.c");
    {
        QFile file(extra);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("int extra;\n");
    }
    ProjectItem *hello = select(QStringLiteral("Hello"));
    ASSERT_TRUE(hello);
    // The file dialog answers with the new file.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Existing Items"));
        dialog->selectFile(extra);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    mainWindow().addExistingFileToSelection();
    ProjectItem *sources = rowOf(hello, QStringLiteral("Source Files"));
    ASSERT_TRUE(sources);
    ProjectItem *row = rowOf(sources, QStringLiteral("extra.c"));
    ASSERT_TRUE(row) << "the added file's row is under the folder its filter chose";
    EXPECT_EQ(theProjectWindow->currentItem(), row);
    EXPECT_TRUE(theProjectWindow->canUndo());

    // The new file's editor has the focus; File > Save All saves the solution too.
    Edit *edit = mainWindow().openFile(Path(extra));
    ASSERT_TRUE(edit);
    mainWindow().show();
    QApplication::setActiveWindow(&mainWindow());
    select(QStringLiteral("main.c"));
    mainWindow().focusEdit(edit);
    dynamic_cast<QWidget *>(edit)->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(mainWindow().activeEdit(false), edit);
    mainWindow().editorFocused();
    EXPECT_EQ(theProjectWindow->currentItem(), row) << "the focused editor's file is selected";
    QAction *saveAll = menuBarEntry(mainWindow().menuBar(), QStringLiteral("&File"), QStringLiteral("Save A&ll"));
    ASSERT_TRUE(saveAll);
    saveAll->trigger();
    QFile saved(solution);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("file_name=\"src/extra.c\""));
    EXPECT_FALSE(theProjectSystem->isSolutionModified());
}

TEST_F(KestrunProjectExplorerTest, FileRowsOpenWithTheChosenEditorAndGoIntoTheFavorites)
{
    const QString main = folder + QStringLiteral("/src/main.c");
    select(QStringLiteral("main.c"));
    std::unique_ptr<QMenu> menu(theProjectWindow->buildContextMenu(theProjectWindow->currentItem()));
    QAction *binary = entry(menu.get(), QStringLiteral("&Binary Editor"));
    ASSERT_TRUE(binary);
    binary->trigger();
    Edit *opened = mainWindow().findEditor(Path(main));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(dynamic_cast<QWidget *>(opened)->inherits("BinaryEdit"));

    // A memory-map file also opens as the register datasheet.
    select(QStringLiteral("board.xml"));
    std::unique_ptr<QMenu> mapMenu(theProjectWindow->buildContextMenu(theProjectWindow->currentItem()));
    QAction *datasheet = entry(mapMenu.get(), QStringLiteral("&Datasheet Viewer"));
    ASSERT_TRUE(datasheet);
    datasheet->trigger();
    // A datasheet view is a viewer, not one of the editors.
    EXPECT_FALSE(mainWindow().findEditor(Path(folder + QStringLiteral("/board/board.xml"))));
    Edit *sheet = nullptr;
    for (QWidget *w : mainWindow().findChildren<QWidget *>())
        if (w->inherits("DatasheetView"))
            sheet = dynamic_cast<Edit *>(w);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->path(), Path(folder + QStringLiteral("/board/board.xml")));

    // Opened with its own editor, the board's map shows what each board's case holds, and the
    // chosen row's properties appear in the properties window.
    select(QStringLiteral("board.xml"));
    std::unique_ptr<QMenu> openMenu(theProjectWindow->buildContextMenu(theProjectWindow->currentItem()));
    QAction *open = entry(openMenu.get(), QStringLiteral("&Open"));
    ASSERT_TRUE(open);
    open->trigger();
    auto *map = dynamic_cast<MemoryMapEdit *>(mainWindow().findEditor(Path(folder + QStringLiteral("/board/board.xml"))));
    ASSERT_TRUE(map);
    QStringList uarts;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        if (item->text(0).startsWith(QLatin1String("UART0_")) || item->text(0).startsWith(QLatin1String("U0")))
            uarts << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < map->topLevelItemCount(); ++i)
        walk(map->topLevelItem(i));
    EXPECT_TRUE(uarts.contains(QStringLiteral("UART0_FR"))) << uarts.join(' ').toStdString();
    EXPECT_TRUE(uarts.contains(QStringLiteral("U0LSR"))) << uarts.join(' ').toStdString();
    auto *properties = mainWindow().findChild<PropertiesWindow *>();
    ASSERT_TRUE(properties);
    QTreeWidgetItem *fr = map->findItems(QStringLiteral("UART0_FR"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_TRUE(fr);
    map->setCurrentItem(fr);
    EXPECT_EQ(properties->shownKey(), QStringLiteral("focused-editor-properties"));
    EXPECT_EQ(properties->setChooser()->currentText(), QStringLiteral("UART0_FR Properties"));
    select(QStringLiteral("main.c"));

    auto *favorites = mainWindow().findChild<FavoritesWindow *>();
    ASSERT_TRUE(favorites);
    const int before = int(favorites->links(1).size());
    QAction *favorite = entry(menu.get(), QStringLiteral("Add To &Favorites"));
    ASSERT_TRUE(favorite);
    favorite->trigger();
    ASSERT_EQ(favorites->links(1).size(), before + 1);
    EXPECT_EQ(favorites->links(1).last(), qMakePair(QStringLiteral("main.c"), main));
    // From then on the main window's command adds the explorer's current solution or file too.
    select(QStringLiteral("Solution 'Hello'"));
    actionTable->AddToFavorites->activate();
    ASSERT_EQ(favorites->links(1).size(), before + 2);
    EXPECT_EQ(favorites->links(1).last().second, solution);
}

// Run, Web Browser and Preprocess of the tree's context menu reach the main window's file types, web
// browser and builds. (No file type of the product edits without opening, so "&Edit" is not offered.)
TEST_F(KestrunProjectExplorerTest, RunTheWebBrowserAndPreprocessFromTheTreeReachTheMainWindow)
{
    const QString page = folder + QStringLiteral("/src/page.htm");
    const QString script = folder + QStringLiteral("/src/tool.js");
    for (const QString &path : {page, script}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(path == page ? "<html><body>page</body></html>\n" : "var tool = 1;\n");
    }
    ProjectItem *sources = select(QStringLiteral("Source Files"));
    ASSERT_TRUE(sources);
    for (const QString &path : {page, script})
        ASSERT_TRUE(theProjectWindow->addFiles(sources, path)) << path.toStdString();
    const auto menuOf = [&](const QString &row) {
        select(row);
        return std::unique_ptr<QMenu>(theProjectWindow->buildContextMenu(theProjectWindow->currentItem()));
    };

    // A page is shown in the web browser.
    std::unique_ptr<QMenu> menu = menuOf(QStringLiteral("page.htm"));
    QAction *browser = entry(menu.get(), QStringLiteral("&Web Browser"));
    ASSERT_TRUE(browser);
    browser->trigger();
    EXPECT_EQ(mainWindow().currentURL(), page);

    // A script runs through its file type, which reports one that is gone from the disk.
    menu = menuOf(QStringLiteral("tool.js"));
    QAction *run = entry(menu.get(), QStringLiteral("Run"));
    ASSERT_TRUE(run);
    ASSERT_TRUE(QFile::remove(script));
    asked.clear();
    run->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Can't open '%1' for reading.").arg(script));

    // Preprocess opens what the compiler's preprocessor made of the file.
    menu = menuOf(QStringLiteral("report.cpp"));
    QAction *preprocess = entry(menu.get(), QStringLiteral("Preprocess"));
    ASSERT_TRUE(preprocess);
    preprocess->trigger();
    const Path output(folder + QStringLiteral("/src/report_PP.cpp"));
    ASSERT_TRUE(idetest::waitUntil([&] { return mainWindow().findEditor(output) != nullptr; }, 60000))
        << log().allText().toStdString();
    auto *preprocessed = dynamic_cast<CodeEdit *>(mainWindow().findEditor(output));
    ASSERT_TRUE(preprocessed);
    EXPECT_TRUE(preprocessed->text().contains(QStringLiteral("void report(const char *what, unsigned value);")));
    EXPECT_FALSE(preprocessed->text().contains(QStringLiteral("#include \"report.h\"")));
}

namespace explorertest {

// A drag that enters the widget, moves over its middle and is dropped there, as the toolkit hands
// it to the widget under the pointer; whether the widget took it.
bool dropOn(QWidget *target, QMimeData *data)
{
    const QPointF at = QRectF(target->rect()).center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    // The move that follows an accepted enter starts accepted, with the action the enter chose.
    QDragMoveEvent move(at.toPoint(), actions, data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(enter.dropAction());
    move.setAccepted(true);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace explorertest

// A tree row dropped on an editor or on the main window opens the row's file in its own editor and
// leaves the editor it fell on as it was; a row that names no file is refused by both, also with
// drag-and-drop editing on; a file from the desktop opens the same way.
TEST_F(KestrunProjectExplorerTest, RowsDroppedOnTheEditorAreaOpenTheirFilesAndInsertNothing)
{
    const QString main = folder + QStringLiteral("/src/main.c");
    std::unique_ptr<QMenu> menu(theProjectWindow->buildContextMenu(select(QStringLiteral("main.c"))));
    QAction *open = entry(menu.get(), QStringLiteral("&Open"));
    ASSERT_TRUE(open);
    open->trigger();
    auto *editor = dynamic_cast<VeskCodeEdit *>(mainWindow().findEditor(Path(main)));
    ASSERT_TRUE(editor);
    const QString text = editor->text();
    const auto dragOf = [&](const QString &row) {
        select(row);
        return std::unique_ptr<QMimeData>(theProjectWindow->listView()->dragObject());
    };

    std::unique_ptr<QMimeData> header = dragOf(QStringLiteral("report.h"));
    ASSERT_TRUE(header);
    EXPECT_TRUE(dropOn(editor, header.get()));
    EXPECT_TRUE(mainWindow().findEditor(Path(folder + QStringLiteral("/src/report.h"))));

    const bool dragDropEditing = VeskCodeEdit::dragDropEnabled();
    std::unique_ptr<QMimeData> sources = dragOf(QStringLiteral("Source Files"));
    ASSERT_TRUE(sources);
    ASSERT_TRUE(sources->hasText()) << "the row's drag offers its element as text";
    const int editors = int(mainWindow().editors().size());
    for (bool on : {false, true}) {
        editor->setDragDropEnabled(on);
        EXPECT_FALSE(dropOn(editor, sources.get())) << on;
        EXPECT_FALSE(dropOn(&mainWindow(), sources.get())) << on;
    }
    editor->setDragDropEnabled(dragDropEditing);
    EXPECT_EQ(mainWindow().editors().size(), editors);

    std::unique_ptr<QMimeData> board = dragOf(QStringLiteral("board.xml"));
    ASSERT_TRUE(board);
    EXPECT_TRUE(dropOn(&mainWindow(), board.get()));
    EXPECT_TRUE(mainWindow().findEditor(Path(folder + QStringLiteral("/board/board.xml"))));

    const QString notes = folder + QStringLiteral("/notes.txt");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("notes\n");
    }
    QMimeData desktop;
    desktop.setUrls({QUrl::fromLocalFile(notes)});
    EXPECT_TRUE(dropOn(editor, &desktop));
    EXPECT_TRUE(mainWindow().findEditor(Path(notes)));

    EXPECT_EQ(editor->text().toStdString(), text.toStdString());
    EXPECT_FALSE(editor->isModified());
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(mainWindow().grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-rows-dropped-on-the-editors.png")));
}

TEST_F(KestrunProjectExplorerTest, ABuildShowsTheProgramsCodeAndDataSizesAsReadelfCountsThem)
{
    actionTable->BuildBuildProject->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return log().allText().contains(QStringLiteral("Build complete")); }, 240000))
        << log().allText().toStdString();
    const QString elf = folder + QStringLiteral("/Cortex-M3 Debug/Hello.elf");
    ASSERT_TRUE(QFileInfo::exists(elf));
    const auto [code, data] = readelfSectionSizes(elf);
    ASSERT_GT(code, 0u);
    ProjectItem *hello = rowOf(theProjectWindow->getTopProjectItem(), QStringLiteral("Hello"));
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->codeSize(), code);
    EXPECT_EQ(hello->dataSize(), data);
    const int codeColumn = ProjectItem::codeColumn;
    ASSERT_GT(codeColumn, 0);
    EXPECT_EQ(theProjectWindow->listView()->headerItem()->text(codeColumn), QStringLiteral("Code"));
    EXPECT_EQ(hello->text(codeColumn).trimmed().remove(QLatin1Char(',')).toUInt(), code);

    // A compiled file lists the headers it read, and its object file.
    ProjectItem *main = rowOf(hello, QStringLiteral("main.c"));
    ASSERT_TRUE(main);
    QStringList below;
    for (int i = 0; i < main->childCount(); ++i)
        below << static_cast<ProjectItem *>(main->child(i))->filePath();
    EXPECT_TRUE(below.contains(folder + QStringLiteral("/src/report.h"))) << below.join('\n').toStdString();
    EXPECT_TRUE(below.filter(QStringLiteral("/board.h")).size() == 1) << below.join('\n').toStdString();
    EXPECT_FALSE(below.contains(folder + QStringLiteral("/src/main.c")));
    ProjectItem *objects = theProjectWindow->outputFilesNode(main->element());
    ASSERT_TRUE(objects);
    const QString object = static_cast<ProjectItem *>(objects->child(0))->filePath();
    EXPECT_TRUE(object.endsWith(QLatin1String("/main.o"))) << object.toStdString();
}

// Run Script (Ctrl+F6) with the explorer focused runs the script file of the selected row, not the
// script in the editor opened last. (The file is taken away first: the file type names the file it
// was asked to run.)
TEST_F(KestrunProjectExplorerTest, CtrlF6WithTheExplorerFocusedRunsTheSelectedScriptNotTheOpenEditors)
{
    const QString script = folder + QStringLiteral("/src/tool.js");
    const QString other = folder + QStringLiteral("/src/other.js");
    for (const QString &path : {script, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("var ran = 1;\n");
    }
    ProjectItem *sources = select(QStringLiteral("Source Files"));
    ASSERT_TRUE(sources);
    ASSERT_TRUE(theProjectWindow->addFiles(sources, script));
    ASSERT_TRUE(mainWindow().openFile(Path(other)));
    mainWindow().show();
    QApplication::setActiveWindow(&mainWindow());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
    select(QStringLiteral("tool.js"));
    theProjectWindow->listView()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), theProjectWindow->listView());
    ASSERT_TRUE(QFile::remove(script));
    asked.clear();
    QTest::keyClick(theProjectWindow->listView(), Qt::Key_F6, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("Can't open '%1' for reading.").arg(script));
}

// Project > Add New Project: each new project shows its row at once and becomes the active project,
// Build > Set Active Project chooses among them, and the board template's main.c of each lies in a
// folder of the project's own, beside the sample's untouched main.c.
TEST_F(KestrunProjectExplorerTest, AddNewProjectShowsEachProjectAtOnceWithItsOwnFiles)
{
    InspectedDialogs dialogs;
    QString name;
    dialogs.inspect = [&](QDialog *dialog) {
        if (qobject_cast<QWizard *>(dialog)) {
            dialog->setResult(QDialog::Accepted);
            return;
        }
        auto *newProject = qobject_cast<NewProjectDialog *>(dialog);
        ASSERT_TRUE(newProject);
        newProject->setCurrentPage(QStringLiteral("ARM Cortex-M3/Generic Cortex-M3 Board"),
                                   QStringLiteral("Generic Cortex-M3 Board Executable"));
        EXPECT_EQ(newProject->locationEdit()->text(), folder);
        emit newProject->nameEdit()->textEdited(name);
        newProject->nameEdit()->setText(name);
        newProject->accept();
    };
    QAction *add = menuBarEntry(mainWindow().menuBar(), QStringLiteral("&Project"), QStringLiteral("Add New &Project..."));
    ASSERT_TRUE(add);
    const QByteArray sampleMain = [&] {
        QFile f(folder + QStringLiteral("/src/main.c"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const char *made : {"Blinky", "Second"}) {
        SCOPED_TRACE(made);
        name = QString::fromLatin1(made);
        select(QStringLiteral("Hello"));
        add->trigger();
        ProjectItem *row = rowOf(theProjectWindow->getTopProjectItem(), name);
        ASSERT_TRUE(row) << "the new project's row is there before the solution is opened again";
        EXPECT_EQ(row->parent(), theProjectWindow->getTopProjectItem());
        EXPECT_TRUE(row->isBold());
        ASSERT_TRUE(theProjectWindow->activeProject());
        EXPECT_EQ(theProjectWindow->activeProject()->displayName(), name);
        const QString main = folder + QLatin1Char('/') + name + QStringLiteral("/main.c");
        EXPECT_TRUE(QFileInfo::exists(main)) << main.toStdString();
        ProjectItem *mainRow = rowOf(row, QStringLiteral("main.c"));
        ASSERT_TRUE(mainRow);
        EXPECT_EQ(mainRow->filePath(), main);
    }
    QFile sample(folder + QStringLiteral("/src/main.c"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    EXPECT_EQ(sample.readAll(), sampleMain);
    for (const WindowQuestion &q : asked)
        EXPECT_FALSE(q.text.contains(QStringLiteral("already exists"))) << q.text.toStdString();

    // Build > Set Active Project lists the new projects and chooses one.
    auto *projects = mainWindow().findChild<QMenu *>(QStringLiteral("ActiveProjectMenu"));
    ASSERT_TRUE(projects);
    emit projects->aboutToShow();
    QAction *blinky = nullptr;
    QStringList offered;
    for (QAction *a : projects->actions()) {
        offered << a->text();
        if (a->text().endsWith(QLatin1String(" Blinky")))
            blinky = a;
    }
    ASSERT_TRUE(blinky) << offered.join(',').toStdString();
    blinky->trigger();
    EXPECT_EQ(theProjectWindow->activeProject()->displayName(), QStringLiteral("Blinky"));
    EXPECT_TRUE(rowOf(theProjectWindow->getTopProjectItem(), QStringLiteral("Blinky"))->isBold());
}

// Hello's context menu, with a property-groups file of a "Target" group: View Memory Map opens the
// map the build made, View Section Placement the board's placement, Import Memory Map copies the
// map into the project's System Files, and the processor chosen from Target Processor is saved as
// Hello's "Target" value.
TEST_F(KestrunProjectExplorerTest, HellosTargetCommandsViewAndImportItsMapsAndKeepTheChosenProcessor)
{
    {
        QFile groups(folder + QStringLiteral("/board/groups.xml"));
        ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
        groups.write("<!DOCTYPE PropertyGroups>\n<propertyGroups>\n"
                     "  <group name=\"Target\" group=\"Target Options\" short=\"Target Processor\" long=\"The processor.\" "
                     "default=\"Generic Cortex-M3\">\n"
                     "    <groupEntry name=\"Generic Cortex-M3\"/>\n"
                     "    <groupEntry name=\"LM3S6965\"/>\n"
                     "  </group>\n</propertyGroups>\n");
    }
    ProjectElement *hello = theProjectSystem->findProjectByName(theProjectSystem->root(), QStringLiteral("Hello"));
    ASSERT_TRUE(hello);
    theProjectSystem->setPropertyValue(hello, QStringLiteral("property_groups_file_path"), QStringLiteral("Common"),
                                       QStringLiteral("$(SolutionDir)/board/groups.xml"));
    // The board project makes the memory map Hello links with.
    actionTable->BuildBuildProject->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return log().allText().contains(QStringLiteral("Build complete")); }, 240000))
        << log().allText().toStdString();
    const QString builtMap = folder + QStringLiteral("/board/Cortex-M3 Debug/board.xml");
    ASSERT_TRUE(QFileInfo::exists(builtMap));

    const auto menuOfHello = [&] {
        select(QStringLiteral("Hello"));
        return std::unique_ptr<QMenu>(theProjectWindow->buildContextMenu(theProjectWindow->currentItem()));
    };
    std::unique_ptr<QMenu> menu = menuOfHello();
    for (const char *text : {"View Memor&y Map", "Import Memor&y Map", "View Section Placement", "Import Section Placement"}) {
        QAction *a = entry(menu.get(), QString::fromLatin1(text));
        ASSERT_TRUE(a) << text;
        EXPECT_TRUE(a->isEnabled()) << text;
    }
    QAction *processor = entry(menu.get(), QStringLiteral("Target Processor"));
    ASSERT_TRUE(processor && processor->menu());
    emit processor->menu()->aboutToShow();
    QStringList processors;
    for (QAction *a : processor->menu()->actions())
        processors << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
    EXPECT_EQ(processors, (QStringList{"Generic Cortex-M3 *", "LM3S6965"}));
    mainWindow().show();
    menu->popup(mainWindow().mapToGlobal(QPoint(40, 120)));
    processor->menu()->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(menu->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-project-target-commands.png")));
    EXPECT_TRUE(processor->menu()->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-project-target-processor.png")));
    processor->menu()->hide();
    menu->hide();

    entry(menu.get(), QStringLiteral("View Memor&y Map"))->trigger();
    EXPECT_TRUE(mainWindow().findEditor(Path(builtMap)));
    entry(menu.get(), QStringLiteral("View Section Placement"))->trigger();
    bool placementOpen = false;
    for (Edit *e : mainWindow().editors())
        placementOpen |= e->path().path().endsWith(QLatin1String("/Generic_CortexM3/flash_placement.xml"));
    EXPECT_TRUE(placementOpen);

    entry(menu.get(), QStringLiteral("Import Memor&y Map"))->trigger();
    const QString imported = folder + QStringLiteral("/board.xml");
    EXPECT_TRUE(QFileInfo::exists(imported));
    ProjectItem *systemFiles = rowOf(theProjectWindow->findItem(hello), QStringLiteral("System Files"));
    ASSERT_TRUE(systemFiles);
    ProjectItem *importedRow = rowOf(systemFiles, QStringLiteral("board.xml"));
    ASSERT_TRUE(importedRow);
    EXPECT_EQ(importedRow->filePath(), imported);

    menu = menuOfHello();
    EXPECT_FALSE(entry(menu.get(), QStringLiteral("View Memor&y Map"))) << "the project holds its memory map now";
    processor = entry(menu.get(), QStringLiteral("Target Processor"));
    ASSERT_TRUE(processor && processor->menu());
    emit processor->menu()->aboutToShow();
    QAction *lm3s = entry(processor->menu(), QStringLiteral("LM3S6965"));
    ASSERT_TRUE(lm3s);
    lm3s->trigger();
    QAction *saveAll = menuBarEntry(mainWindow().menuBar(), QStringLiteral("&File"), QStringLiteral("Save A&ll"));
    ASSERT_TRUE(saveAll);
    saveAll->trigger();
    QFile saved(solution);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(text.contains("Target=\"LM3S6965\"")) << text.constData();
    EXPECT_TRUE(text.contains("file_name=\"board.xml\"")) << text.constData();
}
