#include "ui/dialogs/DialogIcons.h"

#include "foundation/ProductIdentity.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

#include <functional>

namespace {

QPixmap draw(int width, int height, const std::function<void(QPainter &)> &paint)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p);
    p.end();
    return QPixmap::fromImage(image);
}

// A filled arrow with its tip at (8, tipY), pointing up when up is set.
void arrow(QPainter &p, int tipY, bool up, const QColor &color)
{
    const int d = up ? 1 : -1;
    p.setPen(color.darker(140));
    p.setBrush(color);
    p.drawPolygon(QPolygon({QPoint(8, tipY), QPoint(13, tipY + 5 * d), QPoint(10, tipY + 5 * d),
                            QPoint(10, tipY + 9 * d), QPoint(6, tipY + 9 * d), QPoint(6, tipY + 5 * d),
                            QPoint(3, tipY + 5 * d)}));
}

void page(QPainter &p)
{
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::white);
    p.drawRect(2, 0, 11, 15);
}

// A chevron on a page, tip at y, pointing up or down.
void chevron(QPainter &p, int y, bool up)
{
    const QColor teal(0, 128, 128);
    p.setPen(QPen(teal, 2));
    const int d = up ? 3 : -3;
    p.drawLine(4, y + d, 8, y);
    p.drawLine(8, y, 12, y + d);
}

const QColor arrowGreen(40, 150, 60);

} // namespace

QPixmap iconMoveUp()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) { arrow(p, 3, true, arrowGreen); });
    return pixmap;
}

QPixmap iconMoveDown()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) { arrow(p, 12, false, arrowGreen); });
    return pixmap;
}

QPixmap iconMoveTop()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) {
        p.fillRect(3, 1, 11, 2, QColor(40, 40, 40));
        arrow(p, 4, true, arrowGreen);
    });
    return pixmap;
}

QPixmap iconMoveBottom()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) {
        p.fillRect(3, 13, 11, 2, QColor(40, 40, 40));
        arrow(p, 11, false, arrowGreen);
    });
    return pixmap;
}

QPixmap iconDelete()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(200, 30, 30), 3));
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
    });
    return pixmap;
}

QPixmap iconPageFirst()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) {
        page(p);
        chevron(p, 3, true);
        chevron(p, 8, true);
    });
    return pixmap;
}

QPixmap iconPagePrevious()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) {
        page(p);
        chevron(p, 5, true);
    });
    return pixmap;
}

QPixmap iconPageNext()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) {
        page(p);
        chevron(p, 10, false);
    });
    return pixmap;
}

QPixmap iconPageLast()
{
    static const QPixmap pixmap = draw(16, 16, [](QPainter &p) {
        page(p);
        chevron(p, 7, false);
        chevron(p, 12, false);
    });
    return pixmap;
}

QPixmap iconPaper()
{
    static const QPixmap pixmap = draw(17, 15, [](QPainter &p) {
        p.setPen(QColor(96, 96, 96));
        p.setBrush(Qt::white);
        p.drawRect(4, 0, 9, 14);
    });
    return pixmap;
}

QPixmap iconEnvelope()
{
    static const QPixmap pixmap = draw(17, 15, [](QPainter &p) {
        p.setPen(QColor(140, 110, 20));
        p.setBrush(QColor(250, 220, 90));
        p.drawRect(1, 3, 15, 9);
        p.drawLine(1, 3, 8, 8);
        p.drawLine(8, 8, 16, 3);
    });
    return pixmap;
}

QPixmap iconPrinter()
{
    static const QPixmap pixmap = draw(20, 16, [](QPainter &p) {
        p.setPen(QColor(80, 80, 80));
        p.setBrush(Qt::white);
        p.drawRect(5, 1, 9, 5);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(1, 6, 17, 7);
        p.fillRect(14, 8, 2, 2, QColor(0, 200, 0));
        p.setBrush(Qt::white);
        p.drawRect(5, 11, 9, 4);
    });
    return pixmap;
}

QPixmap aboutPicture()
{
    static const QPixmap pixmap = draw(400, 240, [](QPainter &p) {
        QLinearGradient gradient(0, 0, 0, 240);
        gradient.setColorAt(0, QColor(10, 36, 106));
        gradient.setColorAt(1, QColor(133, 146, 181));
        p.fillRect(0, 0, 400, 240, gradient);
        p.setPen(QColor(255, 255, 255, 60));
        for (int x = -240; x < 400; x += 16)
            p.drawLine(x, 240, x + 240, 0);
        p.setPen(Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 40, 400, 80), Qt::AlignCenter, QString::fromUtf8(productShortName()));
    });
    return pixmap;
}
