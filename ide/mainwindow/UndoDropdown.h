#pragma once

#include <QListWidget>
#include <QWidget>

class QLabel;

// The list of the undo or redo drop-down: sweeping the pointer down it selects the steps from the
// top to the one under the pointer; releasing the left button over a step takes them all.
class QMyListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit QMyListBox(QWidget *parent);

signals:
    void selected(int index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The last row shown, a partly shown one included.
    int lastVisibleRow() const;
};

// The content of the "UndoMenu" or "RedoMenu": the steps of the current code editor's history, the
// first undone (redone) first, over a label counting the swept steps.
class QUndoWidget : public QWidget
{
    Q_OBJECT

public:
    QUndoWidget(QWidget *parent, const QString &verb);

    QMyListBox *list() const { return m_list; }
    QString countText() const;
    // The label for a swept list down to that row: "Undo 1 Action" up to row 0, else "Undo n Actions".
    void setCount(int index);

private:
    QString m_verb;
    QMyListBox *m_list;
    QLabel *m_count;
};
