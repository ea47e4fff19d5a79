// The trace buffer and trace macrocell windows over a JTAG-engine target whose chain registers are
// faked: scan chain 0 holds the buffer's registers and RAM, chain 6 the macrocell's registers.

#include "debugger/base/ARMETMRegisterModel.h"
#include "debugger/core/DebuggerHost.h"
#include "ide/windows/debug/BitFieldListView.h"
#include "ide/windows/debug/ETBWindow.h"
#include "ide/windows/debug/ETMWindow.h"
#include "target/jtag/TellwynARMTargetInterface.h"
#include "ui/controls/VeskListView.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/tests/WidgetTestSupport.h"

#include <QComboBox>
#include <QDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>

namespace {

// The chains behind the engine, register by register, with what was done to them.
struct FakeChains : JTAGAdapterData
{
    // Indexed by register number: 1 is the depth, 3 the status, 5 the read pointer, 6 the write
    // pointer, 7 the trigger counter and 8 the control register. Reads of register 4 are answered
    // from ram, so slot 4 is not used for them.
    std::uint32_t etb[9] = {};
    std::vector<std::uint32_t> ram;
    // A register without an entry reads as 0, and the read tests count() first so that reading
    // does not add an entry.
    std::map<std::uint32_t, std::uint32_t> etm;
    std::vector<unsigned> ramReads;              // words per RAM read
    std::vector<std::uint32_t> etmReads;         // register numbers
    std::vector<std::pair<std::uint32_t, std::uint32_t>> etbWrites, etmWrites;
};

// Makes itself the current target of its own host and installs that host globally, which is how
// the windows, built without arguments, come to it. Declare it before the window so that it
// outlives the window.
class FakeTraceTarget : public TellwynARMTargetInterface
{
public:
    FakeTraceTarget() : TellwynARMTargetInterface(nullptr, QStringLiteral("trace fake"))
    {
        JTAGEngine &e = engine();
        // Fills the engine first; the assignments below then replace the adapter, configure and
        // the two register callbacks, so register traffic ends in FakeChains. Filling after them
        // could undo them.
        fillScanBasedJTAGEngine(&e);
        e.adapter = std::make_unique<FakeChains>();
        e.configure = [](JTAGEngine *, const JTAGConfig *) { return 1; };
        e.readChainRegister = &read;
        e.writeChainRegister = &write;
        host.setCurrentTargetInterface(this);
        setDebuggerHost(&host);
    }
    // The body runs before the host member is destroyed, so the global pointer is cleared while
    // the host still exists.
    ~FakeTraceTarget() override { setDebuggerHost(nullptr); }
    FakeChains &chains() { return *engine().adapterData<FakeChains>(); }

private:
    // Chain 6 is the macrocell and any other chain number is taken as the buffer. Just the RAM
    // register honours count; the other registers deliver one value.
    static void read(JTAGEngine *e, std::uint32_t address, std::uint8_t, std::uint8_t chain, std::uint32_t *values,
                     unsigned count)
    {
        FakeChains &c = *e->adapterData<FakeChains>();
        if (chain == 6) {
            c.etmReads.push_back(address);
            *values = c.etm.count(address) ? c.etm[address] : 0;
        } else if (address == 4) {
            // One entry per call, not per word, so a test can see the block sizes: 40 words
            // fetched as 32 and 8 leave {32, 8}.
            c.ramReads.push_back(count);
            for (unsigned i = 0; i < count; ++i) {
                // A reference to the read pointer register itself, so the pointer moves on with
                // each word and the next block continues where this one ended. With 64 words and
                // the pointer at 10, two reads of 32 deliver words 10 to 63, then 0 to 9, and
                // leave the pointer at 10 again.
                std::uint32_t &pointer = c.etb[5];
                // The bound is checked before the vector is indexed, because a test may set the
                // pointer or the RAM size freely.
                values[i] = pointer < c.ram.size() ? c.ram[pointer] : 0xDEADBEEF;
                // Wraps at the end of the RAM; an empty RAM is handled apart since the remainder
                // by 0 is undefined.
                pointer = c.ram.empty() ? 0 : (pointer + 1) % std::uint32_t(c.ram.size());
            }
        } else {
            *values = address < 9 ? c.etb[address] : 0;
        }
    }
    // Takes the first value whatever the count, logs it and then stores it, so a later read
    // returns it. No register is treated as read-only here.
    static void write(JTAGEngine *e, std::uint32_t address, std::uint8_t, std::uint8_t chain,
                      const std::uint32_t *values, unsigned)
    {
        FakeChains &c = *e->adapterData<FakeChains>();
        if (chain == 6) {
            c.etmWrites.push_back({address, *values});
            c.etm[address] = *values;
        } else if (address < 9) {
            c.etbWrites.push_back({address, *values});
            c.etb[address] = *values;
        }
    }

    DebuggerHost host;
};

// Goes one level deep: the bit fields below a register are not included, so the result has one
// text per register.
QStringList texts(QTreeWidgetItem *parent, int column)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(column);
    return out;
}

// Joins the first three columns of each row, as in "BE#1|5|5 PC Sync"; an empty third column
// leaves a closing bar, as in "IN#10|11|".
QStringList traceRows(VeskListView *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        out << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
    }
    return out;
}


// Runs the menu entry of that text.
void trace(ETBWindow &window, const char *entry)
{
    // The caller owns the menu. It is built anew for each call, so the entries match the registers
    // at that moment; a trace entry is missing while the control register has capture switched on.
    std::unique_ptr<VeskPopupMenu> menu(window.createContextMenu());
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String(entry)) {
            a->trigger();
            return;
        }
    // Records a failure without throwing, so a misspelt or withheld entry is reported and the test
    // goes on.
    ADD_FAILURE() << "no entry " << entry;
}

// 8-bit port samples, two to a word.
struct Sample
{
    bool flag;
    std::uint32_t packet, status;
};
// Packs the samples in order, the earlier one in the low half of the word. An odd count leaves the
// upper half of the last word 0.
std::vector<std::uint32_t> eightBitWords(const std::vector<Sample> &samples)
{
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        // Status in bits 0 to 2, packet in bits 3 to 10, flag in bit 11. {true, 0x05, 4} gives
        // 0x82C; {false, 0x11, 2} gives 0x08A and, as the second sample, makes the word 0x8A82C.
        // The packet is not masked, so a value above 0xFF would run into the flag.
        auto half = [](const Sample &s) { return (s.status & 7u) | (s.packet << 3) | (std::uint32_t(s.flag) << 11); };
        words.push_back(half(samples[i]) | (i + 1 < samples.size() ? half(samples[i + 1]) << 12 : 0));
    }
    return words;
}

// The buffer stopped with these words in RAM, not wrapped.
void fill(FakeChains &c, const std::vector<std::uint32_t> &words)
{
    c.ram = words;
    // The extra word keeps the write pointer set below within the depth. An unwrapped buffer is
    // read up to one word before the write pointer, so two words need pointer 3 and depth 3, and
    // this last word is not fetched.
    c.ram.push_back(0);
    c.etb[1] = std::uint32_t(c.ram.size());
    c.etb[6] = std::uint32_t(words.size()) + 1;
    // Full clear means that reading starts at word 0. The control register is left alone; its
    // capture bit must be clear for the trace entries to be offered.
    c.etb[3] = 0;
}

// The window at that size, shown and filled from the target.
template <class Window>
void showFilled(Window &window, int width, int height)
{
    // The size matters for the saved pictures. The fill comes from invalidate(), so the registers
    // must be set up before this call.
    window.resize(width, height);
    window.show();
    window.invalidate();
}

} // namespace

TEST(ETBWindow, RegistersAreReadInAGroupAndEditsAreWrittenAndReadBack)
{
    FakeTraceTarget target;
    FakeChains &c = target.chains();
    c.etb[0] = 0x1B900F0F;
    c.etb[1] = 2048;
    c.etb[2] = 24;
    c.etb[3] = 0x5; // Full, AcqComp
    c.etb[6] = 0x123;
    // Bit 0, the capture switch, is clear, so the trace entries are available at the start.
    c.etb[8] = 0x2;
    ETBWindow window;
    showFilled(window, 420, 520);
    BitFieldListView *view = window.registerList();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem *group = view->topLevelItem(0);
    EXPECT_EQ(group->text(0), QStringLiteral("ETB"));
    // Register 4, the RAM data, has no row, so from there on a child's index is one less than its
    // register number: child 6 is register 7, the trigger counter, and child 7 is register 8, the
    // control register.
    EXPECT_EQ(texts(group, 0), (QStringList{"Identification", "RAM Depth", "RAM Width", "Status", "RAM Read Pointer",
                                            "RAM Write Pointer", "RAM Trigger Counter", "Control"}));
    EXPECT_EQ(texts(group, 1), (QStringList{"0x1b900f0f", "0x00000800", "0x00000018", "0x00000005", "0x00000000",
                                            "0x00000123", "0x00000000", "0x00000002"}))
        << texts(group, 1).join(QLatin1Char(',')).toStdString();
    QTreeWidgetItem *status = group->child(3);
    EXPECT_EQ(texts(status, 0), (QStringList{"Full", "Triggered", "AcqComp", "DFEmpty"}));
    EXPECT_EQ(status->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(status->child(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(status->child(2)->checkState(0), Qt::Checked);

    // A typed value is written and read back; a text that is no number writes nothing.
    QTreeWidgetItem *trigger = group->child(6);
    // Setting the text from code takes the same path as typing: the view reacts within this call,
    // so the register can be checked on the next line. The text read back has eight digits, which
    // shows that it was formatted anew and not left as typed.
    trigger->setText(1, QStringLiteral("0x20"));
    EXPECT_EQ(c.etb[7], 0x20u);
    EXPECT_EQ(trigger->text(1), QStringLiteral("0x00000020"));
    QString refusal;
    QObject::connect(view, &BitFieldListView::refused, [&](const QString &text) { refusal = text; });
    // The edit above is already in the log, so the refused one is judged by the count staying the
    // same.
    const std::size_t writes = c.etbWrites.size();
    trigger->setText(1, QStringLiteral("0xZZ"));
    EXPECT_EQ(c.etbWrites.size(), writes);
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(trigger->text(1), QStringLiteral("0x00000020"));
    // The capture switch composes the control register.
    group->child(7)->child(0)->setCheckState(0, Qt::Checked);
    // 0x2 with bit 0 added: the bit that was already set survives.
    EXPECT_EQ(c.etb[8], 0x3u);
    // Saving a picture does not create directories, so the path must exist before the grab below.
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));

    // While capture runs only "&Refresh" is offered.
    std::unique_ptr<VeskPopupMenu> menu(window.createContextMenu());
    EXPECT_EQ(menuEntryTexts(menu.get()), QStringList{"&Refresh"});
    // Changed behind the window without a refill; the next menu must follow the register and not
    // what the window last showed.
    c.etb[8] = 0x2;
    menu.reset(window.createContextMenu());
    EXPECT_EQ(menuEntryTexts(menu.get()), (QStringList{"4-bit trace", "8-bit trace", "16-bit trace", "-", "&Refresh"}));

    // A decoded trace below the registers, for the picture.
    fill(c, eightBitWords({{true, 0x05, 4}, {false, 0x11, 2}, {false, 0x11, 2}, {false, 0x11, 2}, {false, 0x22, 3},
                           {true, 0xF8, 1}, {false, 0xAC, 2}, {false, 0xD1, 3}, {false, 0x91, 0}, {false, 0x01, 0},
                           {false, 0x33, 0}, {false, 0x33, 0}}));
    trace(window, "8-bit trace");
    // Twelve samples give nine rows, because neighbours with the same status and packet merge:
    // three of 0x11 and two of 0x33.
    EXPECT_EQ(window.traceList()->topLevelItemCount(), 9);
    EXPECT_TRUE(window.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-etb-window.png")));

    // Without a buffer target the window keeps what it showed and offers no trace.
    setDebuggerHost(nullptr);
    window.invalidate();
    EXPECT_EQ(view->topLevelItemCount(), 1);
    menu.reset(window.createContextMenu());
    EXPECT_EQ(menuEntryTexts(menu.get()), QStringList{"&Refresh"});
}

TEST(ETBWindow, TheRAMIsReadFromTheOldestWordInBlocksOf32)
{
    struct Case
    {
        const char *what;
        std::uint32_t depth, writePointer;
        bool full;
        std::uint32_t readPointer; // written before the read
        // The word count of each RAM read, in order.
        std::vector<unsigned> blocks;
    };
    // Not full, the words run from 0 to one before the write pointer, so pointer 5 gives 4 words.
    // Full, the oldest word is at the write pointer and the whole depth is read from there. Depth
    // 40 shows a short last block. A depth of 0xFFFFFFFF is cut to MaximumDepth, all in blocks of
    // 32. An empty buffer still gets its read pointer written but no RAM read.
    const Case cases[] = {
        {"not full, pointer 5", 64, 5, false, 0, {4}},
        {"full", 64, 10, true, 10, {32, 32}},
        {"empty", 64, 0, false, 0, {}},
        {"depth 40", 40, 7, true, 7, {32, 8}},
        {"depth beyond the buffer", 0xFFFFFFFF, 0, true, 0, std::vector<unsigned>(ETBWindow::MaximumDepth / 32, 32)},
    };
    for (const Case &k : cases) {
        // A new target for each case starts with empty logs, so the blocks and writes belong to
        // that case alone.
        FakeTraceTarget target;
        FakeChains &c = target.chains();
        c.etb[1] = k.depth;
        c.etb[6] = k.writePointer;
        c.etb[3] = k.full ? 1 : 0;
        // At most 64 words are allocated even for the largest depth; the fake's pointer wraps, so
        // longer reads go round them again.
        c.ram.resize(std::min<std::uint32_t>(k.depth, 64));
        // Each word holds its own index, so the first word read tells where reading began.
        for (std::uint32_t i = 0; i < c.ram.size(); ++i)
            c.ram[i] = i;
        ETBWindow window;
        trace(window, "16-bit trace");
        // Guards back() below, which is undefined on an empty vector.
        ASSERT_FALSE(c.etbWrites.empty()) << k.what;
        // The last write to the buffer must be the read pointer, register 5: no other register may
        // be written after it.
        EXPECT_EQ(c.etbWrites.back(), (std::pair<std::uint32_t, std::uint32_t>{5, k.readPointer})) << k.what;
        EXPECT_EQ(c.ramReads, k.blocks) << k.what;
        unsigned total = 0;
        for (unsigned b : k.blocks)
            total += b;
        ASSERT_EQ(window.traceWords().size(), total) << k.what;
        // Oldest first: the word at the read pointer leads.
        if (total && k.depth <= 64) {
            // front() needs at least one word, so the empty case is left out.
            EXPECT_EQ(window.traceWords().front(), k.readPointer) << k.what;
        }
    }
}

TEST(ETBWindow, DecodingByPortWidth)
{
    struct Case
    {
        const char *what;
        const char *entry;
        std::vector<std::uint32_t> words;
        // In the form of traceRows(): status name, "#" and repeat count, then the packet in
        // hexadecimal, then the decoded text.
        QStringList rows;
    };
    // Packs three bytes to a word, lowest first: 0x10 0x7F 0x85 0x12 becomes 0xAA857F10 and
    // 0xAA000012. Bytes left unfilled stay 0 and are decoded too, hence the closing "IE#1|0|" row
    // of the 4-bit case.
    auto fourBit = [](std::initializer_list<std::uint32_t> bytes) {
        std::vector<std::uint32_t> words;
        int i = 0;
        for (std::uint32_t b : bytes) {
            if (i % 3 == 0)
                words.push_back(0xAA000000u); // the top byte is never used
            // back() is valid from the first byte on, since index 0 always opens a word.
            words.back() |= b << (8 * (i % 3));
            ++i;
        }
        return words;
    };
    // In the 4-bit case 0x85 has bit 7 set, the flag, status 5 and nibble 0; 0x12 adds nibble 2 as
    // the upper half, so the packet is 0x20. In the five-byte case each byte carries seven address
    // bits, lowest first, and a set top bit announces another: 0x78, 0x2C, 0x51, 0x11 and 0x01
    // make 0x12345678. In 16-bit words the flag is bit 19 and both bytes share one status, so 0x66
    // twice counts as 2.
    const Case cases[] = {
        {"4-bit: bytes before the first flag are skipped; 0x85 0x12 is BD with packet 0x20", "4-bit trace",
         fourBit({0x10, 0x7F, 0x85, 0x12}), {"BD#1|20|20 Trace Restarted after FIFO overflow", "IE#1|0|"}},
        {"8-bit: equal samples make one row with their count", "8-bit trace",
         eightBitWords({{true, 0x05, 4}, {false, 0x11, 2}, {false, 0x11, 2}, {false, 0x11, 2}, {false, 0x11, 2},
                        {false, 0x11, 2}, {false, 0x11, 2}, {false, 0x11, 2}, {false, 0x11, 2}, {false, 0x11, 2},
                        {false, 0x11, 2}, {false, 0x22, 3}}),
         {"BE#1|5|5 PC Sync", "IN#10|11|", "WT#1|22|"}},
        {"8-bit: a five-byte address, the extra bits after the third byte", "8-bit trace",
         eightBitWords({{true, 0xF8, 1}, {false, 0xAC, 2}, {false, 0xD1, 3}, {false, 0x91, 0}, {false, 0x01, 0},
                        {false, 0x33, 2}}),
         {"ID#1|f8|", "IN#1|ac|", "WT#1|d1|c", "IE#1|91|", "IE#1|1|12345678 PC Sync", "IN#1|33|"}},
        {"8-bit: a word whose second sample has the first flag decodes only that one", "8-bit trace",
         eightBitWords({{false, 0x44, 1}, {true, 0x15, 5}, {false, 0x44, 1}, {false, 0x44, 6}}),
         {"BD#1|15|15 Trace Enabled", "ID#1|44|", "TR#1|44|"}},
        {"16-bit: low then high byte of every word from the first flag on", "16-bit trace",
         {0x00000001u, (1u << 19) | (0x44u << 11) | (0x05u << 3) | 4u, (0x66u << 11) | (0x66u << 3) | 7u},
         {"BE#1|5|5 PC Sync", "BE#1|44|", "TD#2|66|"}},
        {"no flag anywhere: nothing", "8-bit trace", eightBitWords({{false, 1, 1}, {false, 2, 2}}), {}},
    };
    for (const Case &k : cases) {
        FakeTraceTarget target;
        fill(target.chains(), k.words);
        ETBWindow window;
        trace(window, k.entry);
        EXPECT_EQ(traceRows(window.traceList()), k.rows) << k.what;
    }
}

namespace {

// The macrocell's configuration: code, ETM ID, extension.
void configure(FakeChains &c, std::uint32_t code, std::uint32_t id = 0, std::uint32_t extension = 0)
{
    // Replaces the whole map, so values set earlier are gone. A test that wants its own control
    // value must store it after this call, or register 0 holds 0x400.
    c.etm = {{1, code}, {121, id}, {122, extension}, {0, 0x400}};
}

QStringList comboTexts(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

void choose(ETMWindow &window, const QString &entry)
{
    const int index = window.groupBox()->findText(entry);
    // Leaves this helper on failure but not the calling test, which continues with the old group.
    ASSERT_GE(index, 0) << entry.toStdString();
    window.groupBox()->setCurrentIndex(index);
    // QComboBox sends activated() for a user's choice, not for setCurrentIndex(), so the signal is
    // raised by hand.
    emit window.groupBox()->activated(index);
}

} // namespace

TEST(ETMWindow, GroupsFollowTheMacrocellsResources)
{
    FakeTraceTarget target;
    FakeChains &c = target.chains();
    ETMWindow window;
    window.resize(520, 480);
    window.show();

    // 1.2 without FIFOFULL, one comparator pair, one counter.
    configure(c, 0x20000000u | (1u << 13) | 1u);
    // The low 1 is the comparator pair and the 1 at bit 13 the counter. The window existed before
    // this configuration, so the refill is what brings in the new group list.
    window.invalidate();
    const QStringList offered = comboTexts(window.groupBox());
    // Makes offered[3] below a valid index.
    ASSERT_GE(offered.size(), 4);
    EXPECT_EQ(offered[3], QStringLiteral("ViewData"));
    choose(window, QStringLiteral("ViewData"));
    BitFieldListView *view = window.list();
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("View Data"));
    EXPECT_EQ(texts(view->topLevelItem(0), 0),
              (QStringList{"ViewData Event", "ViewData Control 1", "ViewData Control 2", "ViewData Control 3"}));
    // One pair means two comparators, each with a value and an access type: four rows.
    choose(window, QStringLiteral("Address Comparators"));
    EXPECT_EQ(texts(view->topLevelItem(0), 0), (QStringList{"Address Comparator Value 1", "Address Access Type 1",
                                                            "Address Comparator Value 2", "Address Access Type 2"}));
    // A refill goes back to the first group.
    choose(window, QStringLiteral("Counters"));
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("Counters"));
    window.invalidate();
    EXPECT_EQ(view->topLevelItem(0)->text(0), QStringLiteral("Control/Status"));
    EXPECT_EQ(window.groupBox()->currentText(), QStringLiteral("Control and Status"));

    // 3.3 offers the claim tags, not the OS save registers, which "All Registers" still lists.
    configure(c, 0x80000000u, 0x4114F230, 0x800);
    // The version is in bits 4 to 11 of the ID: 0x23 means 3.3 and the 0x21 used further down 3.1,
    // the first digit being one less than the major version.
    window.invalidate();
    EXPECT_TRUE(comboTexts(window.groupBox()).contains(QStringLiteral("Claim Tag and Lock")));
    EXPECT_FALSE(comboTexts(window.groupBox()).contains(QStringLiteral("OS Save and Restore")));
    choose(window, QStringLiteral("All Registers"));
    EXPECT_TRUE(texts(view->topLevelItem(0), 0).contains(QStringLiteral("OS Lock Status")));
    // 3.1: no claim tags and no such registers.
    configure(c, 0x80000000u, 0x210, 0x800);
    window.invalidate();
    EXPECT_FALSE(comboTexts(window.groupBox()).contains(QStringLiteral("Claim Tag and Lock")));
    choose(window, QStringLiteral("All Registers"));
    EXPECT_FALSE(texts(view->topLevelItem(0), 0).contains(QStringLiteral("Claim Tag Set")));

    // Configuration 0: exactly 0 to 3, 8 to 15 and 112 to 119.
    configure(c, 0);
    window.invalidate();
    EXPECT_EQ(comboTexts(window.groupBox()),
              (QStringList{"Control and Status", "Trigger Event", "TraceEnable", "ViewData", "All Registers"}));
    choose(window, QStringLiteral("All Registers"));
    QStringList expected;
    // Given as numbers and named by the model, so the check is about which registers are listed
    // and in what order, not about their wording.
    for (std::uint32_t n : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 112, 113, 114, 115, 116, 117, 118, 119})
        expected << ARMETMRegisterModel::registerName(n);
    EXPECT_EQ(texts(view->topLevelItem(0), 0), expected);
}

TEST(ETMWindow, ReadableRegistersAreReadOnceAndEditsGoToTheMacrocell)
{
    FakeTraceTarget target;
    FakeChains &c = target.chains();
    // 3.3 with the registers write-only (extension bit 11 clear), a sequencer and two pairs.
    configure(c, 0x80000000u | (1u << 16) | 2u, 0x4114F230, 0);
    // After configure(), which would otherwise put 0x400 back. Bit 0 is the power-down field
    // tested below.
    c.etm[0] = 0x00000401;
    c.etm[4] = 0x2;
    ETMWindow window;
    showFilled(window, 520, 480);
    BitFieldListView *view = window.list();
    QTreeWidgetItem *group = view->topLevelItem(0);
    ASSERT_TRUE(group);
    // Rows are found by position from here on: child 2 is register 3, ASIC Control, not register
    // 2.
    EXPECT_EQ(texts(group, 0), (QStringList{"ETM Control", "ETM Configuration Code", "ASIC Control", "ETM Status",
                                            "Synchronization Frequency", "ETM ID", "Configuration Code Extension",
                                            "Authentication Status", "Device Configuration", "Device Type"}));
    // Each readable register once; ASIC Control and Synchronization Frequency are write-only here.
    c.etmReads.clear();
    window.invalidate();
    // A multiset keeps repeats, so a register read twice counts 2 and fails the check for exactly
    // one.
    std::multiset<std::uint32_t> reads(c.etmReads.begin(), c.etmReads.end());
    for (std::uint32_t n : {0u, 4u, 1006u, 1010u, 1011u})
        EXPECT_EQ(reads.count(n), 1u) << n;
    // A write-only register must not be read at all, not merely be shown empty.
    EXPECT_EQ(reads.count(3), 0u);
    EXPECT_EQ(reads.count(120), 0u);
    // Fetched again because a refill may have rebuilt the rows.
    group = view->topLevelItem(0);
    EXPECT_EQ(group->child(0)->text(1), QStringLiteral("0x00000401"));
    EXPECT_EQ(group->child(2)->text(1), QString());
    QTreeWidgetItem *powerDown = group->child(0)->child(0);
    EXPECT_EQ(powerDown->text(0), QStringLiteral("ETM power down"));
    EXPECT_EQ(powerDown->checkState(0), Qt::Checked);
    // A field edit composes the register, which is read back.
    powerDown->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(c.etm[0], 0x400u);
    EXPECT_EQ(group->child(0)->text(1), QStringLiteral("0x00000400"));
    // A named value: "Data access" = "address and data".
    QTreeWidgetItem *dataAccess = group->child(0)->child(2);
    ASSERT_EQ(dataAccess->text(0), QStringLiteral("Data access"));
    dataAccess->child(3)->setCheckState(0, Qt::Checked);
    // Child 3 stands for value 3 in bits 2 and 3: 0x400 | 3 << 2 = 0x40C.
    EXPECT_EQ(c.etm[0], 0x40Cu);
    // A write-only register is written and shows what was written.
    group->child(2)->setText(1, QStringLiteral("0x5"));
    // The value cannot be read back here, so the text checked below comes from the write itself.
    EXPECT_EQ(c.etm[3], 0x5u);
    EXPECT_EQ(group->child(2)->text(1), QStringLiteral("0x00000005"));
    // Opens the control register so that its fields are in the picture.
    group->child(0)->setExpanded(true);
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(window.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-etm-window.png")));

    // Without a macrocell nothing changes.
    setDebuggerHost(nullptr);
    window.invalidate();
    // The ten rows listed earlier remain, though the refill found no target.
    EXPECT_EQ(view->topLevelItem(0)->childCount(), 10);
}

namespace {

// Accepts a null parent and returns null for it, so lookups can be nested and a missing outer row
// ends as one null at the caller.
QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &name)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    return nullptr;
}

// The names of the radio buttons switched on.
QStringList chosen(QTreeWidgetItem *field)
{
    // Returns a list instead of one name, so two buttons on at once would show up as a failure,
    // and a value without a name gives an empty list.
    QStringList out;
    for (int i = 0; field && i < field->childCount(); ++i)
        if (field->child(i)->checkState(0) == Qt::Checked)
            out << field->child(i)->text(0);
    return out;
}

// A readable macrocell of that ETM ID whose control register holds a value, shown in its window.
struct ShownControl
{
    ShownControl(std::uint32_t id, std::uint32_t control)
    {
        // Must precede the control value, since it resets the register map. Extension 0x800 has
        // bit 11 set, which makes the registers readable.
        configure(target.chains(), 0x80000000u, id, 0x800);
        target.chains().etm[0] = control;
        window.show();
        window.invalidate();
    }
    QTreeWidgetItem *field(const char *name)
    {
        // Searches the tree anew on each call: the register's row first, then the field below it.
        // Null if either is missing.
        return child(child(window.list()->topLevelItem(0), QStringLiteral("ETM Control")), QString::fromLatin1(name));
    }
    FakeChains &chains() { return target.chains(); }

    // Declared before the window, so it is built first and destroyed last; the window has a target
    // throughout its life.
    FakeTraceTarget target;
    ETMWindow window;
};

} // namespace

TEST(ETMWindow, FieldsWithAHighPartShowAndWriteTheirWholeValue)
{
    // From 3.0 on the control register's port size has a fourth bit at 21 and its port mode a third
    // at 13; before 3.0 neither has.
    struct Shown
    {
        const char *what;
        std::uint32_t id; // ETM ID: 0x23 is 3.3, 0x11 is 2.1
        std::uint32_t control;
        const char *field;
        const char *text;     // the field's value
        const char *selected; // its radio button, or null for a value without a name
    };
    // The high bit is put above the low part. Port size is bits 4 to 6 plus 8 for bit 21:
    // 0x00200060 gives 6 + 8 = 14. Port mode is bits 16 and 17 plus 4 for bit 13: 0x00032000 gives
    // 3 + 4 = 7. For 2.1 the same high bits are set but must not count, so 0x00200010 stays 1.
    const Shown shown[] = {
        {"port size 0 with bit 21", 0x4114F230, 0x00200000, "Port size", "8", "1-bit port"},
        {"port size 1 with bit 21", 0x4114F230, 0x00200010, "Port size", "9", "2-bit port"},
        {"port size 6 with bit 21", 0x4114F230, 0x00200060, "Port size", "14", "User defined 1"},
        {"port size 7 with bit 21", 0x4114F230, 0x00200070, "Port size", "15", "User defined 2"},
        {"port size 4, bit 21 clear", 0x4114F230, 0x00000040, "Port size", "4", "32-bit port"},
        {"port size 5 with bit 21: no name", 0x4114F230, 0x00200050, "Port size", "13", nullptr},
        {"port mode 0 with bit 13", 0x4114F230, 0x00002000, "Port mode", "4", "1:1"},
        {"port mode 3 with bit 13", 0x4114F230, 0x00032000, "Port mode", "7", "1:4"},
        {"port mode 1, bit 13 clear", 0x4114F230, 0x00010000, "Port mode", "1", "2:1"},
        {"2.1: bit 21 is no part of the port size", 0x4114F110, 0x00200010, "Port size", "1", "8-bit port"},
        {"2.1: bit 13 is no part of the port mode", 0x4114F110, 0x00012000, "Port mode", "1", "multiplexed"},
    };
    for (const Shown &k : shown) {
        ShownControl etm(k.id, k.control);
        QTreeWidgetItem *field = etm.field(k.field);
        ASSERT_TRUE(field) << k.what;
        EXPECT_EQ(field->text(1), QString::fromLatin1(k.text)) << k.what;
        EXPECT_EQ(chosen(field), k.selected ? QStringList{QString::fromLatin1(k.selected)} : QStringList()) << k.what;
    }

    // Choosing a value or typing one writes both parts and leaves the other bits; the read-back shows it.
    struct Written
    {
        const char *what;
        std::uint32_t before;
        const char *field;
        const char *radio; // the radio button switched on, or null to type the text
        const char *typed;
        std::uint32_t after;
        const char *text;
    };
    // Going from 0x441 to size 8 clears bits 4 to 6, sets bit 21 and keeps 0x401, giving
    // 0x00200401. Port mode 5 splits into 1 at bit 16 and 1 at bit 13, giving 0x00012000. Two rows
    // go from a set high bit to a clear one, so a stale high part would be noticed.
    const Written written[] = {
        {"1-bit port from 32-bit", 0x00000441, "Port size", "1-bit port", nullptr, 0x00200401, "8"},
        {"32-bit port from 1-bit", 0x00200401, "Port size", "32-bit port", nullptr, 0x00000441, "4"},
        {"User defined 2 from 4-bit", 0x00000000, "Port size", "User defined 2", nullptr, 0x00200070, "15"},
        {"1:2 from Dynamic", 0x00000001, "Port mode", "1:2", nullptr, 0x00022001, "6"},
        {"2:1 from 1:4", 0x00032000, "Port mode", "2:1", nullptr, 0x00010000, "1"},
        {"typed 9", 0x00000040, "Port size", nullptr, "9", 0x00200010, "9"},
        {"typed 14", 0x00000000, "Port size", nullptr, "14", 0x00200060, "14"},
        {"typed 5 into the port mode", 0x00000000, "Port mode", nullptr, "5", 0x00012000, "5"},
    };
    for (const Written &k : written) {
        // Built anew for each case; the previous one has already cleared the global host in its
        // destructor, so the two do not overlap.
        ShownControl etm(0x4114F230, k.before);
        FakeChains &c = etm.chains();
        QTreeWidgetItem *field = etm.field(k.field);
        ASSERT_TRUE(field) << k.what;
        c.etmWrites.clear();
        if (k.radio) {
            QTreeWidgetItem *radio = child(field, QString::fromLatin1(k.radio));
            ASSERT_TRUE(radio) << k.what;
            radio->setCheckState(0, Qt::Checked);
        } else {
            field->setText(1, QString::fromLatin1(k.typed));
        }
        // Both parts must go out in one write; two writes would put a half-changed value into the
        // register in between.
        ASSERT_EQ(c.etmWrites.size(), 1u) << k.what;
        EXPECT_EQ(c.etmWrites[0].first, 0u) << k.what;
        EXPECT_EQ(c.etm[0], k.after) << k.what << std::hex << " wrote 0x" << c.etm[0];
        EXPECT_EQ(field->text(1), QString::fromLatin1(k.text)) << k.what;
    }

    // A typed value wider than both parts is refused and nothing is written.
    ShownControl etm(0x4114F230, 0x00200010);
    QStringList refusals;
    QObject::connect(etm.window.list(), &BitFieldListView::refused, [&](const QString &text) { refusals << text; });
    QTreeWidgetItem *port = etm.field("Port size");
    ASSERT_TRUE(port);
    // Forgets earlier writes, so an empty log afterwards proves that the refusal wrote nothing.
    etm.chains().etmWrites.clear();
    // Three low bits and one high bit hold at most 15, so 16 is the smallest value that does not
    // fit.
    port->setText(1, QStringLiteral("16"));
    EXPECT_TRUE(etm.chains().etmWrites.empty());
    EXPECT_EQ(refusals.size(), 1);
    // The field returns to 9, the value still in the register: 1 + 8 from 0x00200010.
    EXPECT_EQ(port->text(1), QStringLiteral("9"));
}
