#pragma once

#include <QTreeWidget>

// The base of the IDE's list and tree windows: a thin plain frame, rows with colours and font flags,
// heading rows, elided texts and rows sorting in groups (see VeskListViewItem).
class VeskListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit VeskListView(QWidget *parent = nullptr, const QString &name = QString());

    // Column -1 switches sorting off. While sorting is suspended only the remembered sorting changes.
    virtual void setSorting(int column, bool ascending = true);
    int rememberedSortColumn() const { return m_sortColumn; }
    bool rememberedAscending() const { return m_ascending; }
    // Brackets bulk insertions; calls nest and must pair.
    void suspendSorting();
    void resumeSorting();
    bool isSortingSuspended() const { return m_suspendCount > 0; }
    // Sorts the top level again by the sorting in force (nothing while sorting is off).
    void sort();
    // Whether a click on a heading sorts by its column (and the heading shows the order); kept
    // whenever sorting is switched on, which in the toolkit makes headings clickable again.
    void setHeaderClicksEnabled(bool on);
    // Whether the headings show the sort order; kept in the same way.
    void setShowSortIndicator(bool on);

    void setBranchLineMode(int mode);
    int branchLineMode() const { return m_branchLineMode; }
    void setGridLines(bool on);
    bool gridLines() const { return m_gridLines; }
    void setFocusShown(bool on);
    bool focusShown() const { return m_focusShown; }

    // The font a cell is drawn and measured in.
    QFont itemFont(int column, bool bold, bool underline, bool fixedPitch) const;
    // The size a cell's icon is drawn at; empty without an icon.
    QSize cellPixmapSize(const QIcon &icon) const;

    QSize minimumSizeHint() const override;

public slots:
    void expandAll();
    // Closes the current item (unless it is the first top-level item) and all its descendants.
    void collapseAll();

protected:
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    void applySorting(int column, bool ascending);

    int m_suspendCount = 0;
    int m_sortColumn = 0;
    bool m_ascending = true;
    int m_branchLineMode = 1;
    bool m_gridLines = false;
    bool m_focusShown = true;
    bool m_headerClicks = true;
    bool m_sortIndicator = true;
};
