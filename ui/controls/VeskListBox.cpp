/*
 * Widens the list to its longest entry whenever it is shown, and paints the shared plain box over
 * the toolkit's frame.
 */
#include "ui/controls/VeskListBox.h"

#include "ui/controls/FrameDrawing.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>

VeskListBox::VeskListBox(QWidget *parent, const QString &name) : QListWidget(parent)
{
    setObjectName(name);
}

void VeskListBox::showEvent(QShowEvent *event)
{
    // Room besides the text: a widest entry of 100 with a visible 15-pixel scroll bar gives a
    // minimum of 135, unless the parent's minimum width is larger.
    int extra = 20;
    if (verticalScrollBar()->isVisibleTo(this))
        extra += verticalScrollBar()->width();
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(item(i)->text()));
    const int parentMinimum = parentWidget() ? parentWidget()->minimumWidth() : 0;
    setMinimumWidth(std::max(widest + extra, parentMinimum));
    QListWidget::showEvent(event);
}

bool VeskListBox::event(QEvent *event)
{
    // The base class paints first; in the reverse order its frame would cover the box.
    const bool handled = QListWidget::event(event);
    // The frame is painted on the list box itself, outside the viewport.
    if (event->type() == QEvent::Paint) {
        QPainter p(this);
        drawPlainBoxFrame(&p, this, frameStyle(), frameRect(), lineWidth());
    }
    return handled;
}
