/*
 * Draws a one-pixel rectangle in a colour of its own, at first the palette's Mid, in place of
 * QFrame's frame.
 */
#include "ui/widgets/VeskFrame.h"

#include <QPainter>

VeskFrame::VeskFrame(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    m_frameColor = palette().color(QPalette::Mid);
}

VeskFrame::~VeskFrame() = default;

void VeskFrame::setFrameColor(const QColor &color)
{
    m_frameColor = color;
    update();
}

void VeskFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_frameColor);
    p.setBrush(Qt::NoBrush);
    // The outline reaches one pixel beyond the given width and height, so both shrink by one.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
