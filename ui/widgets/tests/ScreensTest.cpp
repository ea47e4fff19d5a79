// Pictures of the framework's widgets and of a composed main window, for reviewers.

#include "ui/widgets/ProgressLabel.h"
#include "ui/widgets/StyleColors.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockHeader.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskTabBar.h"
#include "ui/widgets/VeskToolBar.h"

#include "TestMainWindow.h"
#include "WidgetTestSupport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QToolButton>

namespace {

// The one-pixel pen makes the square 12 pixels wide, columns 2 to 13, which leaves two transparent
// pixels on each side of the 16-pixel icon.
QPixmap swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(color.darker());
    p.setBrush(color);
    p.drawRect(2, 2, 11, 11);
    return pixmap;
}

// The page is created without a parent, so whoever receives it has to take it over. The caption
// travels as the window title, since addTab() below is passed nothing but the widget.
QWidget *textPage(const QString &caption, const QString &text)
{
    auto *edit = new QPlainTextEdit(text);
    edit->setWindowTitle(caption);
    return edit;
}

// The order of entries matters to the callers, which pick them by index: 0 New File, 1 Open, 2
// Save, 3 separator, 4 Word Wrap, 5 Recent Files. With a null parent the caller has to delete the
// menu.
VeskPopupMenu *buildMenu(QWidget *parent)
{
    auto *menu = new VeskPopupMenu(parent);
    menu->addAction(QIcon(swatch(Qt::darkGreen)), "&New File...")->setShortcut(QKeySequence("Ctrl+N"));
    menu->addAction(QIcon(swatch(Qt::darkYellow)), "&Open...")->setShortcut(QKeySequence("Ctrl+O"));
    QAction *save = menu->addAction("&Save");
    save->setShortcut(QKeySequence("Ctrl+S"));
    save->setEnabled(false);
    menu->insertSeparator();
    QAction *wrap = menu->addAction("&Word Wrap");
    wrap->setCheckable(true);
    wrap->setChecked(true);
    // addMenu() does not take ownership, so the submenu is made a child of the menu.
    auto *recent = new VeskPopupMenu(menu);
    recent->setTitle("Recent &Files");
    recent->addAction("blinky.c");
    menu->addMenu(recent);
    return menu;
}

} // namespace

// The pictures are the result; the assertions merely make sure that a window is exposed before it
// is drawn.
TEST(Screens, WidgetsInTheirMainStates)
{
    // Tab groups: tabs above and below, bold current tab.
    for (int shape = 0; shape < 2; ++shape) {
        VeskTabGroup group;
        group.setFrameStyle(QFrame::Box | QFrame::Plain);
        group.setTabPosition(shape ? VeskTabGroup::Bottom : VeskTabGroup::Top);
        // Bold text and close button are switched on for the top tabs and off for the bottom ones,
        // so the two pictures cover both settings.
        group.tabBar()->setBoldCurrentTab(shape == 0);
        group.setCloseButton(shape == 0);
        for (const char *c : {"main.c", "board.h", "startup.s"})
            group.addTab(textPage(c, QStringLiteral("/* %1 */").arg(c)));
        // The icon is set before the page is added, like the title of the other pages.
        QWidget *icon = textPage("Build Log", "Compiling main.c");
        icon->setWindowIcon(QIcon(swatch(Qt::red)));
        group.addTab(icon);
        group.resize(360, 160);
        group.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));
        // Makes board.h the current tab, so there are tabs on both sides of it.
        group.setCurrentPage(1);
        saveScreen(&group, shape ? "tab-group-bottom" : "tab-group-top");
        group.resize(160, 160);   // shrink to fit
        saveScreen(&group, shape ? "tab-group-bottom-narrow" : "tab-group-top-narrow");
    }

    // Dock headers: inactive, active, compact, vertical.
    for (int state = 0; state < 4; ++state) {
        // States 0 to 3 are inactive, active, active and compact, and vertical; the constructor
        // argument is true for the last one alone.
        VeskDockHeader header(state == 3);
        header.setWindowTitle("Project Explorer");
        header.setActive(state == 1 || state == 2);
        header.setCompact(state == 2);
        // The thickness comes from the size hint and the length is fixed: 220 pixels wide for
        // horizontal headers, 160 high for the vertical one.
        header.resize(state == 3 ? header.sizeHint().width() : 220, state == 3 ? 160 : header.sizeHint().height());
        static const char *const names[] = {"inactive", "active", "compact", "vertical"};
        saveScreen(&header, QStringLiteral("dock-header-%1").arg(names[state]));
    }

    // Menus.
    VeskPopupMenu *menu = buildMenu(nullptr);
    menu->adjustSize();
    // Highlights Open, an enabled entry with both an icon and a shortcut.
    menu->setActiveAction(menu->actions().at(1));
    saveScreen(menu, "popup-menu");
    // Built without a parent, so it is deleted here, together with its submenu.
    delete menu;

    // A tool bar with hovered, checked, drop-down and flat combo parts.
    QMainWindow window;
    auto *bar = new VeskToolBar(&window, "standard");
    window.addToolBar(bar);
    bar->addAction(QIcon(swatch(Qt::blue)), "Build");
    QAction *checked = bar->addAction(QIcon(swatch(Qt::darkCyan)), "Debug");
    checked->setCheckable(true);
    checked->setChecked(true);
    bar->addSeparator();
    auto *combo = new QComboBox;
    combo->addItems({"Debug", "Release"});
    bar->addWidget(combo);
    // QToolButton::setMenu() does not take ownership either; the window owns the menu.
    auto *popup = new VeskPopupMenu(&window);
    popup->addAction("Simulator");
    auto *targets = new QToolButton;
    targets->setIcon(QIcon(swatch(Qt::darkMagenta)));
    targets->setMenu(popup);
    // Gives the button a separate arrow part, which the style draws on its own.
    targets->setPopupMode(QToolButton::MenuButtonPopup);
    targets->setAutoRaise(true);
    bar->addWidget(targets);
    window.setCentralWidget(new QLabel("  "));
    window.resize(320, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    saveScreen(&window, "tool-bar");

    // Tree branches in the style.
    QTreeWidget tree;
    tree.setHeaderLabels({"Name", "Value"});
    auto *root = new QTreeWidgetItem(&tree, {"Registers", ""});
    new QTreeWidgetItem(root, {"r0", "0x00000000"});
    // CPSR has children and a later sibling, so its branch shows a box with the line continuing
    // down to pc.
    auto *sub = new QTreeWidgetItem(root, {"CPSR", "0x600000d3"});
    new QTreeWidgetItem(sub, {"N", "0"});
    new QTreeWidgetItem(root, {"pc", "0x00000100"});
    auto *memory = new QTreeWidgetItem(&tree, {"Memory", ""});
    memory->addChild(new QTreeWidgetItem(QStringList{"0x20000000", ""}));
    // Registers alone is expanded, so the picture has an open box as well as the closed ones of
    // CPSR and Memory.
    root->setExpanded(true);
    tree.resize(260, 160);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    saveScreen(&tree, "tree-branches");
}

// Assembles a whole window from real widgets, then adds to its picture what a grab of the frame
// cannot contain: the floating window, the open File item and the File menu.
TEST(Screens, ComposedMainWindow)
{
    QWidget frame;
    frame.setWindowTitle("Kestrun");
    auto *layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menuBar = new QMenuBar(&frame);
    // Made a child of the menu bar, because a menu elsewhere never joins its frame to an item.
    VeskPopupMenu *fileMenu = buildMenu(menuBar);
    fileMenu->setTitle("&File");
    menuBar->addMenu(fileMenu);
    // addMenu() returns the submenu's action, and setting the text there titles the menu.
    menuBar->addMenu(new VeskPopupMenu(menuBar))->setText("&Edit");
    menuBar->addMenu(new VeskPopupMenu(menuBar))->setText("&Project");
    menuBar->addMenu(new VeskPopupMenu(menuBar))->setText("&Debug");
    layout->addWidget(menuBar);
    auto *main = new TestMainWindow;
    main->setParent(&frame);
    // The host is global state. It is set before the tool windows are added and cleared on the
    // last line, before frame goes out of scope and deletes main.
    setWindowHost(main);
    // The stretch of 1 gives this widget the height left over by the menu bar and the status bar.
    layout->addWidget(main, 1);
    auto *status = new VeskStatusBar(&frame);
    auto *progress = new ProgressLabel;
    progress->setMinimumWidth(240);
    status->addPermanentWidget(progress);
    status->addPermanentWidget(new QLabel("Ln 12, Col 4"));
    layout->addWidget(status);

    for (const char *c : {"main.c", "board.h", "startup.s"})
        main->documents->addTab(textPage(c, QStringLiteral("#include \"board.h\"\n\nint main(void)\n{\n    return 0;\n}\n")));
    auto *project = new QTreeWidget;
    project->setHeaderHidden(true);
    auto *solution = new QTreeWidgetItem(project, {"Solution 'Blinky'"});
    auto *blinky = new QTreeWidgetItem(solution, {"Blinky"});
    for (const char *f : {"main.c", "board.h", "startup.s"})
        new QTreeWidgetItem(blinky, {f});
    project->expandAll();
    main->addToolWindow(0, "Symbol Browser", textPage("Symbol Browser", "main\nSystemInit"));
    main->addToolWindow(4, "Project Explorer", project);
    main->addToolWindow(3, "Find Results", textPage("Find Results", "main.c(3): int main(void)"));
    main->addToolWindow(3, "Build Log", textPage("Build Log", "Compiling main.c\nmain.c:12: error: expected ';' before 'return'\nBuild failed"));
    main->addToolWindow(0, "Memory", textPage("Memory", "20000000  00 00 00 00 2a 00 00 00"));
    main->addToolWindow(0, "Registers", textPage("Registers", "r0   0x00000000\nr1   0x0000002a\npc   0x00000100"));
    // Number 4 is also the one the Project Explorer was added under.
    main->sites[4]->setActive(true);

    frame.resize(900, 640);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    project->expandAll();
    project->viewport()->update();
    // Delivers pending layout and paint events before anything is grabbed.
    QApplication::processEvents();

    auto *floatingContent = textPage("Watch", "counter = 42\nstate = RUNNING");
    // Declared after frame, so it is destroyed first, while main still exists.
    VeskFloatingWindow floating(floatingContent, main);
    // Without a window manager frame, pos() is the corner of the painted area, which the position
    // calculation below relies on.
    floating.setWindowFlags(Qt::Window | Qt::Tool | Qt::FramelessWindowHint);
    floating.resize(220, 130);
    floating.move(frame.mapToGlobal(QPoint(560, 180)));
    floating.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));

    progress->setTotalSteps(20);
    progress->setProgress(13);
    progress->setText("Building Blinky");
    status->error("main.c:12: error: expected ';' before 'return'");

    // The File menu drawn open under its item, with its joined frame.
    const QRect item = menuBar->actionGeometry(menuBar->actions().first());
    // The menu is never really opened, so the width of its item is supplied by hand.
    menuBarJoinWidth = item.width();
    fileMenu->adjustSize();
    // Word Wrap is both checked and highlighted in the picture.
    fileMenu->setActiveAction(fileMenu->actions().at(4));
    QApplication::processEvents();

    QImage picture = frame.grab().toImage();
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&picture);
        // Turns the screen position back into frame coordinates; a window left where it was moved
        // lands at (560, 180).
        p.drawPixmap(floating.pos() - frame.mapToGlobal(QPoint(0, 0)), floating.grab());
        QStyleOptionMenuItem open;
        open.initFrom(menuBar);
        open.rect = item;
        open.text = menuBar->actions().first()->text();
        // Selected together with Sunken is how the style is told that the item's menu is open.
        open.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Sunken;
        // The item has to be drawn before the menu: drawing it open records its width in
        // menuBarJoinWidth, and painting the menu uses that width up.
        QApplication::style()->drawControl(QStyle::CE_MenuBarItem, &open, &p, menuBar);
        // QRect::bottomLeft() is still inside the item, so one more pixel down gives the first row
        // below it.
        p.drawPixmap(menuBar->mapTo(&frame, item.bottomLeft() + QPoint(0, 1)), fileMenu->grab());
    }
    saveScreen(picture, "main-window");
    EXPECT_TRUE(QFileInfo::exists(KESTRUN_SCREENS_DIR "/main-window.png"));
    setWindowHost(nullptr);
}
