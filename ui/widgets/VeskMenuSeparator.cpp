/*
 * Paints a separator line across or down, with a fixed thickness of three pixels and a length left
 * to the layout.
 */
#include "ui/widgets/VeskMenuSeparator.h"

#include <QPainter>

VeskMenuSeparator::VeskMenuSeparator(QWidget *parent, int orientation)
    : QWidget(parent), m_orientation(orientation)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Promises Qt that every pixel gets painted, which the fills in paintEvent() do; a gap there
    // would show stale content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (orientation == 1)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

VeskMenuSeparator::~VeskMenuSeparator() = default;

QSize VeskMenuSeparator::sizeHint() const
{
    return m_orientation == 0 ? QSize(0, 3) : QSize(3, 0);
}

void VeskMenuSeparator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const QPalette &pal = palette();
    if (m_orientation == 0) {
        // The first 24 pixels form a strip in the button colour, and the line starts five pixels
        // after it.
        p.fillRect(0, 0, 24, h, pal.button());
        p.fillRect(24, 0, w - 24, h, pal.base());
        p.setPen(pal.color(QPalette::Button));
        p.drawLine(29, h / 2, w + 1, h / 2);
    } else {
        p.fillRect(rect(), pal.base());
        p.setPen(pal.color(QPalette::Button));
        p.drawLine(1, 1, 1, h - 1);
    }
}
