#include "editors/codeedit/CodeEditIcons.h"

#include "ui/base/EmbeddedIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace {

template <class Draw> QPixmap drawn(int w, int h, Draw draw)
{
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}

} // namespace

const CodeEditIcons &codeEditIcons()
{
    static const CodeEditIcons icons = [] {
        CodeEditIcons i;
        i.bookmarkMark = drawn(12, 12, [](QPainter &p) {
            p.setPen(QColor(0x00, 0x60, 0x80));
            p.setBrush(QColor(0x40, 0xC0, 0xFF));
            p.drawRoundedRect(QRectF(1.5, 1.5, 9, 9), 2, 2);
        });
        // The breakpoint marks are the embedded pictures; the others are drawn here.
        i.breakpoint = *iconBreakpoint();
        i.breakpointDisabled = *iconBreakpointDisabled();
        i.breakpointQuestion = *iconBreakpointQuestion();
        i.executionArrow = drawn(14, 12, [](QPainter &p) {
            p.setPen(QColor(0x60, 0x60, 0x00));
            p.setBrush(QColor(0xFF, 0xE0, 0x00));
            p.drawPolygon(QPolygonF({QPointF(1, 3.5), QPointF(7, 3.5), QPointF(7, 0.5), QPointF(13, 6),
                                     QPointF(7, 11.5), QPointF(7, 8.5), QPointF(1, 8.5)}));
        });
        i.errorFlag = drawn(12, 12, [](QPainter &p) {
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(QPointF(2.5, 1), QPointF(2.5, 11.5));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xE0, 0x00, 0x00));
            p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(11, 3.5), QPointF(3, 6.5)}));
        });
        QImage mark(7, 5, QImage::Format_ARGB32);
        mark.fill(Qt::transparent);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                if (x <= 6 - 2 * qAbs(y - 2) && x >= 0 && (x <= 2 * (2 - qAbs(y - 2)) + 2))
                    mark.setPixel(x, y, qRgb(0x00, 0x00, 0x80));
        i.lineMark = QPixmap::fromImage(mark);
        return i;
    }();
    return icons;
}
