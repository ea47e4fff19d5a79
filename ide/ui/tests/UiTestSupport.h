#pragma once

#include "foundation/tests/QtPrinters.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <array>
#include <memory>

inline QString shippedConfiguration() { return QStringLiteral(KESTRUN_UI_SOURCE_DIR "/vesk.xml"); }

// Collects the toolkit's warnings for as long as it lives (start-up discards them in the IDE).
class WarningCatcher
{
public:
    // The toolkit takes a plain function as handler, so the handler reaches this object's list
    // through the static pointer. That pointer holds one list, so catchers must not overlap.
    WarningCatcher() : m_previous(qInstallMessageHandler(&WarningCatcher::handler)) { current() = &warnings; }
    ~WarningCatcher()
    {
        // The earlier handler comes back before the pointer is cleared; the handler also tests the
        // pointer, so a message arriving in between does no harm.
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    QStringList warnings;

private:
    // Returns a reference to the pointer, so the constructor and destructor can assign through it
    // while the handler reads it.
    static QStringList *&current()
    {
        static QStringList *list = nullptr;
        return list;
    }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Messages of other types are dropped while the catcher lives, and nothing is passed on to
        // the earlier handler.
        if (type == QtWarningMsg && current())
            current()->append(text);
    }
    QtMessageHandler m_previous;
};

// A main window laid out as the IDE's: tool bars above, seven dock sites around the document area;
// it is the installed host and records where windows are placed.
class StandInMainWindow : public QMainWindow, public UiHost
{
public:
    StandInMainWindow()
    {
        setWindowTitle(QStringLiteral("Kestrun"));
        auto *central = new QWidget(this);
        auto *outer = new QVBoxLayout(central);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *vertical = new QSplitter(Qt::Vertical, central);
        outer->addWidget(vertical);
        // A splitter adds child widgets in the order they are created. The horizontal row is
        // therefore above the bottom site, and the documents area lies between the left and right
        // columns.
        auto *horizontal = new QSplitter(Qt::Horizontal, vertical);
        auto *left = new QSplitter(Qt::Vertical, horizontal);
        documents = new QWidget(horizontal);
        auto *right = new QSplitter(Qt::Vertical, horizontal);
        static const char *const names[7] = {"TopLeft", "MiddleLeft", "BottomLeft", "Bottom",
                                             "TopRight", "MiddleRight", "BottomRight"};
        for (int i = 0; i < 7; ++i) {
            // Indexes 0 to 2 go to the left column from top to bottom, 3 below the row, and 4 to 6
            // to the right column. Tests address the sites by these numbers, so the order of the
            // names must stay.
            QWidget *parent = i < 3 ? left : i == 3 ? static_cast<QWidget *>(vertical) : right;
            sites[i] = new VeskDockSite(i == 3 ? 0 : 1, parent, names[i]);
        }
        setCentralWidget(central);
        resize(900, 600);
        // Installed last, once the dock sites that a host is asked for exist; the destructor
        // uninstalls it so that no pointer to a dead window remains.
        setWindowHost(this);
    }
    ~StandInMainWindow() override { setWindowHost(nullptr); }

    QWidget *mainWidget() const override { return const_cast<StandInMainWindow *>(this); }
    VeskDockSite *dockSite(int index) const override { return index >= 0 && index < 7 ? sites[index] : nullptr; }
    void placeWindow(QWidget *window, int location, int tabIndex) override
    {
        // Noted before the base class acts, so the request is recorded whatever the placement
        // does. The tab index is not recorded.
        placed.append({window->objectName(), location});
        UiHost::placeWindow(window, location, tabIndex);
    }
    void focusWindow(QWidget *window) override
    {
        // Remembers the last window for which focus was requested, which can be checked even when
        // the platform has not moved the focus yet.
        focused = window;
        UiHost::focusWindow(window);
    }

    std::array<VeskDockSite *, 7> sites{};
    QWidget *documents = nullptr;
    QList<QPair<QString, int>> placed;
    QWidget *focused = nullptr;
};

// The menu text without mnemonic markers, argument and shortcut column: the action's plain text.
inline QString plainText(QString menuText)
{
    // The steps depend on their order: the dots end the text only after the shortcut is cut.
    // "&Open...\tCtrl+O" becomes "&Open...", then "Open..." and finally "Open"; "Close %1" leaves
    // "Close " and the trim removes the space.
    menuText.remove(QStringLiteral("%1"));
    const qsizetype tab = menuText.indexOf(QLatin1Char('\t'));
    if (tab >= 0)
        menuText.truncate(tab);
    menuText.remove(QLatin1Char('&'));
    if (menuText.endsWith(QLatin1String("...")))
        menuText.chop(3);
    return menuText.trimmed();
}

// Stand-ins for the action table: one VeskAction per object name, with the table's menu text.
inline QList<VeskAction *> makeStandInActions(QObject *parent)
{
    QList<VeskAction *> actions;
    QFile file(QStringLiteral(KESTRUN_UI_SOURCE_DIR "/tests/standin-actions.txt"));
    // An EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A row is the object name, a tab and the menu text. value() gives an empty string for a
        // column that is absent, so a short row does not index out of range.
        const QStringList fields = line.split(QLatin1Char('\t'));
        QString menuText = fields.value(1);
        // A real tab separates the columns, so the file spells the tab before a shortcut as a
        // backslash and a t; it is turned into a tab here.
        menuText.replace(QLatin1String("\\t"), QLatin1String("\t"));
        const QByteArray name = fields.value(0).toLatin1();
        actions.append(new VeskAction(plainText(menuText), menuText, QKeySequence(), parent, name.constData()));
    }
    return actions;
}

// The menus, widgets and actions that the main window, start-up and the help system enter by
// name: titled popup menus, tool-bar combo boxes, the drop-down actions whose menus are filled
// from definitions, and the window list (hidden while no editor is open).
struct StandInObjects
{
    // Must run before the window is filled, since fillMainWindow looks up QuickLinksMenu in the
    // registry and skips the links when it finds none.
    explicit StandInObjects(QMainWindow *main)
    {
        const struct { const char *name, *title, *item; } menuRows[] = {
            {"RecentFilesMenu", "Recent F&iles", "&1 main.c"}, {"RecentProjectsMenu", "Recent Pro&jects", "&1 blinky.vzp"},
            {"ActiveProjectMenu", "", "blinky"}, {"BuildConfigurationMenu", "", "Debug"}, {"LogMenu", "&Logs", "&Build Log"},
            {"ToolbarMenu", "Tool&bars", "Standard"}, {"UndoMenu", "&Undo", nullptr}, {"RedoMenu", "&Redo", nullptr},
            {"QuickLinksMenu", "", nullptr}, {"FavoritesMenu", "", nullptr}, {"TerminalEmulatorSendMenu", "", nullptr},
            {"TargetMenu", "", "Simulator"}};
        for (const auto &row : menuRows) {
            auto *menu = new VeskPopupMenu(main, row.name);
            menu->setTitle(QString::fromLatin1(row.title));
            // A null item leaves the menu without entries, as for the undo, redo and quick-links
            // menus.
            if (row.item)
                menu->addAction(QString::fromLatin1(row.item));
            menus.append(menu);
            GUIBuilder::registerObject(menu);
        }
        const struct { const char *name, *text; } boxRows[] = {
            {"BuildActiveProjectComboBox", "blinky"}, {"BuildConfigurationComboBox", "Debug"},
            {"DebugCallFrameComboBox", "main()"}, {"DebugDisassemblyLocateComboBox", "0x08000000"}};
        for (const auto &row : boxRows) {
            auto *box = new QComboBox(main);
            box->setObjectName(QString::fromLatin1(row.name));
            box->addItem(QString::fromLatin1(row.text));
            // A child widget that is not explicitly hidden would appear with the main window,
            // lying over its corner, until a tool bar takes it in.
            box->hide();
            GUIBuilder::registerObject(box);
        }
        const struct { const char *name, *text, *menuText, *definition; } dropdownRows[] = {
            {"FileNewFileDropdown", "New", "&New", "NewMenu"},
            {"FileOpenFileDropdown", "Open", "&Open", "OpenMenu"},
            {"EditPasteDropdown", "Paste", "&Paste", "PasteMenu"},
            {"DebugDropdown", "Debug Windows", "Debug &Windows", "DebugWindowsMenu"},
            {"VeskWindowDropdown", "Dock Window", "&Dock Window", "VeskWindowMenu"},
            {"WebBrowserTextSizeDropdown", "Increase Text Size", "Increase Text Size", "WebBrowserTextSizeMenu"},
            {"WindowListDropdown", "Windows", "&Windows", "WindowsMenu"}};
        // Each action is paired with the name of its menu's definition; the menus themselves are
        // made later by fillDropdowns.
        for (const auto &row : dropdownRows)
            dropdowns.append({new DropdownAction(QString::fromLatin1(row.text), QIcon(), QString::fromLatin1(row.menuText),
                                                 QKeySequence(), main, nullptr, row.name),
                              QString::fromLatin1(row.definition)});
        for (int i = 1; i <= 20; ++i) {
            const QByteArray name = "ShowWindow" + QByteArray::number(i);
            // arg() replaces both markers, so entry 3 reads "&3 file3.c".
            auto *window = new VeskAction(QString(), QStringLiteral("&%1 file%1.c").arg(i), QKeySequence(), main,
                                          name.constData(), true);
            // Invisible entries are skipped by dumpEntries, which leaves the disabled "(No Open
            // Editors)" as the visible sign of an empty window list.
            window->setVisible(false);
        }
        auto *none = new VeskAction(QString(), QStringLiteral("(No Open Editors)"), QKeySequence(), main,
                                    "WindowNoOpenEditors");
        none->setEnabled(false);
        // The ARM main window's register windows.
        const struct { const char *name, *text; } registerWindowRows[] = {
            {"ShowEmbeddedICEWindow", "EmbeddedICE Registers"}, {"ShowETMWindow", "ETM Registers"},
            {"ShowETBWindow", "ETB Registers"}};
        for (const auto &row : registerWindowRows)
            new VeskAction(QString::fromLatin1(row.text), QString::fromLatin1(row.text), QKeySequence(), main,
                           row.name);
    }

    // The main window's connection step: each drop-down action gets its menu, filled by name.
    void fillDropdowns(GUIBuilder &builder, QWidget *main)
    {
        for (const auto &[dropdown, definition] : dropdowns) {
            auto *menu = new VeskPopupMenu(main);
            // The menu is filled before it is attached, so the action never holds a half-filled
            // menu.
            builder.populate(menu, definition);
            dropdown->setPopup(menu);
        }
    }

    QList<VeskPopupMenu *> menus;
    QList<QPair<DropdownAction *, QString>> dropdowns;
};

// What the main window fills at start-up: the menu bar, the quick links and one tool bar per
// definition.
inline QList<VeskToolBar *> fillMainWindow(GUIBuilder &builder, QMainWindow &main)
{
    builder.populate(main.menuBar(), QStringLiteral("MainMenuBar"));
    // The cast gives null when nothing is registered under the name or the object is not a menu,
    // and the links are then left out.
    if (auto *links = qobject_cast<QMenu *>(GUIBuilder::namedObject(QStringLiteral("QuickLinksMenu"))))
        builder.populate(links, QStringLiteral("QuickLinksMenu"));
    QList<VeskToolBar *> bars;
    for (const QString &name : builder.toolBarNames()) {
        // The bar carries its definition's name. The bytes are kept in a local variable so that
        // the pointer passed to the constructor stays valid throughout the call.
        const QByteArray objectName = name.toLatin1();
        auto *bar = new VeskToolBar(&main, objectName.constData());
        builder.populate(bar, name);
        main.addToolBar(Qt::TopToolBarArea, bar);
        bars.append(bar);
    }
    return bars;
}

// A widget's entries as indented lines: menu texts, "---" for separators, "[name]" for widgets;
// submenus follow their entry one level deeper.
inline void dumpEntries(const QWidget *widget, QStringList &lines, int depth = 0)
{
    // Two spaces for each level: a submenu's entries at depth 2 start after four spaces.
    const QString indent(depth * 2, QLatin1Char(' '));
    for (QAction *a : widget->actions()) {
        // A hidden entry is left out together with its submenu.
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            lines.append(indent + QStringLiteral("---"));
        } else if (auto *custom = qobject_cast<QWidgetAction *>(a); custom && custom->defaultWidget()) {
            // A widget action without a default widget fails this test and is tried against the
            // cases below.
            lines.append(indent + QLatin1Char('[') + custom->defaultWidget()->objectName() + QLatin1Char(']'));
        } else if (auto *bar = qobject_cast<const QToolBar *>(widget); bar && bar->widgetForAction(a)
                   && !bar->widgetForAction(a)->inherits("QToolButton")) {
            // A tool bar shows plain actions as tool buttons, so any other widget standing for an
            // action is a control such as a combo box and is listed by its object name.
            lines.append(indent + QLatin1Char('[') + bar->widgetForAction(a)->objectName() + QLatin1Char(']'));
        } else {
            lines.append(indent + a->text());
            // A drop-down's menu shows below its entry like a submenu.
            auto *dropdown = qobject_cast<DropdownAction *>(a);
            // For a drop-down action its popup alone counts: when none has been set, nothing is
            // listed below the entry and menu() is not asked.
            if (QMenu *sub = dropdown ? dropdown->popup() : a->menu())
                dumpEntries(sub, lines, depth + 1);
        }
    }
}

inline QStringList dump(const QWidget *widget)
{
    QStringList lines;
    dumpEntries(widget, lines);
    return lines;
}

// A configuration file written into a temporary folder.
class ConfigurationFile
{
public:
    // The folder is deleted together with this object, so the object must live for as long as the
    // file is to be read.
    explicit ConfigurationFile(const QByteArray &text, const QString &name = QStringLiteral("vesk.xml"))
    {
        m_path = m_dir.path() + QLatin1Char('/') + name;
        // The local file object closes at the end of the constructor, which flushes the text
        // before anyone can ask for the path.
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A builder loaded from the text, installed as the program's; the registry starts empty.
class BuilderFixture : public ::testing::Test
{
protected:
    // The registry is static and outlives a test, so names left by an earlier test are dropped
    // before this one registers its own.
    void SetUp() override { GUIBuilder::clearRegistry(); }
    void TearDown() override
    {
        // The program's pointer is cleared here because the builder is destroyed with the fixture,
        // after TearDown.
        setGUIBuilder(nullptr);
        GUIBuilder::clearRegistry();
    }
    void load(const QByteArray &text)
    {
        file = std::make_unique<ConfigurationFile>(text);
        builder = std::make_unique<GUIBuilder>();
        // A failed ASSERT leaves this helper alone, not the calling test; the builder is then not
        // installed.
        ASSERT_TRUE(builder->load(file->path()));
        setGUIBuilder(builder.get());
    }
    // Declared before the builder, so it is destroyed after it and the configuration's folder
    // outlasts the builder.
    std::unique_ptr<ConfigurationFile> file;
    std::unique_ptr<GUIBuilder> builder;
};
