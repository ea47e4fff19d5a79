#pragma once

#include "editors/diff/Diff.h"
#include "ui/controls/TextLogWidget.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QWidget>

class DiffDisplayWidget;
class QBoxLayout;
class QLabel;

// One pane of the difference viewer: numbered, coloured rows and padding rows.
class DiffTextView : public TextLogWidget
{
    Q_OBJECT

public:
    // keepSlot: the signature of the viewer slot that "&Keep Change" invokes ("keepLeftChange()");
    // a name that is no slot of the viewer (the merge pane's "middle") offers no such entry.
    DiffTextView(DiffDisplayWidget *viewer, const char *keepSlot);

    void appendNumberedLine(int line, int colour, const QString &text);
    void appendPaddingRow();
    // Selects rows start..end-1 and puts the middle one in the middle of the view.
    void showRange(int start, int end);

    QColor selectionBackgroundColor() const override { return Qt::lightGray; }
    // The located block stays marked in every pane, those without focus too.
    bool showsSelection() const override { return true; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int m_numberWidth = 4;
    DiffDisplayWidget *m_viewer;
    QByteArray m_keepSlot;
};

// Two panes with the compared lines, padded so that matching lines stand on the same row, the
// differences coloured (deleted blue, changed red, inserted green), a legend and a summary.
// With merge, a third pane between them holds the merged text: the unchanged lines and, for each
// difference, the lines of the side kept for it (a difference not kept yet adds none), on the same
// rows as the other panes.
class DiffDisplayWidget : public QWidget, public Diff
{
    Q_OBJECT

public:
    explicit DiffDisplayWidget(QWidget *parent = nullptr, const char *name = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags(), bool merge = false);

    void compare(const QStringList &first, const QStringList &second);
    // Empties both panes and forgets the last comparison.
    void clear();

    DiffTextView *leftPane() const { return m_left; }
    DiffTextView *rightPane() const { return m_right; }
    // The merge pane; none without merge.
    DiffTextView *middlePane() const { return m_middle; }
    // The merged text's lines; empty without merge.
    QStringList mergedLines() const;
    const QList<QPair<int, int>> &ranges() const { return m_ranges; }
    const QList<QColor> &colours() const { return m_colours; }
    int currentDifference() const { return m_current; }
    QString summary() const;

public slots:
    void locateDifference();
    void nextDifference();
    void prevDifference();
    void keepLeftChange();
    void keepRightChange();
    void viewSideBySide();
    void viewAboveAndBelow();

signals:
    void note(const QString &text);
    void message(const QString &text);

protected slots:
    void setContentsPos(int x, int y);
    void selectionChanged();

private:
    enum Kept { NotKept = -1, KeptLeft = 0, KeptRight = 1 };

    void addLegendRow(QBoxLayout *top);
    void keepChange(Kept side);
    void fillMiddlePane();
    QList<DiffTextView *> panes() const;

    DiffTextView *m_left;
    DiffTextView *m_right;
    DiffTextView *m_middle = nullptr;
    QList<QPair<int, int>> m_ranges;
    // Per difference, the side kept in the merge.
    QList<Kept> m_kept;
    QStringList m_first;
    QStringList m_second;
    QList<QColor> m_colours;
    int m_current = 0;
    QLabel *m_summary;
    QLabel *m_deletedLegend;
    QLabel *m_changedLegend;
    QLabel *m_insertedLegend;
};
