#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class VeskPopupMenu;

// The colour with its red, green and blue each moved by amount and held to 0..255 by itself.
QColor shadeColor(const QColor &colour, int amount);

// One part of a gauge: bytes from the start of the segment, in green up to the segment's size and
// red beyond it.
struct MeterRange
{
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    QColor colour;
};

// One gauge row: a segment, or a section under its segment.
struct MeterRow
{
    QString name;
    QString address;
    QString usage;
    std::uint32_t total = 0;
    std::vector<MeterRange> ranges;
    bool large = false;
};

// How full the target's memory is with the current executable: a gauge per segment the linker's
// segment symbols describe, with a row per section placed in it under the segment's row. It follows
// the executable, not the debugger.
class MemoryUsageWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MemoryUsageWindow(QWidget *parent = nullptr);

    bool isUpToDate() const { return m_upToDate; }
    QTreeWidget *list() const { return m_list; }
    QLabel *label() const { return m_label; }
    // The gauge of a row of the list.
    static const MeterRow *meterRow(const QTreeWidgetItem *item);
    // Appends the green part below the limit and the red part beyond it.
    static void addMeterRange(std::vector<MeterRange> &ranges, std::uint32_t limit, std::uint32_t start,
                              std::uint32_t length);
    // The context menu of a row: only a segment row with sections has one (the caller deletes it).
    VeskPopupMenu *sectionsMenu(QTreeWidgetItem *item);

public slots:
    void update();
    void show();
    void invalidate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *meterItem(std::unique_ptr<MeterRow> row);

    bool m_upToDate = false;
    QStackedWidget *m_stack = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_label = nullptr;
    std::vector<std::unique_ptr<MeterRow>> m_rows;
};
