// The symbol browser over an ARM program built here: it follows the session's current executable
// (rebuilt when shown, only marked when hidden, kept when debugging stops), and its tool bar's
// grouping, column and filter commands; a symbol row opens its definition.
#include "RecordingProperties.h"
#include "debuginfo/ObjectFileInterface.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/Path.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/debug/SymbolListModel.h"
#include "ide/windows/debug/SymbolsWindow.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace symbolswindow {

class ExecutableSession : public DebugSessionInterface
{
public:
    Frame *stoppedFrame() const override { return nullptr; }
    ObjectFileInterface *currentExecutable() const override
    {
        ++asked;
        return file;
    }
    ObjectFileInterface *file = nullptr;
    mutable int asked = 0;
};

class RecordingEditors : public EditorsInterface
{
public:
    QList<Edit *> editors() const override { return {}; }
    QList<CodeEdit *> openCodeEdits() const override { return {}; }
    Edit *activeEdit(bool) const override { return nullptr; }
    CodeEdit *currentEdit(int) const override { return nullptr; }
    Edit *findEditor(const Path &) const override { return nullptr; }
    Edit *openFile(const Path &) override { return nullptr; }
    void showSourcePosition(const Path &path, int line, int column, bool) override
    {
        shown << QStringLiteral("%1:%2:%3").arg(path.fileName()).arg(line).arg(column);
    }
    void focusEdit(Edit *) override {}
    void focusWindow(QWidget *) override {}
    QStringList shown;
};

struct Fixture
{
    Fixture() : file(Path(QStringLiteral(SYMBOLS_PROGRAM)))
    {
        session.file = &file;
        setDebugSessionInterface(&session);
        setEditorsInterface(&editors);
        window = new SymbolsWindow;
        window->resize(520, 420);
    }
    ~Fixture()
    {
        delete window;
        setEditorsInterface(nullptr);
        setDebugSessionInterface(nullptr);
    }
    QStringList names(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList texts;
        for (int r = 0; r < window->model()->rowCount(parent); ++r)
            texts << window->model()->index(r, 0, parent).data().toString();
        return texts;
    }
    QStringList headers() const
    {
        QStringList texts;
        for (int c = 0; c < window->model()->columnCount(); ++c)
            texts << window->model()->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    QAction *action(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }

    ARMElfDwarfObjectFileInterface file;
    ExecutableSession session;
    RecordingEditors editors;
    SymbolsWindow *window = nullptr;
};

} // namespace symbolswindow

using SymbolsFixture = symbolswindow::Fixture;

TEST(SymbolsWindow, FollowsTheCurrentExecutableWhenShown)
{
    SymbolsFixture f;
    EXPECT_EQ(f.window->objectName(), QStringLiteral("$ide_symbols_window"));
    // Hidden: an executable change only marks the window.
    f.window->invalidate();
    EXPECT_EQ(f.session.asked, 0);
    EXPECT_FALSE(f.window->isUpToDate());
    f.window->show();
    EXPECT_EQ(f.session.asked, 1);
    EXPECT_TRUE(f.window->isUpToDate());
    EXPECT_TRUE(f.names().contains(QStringLiteral(".text")));
    // Shown again without a change: no rebuild.
    f.window->hide();
    f.window->show();
    EXPECT_EQ(f.session.asked, 1);

    // The symbols belong to the executable, not to the debug session.
    emit f.session.stoppingDebugger();
    EXPECT_FALSE(f.names().isEmpty());

    // Visible: a change rebuilds at once; without an executable the list is empty.
    f.session.file = nullptr;
    f.window->invalidate();
    EXPECT_EQ(f.session.asked, 2);
    EXPECT_EQ(f.window->model()->rowCount(), 0);
}

TEST(SymbolsWindow, GroupingCommandsAndTheCycleButton)
{
    SymbolsFixture f;
    f.window->show();
    // Group By Section is the default.
    EXPECT_TRUE(f.action("SymbolBrowserGroupBySection")->isChecked());
    EXPECT_TRUE(f.names().contains(QStringLiteral(".bss"))) << f.names().join(QLatin1Char(',')).toStdString();

    const struct
    {
        int grouping;
        const char *checked;
        QStringList top;
        bool decorated;
    } cycle[] = {
        {SymbolListModel::SortAlphabetically, "SymbolBrowserSortAlphabetically", {}, false},
        {SymbolListModel::GroupBySourceFile, "SymbolBrowserGroupByFile", {}, true},
        {SymbolListModel::GroupByType, "SymbolBrowserGroupByType", {"Functions", "Labels", "Sections", "Variables"},
         false},
        {SymbolListModel::GroupBySection, "SymbolBrowserGroupBySection", {}, true},
    };
    QToolButton *group = f.window->findChild<QToolButton *>(QStringLiteral("group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->toolTip(), QStringLiteral("Cycle Grouping"));
    for (const auto &c : cycle) {
        SCOPED_TRACE(c.checked);
        group->click();
        EXPECT_EQ(f.window->grouping(), c.grouping);
        EXPECT_TRUE(f.action(c.checked)->isChecked());
        EXPECT_EQ(f.window->list()->rootIsDecorated(), c.decorated);
        if (!c.top.isEmpty()) {
            EXPECT_EQ(f.names(), c.top);
        }
    }
    f.action("SymbolBrowserSortAlphabetically")->trigger();
    EXPECT_EQ(f.window->grouping(), int(SymbolListModel::SortAlphabetically));
    const QStringList flat = f.names();
    EXPECT_TRUE(flat.contains(QStringLiteral("abc")));
    EXPECT_TRUE(flat.contains(QStringLiteral("big_table")));
    f.action("SymbolBrowserGroupByFile")->trigger();
    const QStringList files = f.names();
    EXPECT_TRUE(files.contains(QStringLiteral("symbols.c")) || files.filter(QStringLiteral("symbols.c")).size() == 1)
        << files.join(QLatin1Char(',')).toStdString();
}

TEST(SymbolsWindow, ColumnChoicesAndTheFilter)
{
    SymbolsFixture f;
    f.window->show();
    // Range and Size are shown by default; Value, Section and Type are not.
    EXPECT_EQ(f.headers(), (QStringList{"Name", "Range", "Size"}));
    f.action("SymbolBrowserAllFields")->trigger();
    EXPECT_EQ(f.headers(), (QStringList{"Name", "Value", "Range", "Size", "Section", "Type"}));
    f.action("SymbolBrowserNoFields")->trigger();
    EXPECT_EQ(f.headers(), (QStringList{"Name"}));
    f.action("SymbolBrowserValueColumn")->setChecked(true);
    f.action("SymbolBrowserSectionColumn")->setChecked(true);
    EXPECT_EQ(f.headers(), (QStringList{"Name", "Value", "Section"}));
    for (const char *name : {"SymbolBrowserValueColumn", "SymbolBrowserRangeColumn", "SymbolBrowserSizeColumn",
                             "SymbolBrowserSectionColumn", "SymbolBrowserDataTypeColumn"}) {
        EXPECT_TRUE(f.action(name)->isCheckable()) << name;
    }

    // Each change of the filter text rebuilds at once.
    f.action("SymbolBrowserSortAlphabetically")->trigger();
    f.window->filterBox()->setEditText(QStringLiteral("ab"));
    EXPECT_EQ(f.names(), (QStringList{"abc", "abe"}));
    f.window->filterBox()->setEditText(QStringLiteral("[aA]b"));
    EXPECT_EQ(f.names(), (QStringList{"abc", "Abd", "abe"}));
    f.window->filterBox()->setEditText(QString());
    EXPECT_GT(f.names().size(), 3);
}

TEST(SymbolsWindow, GoToDefinitionOpensTheSymbolsSourceLine)
{
    SymbolsFixture f;
    f.window->show();
    // A heading row opens nothing.
    f.window->list()->setCurrentIndex(f.window->model()->index(0, 0));
    f.action("SymbolBrowserGoToDefinition")->trigger();
    EXPECT_TRUE(f.editors.shown.isEmpty());

    f.action("SymbolBrowserSortAlphabetically")->trigger();
    f.window->filterBox()->setEditText(QStringLiteral("reset_handler"));
    ASSERT_EQ(f.names(), (QStringList{"reset_handler"}));
    f.window->list()->setCurrentIndex(f.window->model()->index(0, 0));
    f.action("SymbolBrowserGoToDefinition")->trigger();
    // The file and line the symbol's debugging information gives, at column 1.
    const SymbolInformation *symbol = f.window->model()->symbol(f.window->model()->index(0, 0));
    ASSERT_NE(symbol, nullptr);
    ASSERT_GT(symbol->line(), 0);
    EXPECT_EQ(f.editors.shown, (QStringList{QStringLiteral("symbols.c:%1:1").arg(symbol->line())}));

    f.window->filterBox()->setEditText(QString());
    f.action("SymbolBrowserAllFields")->trigger();
    f.action("SymbolBrowserGroupBySection")->trigger();
    f.window->list()->expandAll();
    f.window->resize(760, 460);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(f.window->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/symbols-window.png")));
}

namespace symbolswindow {

// The main window's side of the symbol commands, recorded.
class RecordingHost : public VeskCodeEditHost, public LineBreakpoints
{
public:
    RecordingHost()
    {
        setVeskCodeEditHost(this);
        setLineBreakpoints(this);
    }
    ~RecordingHost() override
    {
        setLineBreakpoints(nullptr);
        setVeskCodeEditHost(nullptr);
    }
    void addWatch(const QString &path, int line, const QString &expression) override
    {
        done << QStringLiteral("watch %1:%2 %3").arg(Path(path).fileName()).arg(line).arg(expression);
    }
    void locateMemory(const QString &address, const QString &size) override
    {
        done << QStringLiteral("memory %1 %2").arg(address, size);
    }
    void locateDisassembly(const QString &address) override { done << QStringLiteral("disassembly ") + address; }
    int breakpointState(const QString &, int, int) override { return NoBreakpoint; }
    void setBreakpoint(const QString &, int, int, int) override {}
    void setAddressBreakpoint(std::uint32_t) override {}
    void setExpressionBreakpoint(const QString &path, int line, const QString &expression, int) override
    {
        done << QStringLiteral("breakpoint %1:%2 %3").arg(Path(path).fileName()).arg(line).arg(expression);
    }
    int expressionBreakpointKind(const QString &, int, const QString &) override { return 0; }
    QStringList done;
};

} // namespace symbolswindow

TEST(SymbolsWindow, TheCurrentSymbolsPropertiesAndTheCommandsOfItsMenu)
{
    SymbolsFixture f;
    windowstest::RecordingProperties properties;
    symbolswindow::RecordingHost host;
    // The action table's entries as the main window makes them.
    QObject table;
    QHash<QString, QAction *> actions;
    for (const char *name : {"DebugAddToWatch", "DebugLocateMemory", "SetExpressionBreakpoint"})
        actions.insert(QLatin1String(name), new VeskAction(QLatin1String(name), QIcon(),
                                                           QLatin1String(name) + QStringLiteral("%1"),
                                                           QKeySequence(), &table, name));
    setNamedActionLookup([&](const QString &name) { return actions.value(name); });
    f.window->show();
    f.action("SymbolBrowserSortAlphabetically")->trigger();

    using Rows = QList<QPair<QString, QString>>;
    struct Case
    {
        const char *name;
        bool function;
    };
    for (const Case c : {Case{"counter", false}, Case{"reset_handler", true}}) {
        f.window->filterBox()->setEditText(QLatin1String(c.name));
        ASSERT_EQ(f.names(), QStringList{QLatin1String(c.name)});
        properties.forget();
        f.window->list()->setCurrentIndex(f.window->model()->index(0, 0));
        const SymbolInformation *symbol = f.window->model()->symbol(f.window->model()->index(0, 0));
        ASSERT_NE(symbol, nullptr);
        ASSERT_NE(symbol->size(), 0u);
        const Rows expected = {{"(Name)", c.name},
                               {"Section", c.function ? ".text" : ".data"},
                               {c.function ? "Code Range" : "Data Range", symbol->rangeText()},
                               {"File Name", symbol->fileName()},
                               {c.function ? "Code Size" : "Data Size", symbol->sizeText()},
                               {"Type", symbol->typeText()}};
        EXPECT_EQ(properties.rows(), expected) << c.name;
        EXPECT_EQ(properties.key, QStringLiteral("symbol-properties"));
        EXPECT_EQ(properties.title, QStringLiteral("Symbol Properties [%1]").arg(QLatin1String(c.name)));
        EXPECT_EQ(properties.shown, properties.key);
    }
    // The menu of a symbol row, in its order; its commands reach the main window's side.
    f.window->filterBox()->setEditText(QStringLiteral("reset_handler"));
    f.window->list()->setCurrentIndex(f.window->model()->index(0, 0));
    const SymbolInformation *handler = f.window->model()->symbol(f.window->model()->index(0, 0));
    ASSERT_NE(handler, nullptr);
    ASSERT_GT(handler->line(), 0);
    std::unique_ptr<VeskPopupMenu> menu(f.window->createContextMenu());
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    ASSERT_GE(entries.size(), 9);
    // (the breakpoint's menu text ends with a space and the quoted name)
    EXPECT_EQ(entries.mid(0, 9), (QStringList{"Go To &Definition", "-", "DebugAddToWatch", "DebugLocateMemory",
                                              "Locate Disassembly", "SetExpressionBreakpoint \"reset_handler\"", "-",
                                              "Pr&operties", "-"}));
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Pr&operties")) {
            properties.shown.clear();
            a->trigger();
        }
    EXPECT_EQ(properties.shown, QStringLiteral("symbol-properties"));
    for (const char *slot : {"addToWatch", "locateMemory", "setExpressionBreakpoint", "locateDisassembly"})
        QMetaObject::invokeMethod(f.window, slot);
    EXPECT_EQ(host.done,
              (QStringList{QStringLiteral("watch symbols.c:%1 reset_handler").arg(handler->line()),
                           QStringLiteral("memory 0x%1 %2").arg(handler->address(), 0, 16).arg(handler->size()),
                           QStringLiteral("breakpoint symbols.c:%1 reset_handler").arg(handler->line()),
                           QStringLiteral("disassembly 0x%1").arg(handler->address(), 0, 16)}));

    // A heading has no properties, and its commands do nothing.
    f.window->filterBox()->setEditText(QString());
    f.action("SymbolBrowserGroupBySection")->trigger();
    host.done.clear();
    properties.forget();
    f.window->list()->setCurrentIndex(f.window->model()->index(0, 0));
    EXPECT_EQ(properties.key, QStringLiteral("symbol-properties"));
    EXPECT_TRUE(properties.rows().isEmpty());
    for (const char *slot : {"addToWatch", "locateMemory", "setExpressionBreakpoint", "locateDisassembly"})
        QMetaObject::invokeMethod(f.window, slot);
    EXPECT_TRUE(host.done.isEmpty());
    setNamedActionLookup({});
}

namespace symbolswindow {

// Prints the window to a PDF the way the print command does and reads it back with pdftotext -layout.
struct PrintedPages
{
    int pages = 0;
    QStringList lines;
};

PrintedPages printToPdf(SymbolsWindow &window, const QString &path, int printableHeight)
{
    PrintedPages printed;
    QPdfWriter writer(path);
    writer.setResolution(300);
    QPainter painter(&writer);
    PrintContext context;
    context.painter = &painter;
    context.metrics = &writer;
    context.printInterface = &window;
    window.preparePrinting(context);
    context.printableArea = QRect(0, 0, writer.width(), qMin(printableHeight, writer.height()));
    printed.pages = window.layoutPages(context);
    for (int page = 0; page < window.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        window.printPage(page);
    }
    painter.end();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            printed.lines << QString(line).remove(QLatin1Char('\f'));
    return printed;
}

} // namespace symbolswindow

using symbolswindow::PrintedPages;
using symbolswindow::printToPdf;

TEST(SymbolsWindow, PrintsEveryRowLinedUpOverPages)
{
    SymbolsFixture f;
    f.window->show();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("symbols.pdf"));

    // The type grouping, headings closed: every row printed, symbols indented under their heading,
    // the size column starting at one place on every line.
    f.action("SymbolBrowserGroupByType")->trigger();
    f.action("SymbolBrowserNoFields")->trigger();
    f.action("SymbolBrowserSizeColumn")->setChecked(true);
    int rows = 0;
    for (int r = 0; r < f.window->model()->rowCount(); ++r)
        rows += 1 + f.window->model()->rowCount(f.window->model()->index(r, 0));
    PrintedPages one = printToPdf(*f.window, pdf, 1 << 20);
    EXPECT_EQ(one.pages, 1);
    ASSERT_EQ(one.lines.size(), rows) << one.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(one.lines[0].startsWith(QStringLiteral("Functions")));
    EXPECT_TRUE(one.lines[1].startsWith(QStringLiteral("    abc")));
    const int sizeColumn = one.lines[1].indexOf(QRegularExpression(QStringLiteral("\\d")), 8);
    const QString table = one.lines.filter(QStringLiteral("big_table")).value(0);
    EXPECT_EQ(table.indexOf(QStringLiteral("4,100")), sizeColumn) << table.toStdString();

    // A printable area lower than a line still holds one row a page.
    PrintedPages low = printToPdf(*f.window, pdf, 1);
    EXPECT_EQ(low.pages, rows);
    // (pdftotext lays out a page of one line without its padding.)
    ASSERT_EQ(low.lines.size(), one.lines.size());
    for (int i = 0; i < low.lines.size(); ++i)
        EXPECT_EQ(low.lines[i].simplified(), one.lines[i].simplified());

    // An empty list prints no page.
    f.window->filterBox()->setEditText(QStringLiteral("no_such_symbol"));
    EXPECT_EQ(printToPdf(*f.window, pdf, 1 << 20).pages, 0);
}
