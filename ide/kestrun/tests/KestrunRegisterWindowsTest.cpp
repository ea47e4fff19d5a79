// The ARM main window's debug-register windows: their show actions and menu entries, docking and
// names; the EmbeddedICE registers read and written on a modelled ARM7TDMI over the JTAG engine; and
// on the simulator target, which has no EmbeddedICE port and no trace buffer, refreshing and editing
// change nothing.

#include "IdeSessionFixture.h"

#include "debugger/base/ARMETMInterface.h"
#include "ide/actions/Actions.h"
#include "ide/windows/debug/BitFieldListView.h"
#include "ide/windows/debug/ETBWindow.h"
#include "ide/windows/debug/ETMWindow.h"
#include "ide/windows/debug/ICEWindow.h"
#include "target/jtag/ARMDIDebugInterface.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/ports/ModelTarget.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct RegisterWindowCase
{
    const char *actionName;
    const char *actionText;
    const char *windowName;
    const char *className;
    const char *caption;
};

const RegisterWindowCase registerWindowCases[] = {
    {"ShowEmbeddedICEWindow", "EmbeddedICE Registers", "ICEWindow", "ICEWindow", "Embedded ICE Registers"},
    {"ShowETMWindow", "ETM Registers", "ETMWindow", "ETMWindow", "ETM Registers"},
    {"ShowETBWindow", "ETB Registers", "ETBWindow", "ETBWindow", "ETB Registers"},
};

// The rows' "Address" and "Function" texts with the register numbers, in list order.
struct ICERow
{
    unsigned number;
    const char *address;
    const char *function;
};

const ICERow iceRows[] = {
    {0, "0b00000", "Debug Control"},
    {1, "0b00001", "Debug Status "},
    {8, "0b01000", "Watchpoint 0 Address Value "},
    {9, "0b01001", "Watchpoint 0 Address Mask "},
    {10, "0b01010", "Watchpoint 0 Data Value "},
    {11, "0b01011", "Watchpoint 0 Data Mask "},
    {12, "0b01100", "Watchpoint 0 Control Value "},
    {13, "0b01101", "Watchpoint 0 Control Mask "},
    {16, "0b10000", "Watchpoint 1 Address Value "},
    {17, "0b10001", "Watchpoint 1 Address Mask "},
    {18, "0b10010", "Watchpoint 1 Data Value "},
    {19, "0b10011", "Watchpoint 1 Data Mask "},
    {20, "0b10100", "Watchpoint 1 Control Value "},
    {21, "0b10101", "Watchpoint 1 Control Mask "},
};

QStringList columnTexts(QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

QTreeWidgetItem *iceRow(ICEWindow &window, unsigned number)
{
    for (int i = 0; i < window.list()->topLevelItemCount(); ++i)
        if (ICEWindow::registerNumber(window.list()->topLevelItem(i)) == int(number))
            return window.list()->topLevelItem(i);
    return nullptr;
}

template <class Window> Window *namedWindow(const char *name)
{
    return qobject_cast<Window *>(GUIBuilder::namedObject(QString::fromLatin1(name)));
}

} // namespace

// The main window as constructed, before start-up restores a layout.
class ARMRegisterWindowsTest : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<KestrunMainWindow>(); }
};

TEST_F(ARMRegisterWindowsTest, EachWindowIsDockedAtTheBottomUnderItsNameAndItsActionFocusesIt)
{
    VeskWindow &main = window();
    main.resize(1024, 768);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    for (const RegisterWindowCase &row : registerWindowCases) {
        SCOPED_TRACE(row.windowName);
        auto *action = qobject_cast<VeskAction *>(GUIBuilder::namedObject(QString::fromLatin1(row.actionName)));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromLatin1(row.actionText));
        EXPECT_EQ(action->iconText(), QString::fromLatin1(row.actionText));
        EXPECT_TRUE(action->shortcut().isEmpty());
        EXPECT_TRUE(action->icon().isNull());
        EXPECT_FALSE(action->isCheckable());
        EXPECT_EQ(action->parent(), &main);

        auto *window = namedWindow<QWidget>(row.windowName);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->inherits(row.className));
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(row.caption));
        EXPECT_TRUE(main.isAncestorOf(window));
        EXPECT_EQ(settings().dockSite(window), 3);
        // Shown in no workspace mode until asked for.
        EXPECT_FALSE(window->isVisible());

        action->activate();
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && (focus == window || window->isAncestorOf(focus)));
    }
}

// The EmbeddedICE registers of a modelled ARM7TDMI connected over the JTAG engine as the IDE's target.
class ICEWindowOnHardwareTest : public IdeSessionFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(IdeSessionFixture::SetUp());
        board = std::make_unique<BoardLibrary>(
            BoardLibrary::pathIn(QStringLiteral(SIMTARGET_BOARDS), QStringLiteral("Generic_ARM7TDMI")));
        ASSERT_TRUE(board->ok()) << board->error().toStdString();
        chain = std::make_unique<JtagChainModel>();
        arm = &chain->add(std::make_unique<Arm7TdmiTapModel>(board->memory()));
        arm->resetCore();
        target = std::make_unique<ModelTarget>(*chain, ARMTargetInterface::ARM7TDI);
        mainWindow().connectTargetInterface(target.get(), false, nullptr, QString());
        ASSERT_EQ(mainWindow().connectedTarget(), target.get());
        ASSERT_TRUE(target->isConnected());
    }
    void TearDown() override
    {
        mainWindow().connectTargetInterface(nullptr, false, nullptr, QString());
        target.reset();
        IdeSessionFixture::TearDown();
    }

    std::unique_ptr<BoardLibrary> board;
    std::unique_ptr<JtagChainModel> chain;
    Arm7TdmiTapModel *arm = nullptr;
    std::unique_ptr<ModelTarget> target;
};

TEST_F(ICEWindowOnHardwareTest, RefreshReadsEveryRegisterAndATypedValueIsWrittenAndReadBack)
{
    auto *ice = namedWindow<ICEWindow>("ICEWindow");
    ASSERT_NE(ice, nullptr);
    ASSERT_NE(ICEWindow::debugPort(), nullptr);
    // The JTAG engine's target has an ETM and reaches the trace buffer too.
    EXPECT_EQ(ETMWindow::etm(), static_cast<ARMETMInterface *>(target.get()));
    EXPECT_EQ(ETBWindow::etbTarget(), target.get());
    QStringList addresses, functions;
    for (const ICERow &row : iceRows) {
        addresses << QString::fromLatin1(row.address);
        functions << QString::fromLatin1(row.function);
    }
    EXPECT_EQ(columnTexts(ice->list(), 0), addresses);
    EXPECT_EQ(columnTexts(ice->list(), 1), functions);
    EXPECT_EQ(columnTexts(ice->list(), 2), QStringList(std::size(iceRows), QString()));

    VeskWindow &w = mainWindow();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    qobject_cast<VeskAction *>(GUIBuilder::namedObject(QStringLiteral("ShowEmbeddedICEWindow")))->activate();
    QApplication::processEvents();
    ASSERT_TRUE(ice->isVisible());
    // Nothing has made it out of date yet; its menu's Refresh reads.
    EXPECT_EQ(columnTexts(ice->list(), 2), QStringList(std::size(iceRows), QString()));
    {
        std::unique_ptr<VeskPopupMenu> menu(ice->createContextMenu());
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("&Refresh"));
        menu->actions().front()->trigger();
    }
    // What the modelled core's EmbeddedICE logic holds, as the port left it after connecting; the
    // debug status is made up from the core's state when read.
    for (const ICERow &row : iceRows) {
        SCOPED_TRACE(row.function);
        const QString shown = iceRow(*ice, row.number)->text(2);
        if (row.number == ARMDIDebugInterface::DebugStatus)
            EXPECT_TRUE(shown.startsWith(QLatin1String("0x")) && shown.size() == 10) << shown.toStdString();
        else
            EXPECT_EQ(shown, QString::asprintf("0x%08X", arm->iceRegister(row.number)));
    }
    // Out of date, it reads anew.
    ICEWindow::debugPort()->writeICERegister(9, 0xCAFEF00D);
    ice->invalidate();
    EXPECT_EQ(iceRow(*ice, 9)->text(2), QStringLiteral("0xCAFEF00D"));

    // Typed values: written to the register and shown as read back.
    const struct { unsigned number; const char *typed; std::uint32_t value; } edits[] = {
        {13, "0x10", 0x10}, {8, " 0x1234ABCD ", 0x1234ABCD}, {17, "255", 0xFF}};
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.typed);
        QTreeWidgetItem *row = iceRow(*ice, edit.number);
        row->setText(2, QString::fromLatin1(edit.typed));
        EXPECT_EQ(arm->iceRegister(edit.number), edit.value);
        EXPECT_EQ(row->text(2), QString::asprintf("0x%08X", edit.value));
    }

    // Typed as the user types, a text that is no number is refused on the status bar: nothing is
    // written and the row shows the register's value again.
    for (const char *typed : {"0x1G", "zz", "12 34", "0x123456789", "-"}) {
        SCOPED_TRACE(typed);
        QTreeWidgetItem *row = iceRow(*ice, 13);
        const QString shown = row->text(2);
        const std::uint32_t held = arm->iceRegister(13);
        ice->list()->setFocus();
        ice->list()->setCurrentItem(row);
        QTest::keyClick(ice->list(), Qt::Key_Return);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(arm->iceRegister(13), held);
        EXPECT_EQ(row->text(2), shown);
        EXPECT_EQ(w.veskStatusBar()->messageText(),
                  QStringLiteral("\"%1\" is no number for Watchpoint 0 Control Mask").arg(QString::fromLatin1(typed)));
    }

    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(ice->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-embeddedice-registers.png")));

    // A text in another column is not a value to write.
    iceRow(*ice, 12)->setText(1, QStringLiteral("0x55"));
    EXPECT_NE(arm->iceRegister(12), 0x55u);
}

// The main window as start-up leaves it.
class RegisterWindowMenusTest : public IdeSessionFixture
{
};

TEST_F(RegisterWindowMenusTest, BothDebugWindowsMenusEndWithTheShowActions)
{
    QList<QAction *> shows;
    for (const RegisterWindowCase &row : registerWindowCases)
        shows << qobject_cast<QAction *>(GUIBuilder::namedObject(QString::fromLatin1(row.actionName)));
    ASSERT_FALSE(shows.contains(nullptr));
    auto *dropdown = qobject_cast<DropdownAction *>(GUIBuilder::namedObject(QStringLiteral("DebugDropdown")));
    ASSERT_TRUE(dropdown && dropdown->popup());
    EXPECT_EQ(dropdown->popup()->actions().mid(dropdown->popup()->actions().size() - 3), shows);
    // View, Debug Windows in the menu bar.
    QMenu *debugWindows = nullptr;
    for (QAction *top : mainWindow().menuBar()->actions())
        if (top->menu() && top->text().trimmed() == QLatin1String("&View"))
            for (QAction *entry : top->menu()->actions())
                if (entry->menu() && entry->text() == QLatin1String("Debu&g Windows"))
                    debugWindows = entry->menu();
    ASSERT_NE(debugWindows, nullptr);
    EXPECT_EQ(debugWindows->actions().mid(debugWindows->actions().size() - 3), shows);

    mainWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow()));
    shows[2]->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(namedWindow<ETBWindow>("ETBWindow")->isVisible());
}

class RegisterWindowsOnTheSimulatorTest : public IdeSessionFixture
{
};

TEST_F(RegisterWindowsOnTheSimulatorTest, WhileStoppedRefreshingAndEditingChangeNothing)
{
    const QString solution = copySample();
    openSample(solution);
    VeskWindow &w = mainWindow();
    w.show();
    ASSERT_TRUE(w.build(7));
    actionTable->DebugStartActive->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Stopped; })) << "state " << w.runState();
    TargetInterface *sim = mainWindow().connectedTarget();
    ASSERT_NE(sim, nullptr);

    auto *ice = namedWindow<ICEWindow>("ICEWindow");
    auto *etm = namedWindow<ETMWindow>("ETMWindow");
    auto *etb = namedWindow<ETBWindow>("ETBWindow");
    ASSERT_TRUE(ice && etm && etb);
    // The simulator has an ETM, but neither an EmbeddedICE port nor a buffer reached over JTAG.
    EXPECT_EQ(ICEWindow::debugPort(), nullptr);
    EXPECT_EQ(ETBWindow::etbTarget(), nullptr);
    EXPECT_EQ(ETMWindow::etm(), dynamic_cast<ARMETMInterface *>(sim));

    for (const char *action : {"ShowEmbeddedICEWindow", "ShowETMWindow", "ShowETBWindow"})
        qobject_cast<VeskAction *>(GUIBuilder::namedObject(QString::fromLatin1(action)))->activate();
    QApplication::processEvents();
    // A typed value stays as typed, and stays through refreshes and a step's refresh.
    iceRow(*ice, 13)->setText(2, QStringLiteral("0x10"));
    ice->invalidate();
    etm->invalidate();
    etb->invalidate();
    actionTable->DebugStepOver->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Stopped; }));
    QStringList values(std::size(iceRows), QString());
    values[7] = QStringLiteral("0x10");
    EXPECT_EQ(columnTexts(ice->list(), 2), values);
    // The simulator's macrocell shows its first group; no buffer is reached.
    ASSERT_EQ(etm->list()->topLevelItemCount(), 1);
    EXPECT_EQ(etm->list()->topLevelItem(0)->text(0), QStringLiteral("Control/Status"));
    EXPECT_EQ(etm->list()->topLevelItem(0)->child(0)->text(0), QStringLiteral("ETM Control"));
    EXPECT_EQ(etb->registerList()->topLevelItemCount(), 0);
    EXPECT_EQ(etb->traceList()->topLevelItemCount(), 0);

    // The session goes on to the program's end.
    actionTable->DebugGo->activate();
    ASSERT_TRUE(idetest::waitUntil([&] { return w.runState() == DebuggerHost::Idle; }));
    EXPECT_EQ(columnTexts(ice->list(), 2), values);
}
