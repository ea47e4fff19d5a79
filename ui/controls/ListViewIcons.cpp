#include "ui/controls/ListViewIcons.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

template <class Paint> QPixmap draw(Paint paint)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p);
    p.end();
    return QPixmap::fromImage(image);
}

const QColor folderEdge(160, 120, 20);
const QColor folderFill(250, 214, 90);

void radio(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
}

} // namespace

QPixmap iconFolderClosed()
{
    static const QPixmap pixmap = draw([](QPainter &p) {
        p.setPen(folderEdge);
        p.setBrush(folderFill);
        p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13),
                                QPoint(1, 13)}));
    });
    return pixmap;
}

QPixmap iconFolderOpen()
{
    static const QPixmap pixmap = draw([](QPainter &p) {
        p.setPen(folderEdge);
        p.setBrush(folderFill.darker(115));
        p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(13, 5), QPoint(13, 13),
                                QPoint(1, 13)}));
        p.setBrush(folderFill);
        p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 13), QPoint(1, 13)}));
    });
    return pixmap;
}

QPixmap iconRadioChecked()
{
    static const QPixmap pixmap = draw([](QPainter &p) {
        radio(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(5.5, 5.5, 5, 5));
    });
    return pixmap;
}

QPixmap iconRadioUnchecked()
{
    static const QPixmap pixmap = draw([](QPainter &p) { radio(p); });
    return pixmap;
}
