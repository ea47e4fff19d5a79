#include "project/ProjectIcons.h"

#include <QImage>
#include <QPainter>

namespace {

QImage documentImage()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QPolygon outline({QPoint(2, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 15),
                            QPoint(2, 15)});
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.setBrush(Qt::white);
    p.drawPolygon(outline);
    p.drawLine(10, 0, 10, 3);
    p.drawLine(10, 3, 13, 3);
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(4, y, 11, y);
    return image;
}

QImage windowFrameImage()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(2, 4, 27, 23);
    p.fillRect(3, 5, 26, 4, QColor(0x20, 0x40, 0xa0));
    return image;
}

} // namespace

QPixmap iconDocument()
{
    static const QPixmap pixmap = QPixmap::fromImage(documentImage());
    return pixmap;
}

QPixmap iconProjectLarge()
{
    static const QPixmap pixmap = QPixmap::fromImage(windowFrameImage());
    return pixmap;
}
