// Breakpoint model and set: execution and data tests, ignore counts, the order hits are reported in,
// planting, suspending and removal.
#include "debugger/base/ARMBreakpointSet.h"
#include "debugger/base/ARMRegisters.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// A breakpoint that notes what the set asks of it.
class RecordingBreakpoint : public ARMRangedBreakpoint
{
public:
    RecordingBreakpoint(QStringList *trace, const char *tag, std::uint32_t start, std::uint32_t length,
                        std::uint32_t count, std::uint32_t flags, bool *deleted = nullptr)
        : ARMRangedBreakpoint(start, length, 0, 0xFFFFFFFF, count, flags), trace(trace), tag(tag),
          deleted(deleted)
    {
    }
    ~RecordingBreakpoint() override
    {
        if (deleted)
            *deleted = true;
    }
    void remove() override
    {
        note("remove");
        if (failRemove)
            throw std::runtime_error(tag);
    }
    void insert(std::uint32_t pc) override
    {
        if (isAt(pc))
            note("skip");
        else
            note("insert");
    }
    void suspend() override { note("suspend"); }
    bool isAt(std::uint32_t pc) override { return (flags & BreakpointFlag::Execute) && contains(pc); }
    void chain(ARMBreakpoint *) override {}

    void note(const char *what) { *trace << QStringLiteral("%1:%2").arg(QLatin1String(tag), QLatin1String(what)); }

    QStringList *trace;
    const char *tag;
    bool *deleted;
    bool failRemove = false;
};

class BreakpointSetTest : public ::testing::Test
{
protected:
    RecordingBreakpoint *make(const char *tag, std::uint32_t start, std::uint32_t length = 1,
                              std::uint32_t count = 0, std::uint32_t flags = BreakpointFlag::Execute)
    {
        auto *b = new RecordingBreakpoint(&trace, tag, start, length, count, flags);
        set.add(b);
        return b;
    }
    QStringList hitTags() const
    {
        QStringList tags;
        for (ARMBreakpoint *b : set.hits())
            tags << QLatin1String(static_cast<RecordingBreakpoint *>(b)->tag);
        return tags;
    }

    QStringList trace;
    ARMBreakpointSet set;
};

TEST(RangedBreakpoint, IgnoreCountFiresAtEveryNthMatch)
{
    QStringList trace;
    // count: answers of six successive tests at the breakpoint, and whether the counted byte is set
    struct Row
    {
        std::uint32_t count;
        const char *answers;
    };
    const Row rows[] = {{0, "111111"}, {1, "111111"}, {2, "010101"}, {3, "001001"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        RecordingBreakpoint b(&trace, "b", 0x100, 4, row.count, BreakpointFlag::Execute);
        for (int i = 0; i < 6; ++i) {
            std::uint8_t counted = 0;
            const bool fired = b.matchesExecution(0x102, &counted);
            EXPECT_EQ(fired, row.answers[i] == '1') << i;
            EXPECT_EQ(counted, fired ? 0 : 1) << i;
        }
    }
}

TEST(RangedBreakpoint, ExecutionAndDataTestsFollowFlagsRangeAndInvert)
{
    QStringList trace;
    using namespace BreakpointFlag;
    struct Row
    {
        std::uint32_t flags;
        std::uint32_t address;
        bool execute, read, write;
    };
    const Row rows[] = {
        {Execute, 0x100, true, false, false},
        {Execute, 0x104, false, false, false}, // just past the end
        {Execute | Invert, 0x104, true, false, false},
        {Execute | Invert, 0x100, false, false, false},
        {DataRead, 0x103, false, true, false},
        {DataWrite, 0x103, false, false, true},
        {DataRead | DataWrite | Invert, 0xFF, false, true, true},
        {0, 0x100, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.flags);
        RecordingBreakpoint b(&trace, "b", 0x100, 4, 0, row.flags);
        std::uint8_t counted = 0;
        EXPECT_EQ(b.matchesExecution(row.address, &counted), row.execute);
        EXPECT_EQ(b.matchesDataAccess(row.address, 0, 4, true), row.read);
        EXPECT_EQ(b.matchesDataAccess(row.address, 0, 4, false), row.write);
    }
    // the data test counts down too
    RecordingBreakpoint b(&trace, "b", 0x100, 4, 2, DataWrite);
    EXPECT_FALSE(b.matchesDataAccess(0x100, 0, 4, false));
    EXPECT_TRUE(b.matchesDataAccess(0x100, 0, 4, false));
    // a range up to the top of memory does not wrap
    RecordingBreakpoint top(&trace, "t", 0xFFFFFFFC, 4, 0, Execute);
    EXPECT_TRUE(top.contains(0xFFFFFFFF));
    EXPECT_FALSE(top.contains(0));
}

TEST(RangedBreakpoint, DescriptionAddressTextAndDump)
{
    QStringList trace;
    RecordingBreakpoint one(&trace, "a", 0x1F, 1, 0, BreakpointFlag::Execute);
    RecordingBreakpoint four(&trace, "b", 0x8000, 4, 0, BreakpointFlag::Execute);
    EXPECT_EQ(one.description(), QStringLiteral("0x0000001f"));
    EXPECT_EQ(four.description(), QStringLiteral("0x00008000-0x00008003"));
    EXPECT_EQ(one.addressText(), QStringLiteral("0x1f"));
    EXPECT_EQ(four.length(), 4u);
    EXPECT_TRUE(four.dumpText().endsWith(QStringLiteral("] - 0x00008000-0x00008003 0x8000-0x8003\n")));
    EXPECT_TRUE(four.dumpText().startsWith(QStringLiteral("[0x")));
    EXPECT_EQ(four.remainingCount(), 0u);
}

TEST_F(BreakpointSetTest, HitsAreReportedInTheOrderBreakpointsWereAdded)
{
    // allocated in an order unrelated to the order of adding; the report must not depend on addresses
    std::unique_ptr<RecordingBreakpoint> held[3];
    const char *tags[] = {"c", "a", "b"};
    for (int i = 0; i < 3; ++i)
        held[i] = std::make_unique<RecordingBreakpoint>(&trace, tags[i], 0x200, 4, 0, BreakpointFlag::Execute);
    for (int i : {1, 2, 0})
        set.add(held[i].release());
    set.add(set.at(0)); // already present: not added twice
    EXPECT_EQ(set.count(), 3);

    set.recordExecutionHits(0x202);
    EXPECT_EQ(hitTags(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(static_cast<RecordingBreakpoint *>(set.firstHit())->tag, std::string("a"));
    set.recordExecutionHits(0x202); // recorded once only
    EXPECT_EQ(set.hits().size(), 3u);
    set.clearHits();
    EXPECT_TRUE(set.hits().empty());
}

// Two breakpoints at one PC: each counts its own passes, in either order of adding; the answer says
// whether any fired, so that a run stops only then.
TEST_F(BreakpointSetTest, EachBreakpointCountsItsOwnPassesAtASharedPC)
{
    make("counting", 0x300, 4, 3);
    make("plain", 0x300);
    QStringList perPass;
    for (int pass = 0; pass < 6; ++pass) {
        set.clearHits();
        set.recordExecutionHits(0x300);
        perPass << hitTags().join(QLatin1Char('+'));
    }
    EXPECT_EQ(perPass, (QStringList{"plain", "plain", "counting+plain", "plain", "plain", "counting+plain"}));

    ARMBreakpointSet other;
    other.add(new RecordingBreakpoint(&trace, "plain", 0x300, 1, 0, BreakpointFlag::Execute));
    other.add(new RecordingBreakpoint(&trace, "counting", 0x300, 4, 2, BreakpointFlag::Execute));
    EXPECT_TRUE(other.recordExecutionHits(0x300));
    ASSERT_EQ(other.hits().size(), 1u);
    EXPECT_EQ(static_cast<RecordingBreakpoint *>(other.firstHit())->tag, std::string("plain"));
    other.clearHits();
    EXPECT_TRUE(other.recordExecutionHits(0x300));
    EXPECT_EQ(other.hits().size(), 2u);
    other.clearHits();
    EXPECT_FALSE(other.recordExecutionHits(0x302)); // only the counting one covers it: a pass counted
    EXPECT_TRUE(other.hits().empty());

    // Alone, a breakpoint still counting down answers false: nothing fired.
    ARMBreakpointSet alone;
    alone.add(new RecordingBreakpoint(&trace, "counting", 0x300, 4, 2, BreakpointFlag::Execute));
    EXPECT_FALSE(alone.recordExecutionHits(0x300));
    EXPECT_TRUE(alone.hits().empty());
    EXPECT_EQ(alone.at(0)->remainingCount(), 1u);
    EXPECT_TRUE(alone.recordExecutionHits(0x300));
    EXPECT_EQ(alone.at(0)->remainingCount(), 2u);
    EXPECT_FALSE(alone.recordExecutionHits(0x310)); // no breakpoint there
}

TEST_F(BreakpointSetTest, InternalBreakpointsStopButAreNotReported)
{
    make("internal", 0x400, 1, 0, BreakpointFlag::Execute | BreakpointFlag::Internal);
    ARMRegisters r;
    r.reset();
    r.setPc(0x400);
    std::uint8_t counted = 0;
    EXPECT_TRUE(set.checkHitsAt(r, &counted));
    EXPECT_TRUE(set.hits().empty());
    EXPECT_TRUE(set.recordExecutionHits(0x400)); // fires, so a run stops, but is not listed
    EXPECT_TRUE(set.hits().empty());
    r.setPc(0x402);
    EXPECT_FALSE(set.checkHitsAt(r, &counted));

    make("user", 0x400);
    r.setPc(0x400);
    EXPECT_TRUE(set.checkHitsAt(r, &counted));
    EXPECT_EQ(hitTags(), QStringList{"user"});
}

TEST_F(BreakpointSetTest, FindSkipsInternalOnesUnlessAsked)
{
    make("internal", 0x500, 8, 0, BreakpointFlag::Execute | BreakpointFlag::Internal);
    make("user", 0x504, 4);
    EXPECT_EQ(static_cast<RecordingBreakpoint *>(set.find(0x505, false))->tag, std::string("user"));
    EXPECT_EQ(static_cast<RecordingBreakpoint *>(set.find(0x505, true))->tag, std::string("internal"));
    EXPECT_EQ(set.find(0x501, false), nullptr);
    EXPECT_EQ(set.find(0x600, true), nullptr);
    EXPECT_TRUE(set.containsAddress(0x507));
    EXPECT_FALSE(set.containsAddress(0x508));
}

TEST_F(BreakpointSetTest, DataAccessHitsIncludeInternalOnes)
{
    make("write", 0x2000, 4, 0, BreakpointFlag::DataWrite | BreakpointFlag::Internal);
    make("read", 0x2000, 4, 0, BreakpointFlag::DataRead);
    set.recordDataAccessHits(0x2002, 7, 2, false);
    EXPECT_EQ(hitTags(), QStringList{"write"});
    set.recordDataAccessHits(0x2000, 7, 4, true);
    EXPECT_EQ(hitTags(), (QStringList{"write", "read"}));
    set.collectHardwareHits(); // neither is a hardware watchpoint
    EXPECT_TRUE(set.hits().empty());
}

// A valued data breakpoint fires only on an access whose value passes its condition: the bits its
// mask leaves clear, in the access's width; a failed value does not count towards the ignore count.
TEST(RangedBreakpoint, AValuedDataBreakpointFiresOnlyOnItsValue)
{
    QStringList trace;
    struct Row
    {
        std::uint32_t value, mask, length, accessed, size;
        bool fires;
    };
    const Row rows[] = {
        {2, 0, 4, 1, 4, false},                   // m_count == 2, 1 written
        {2, 0, 4, 2, 4, true},                    // 2 written
        {2, 0xFFFFFFFF, 4, 1, 4, true},           // no condition
        {0, 0, 4, 0, 4, true},                    // == 0 is a condition too
        {0, 0, 4, 5, 4, false},
        {0x1200, 0xFF, 4, 0x12AB, 4, true},       // masked bits always match
        {0x1200, 0xFF, 4, 0x13AB, 4, false},
        {0xFFFFFFFF, 0, 1, 0xFF, 1, true},        // a char of -1, written as a byte
        {0xFFFFFFFF, 0, 2, 0xFFFE, 2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.accessed);
        RecordingBreakpoint b(&trace, "b", 0x100, row.length, 0, BreakpointFlag::DataWrite);
        b.setDataCondition(row.value, row.mask, row.length);
        EXPECT_EQ(b.matchesDataAccess(0x100, row.accessed, row.size, false), row.fires);
    }
    // Every second write of 2: the writes of 1 between them are not counted.
    RecordingBreakpoint counted(&trace, "c", 0x100, 4, 2, BreakpointFlag::DataWrite);
    counted.setDataCondition(2, 0, 4);
    QString answers;
    for (const std::uint32_t written : {1u, 2u, 1u, 2u, 1u, 2u, 2u})
        answers += counted.matchesDataAccess(0x100, written, 4, false) ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(answers, QStringLiteral("0001001"));
}

// A hardware watchpoint stop: a unit whose breakpoint has a value condition is hit only when the
// location holds that value.
TEST_F(BreakpointSetTest, AWatchpointStopTestsTheValueOfAValuedHardwareBreakpoint)
{
    struct Watchpoint : RecordingBreakpoint
    {
        using RecordingBreakpoint::RecordingBreakpoint;
        bool isHardwareDataBreakpoint() const override { return true; }
    };
    auto *plain = new Watchpoint(&trace, "plain", 0x2000, 4, 0, BreakpointFlag::DataWrite);
    auto *valued = new Watchpoint(&trace, "valued", 0x2004, 2, 0, BreakpointFlag::DataWrite);
    valued->setDataCondition(0x1234, 0, 2);
    set.add(plain);
    set.add(valued);
    std::uint32_t held = 0x1234;
    QStringList reads;
    const ARMBreakpointSet::ValueReader read = [&](std::uint32_t address, std::uint32_t size, std::uint32_t &value) {
        reads << QStringLiteral("%1/%2").arg(address, 0, 16).arg(size);
        value = held;
        return true;
    };
    EXPECT_FALSE(set.collectHardwareHits(read));
    EXPECT_EQ(reads, QStringList{"2004/2"});
    QStringList tags = hitTags();
    tags.sort();
    EXPECT_EQ(tags, (QStringList{"plain", "valued"}));
    held = 0x1233;
    EXPECT_TRUE(set.collectHardwareHits(read));
    EXPECT_EQ(hitTags(), QStringList{"plain"});
    set.remove(plain);
    delete plain;
    EXPECT_TRUE(set.collectHardwareHits(read));
    EXPECT_TRUE(set.hits().empty());
    // A value that cannot be read stops, as does a stop tested without a reader.
    EXPECT_FALSE(set.collectHardwareHits([](std::uint32_t, std::uint32_t, std::uint32_t &) { return false; }));
    EXPECT_EQ(hitTags(), QStringList{"valued"});
    EXPECT_FALSE(set.collectHardwareHits());
    EXPECT_EQ(hitTags(), QStringList{"valued"});
}

TEST_F(BreakpointSetTest, PlantAndSuspendVisitEveryBreakpointInOrder)
{
    make("a", 0x100);
    make("b", 0x200);
    set.applyAll(0x200);
    set.suspendAll();
    EXPECT_EQ(trace, (QStringList{"a:insert", "b:skip", "a:suspend", "b:suspend"}));
}

TEST_F(BreakpointSetTest, RemoveAllSelectedTakesOutAndDeletesOnlyInternalOnes)
{
    bool userDeleted = false, internalDeleted = false;
    set.add(new RecordingBreakpoint(&trace, "user", 0x100, 1, 0, BreakpointFlag::Execute, &userDeleted));
    set.add(new RecordingBreakpoint(&trace, "internal", 0x104, 1, 0,
                                    BreakpointFlag::Execute | BreakpointFlag::Internal, &internalDeleted));
    set.recordExecutionHits(0x100);
    set.removeAll(true);
    EXPECT_EQ(trace, QStringList{"internal:remove"});
    EXPECT_TRUE(internalDeleted);
    EXPECT_FALSE(userDeleted);
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(hitTags(), QStringList{"user"});
    set.removeAll(false);
    EXPECT_TRUE(userDeleted);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_TRUE(set.hits().empty()); // no reference to a deleted breakpoint is left
}

TEST_F(BreakpointSetTest, RemoveAllDeletesEveryBreakpointBeforeRethrowingAFailure)
{
    bool firstDeleted = false, secondDeleted = false;
    auto *first = new RecordingBreakpoint(&trace, "first", 0x100, 1, 0, BreakpointFlag::Execute, &firstDeleted);
    first->failRemove = true;
    set.add(first);
    set.add(new RecordingBreakpoint(&trace, "second", 0x104, 1, 0, BreakpointFlag::Execute, &secondDeleted));
    EXPECT_THROW(set.removeAll(false), std::runtime_error);
    EXPECT_EQ(trace, (QStringList{"first:remove", "second:remove"}));
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(secondDeleted);
    EXPECT_TRUE(set.isEmpty());
}

TEST_F(BreakpointSetTest, RemoveHandsTheBreakpointBackWithoutTouchingTheTarget)
{
    RecordingBreakpoint *b = make("a", 0x100);
    set.recordExecutionHits(0x100);
    EXPECT_TRUE(set.remove(b));
    EXPECT_FALSE(set.remove(b));
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_TRUE(set.hits().empty());
    delete b; // the caller owns it again
}

TEST(BreakpointSetLifetime, DestructorSurvivesAFailingRemoval)
{
    QStringList trace;
    bool deleted = false;
    {
        ARMBreakpointSet set;
        auto *b = new RecordingBreakpoint(&trace, "a", 0x100, 1, 0, BreakpointFlag::Execute, &deleted);
        b->failRemove = true;
        set.add(b);
    }
    EXPECT_TRUE(deleted);
    EXPECT_EQ(trace, QStringList{"a:remove"});
}

} // namespace
