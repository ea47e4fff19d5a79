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
    DiffTextView(DiffDisplayWidget *viewer, const char *keepSlot);

    void appendNumberedLine(int line, int colour, const QString &text);
    void appendPaddingRow();
    // Selects rows start..end-1 and puts the middle one in the middle of the view.
    void showRange(int start, int end);

    QColor selectionBackgroundColor() const override { return Qt::lightGray; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int m_numberWidth = 4;
    DiffDisplayWidget *m_viewer;
    QByteArray m_keepSlot;
};

// Two panes with the compared lines, padded so that matching lines stand on the same row, the
// differences coloured (deleted blue, changed red, inserted green), a legend and a summary.
class DiffDisplayWidget : public QWidget, public Diff
{
    Q_OBJECT

public:
    explicit DiffDisplayWidget(QWidget *parent = nullptr, const char *name = nullptr,
                               Qt::WindowFlags flags = Qt::WindowFlags());

    void compare(const QStringList &first, const QStringList &second);
    // Empties both panes and forgets the last comparison.
    void clear();

    DiffTextView *leftPane() const { return m_left; }
    DiffTextView *rightPane() const { return m_right; }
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
    void addLegendRow(QBoxLayout *top);

    DiffTextView *m_left;
    DiffTextView *m_right;
    QList<QPair<int, int>> m_ranges;
    QStringList m_first;
    QStringList m_second;
    QList<QColor> m_colours;
    int m_current = 0;
    QLabel *m_summary;
    QLabel *m_deletedLegend;
    QLabel *m_changedLegend;
    QLabel *m_insertedLegend;
};
