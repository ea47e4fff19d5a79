// The memory usage window over ARM programs built here: segments from the linker's segment symbols
// (beside arm-none-eabi-nm), the sections placed in them beside arm-none-eabi-size -A, the usage
// texts, the gauge ranges split at the segment's size, and the messages when there is nothing to show.
#include "SessionDoubles.h"

#include "debuginfo/ObjectFileInterface.h"
#include "foundation/Path.h"
#include "ide/windows/debug/MemoryUsageWindow.h"
#include "ui/base/DisplayText.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>
#include <QImage>

#include <cmath>
#include <string>

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace memoryusagewindow {

using windowstest::ExecutableSession;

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
        // Each gauge is painted a line at a time: the gray ground lighter by 7 a line, the coloured
        // ranges darker by 15 a line, each from its own colour on the top line.
        {
            const QImage image = list->viewport()->grab().toImage();
            const int h = list->viewport()->fontMetrics().lineSpacing();
            const qreal ratio = image.devicePixelRatio();
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(order[i]);
                const MeterRow *row = MemoryUsageWindow::meterRow(list->topLevelItem(i));
                const QRect rect = list->visualItemRect(list->topLevelItem(i));
                const int x0 = row->large ? 50 : 2;
                std::vector<const MeterRange *> cover(248, nullptr);
                for (const MeterRange &range : row->ranges) {
                    const int x = int(std::floor(double(range.start) / double(row->total) * 248));
                    int w = int(std::ceil(double(range.length) / double(row->total) * 248));
                    if (x + w > 248)
                        --w;
                    for (int c = x; c < x + w && c < 248; ++c)
                        cover[size_t(c)] = &range;
                }
                int ground = -1, coloured = -1;
                for (int c = 0; c < 248; ++c)
                    (cover[size_t(c)] ? coloured : ground) = c;
                ASSERT_GE(ground, 0) << "no free column";
                ASSERT_GE(coloured, 0) << "no used column";
                for (int line = 0; line < 13; ++line) {
                    const int y = rect.top() + h + 5 + line;
                    const QColor free = image.pixelColor(int((x0 + 1 + ground) * ratio), int(y * ratio));
                    const QColor used = image.pixelColor(int((x0 + 1 + coloured) * ratio), int(y * ratio));
                    EXPECT_EQ(free.rgb(), shadeColor(QColor(Qt::gray), 7 * line).rgb()) << "line " << line;
                    EXPECT_EQ(used.rgb(), shadeColor(cover[size_t(coloured)]->colour, -15 * line).rgb()) << "line " << line;
                }
            }
        }
        // A segment row shows the chip left of its name and, with sections, the open or closed mark
        // at its bottom left; the marks of the two states differ.
        {
            QTreeWidgetItem *segment = list->topLevelItem(0);
            ASSERT_GT(segment->childCount(), 0);
            auto marks = [&](bool open) {
                segment->setExpanded(open);
                const QImage image = list->viewport()->grab().toImage();
                const qreal ratio = image.devicePixelRatio();
                const QRect rect = list->visualItemRect(segment);
                const QColor base = list->palette().base().color();
                int chipPixels = 0;
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = 8; x < 40; ++x)
                        chipPixels += image.pixelColor(int(x * ratio), int(y * ratio)) != base;
                QList<QRgb> mark;
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < 6; ++x)
                        mark << image.pixelColor(int((40 + x) * ratio), int((rect.bottom() + 1 - 14 + y) * ratio)).rgb();
                return std::make_pair(chipPixels, mark);
            };
            const auto [closedChip, closedMark] = marks(false);
            const auto [openChip, openMark] = marks(true);
            EXPECT_GT(closedChip, 100);
            EXPECT_EQ(openChip, closedChip);
            EXPECT_NE(openMark, closedMark);
            EXPECT_NE(closedMark, QList<QRgb>(54, list->palette().base().color().rgb()));
        }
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
        // Shown as the dock sites show it, as a plain widget: out of date, it rebuilds once.
        window.hide();
        window.invalidate();
        EXPECT_EQ(session.asked, 2);
        QWidget &plain = window;
        plain.show();
        EXPECT_EQ(session.asked, 3);
        plain.hide();
        plain.show();
        EXPECT_EQ(session.asked, 3);
    }
    setDebugSessionInterface(nullptr);
}

TEST(MemoryUsageWindow, ShadeColorHoldsEachComponentToItsRange)
{
    const struct
    {
        QColor colour;
        int amount;
        QColor shaded;
    } cases[] = {
        {QColor(200, 100, 50), 0, QColor(200, 100, 50)},
        {QColor(200, 100, 50), 100, QColor(255, 200, 150)},
        {QColor(200, 100, 50), -60, QColor(140, 40, 0)},
        {QColor(255, 0, 128), 1, QColor(255, 1, 129)},
        {QColor(254, 1, 0), -1, QColor(253, 0, 0)},
        {QColor(255, 0, 0), 1, QColor(255, 1, 1)},
        {QColor(0, 7, 9), -8, QColor(0, 0, 1)},
        {QColor(12, 130, 250), 255, QColor(255, 255, 255)},
        {QColor(12, 130, 250), -255, QColor(0, 0, 0)},
        {QColor(), 40, QColor(40, 40, 40)},
        {QColor(), -40, QColor(0, 0, 0)},
        {QColor(10, 20, 30, 77), 5, QColor(15, 25, 35)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour.name().toStdString() + " " + std::to_string(c.amount));
        const QColor argument = c.colour;
        const QColor shaded = shadeColor(argument, c.amount);
        EXPECT_TRUE(shaded.isValid());
        EXPECT_EQ(shaded.spec(), QColor::Rgb);
        EXPECT_EQ(shaded.red(), c.shaded.red());
        EXPECT_EQ(shaded.green(), c.shaded.green());
        EXPECT_EQ(shaded.blue(), c.shaded.blue());
        EXPECT_EQ(shaded.alpha(), 255);
        EXPECT_EQ(argument, c.colour);
    }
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
