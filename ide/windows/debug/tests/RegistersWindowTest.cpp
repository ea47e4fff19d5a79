// The registers window over a counting fake of the debugger's register access: groups from a
// description file chosen from the "Groups" menu, one read per shown register per stop and none while
// hidden, field edits composed into their register, refused texts, radixes and open rows kept from
// one debugging run to the next.
#include "SessionDoubles.h"
#include "debugger/core/Frames.h"
#include "ide/windows/debug/RegistersWindow.h"
#include "ide/windows/tests/RecordingProperties.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

// Named, as the unity build puts the window tests into one unit.
namespace registerswindowtest {

// The fields of ctrl give three kinds of row: EN with one bit is a check box, DIV a typed number,
// and MODE a number with a check row under it for each named value. No register gives a size, and
// each is then read with 4 bytes. Core stands first in the file, but the menu sorts it second.
const char *const kDescriptions = R"xml(<?xml version="1.0"?>
<Registers>
  <G name="Core"><RegisterGroup name="Core"><Register name="r0" start="0"/><Register name="pc" start="15"/></RegisterGroup></G>
  <G name="Control">
    <RegisterGroup name="Control">
      <Register name="ctrl" start="0x20">
        <F name="EN" start="0" size="1"/>
        <F name="DIV" start="4" size="4"/>
        <F name="MODE" start="8" size="2"><V name="Off" value="0"/><V name="Slow" value="1"/><V name="Fast" value="2"/></F>
      </Register>
      <Register name="status" start="0x21" access="ReadOnly"/>
      <Register name="command" start="0x22" access="WriteOnly"/>
    </RegisterGroup>
  </G>
</Registers>
)xml";

// Registers of a map; every read and write is counted.
class CountingRegistersWindow : public RegistersWindow
{
public:
    using RegistersWindow::RegistersWindow;
    // Stands in for the target: a register not in values is created as 0 and read without failing.
    // The two checks catch a read with no stopped frame and a size other than the default of 4
    // bytes.
    bool readRegister(Frame *frame, std::uint32_t number, std::uint32_t size, bool, std::uint64_t &value) override
    {
        EXPECT_NE(frame, nullptr);
        EXPECT_EQ(size, 4u);
        ++reads[number];
        value = values[number];
        return true;
    }
    void writeRegister(Frame *, std::uint32_t number, std::uint32_t, std::uint64_t value, bool) override
    {
        // The write is recorded and also stored, so a read after an edit gives back what was
        // written.
        writes.push_back({number, value});
        values[number] = value;
    }
    int totalReads() const
    {
        int n = 0;
        for (const auto &[number, count] : reads)
            n += count;
        return n;
    }
    QString memoryMapFile(ProjectElement *, const QString &) const override { return map; }
    QString map;
    std::map<std::uint32_t, std::uint64_t> values;
    std::map<std::uint32_t, int> reads;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> writes;
};

using StoppedSession = windowstest::OwnFrameSession;

// A main window with the registers window in it, over a fake session. The tests drive it in a
// fixed order: start sets up the groups, choose puts one in the tree, and stop makes the shown
// registers be read again.
struct Fixture
{
    Fixture()
    {
        QFile f(dir.filePath(QStringLiteral("cpu_registers.xml")));
        f.open(QIODevice::WriteOnly);
        f.write(kDescriptions);
        f.close();
        // The session is registered before the window is made, as the window reacts to this
        // session's signals.
        setDebugSessionInterface(&session);
        window = new CountingRegistersWindow(&main);
        window->setDescriptionFile(f.fileName());
        window->values = {{0, 0x11}, {15, 0x80000100}, {0x20, 0x105}, {0x21, 0x7}};
        main.setStatusBar(statusBar);
        main.setCentralWidget(window);
        main.resize(640, 360);
        main.show();
    }
    ~Fixture()
    {
        // The window goes first, while the session is still registered. Deleting a child also
        // takes it out of its parent, so main does not delete it a second time.
        delete window;
        setDebugSessionInterface(nullptr);
    }
    void start() { emit session.startingDebugger(nullptr, QStringLiteral("Debug")); }
    void stop() { emit session.invalidateDisplayWindows(); }
    void choose(const QString &group)
    {
        // Triggering toggles the group: a first call shows it, a second takes it away again. A
        // name that is not in the menu does nothing.
        for (QAction *a : window->groupsMenu()->actions())
            if (a->text() == group)
                a->trigger();
    }
    QTreeWidgetItem *row(const char *path) { return window->rowAt(QString::fromLatin1(path)); }
    QString text(const char *path)
    {
        // A missing row gives a text of its own, so a comparison fails and the test does not read
        // through a null item.
        QTreeWidgetItem *r = row(path);
        return r ? r->text(1) : QStringLiteral("(none)");
    }
    void select(const char *path) { window->list()->setCurrentItem(row(path)); }
    // The project's memory map, with these contents.
    void useMemoryMap(const char *xml)
    {
        // The window takes up the map in start, so this comes before it; a later change takes
        // effect at the next start.
        QFile map(dir.filePath(QStringLiteral("board_MemoryMap.xml")));
        map.open(QIODevice::WriteOnly);
        map.write(xml);
        map.close();
        window->map = map.fileName();
    }

    QTemporaryDir dir;
    StoppedSession session;
    QMainWindow main;
    VeskStatusBar *statusBar = new VeskStatusBar(&main);
    CountingRegistersWindow *window = nullptr;
};

TEST(RegistersWindow, OneReadPerShownRegisterPerStopAndNoneWhileHidden)
{
    Fixture f;
    EXPECT_FALSE(f.window->groupsButton()->isEnabled());
    f.start();
    // A first run shows no group until one is chosen; nothing is read at the start.
    EXPECT_TRUE(f.window->groupsButton()->isEnabled());
    EXPECT_EQ(f.window->list()->topLevelItemCount(), 0);
    EXPECT_EQ(f.window->totalReads(), 0);
    QStringList entries;
    for (QAction *a : f.window->groupsMenu()->actions())
        if (!a->isSeparator())
            entries << a->text();
    EXPECT_EQ(entries, QStringList({"Control", "Core"}));

    f.choose(QStringLiteral("Core"));
    ASSERT_NE(f.row("Core"), nullptr);
    EXPECT_TRUE(f.row("Core")->isExpanded());
    EXPECT_EQ(f.window->visibleGroups, QStringLiteral("Core"));
    EXPECT_EQ(f.text("Core/pc"), QStringLiteral("0x80000100"));
    // Choosing a group while stopped reads it at once. The maps are compared whole, so a second
    // read or an extra register fails too.
    EXPECT_EQ(f.window->reads, (std::map<std::uint32_t, int>{{0, 1}, {15, 1}}));

    // Each stop reads every shown register once; a write-only register never.
    f.choose(QStringLiteral("Control"));
    f.window->reads.clear();
    f.stop();
    EXPECT_EQ(f.window->reads, (std::map<std::uint32_t, int>{{0, 1}, {15, 1}, {0x20, 1}, {0x21, 1}}));

    // Hidden: stops read nothing; shown again, one read each.
    f.window->reads.clear();
    f.window->hide();
    // Two stops pass while hidden, yet showing the window gives one read per register: missed
    // stops are not made up one by one.
    f.stop();
    f.stop();
    EXPECT_EQ(f.window->totalReads(), 0);
    f.window->show();
    EXPECT_EQ(f.window->reads, (std::map<std::uint32_t, int>{{0, 1}, {15, 1}, {0x20, 1}, {0x21, 1}}));

    // A refresh with no frame keeps the tree and its values.
    f.window->reads.clear();
    // The register changes while the session has no frame, so the tree goes on showing the old
    // 0x11 until a stop with a frame.
    f.window->values[0] = 0x22;
    f.session.stopped = false;
    f.stop();
    EXPECT_EQ(f.window->totalReads(), 0);
    EXPECT_EQ(f.text("Core/r0"), QStringLiteral("0x00000011"));
    // The next stop shows the changed value in red.
    f.session.stopped = true;
    f.stop();
    EXPECT_EQ(f.text("Core/r0"), QStringLiteral("0x00000022"));
    EXPECT_EQ(f.row("Core/r0")->foreground(1).color(), QColor(Qt::red));
    EXPECT_EQ(f.row("Core/pc")->foreground(1).color(), QColor(Qt::black));
    EXPECT_EQ(f.row("Control/status")->foreground(1).color(), QColor(Qt::gray));

    // Unchosen, the group leaves the tree and is read no more.
    f.choose(QStringLiteral("Core"));
    EXPECT_EQ(f.row("Core"), nullptr);
    EXPECT_EQ(f.window->visibleGroups, QStringLiteral("Control"));
}

TEST(RegistersWindow, FieldEditsComposeTheRegisterAndBadTextsAreRefused)
{
    Fixture f;
    f.start();
    f.choose(QStringLiteral("Control"));
    f.row("Control/ctrl")->setExpanded(true);
    f.row("Control/ctrl/MODE")->setExpanded(true);
    // 0x105: EN set, DIV 0, MODE 1.
    EXPECT_EQ(f.row("Control/ctrl/EN")->checkState(0), Qt::Checked);
    EXPECT_EQ(f.text("Control/ctrl/DIV"), QStringLiteral("0x0"));
    // Bits 8 and 9 of 0x105 are 01, so MODE is 1 and its row Slow is the one checked.
    EXPECT_EQ(f.text("Control/ctrl/MODE"), QStringLiteral("1"));
    EXPECT_EQ(f.row("Control/ctrl/MODE/Slow")->checkState(0), Qt::Checked);
    EXPECT_EQ(f.row("Control/ctrl/MODE/Fast")->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(f.row("Control/status")->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(f.row("Control/ctrl/DIV")->flags() & Qt::ItemIsEditable);

    struct Step { const char *what; std::function<void()> edit; std::uint64_t written; };
    // Each step starts from the value the one before it wrote. From 0x105, DIV 0xa gives 0x1A5,
    // clearing bit 0 gives 0x1A4, MODE 2 replaces bits 8 and 9 and gives 0x2A4, MODE 0 gives
    // 0x0A4, and the register's own row replaces all of it.
    const Step steps[] = {
        {"DIV typed", [&] { f.row("Control/ctrl/DIV")->setText(1, QStringLiteral("0xa")); }, 0x1A5},
        {"EN cleared", [&] { f.row("Control/ctrl/EN")->setCheckState(0, Qt::Unchecked); }, 0x1A4},
        {"Fast chosen", [&] { f.row("Control/ctrl/MODE/Fast")->setCheckState(0, Qt::Checked); }, 0x2A4},
        {"MODE typed", [&] { f.row("Control/ctrl/MODE")->setText(1, QStringLiteral("0")); }, 0x0A4},
        {"register typed", [&] { f.row("Control/ctrl")->setText(1, QStringLiteral("0x00000f13")); }, 0xF13},
    };
    for (const Step &s : steps) {
        // One edit has to give one write: the rows that are refilled after it change their texts
        // too and must not be taken for further edits.
        f.window->writes.clear();
        s.edit();
        ASSERT_EQ(f.window->writes.size(), 1u) << s.what;
        EXPECT_EQ(f.window->writes[0], std::make_pair(std::uint32_t(0x20), s.written)) << s.what;
    }
    // Read back: the fields follow the register.
    EXPECT_EQ(f.text("Control/ctrl"), QStringLiteral("0x00000f13"));
    EXPECT_EQ(f.text("Control/ctrl/DIV"), QStringLiteral("0x1"));
    // (0xF13 >> 8) & 3 is 3, a value with no name, so the number is shown and no row under MODE is
    // checked.
    EXPECT_EQ(f.row("Control/ctrl/MODE/Fast")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.row("Control/ctrl/MODE/Off")->checkState(0), Qt::Unchecked);
    EXPECT_EQ(f.text("Control/ctrl/MODE"), QStringLiteral("3"));

    // Texts that are no number of the row's radix, or too wide for the field, are refused.
    f.select("Control/ctrl");
    f.window->action(0)->trigger();   // Binary
    EXPECT_EQ(f.text("Control/ctrl"), QStringLiteral("0b00000000000000000000111100010011"));
    struct Bad { const char *path; const char *typed; };
    // Each row is judged by its own radix: ctrl is binary now, so 12 is no number, while DIV is
    // still hexadecimal, where 0xz has no digit and 0x10 needs five bits in a field of four.
    const Bad bad[] = {{"Control/ctrl", "12"}, {"Control/ctrl/DIV", "0xz"}, {"Control/ctrl/DIV", "0x10"},
                       {"Control/ctrl/MODE", "x"}};
    for (const Bad &b : bad) {
        // A refused text must leave no trace: nothing is written, the row goes back to its old
        // text, and the status bar quotes what was typed.
        const QString before = f.text(b.path);
        f.window->writes.clear();
        f.statusBar->clearMessage();
        f.row(b.path)->setText(1, QString::fromLatin1(b.typed));
        EXPECT_TRUE(f.window->writes.empty()) << b.typed;
        EXPECT_EQ(f.text(b.path), before) << b.typed;
        EXPECT_TRUE(f.statusBar->messageText().contains(QString::fromLatin1(b.typed))) << b.typed;
    }

    // A write-only register shows what was written, without a read.
    f.window->reads.clear();
    f.row("Control/command")->setText(1, QStringLiteral("0x12"));
    EXPECT_EQ(f.window->writes.back(), std::make_pair(std::uint32_t(0x22), std::uint64_t(0x12)));
    EXPECT_EQ(f.text("Control/command"), QStringLiteral("0x00000012"));
    EXPECT_EQ(f.window->totalReads(), 0);
}

TEST(RegistersWindow, RadixesAndOpenRowsLastFromOneRunToTheNext)
{
    Fixture f;
    f.start();
    f.choose(QStringLiteral("Control"));
    f.choose(QStringLiteral("Core"));
    f.row("Control/ctrl")->setExpanded(true);
    // The radix actions follow the selection; check and named-value rows have none.
    f.select("Control/ctrl/EN");
    // EN is a check box with no number to format, so the radix action is off while Properties
    // stays on.
    EXPECT_FALSE(f.window->action(0)->isEnabled());
    EXPECT_TRUE(f.window->action(9)->isEnabled());
    f.select("Core");
    EXPECT_TRUE(f.window->action(7)->isEnabled());
    EXPECT_FALSE(f.window->action(6)->isEnabled());
    f.select("Control/ctrl/DIV");
    ASSERT_TRUE(f.window->action(3)->isChecked());
    f.window->action(0)->trigger();
    EXPECT_EQ(f.text("Control/ctrl/DIV"), QStringLiteral("0b0000"));
    f.select("Core/pc");
    f.window->action(2)->trigger();   // Unsigned
    // 0x80000100 has its top bit set and is shown as 2147483648 + 256, with no sign.
    EXPECT_EQ(f.text("Core/pc"), QStringLiteral("2147483904"));
    f.select("Core/r0");
    // r0 goes to character and back, so asciiNodes must hold no path for it afterwards: leaving a
    // radix has to take the row out of that radix's list.
    f.window->action(5)->trigger();   // Character
    f.window->action(3)->trigger();   // and back to hexadecimal
    EXPECT_TRUE(f.window->list()->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-registers-window.png")));

    // With the tree emptied, the state lives on in strings of row paths joined by semicolons,
    // which the next start uses to rebuild the rows.
    emit f.session.stoppingDebugger();
    EXPECT_EQ(f.window->list()->topLevelItemCount(), 0);
    EXPECT_FALSE(f.window->groupsButton()->isEnabled());
    EXPECT_EQ(f.window->binaryNodes, QStringLiteral("Control/ctrl/DIV"));
    EXPECT_EQ(f.window->unsignedNodes, QStringLiteral("Core/pc"));
    EXPECT_EQ(f.window->asciiNodes, QString());
    EXPECT_EQ(f.window->openNodes, QStringLiteral("Control;Control/ctrl;Core"));

    // Through the session file into a new window.
    QDomDocument document;
    QDomElement parent = document.createElement(QStringLiteral("Key"));
    f.window->save(document, parent);
    const QDomElement e = parent.firstChildElement(QStringLiteral("RegisterWindow"));
    EXPECT_EQ(e.attribute(QStringLiteral("visibleGroups")), QStringLiteral("Control;Core"));
    EXPECT_EQ(e.attribute(QStringLiteral("octalNodes")), QString());
    f.window->visibleGroups.clear();
    f.window->binaryNodes.clear();
    f.window->load(document, parent);
    EXPECT_EQ(f.window->binaryNodes, QStringLiteral("Control/ctrl/DIV"));

    f.window->reads.clear();
    f.start();
    // The start rebuilds the tree from the stored paths without a read; the registers are read at
    // the next stop.
    EXPECT_EQ(f.window->totalReads(), 0);
    EXPECT_TRUE(f.row("Control/ctrl")->isExpanded());
    EXPECT_EQ(f.text("Control/ctrl/DIV"), QStringLiteral("0b0000"));
    f.stop();
    EXPECT_EQ(f.text("Core/pc"), QStringLiteral("2147483904"));
    EXPECT_EQ(f.text("Control/ctrl/DIV"), QStringLiteral("0b0000"));
    // DIV was 0 so far, which an unread row could show as well; 0x1F0 makes it 15 and proves that
    // the binary text follows the register.
    f.window->values[0x20] = 0x1F0;
    f.stop();
    EXPECT_EQ(f.text("Control/ctrl/DIV"), QStringLiteral("0b1111"));
    EXPECT_TRUE(f.main.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/ide-registers-window.png")));
}

// The entries of the menu a right click on the tree opens at that point; empty for none.
QStringList rightClickMenu(QTreeWidget *tree, const QPoint &position)
{
    QStringList texts;
    bool opened = false;
    // Queued before the event is sent, because a menu opened with exec holds sendEvent in its own
    // event loop until it is closed. The timer fires inside that loop, notes the entries and
    // closes the menu, which lets sendEvent return.
    QTimer::singleShot(0, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            opened = true;
            for (QAction *a : popup->actions())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            popup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, tree->viewport()->mapToGlobal(position));
    QCoreApplication::sendEvent(tree->viewport(), &event);
    // With no menu the timer is still pending, and it refers to locals of this function; running
    // it here keeps it from firing after they are gone.
    if (!opened)
        QCoreApplication::processEvents();
    return texts;
}

TEST(RegistersWindow, OnlyARowOpensTheRowMenuWithTheRadixesAndCommands)
{
    Fixture f;
    f.start();
    f.choose(QStringLiteral("Core"));
    QTreeWidget *tree = f.window->list();
    const QPoint below(10, tree->viewport()->height() - 5);
    ASSERT_EQ(tree->itemAt(below), nullptr);
    EXPECT_EQ(rightClickMenu(tree, below), QStringList());
    const QStringList menu = rightClickMenu(tree, tree->visualItemRect(f.row("Core/pc")).center());
    EXPECT_EQ(menu, QStringList({"&Binary", "&Octal", "&Decimal", "&Hexadecimal", "&Unsigned", "&Character", "-",
                                 "Force &Read", "Re&fresh", "-", "Locate Memor&y", "Pr&operties"}));
    // The entries are enabled as the last selection change left them: a processor register's row.
    f.select("Core/pc");
    EXPECT_TRUE(f.window->action(6)->isEnabled());
    // pc is a processor register with no address, so there is no memory to locate.
    EXPECT_FALSE(f.window->action(8)->isEnabled());
}

TEST(RegistersWindow, TheToolBarShowsTheRadixAndCommandPictures)
{
    Fixture f;
    QPixmap *(*const pictures[10])() = {iconRadixBinary, iconRadixOctal,   iconRadixDecimal, iconRadixHex,
                                        iconSigned,      iconCharacter,    iconGoToLine,     iconRefresh,
                                        iconLocateMemory, iconEditProperties};
    // QImage compares formats as well as pixels, so both sides are brought to one format. Asking
    // for the picture's own size avoids scaling, and the null check keeps a picture that failed to
    // load from equalling an empty icon.
    const auto shows = [](const QIcon &icon, const QPixmap *picture) {
        return !picture->isNull() && icon.pixmap(picture->size()).toImage().convertToFormat(QImage::Format_ARGB32) ==
                                         picture->toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(shows(f.window->action(i)->icon(), pictures[i]())) << f.window->action(i)->text().toStdString();
    EXPECT_TRUE(shows(f.window->groupsButton()->icon(), iconProperties()));
}

TEST(RegistersWindow, ADamagedDescriptionFileIsReportedAndOffersNoGroups)
{
    Fixture f;
    QFile damaged(f.dir.filePath(QStringLiteral("damaged.xml")));
    damaged.open(QIODevice::WriteOnly);
    damaged.write("<Registers><G name=\"A\">");
    damaged.close();
    f.window->setDescriptionFile(damaged.fileName());
    f.start();
    EXPECT_TRUE(f.window->groupsMenu()->actions().isEmpty());
    EXPECT_TRUE(f.statusBar->messageText().startsWith(damaged.fileName())) << f.statusBar->messageText().toStdString();
}

TEST(RegistersWindow, TheProjectsMemoryMapAddsItsRegisterGroupsAfterTheDescriptions)
{
    Fixture f;
    f.useMemoryMap(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="PERIPH" start="0x4000C000" size="0x1000">
    <RegisterGroup name="UART" start="0x4000C000">
      <Register name="CTRL" start="+0x0" size="4">
        <BitField name="EN" start="0" size="1"/>
        <BitField name="BAUD" start="4" size="4"/>
      </Register>
      <Register name="STAT" start="+0x4" size="4" access="ReadOnly"/>
    </RegisterGroup>
  </MemorySegment>
</Root>
)xml");
    // Registers of a memory map go through the same readRegister, with the address as the number:
    // CTRL at 0x4000C000 and STAT 4 bytes on. 0x31 sets EN and puts 3 in BAUD.
    f.window->values[0x4000C000] = 0x31;
    f.window->values[0x4000C004] = 0x80;
    f.start();
    const QStringList entries = menuEntryTexts(f.window->groupsMenu());
    EXPECT_EQ(entries, (QStringList{"Control", "Core", "-", "UART"}));
    f.choose(QStringLiteral("UART"));
    f.stop();
    EXPECT_EQ(f.text("UART/CTRL"), QStringLiteral("0x00000031"));
    EXPECT_EQ(f.text("UART/CTRL/BAUD"), QStringLiteral("0x3"));
    EXPECT_EQ(f.row("UART/CTRL/EN")->checkState(0), Qt::Checked);
    EXPECT_EQ(f.text("UART/STAT"), QStringLiteral("0x00000080"));
    // A field edit writes the register at its address.
    f.row("UART/CTRL/BAUD")->setText(1, QStringLiteral("0x9"));
    ASSERT_FALSE(f.window->writes.empty());
    // BAUD 9 replaces the 3 in bits 4 to 7 of 0x31 and bit 0 stays, so the whole register is
    // written as 0x91.
    EXPECT_EQ(f.window->writes.back(), (std::pair<std::uint32_t, std::uint64_t>{0x4000C000, 0x91}));
    EXPECT_EQ(f.text("UART/CTRL"), QStringLiteral("0x00000091"));

    // A map that cannot be read is reported; the descriptions' groups stay.
    f.window->map = f.dir.filePath(QStringLiteral("missing.xml"));
    f.start();
    EXPECT_TRUE(f.statusBar->messageText().contains(QStringLiteral("missing.xml")));
    EXPECT_EQ(f.window->groupsMenu()->actions().size(), 2);
}

TEST(RegistersWindow, ARowsPropertiesGoToThePropertiesWindowAndGroupsAndChoicesGiveNone)
{
    Fixture f;
    // Made after the fixture, so it is destroyed first and propertiesWindow is null again by the
    // time the registers window goes.
    windowstest::RecordingProperties properties;
    f.useMemoryMap(R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Root name="Board">
  <MemorySegment name="PERIPH" start="0x4000C000" size="0x1000">
    <RegisterGroup name="UART" start="0x4000C000">
      <Register name="STAT" start="+0x4" size="4" access="ReadOnly"/>
    </RegisterGroup>
  </MemorySegment>
</Root>
)xml");
    f.start();
    f.choose(QStringLiteral("Control"));
    f.choose(QStringLiteral("UART"));
    f.stop();
    f.row("Control/ctrl")->setExpanded(true);
    f.row("Control/ctrl/MODE")->setExpanded(true);
    using Rows = QList<QPair<QString, QString>>;
    // The file gives ctrl neither size nor access; the window shows the defaults, 4 bytes and
    // Read/Write.
    const Rows ctrl = {{"(Name)", "ctrl"}, {"Size", "4"}, {"Access", "Read/Write"}};
    struct Case
    {
        const char *path;
        Rows rows;
    };
    // A field's rows come first and its register's follow, so (Name) appears twice, first for the
    // field. The address of STAT is the group's start plus its offset, 0x4000C000 + 0x4.
    const Case cases[] = {
        // processor registers (the descriptions') have no address; memory-mapped ones do
        {"Control/ctrl", ctrl},
        {"Control/status", {{"(Name)", "status"}, {"Size", "4"}, {"Access", "ReadOnly"}}},
        {"Control/command", {{"(Name)", "command"}, {"Size", "4"}, {"Access", "WriteOnly"}}},
        {"UART/STAT", {{"(Name)", "STAT"}, {"Address", "0x4000c004"}, {"Size", "4"}, {"Access", "ReadOnly"}}},
        // a field, a check box and a field of named values: their bits, then their register
        {"Control/ctrl/DIV", Rows{{"(Name)", "DIV"}, {"Bit Offset", "4"}, {"Bit Size", "4"}} + ctrl},
        {"Control/ctrl/EN", Rows{{"(Name)", "EN"}, {"Bit Offset", "0"}, {"Bit Size", "1"}} + ctrl},
        {"Control/ctrl/MODE", Rows{{"(Name)", "MODE"}, {"Bit Offset", "8"}, {"Bit Size", "2"}} + ctrl},
        // a group and a named value have none
        {"Control", {}},
        {"Control/ctrl/MODE/Fast", {}},
    };
    for (const Case &c : cases) {
        // Without this a row that publishes nothing would show the set of the row before it and
        // pass or fail by the order of the cases.
        properties.forget();
        f.select(c.path);
        EXPECT_EQ(properties.rows(), c.rows) << c.path;
        if (c.rows.isEmpty()) {
            // No rows alone could also be an empty list; the empty key shows that no set was
            // handed over.
            EXPECT_TRUE(properties.key.isEmpty()) << c.path;
            continue;
        }
        EXPECT_EQ(properties.key, QStringLiteral("register-properties")) << c.path;
        EXPECT_EQ(properties.title, QStringLiteral("Register Properties")) << c.path;
        EXPECT_EQ(properties.shown, properties.key) << c.path;
    }

    // Properties brings the set forward.
    f.select("Control/ctrl");
    // Selecting the row has shown the set already, so the mark is cleared and the action alone can
    // set it again.
    properties.shown.clear();
    ASSERT_TRUE(f.window->action(9)->isEnabled());
    f.window->action(9)->trigger();
    EXPECT_EQ(properties.shown, QStringLiteral("register-properties"));
}

} // namespace registerswindowtest
