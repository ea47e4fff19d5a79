/*
 * Turns a pointer sweep over a list into a number of history steps. Each move selects the rows
 * from the top to the pointer and hands the row to the enclosing widget, which words the label.
 * Releasing the left button emits the row, and a row index stands for index + 1 steps throughout.
 */
#include "ide/mainwindow/UndoDropdown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

QMyListBox::QMyListBox(QWidget *parent) : QListWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(170);
    setSelectionMode(QAbstractItemView::MultiSelection);
    setUniformItemSizes(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Tracking delivers move events with no button held, so hovering alone makes the sweep.
    setMouseTracking(true);
}

int QMyListBox::lastVisibleRow() const
{
    const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 1));
    // When the rows end above the bottom edge there is no index there, so the last row is used; an
    // empty list gives -1.
    return bottom.isValid() ? bottom.row() : count() - 1;
}

void QMyListBox::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const int i = index.row();
    for (int row = 0; row < count(); ++row)
        item(row)->setSelected(row <= i);
    if (auto *widget = qobject_cast<QUndoWidget *>(parentWidget()))
        widget->setCount(qMin(i, lastVisibleRow()));
}

void QMyListBox::mousePressEvent(QMouseEvent *event)
{
    // The sweep decides the selection; a press changes nothing.
    event->accept();
}

void QMyListBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return;
    emit selected(index.row());
    // The expected nesting is list, QUndoWidget, QMenu; under another holder the row has still
    // been emitted and nothing closes.
    QWidget *holder = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (isVisible() && holder && holder->inherits("QMenu"))
        static_cast<QMenu *>(holder)->close();
}

QUndoWidget::QUndoWidget(QWidget *parent, const QString &verb) : QWidget(parent), m_verb(verb)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_list = new QMyListBox(this);
    layout->addWidget(m_list);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(3, 3, 3, 3);
    m_count = new QLabel(this);
    m_count->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_count->setMidLineWidth(3);
    m_count->setMargin(3);
    m_count->setAlignment(Qt::AlignCenter);
    row->addWidget(m_count);
    layout->addLayout(row);
    setCount(0);
}

QString QUndoWidget::countText() const
{
    return m_count->text();
}

void QUndoWidget::setCount(int index)
{
    // Index 3 with the verb Undo reads "Undo 4 Actions"; 0 and below share the singular text.
    m_count->setText(index <= 0 ? QStringLiteral("%1 1 Action").arg(m_verb)
                                : QStringLiteral("%1 %2 Actions").arg(m_verb).arg(index + 1));
}
