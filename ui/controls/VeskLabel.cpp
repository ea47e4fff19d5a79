#include "ui/controls/VeskLabel.h"

#include "ui/controls/FrameDrawing.h"

#include <QContextMenuEvent>
#include <QPainter>

VeskLabel::VeskLabel(QWidget *parent, const QString &name, Qt::WindowFlags flags) : QLabel(parent, flags)
{
    setObjectName(name);
}

void VeskLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

void VeskLabel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void VeskLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The toolkit drew a plain box in the text colour; paint the IDE's colour over the same pixels.
    QPainter p(this);
    drawFrame(&p);
}

void VeskLabel::drawFrame(QPainter *painter)
{
    drawPlainBoxFrame(painter, this, frameStyle(), frameRect(), lineWidth());
}
