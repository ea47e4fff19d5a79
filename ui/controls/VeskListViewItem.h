#pragma once

#include <QColor>
#include <QTreeWidgetItem>

class VeskListView;

// A row of a VeskListView: colour and font flags, heading rows with a fading rule, and sort groups
// that keep rows of a lower group in front whatever the column.
class VeskListViewItem : public QTreeWidgetItem
{
public:
    explicit VeskListViewItem(QTreeWidget *parent, const QStringList &labels = QStringList());
    VeskListViewItem(QTreeWidget *parent, QTreeWidgetItem *after, const QStringList &labels = QStringList());
    explicit VeskListViewItem(QTreeWidgetItem *parent, const QStringList &labels = QStringList());
    VeskListViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *after, const QStringList &labels = QStringList());

    virtual void setBold(bool on);
    virtual void setUnderline(bool on);
    virtual void setFixedPitch(bool on);
    virtual void setHeading(bool on);
    bool isBold() const { return m_bold; }
    bool isUnderline() const { return m_underline; }
    bool isFixedPitch() const { return m_fixedPitch; }
    bool isHeading() const { return m_heading; }
    bool hasFontFlags() const { return m_bold || m_underline || m_fixedPitch; }

    void setColor(const QColor &color);
    void setColor(int column, const QColor &color);
    QColor color() const { return m_color; }
    int colorColumn() const { return m_colorColumn; }

    void setSortGroup(int group);
    int sortGroup() const { return m_sortGroup; }

    // The row's height: -1 keeps the list's own height; see VeskListView's delegate.
    int rowHeight() const { return m_height; }
    void invalidateHeight();

    bool operator<(const QTreeWidgetItem &other) const override;

    VeskListView *listView() const;

private:
    void flagsChanged();
    void repaint();

    bool m_heading = false;
    bool m_bold = false;
    bool m_underline = false;
    bool m_fixedPitch = false;
    QColor m_color;
    int m_colorColumn = -1;
    int m_sortGroup = 0;
    int m_height = -1;
};
