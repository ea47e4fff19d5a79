// The source navigator window: when it parses, its tree in the four grouping modes, going to
// definitions and declarations, its font and its output page; the IDE's active project.

#include "ide/mainwindow/tests/VeskWindowSolutionSupport.h"
#include "ide/windows/toolcore/SourceBrowserParser.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/OutputWindow.h"
#include "ide/windows/tools/SourceBrowserWindow.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/tests/SettingsFixture.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const char header[] = R"(/* A shape that draws itself. */
class Shape : public Drawable {
public:
    void draw();
    int sides() const;
protected:
    int m_sides;
private:
    char *m_name;
};
class Loop : public Knot {};
class Knot : public Loop {};
struct Point { int x; int y; };
namespace Geometry { int precision; }
)";

const char source[] = R"(#include "shape.h"
void Shape::draw() {
}
int total;
static void helper(int n) {}
void Missing::gone() {}
)";

// "text" of each row, children indented, in the tree's order.
void rows(QTreeWidgetItem *item, const QString &indent, QStringList &out)
{
    // The row goes out before its children, so a parent directly precedes its subtree and the
    // mid() slices in the tests can cut out one class with its contents.
    out << indent + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        rows(item->child(i), indent + QStringLiteral("  "), out);
}

// depth is the number of levels kept: 1 leaves the top-level rows only, 3 leaves them with two
// levels below.
QStringList treeRows(QTreeWidget *view, int depth = 99)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        rows(view->topLevelItem(i), QString(), out);
    QStringList cut;
    for (const QString &row : out) {
        // Each level adds two spaces, so half the leading blanks is the level: "    Variables" has
        // four, level 2, and passes for depth 3 but not for depth 2. This holds as long as no
        // row's own text begins or ends with a blank.
        if ((row.size() - row.trimmed().size()) / 2 < depth)
            cut << row;
    }
    return cut;
}

// Searches all levels for the whole text and gives the first match only. Folder names such as
// "Functions" occur both at the top and inside a class, so callers that need all of them use
// findItems directly.
QTreeWidgetItem *findRow(QTreeWidget *view, const QString &text)
{
    const QList<QTreeWidgetItem *> found = view->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

} // namespace

class SourceBrowserWindowTest : public SettingsFixture
{
protected:
    // The base fixture is set up first, then the settings object, and both are there before a test
    // makes its window, which takes its grouping mode and font from the settings.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
        headerPath = write("shape.h", header);
        sourcePath = write("shape.cpp", source);
        // This file is not in the list makeWindow() supplies; only the first test adds it, as a
        // file not parsed before.
        morePath = write("more.c", "int more;");
        // parses come after the writes on the clock the parse times are kept in
        const QDateTime written = QDateTime::currentDateTime();
        // Spins until the clock has moved past the moment the files were written. If a write and a
        // parse carried the same time, a file could count as changed again, and the expectation
        // that a second refresh parses nothing would become unreliable.
        while (QDateTime::currentDateTime() <= written) {
        }
    }

    // The QFile is closed when it goes out of scope, so the text is completely on disk by the time
    // the caller has the path. The tests compare this same path with what the navigator reports.
    QString write(const char *name, const char *text)
    {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    // A window over the two files; sourceCalls counts the refreshes.
    std::unique_ptr<SourceBrowserWindow> makeWindow()
    {
        auto window = std::make_unique<SourceBrowserWindow>();
        // The function captures the fixture, so the window must not outlive it; the tests hold the
        // window in a local variable, which is gone before the fixture is.
        window->setFileSource([this]() -> std::optional<QStringList> {
            ++sourceCalls;
            // The source file is listed first, yet lastParsed() is expected to name the header
            // first, so that order comes from the window and not from this list.
            return QStringList{sourcePath, headerPath};
        });
        window->resize(320, 420);
        return window;
    }

    // The directory and its files are removed with the fixture object. GoogleTest makes a new
    // fixture for each test, so files, their times and sourceCalls start afresh every time.
    QTemporaryDir files;
    QString headerPath;
    QString sourcePath;
    QString morePath;
    int sourceCalls = 0;
};

TEST_F(SourceBrowserWindowTest, TheFirstShowParsesAndInvalidateWaitsUntilItIsShown)
{
    std::unique_ptr<SourceBrowserWindow> window = makeWindow();
    EXPECT_EQ(window->objectName(), QStringLiteral("$ide_source_navigator"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Source Navigator"));
    EXPECT_EQ(sourceCalls, 0);
    window->show();
    EXPECT_EQ(sourceCalls, 1);
    EXPECT_EQ(window->lastParsed(), (QStringList{headerPath, sourcePath}));
    window->hide();
    window->show();
    // Showing the window again without an invalidate() in between does not even ask for the file
    // list.
    EXPECT_EQ(sourceCalls, 1);

    window->hide();
    // On a hidden window this only notes that a refresh is due: the count stays at 1 here and
    // rises to 2 with the next show().
    window->invalidate();
    EXPECT_EQ(sourceCalls, 1);
    window->show();
    EXPECT_EQ(sourceCalls, 2);
    // lastParsed() tells about the latest refresh alone. The files were asked for again, but
    // neither had changed, so the list is empty although the tree is filled.
    EXPECT_TRUE(window->lastParsed().isEmpty()); // nothing changed since
    window->invalidate();                         // visible: at once
    EXPECT_EQ(sourceCalls, 3);

    // The parse messages and the summary are on the window's page.
    BuildLog *log = window->log();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->objectName(), QStringLiteral("#Source_Navigator_Log"));
    // This source does not raise sourceCalls, so the counter is of no use from here on. Of its
    // three files only more.c is new.
    window->setFileSource([this]() -> std::optional<QStringList> { return QStringList{sourcePath, headerPath, morePath}; });
    window->refresh();
    QStringList titles;
    for (BuildLogItem *entry : log->entries())
        titles << entry->title().section(QStringLiteral(" \u2014 "), 0, 0); // without the time it took
    // The exact list also shows that the log holds the latest refresh only, as lines from the
    // earlier ones would turn up here too. Both group headings appear even though no header needed
    // parsing.
    EXPECT_EQ(titles.filter(QStringLiteral("Parsing")),
              (QStringList{"Parsing header files", "Parsing source files", "Parsing more.c"}));
    EXPECT_EQ(titles.last(), QStringLiteral("Parse complete"));

    QFile touched(sourcePath);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Moves the modification time a minute ahead without altering the content, so the file is
    // newer than its last parse whatever the clock's resolution. Qt needs the file open to set its
    // time.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    touched.close();
    window->refresh();
    EXPECT_EQ(window->lastParsed(), QStringList{sourcePath});
    // The checks inside the loop run only for a matching entry, so without this flag the test
    // would pass if the diagnostic were absent.
    bool reported = false;
    for (BuildLogItem *entry : log->entries()) {
        const DiagnosticData &d = entry->diagnostic();
        if (d.text == QStringLiteral("Class Missing not found") || d.text == QStringLiteral("Class Globals.Missing not found")) {
            reported = true;
            EXPECT_EQ(d.path.path(), sourcePath);
            // Diagnostics count lines from 1: Missing::gone is the sixth line of the source text.
            // The locate signal further down counts from 0.
            EXPECT_EQ(d.line, 6);
            EXPECT_EQ(d.level, 4);
        }
    }
    EXPECT_TRUE(reported);

    // Without an active project the tree stays empty.
    window->setFileSource([] { return std::optional<QStringList>(); });
    // An empty optional means there is no project, which is different from a project with an empty
    // list, and it removes the entries of earlier parses.
    window->refresh();
    EXPECT_EQ(window->listView()->topLevelItemCount(), 0);
}

TEST_F(SourceBrowserWindowTest, TheTreeInEachGroupingMode)
{
    std::unique_ptr<SourceBrowserWindow> window = makeWindow();
    window->show();
    SourceBrowserListView *list = window->listView();
    EXPECT_EQ(list->mode(), GroupByType);
    EXPECT_EQ(treeRows(list, 1), (QStringList{"Classes", "Functions", "Namespaces", "Structures", "Variables"}));
    // The ten rows end at the top-level "Functions". Knot and Loop have no members and show only
    // their bases folder, so folders are not created for kinds a class lacks.
    EXPECT_EQ(treeRows(list, 3).mid(0, 10),
              (QStringList{"Classes", "  Knot", "    Bases and Interfaces", "  Loop", "    Bases and Interfaces",
                           "  Shape", "    Bases and Interfaces", "    Functions", "    Variables", "Functions"}));
    // Base classes in a cycle end at the class already shown; a base not in the model is a plain row.
    const QStringList all = treeRows(list);
    // The two leading blanks select the Knot directly under "Classes"; the same name occurs deeper
    // down as a base of Loop.
    const int knot = int(all.indexOf(QStringLiteral("  Knot")));
    EXPECT_EQ(all.mid(knot, 5), (QStringList{"  Knot", "    Bases and Interfaces", "      Loop",
                                             "        Bases and Interfaces", "          Knot"}));
    QTreeWidgetItem *plainBase = findRow(list, QStringLiteral("Drawable"));
    ASSERT_NE(plainBase, nullptr);
    EXPECT_EQ(plainBase->childCount(), 0);
    // The rows are expanded for the saved picture only; treeRows() reads collapsed rows just as
    // well.
    list->expandItem(findRow(list, QStringLiteral("Shape")));
    for (QTreeWidgetItem *folder : list->findItems(QStringLiteral("Functions"), Qt::MatchExactly | Qt::MatchRecursive))
        list->expandItem(folder);
    for (QTreeWidgetItem *folder : list->findItems(QStringLiteral("Variables"), Qt::MatchExactly | Qt::MatchRecursive))
        list->expandItem(folder);
    list->expandItem(findRow(list, QStringLiteral("Bases and Interfaces")));
    saveScreen(window.get(), QStringLiteral("source-navigator"));

    // Sort by type: no folders; classes, methods, variables, structures, namespaces.
    window->sortByType();
    EXPECT_EQ(treeRows(list, 1), (QStringList{"Knot", "Loop", "Shape", "helper(int n)", "total", "Point", "Geometry"}));
    QTreeWidgetItem *shape = findRow(list, QStringLiteral("Shape"));
    EXPECT_EQ(treeRows(list).mid(int(treeRows(list).indexOf(QStringLiteral("Shape"))), 6),
              (QStringList{"Shape", "  Bases and Interfaces", "    Drawable", "  draw()", "  sides()", "  m_name"}));
    // By access only re-sorts the same rows: public, protected, private.
    window->sortByAccess();
    // The same pointer must come back, since re-sorting may not recreate the rows, and the loop
    // below goes on using shape.
    EXPECT_EQ(findRow(list, QStringLiteral("Shape")), shape);
    QStringList members;
    for (int i = 0; i < shape->childCount(); ++i)
        members << shape->child(i)->text(0);
    // m_sides is protected and m_name private, so they stand in this order here, while sorting by
    // type puts m_name first by its name.
    EXPECT_EQ(members, (QStringList{"Bases and Interfaces", "draw()", "sides()", "m_sides", "m_name"}));
    window->sortAlphabetically();
    // Case is ignored: "helper(int n)" stands between "Geometry" and "Knot".
    EXPECT_EQ(treeRows(list, 1), (QStringList{"Geometry", "helper(int n)", "Knot", "Loop", "Point", "Shape", "total"}));

    // Cycling: alphabetically, by type, by access, grouped, alphabetically again.
    QStringList cycle;
    // The tree is in alphabetical mode, value 0, when the loop starts, so four steps give 1, 2, 3
    // and then 0 again.
    for (int i = 0; i < 4; ++i) {
        window->cycleGrouping();
        cycle << QString::number(list->mode());
    }
    EXPECT_EQ(cycle, (QStringList{"1", "2", "3", "0"}));
    window->sortByAccess();
    EXPECT_EQ(setting("Environment/Source Browser/Group By")->valueText(), QStringLiteral("SortAccess"));
    // The first window is destroyed before the second is made, so the second can get its mode only
    // from the stored setting.
    window.reset();
    std::unique_ptr<SourceBrowserWindow> restarted = makeWindow();
    EXPECT_EQ(restarted->listView()->mode(), SortByAccess);
}

TEST_F(SourceBrowserWindowTest, GoingToDefinitionsAndDeclarationsAndTheFont)
{
    std::unique_ptr<SourceBrowserWindow> window = makeWindow();
    window->show();
    SourceBrowserListView *list = window->listView();
    QSignalSpy located(list, &SourceBrowserListView::locate);
    // Lines count from 0 here, so draw() defined at 1 is the second line of shape.cpp. When only
    // one of the two places exists, both commands lead to it.
    struct Case
    {
        const char *row;
        bool definition;
        QString file;
        int line;
    } cases[] = {
        {"draw()", true, sourcePath, 1},    // defined in shape.cpp
        {"draw()", false, headerPath, 3},   // declared in shape.h
        {"sides()", true, headerPath, 4},   // only declared: the declaration
        {"helper(int n)", false, sourcePath, 4}, // only defined: the definition
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        list->setCurrentItem(findRow(list, QString::fromLatin1(c.row)));
        if (c.definition)
            list->goToDefinition();
        else
            list->goToDeclaration();
        // Exactly one signal is expected per command, which is why the spy is cleared at the end
        // of each round.
        ASSERT_EQ(located.size(), 1);
        EXPECT_EQ(located.front().at(0).toString(), c.file);
        EXPECT_EQ(located.front().at(1).toInt(), c.line);
        located.clear();
    }
    // A folder row stands for no symbol, so the command must stay silent; either of the
    // "Functions" folders will do.
    list->setCurrentItem(findRow(list, QStringLiteral("Functions")));
    list->goToDefinition();
    EXPECT_TRUE(located.isEmpty());

    EnvironmentPropertyValue *font = setting("Symbol Browser/Font");
    ASSERT_NE(font, nullptr);
    QFont chosen(QStringLiteral("DejaVu Serif"), 15);
    font->setValue(chosen);
    // The list takes the new font at once, without a refresh, while its header keeps the
    // application's font.
    EXPECT_EQ(list->font().pointSize(), 15);
    EXPECT_EQ(list->header()->font(), QApplication::font());
}

class SourceBrowserProjectTest : public VeskWindowSolutionFixture
{
};

TEST_F(SourceBrowserProjectTest, TheActiveProjectAndItsDependenciesAreParsed)
{
    VeskWindow &w = documentWindow();
    new OutputWindow(&w);
    w.setActiveProjectText(QStringLiteral("Hello")); // as a session names it
    w.openSolution(sampleSolution());
    ASSERT_TRUE(theProjectSystem->hasSolution());
    auto *window = new SourceBrowserWindow(&w);
    const std::optional<QStringList> files = SourceBrowserWindow::activeProjectFiles();
    // Stops the test before the optional is dereferenced and prints the active project's name to
    // show what was selected.
    ASSERT_TRUE(files.has_value()) << w.activeProjectText().toStdString();
    EXPECT_TRUE(files->contains(sampleFolder() + QStringLiteral("/src/report.h")));
    EXPECT_TRUE(files->contains(sampleFolder() + QStringLiteral("/board/board.xml"))); // of the project it depends on
    window->refresh();
    EXPECT_EQ(window->lastParsed().size(), 3);
    SourceBrowserContainer *root = window->rootContainer();
    const QList<SourceBrowserMethod *> report = root->findMethods(QStringLiteral("report"));
    // One entry with both flags set means that the declaration and the definition, found in
    // separate files, were merged into one method.
    ASSERT_EQ(report.size(), 1);
    EXPECT_TRUE(report.front()->hasDeclaration());
    EXPECT_TRUE(report.front()->hasDefinition());
    EXPECT_NE(root->findNamespace(QStringLiteral("(report.cpp)")), nullptr);
    w.closeSolution();
}

TEST_F(SourceBrowserProjectTest, AChangeOfActiveProjectReachesTheNavigator)
{
    VeskWindow &w = documentWindow();
    new OutputWindow(&w);
    auto *window = new SourceBrowserWindow(&w);
    w.setActiveProjectText(QStringLiteral("Hello"));
    w.openSolution(sampleSolution());
    ASSERT_TRUE(theProjectSystem->hasSolution());
    w.show();
    // The main window is shown first because a child widget counts as visible in Qt only when its
    // parent is, and only a visible navigator parses at once.
    window->show();
    ASSERT_EQ(window->rootContainer()->findMethods(QStringLiteral("report")).size(), 1);

    // Shown: parsed again at once, without Refresh; Board has no sources, so Hello's entries go.
    w.setActiveProject(QStringLiteral("Board"));
    EXPECT_TRUE(window->rootContainer()->findMethods(QStringLiteral("report")).isEmpty());

    // Hidden: parsed at the next show.
    window->hide();
    w.setActiveProject(QStringLiteral("Hello"));
    // Still the empty result of Board: the switch back to Hello has no effect on the model until
    // the window is shown.
    EXPECT_TRUE(window->rootContainer()->findMethods(QStringLiteral("report")).isEmpty());
    window->show();
    EXPECT_EQ(window->rootContainer()->findMethods(QStringLiteral("report")).size(), 1);
    w.closeSolution();
}
