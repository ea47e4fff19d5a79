// The memory usage window over ARM programs built here: segments from the linker's segment symbols
// (beside arm-none-eabi-nm), the sections placed in them beside arm-none-eabi-size -A, the usage
// texts, the gauge ranges split at the segment's size, and the messages when there is nothing to show.
#include "debuginfo/ObjectFileInterface.h"
#include "foundation/Path.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/MemoryUsageWindow.h"
#include "ui/base/DisplayText.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace memoryusagewindow {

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

QStringList toolLines(const char *tool, const QStringList &arguments)
{
    QProcess p;
    p.start(QString::fromLatin1(tool), arguments);
    p.waitForFinished(30000);
    return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'));
}

struct Section
{
    QString name;
    std::uint32_t address, size;
};

struct Segment
{
    std::uint32_t start = 0, end = 0, used = 0;
};

} // namespace memoryusagewindow

using namespace memoryusagewindow;

TEST(MemoryUsageWindow, SegmentsAndSectionsEqualNmAndSize)
{
    QHash<QString, Segment> segments;
    static const QRegularExpression symbol(QStringLiteral("^([0-9a-f]+) \\S __(\\w+)_segment_(start|end|used_end)__$"));
    for (const QString &line : toolLines(NM_TOOL, {QStringLiteral(MEMUSAGE_PROGRAM)})) {
        const QRegularExpressionMatch m = symbol.match(line);
        if (!m.hasMatch())
            continue;
        Segment &s = segments[m.captured(2)];
        const std::uint32_t value = m.captured(1).toUInt(nullptr, 16);
        (m.captured(3) == QLatin1String("start") ? s.start : m.captured(3) == QLatin1String("end") ? s.end : s.used) = value;
    }
    ASSERT_EQ(segments.size(), 2);
    std::vector<Section> sections;
    static const QRegularExpression row(QStringLiteral("^(\\.\\S+)\\s+(\\d+)\\s+(\\d+)$"));
    for (const QString &line : toolLines(SIZE_TOOL, {QStringLiteral("-A"), QStringLiteral(MEMUSAGE_PROGRAM)})) {
        const QRegularExpressionMatch m = row.match(line.trimmed());
        if (m.hasMatch() && !m.captured(1).startsWith(QLatin1String(".debug")) &&
            !m.captured(1).startsWith(QLatin1String(".comment")) && !m.captured(1).startsWith(QLatin1String(".ARM")))
            sections.push_back({m.captured(1), m.captured(3).toUInt(), m.captured(2).toUInt()});
    }
    ASSERT_FALSE(sections.empty());

    ARMElfDwarfObjectFileInterface file(Path(QStringLiteral(MEMUSAGE_PROGRAM)));
    ExecutableSession session;
    session.file = &file;
    setDebugSessionInterface(&session);
    {
        MemoryUsageWindow window;
        window.resize(420, 420);
        window.show();
        QTreeWidget *list = window.list();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        const char *order[] = {"flash", "ram"};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(order[i]);
            const Segment s = segments[QLatin1String(order[i])];
            const MeterRow *segmentRow = MemoryUsageWindow::meterRow(list->topLevelItem(i));
            ASSERT_NE(segmentRow, nullptr);
            EXPECT_EQ(segmentRow->name, QLatin1String(order[i]));
            EXPECT_EQ(segmentRow->address, QStringLiteral("0x%1").arg(s.start, 8, 16, QLatin1Char('0')));
            const std::uint32_t size = s.end - s.start, used = s.used - s.start;
            EXPECT_EQ(segmentRow->total, std::max(size, used));
            std::vector<Section> expected;
            for (const Section &section : sections)
                if (section.address >= s.start && section.address < s.start + used)
                    expected.push_back(section);
            std::sort(expected.begin(), expected.end(), [](const Section &a, const Section &b) { return a.address < b.address; });
            std::uint32_t sum = 0;
            QTreeWidgetItem *item = list->topLevelItem(i);
            ASSERT_EQ(item->childCount(), int(expected.size()));
            for (int c = 0; c < item->childCount(); ++c) {
                const MeterRow *sectionRow = MemoryUsageWindow::meterRow(item->child(c));
                EXPECT_EQ(sectionRow->name, expected[c].name);
                EXPECT_EQ(sectionRow->address, QStringLiteral("0x%1").arg(expected[c].address, 8, 16, QLatin1Char('0')));
                EXPECT_EQ(sectionRow->usage, megabyteSizeText(expected[c].size, 1) + QStringLiteral(" used"));
                ASSERT_EQ(sectionRow->ranges.size(), 1u);
                EXPECT_EQ(sectionRow->ranges[0].start, expected[c].address - s.start);
                EXPECT_EQ(sectionRow->ranges[0].length, expected[c].size);
                EXPECT_EQ(sectionRow->ranges[0].colour, QColor(0, 255, 0));
                sum += expected[c].size;
            }
            EXPECT_EQ(segmentRow->usage, megabyteSizeText(size - sum, 1) + QStringLiteral(" free of ") +
                                             megabyteSizeText(size, 1));
        }
        // An open segment stays open over a rebuild.
        list->topLevelItem(1)->setExpanded(true);
        window.update();
        EXPECT_TRUE(list->topLevelItem(1)->isExpanded());
        EXPECT_FALSE(list->topLevelItem(0)->isExpanded());
        // The context menu of an open segment closes it, of a closed one opens it; a section row has none.
        for (const char *text : {"&Hide Memory Sections", "&Show Memory Sections"}) {
            std::unique_ptr<VeskPopupMenu> menu(window.sectionsMenu(list->topLevelItem(1)));
            ASSERT_NE(menu, nullptr);
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions()[0]->text(), QLatin1String(text));
            const bool wasOpen = list->topLevelItem(1)->isExpanded();
            menu->actions()[0]->trigger();
            EXPECT_NE(list->topLevelItem(1)->isExpanded(), wasOpen);
        }
        EXPECT_EQ(std::unique_ptr<VeskPopupMenu>(window.sectionsMenu(list->topLevelItem(1)->child(0))), nullptr);
        list->topLevelItem(0)->setExpanded(true);
        QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
        EXPECT_TRUE(window.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/memory-usage-window.png")));
    }
    setDebugSessionInterface(nullptr);
}

TEST(MemoryUsageWindow, MessagesAndRebuildsOnlyWhenShown)
{
    ARMElfDwarfObjectFileInterface noSegments(Path(QStringLiteral(SYMBOLS_PROGRAM)));
    ExecutableSession session;
    setDebugSessionInterface(&session);
    {
        MemoryUsageWindow window;
        window.invalidate();
        EXPECT_EQ(session.asked, 0);
        window.show();
        EXPECT_EQ(session.asked, 1);
        EXPECT_EQ(window.label()->text(), QStringLiteral("<center><b>No memory usage information available</b></center>"));
        EXPECT_TRUE(window.label()->isVisible());
        session.file = &noSegments;
        window.invalidate();
        EXPECT_EQ(session.asked, 2);
        EXPECT_EQ(window.label()->text(),
                  QStringLiteral("<center><b>Current executable does not contain any memory usage information</b></center>"));
    }
    setDebugSessionInterface(nullptr);
}

TEST(MemoryUsageWindow, RangesSplitAtTheLimit)
{
    const struct
    {
        std::uint32_t limit, start, length;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> green, red;
    } cases[] = {
        {65536, 0, 16384, {{0, 16384}}, {}},
        {65536, 60000, 6560, {{60000, 5536}}, {{65536, 1024}}},
        {65536, 65536, 100, {}, {{65536, 100}}},
        {0, 0, 0, {}, {}},
        {0xFFFFFFFFu, 0xFFFFFF00u, 0x200, {{0xFFFFFF00u, 0xFF}}, {{0xFFFFFFFFu, 0x101}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        std::vector<MeterRange> ranges;
        MemoryUsageWindow::addMeterRange(ranges, c.limit, c.start, c.length);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> green, red;
        for (const MeterRange &r : ranges)
            (r.colour == QColor(0, 255, 0) ? green : red).push_back({r.start, r.length});
        EXPECT_EQ(green, c.green);
        EXPECT_EQ(red, c.red);
    }
}
