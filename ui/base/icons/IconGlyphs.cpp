#include "IconGlyphs.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace glyph {

namespace {

QPen pen(const QColor &color, qreal width = 1)
{
    QPen p(color, width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

QRectF inner(QRectF r)
{
    return r.adjusted(0.5, 0.5, -0.5, -0.5);
}

// Rows of three bits, top first; bit 2 is the left column.
struct PixelChar
{
    char c;
    unsigned char rows[5];
};

constexpr PixelChar pixelFont[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 6, 4, 6, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'+', {0, 2, 7, 2, 0}}, {'-', {0, 0, 7, 0, 0}}, {'=', {0, 7, 0, 7, 0}}, {'?', {6, 1, 2, 0, 2}},
    {'!', {2, 2, 2, 0, 2}}, {'#', {5, 7, 5, 7, 5}}, {'.', {0, 0, 0, 0, 2}}, {'/', {1, 1, 2, 4, 4}},
    {'<', {1, 2, 4, 2, 1}}, {'>', {4, 2, 1, 2, 4}}, {'*', {5, 2, 7, 2, 5}}, {'{', {3, 2, 6, 2, 3}},
    {'}', {6, 2, 3, 2, 6}}, {'[', {6, 4, 4, 4, 6}}, {']', {3, 1, 1, 1, 3}}, {'\'', {2, 2, 0, 0, 0}},
    {'"', {5, 5, 0, 0, 0}}, {'~', {0, 3, 6, 0, 0}}, {'_', {0, 0, 0, 0, 7}}, {'%', {5, 1, 2, 4, 5}},
    {'&', {2, 5, 2, 5, 3}}, {'(', {1, 2, 2, 2, 1}}, {')', {4, 2, 2, 2, 4}}, {'|', {2, 2, 2, 2, 2}},
    {':', {0, 2, 0, 2, 0}}, {'^', {2, 5, 0, 0, 0}},
};

const PixelChar *findChar(QChar c)
{
    const char ch = char(c.toUpper().toLatin1());
    for (const PixelChar &pc : pixelFont)
        if (pc.c == ch)
            return &pc;
    return nullptr;
}

} // namespace

void box(QPainter &p, QRectF r, const QColor &fill, const QColor &color)
{
    p.fillRect(r, fill);
    p.setPen(pen(color));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner(r));
}

void roundBox(QPainter &p, QRectF r, qreal radius, const QColor &fill, const QColor &color)
{
    p.setPen(pen(color));
    p.setBrush(fill);
    p.drawRoundedRect(inner(r), radius, radius);
}

void line(QPainter &p, QPointF a, QPointF b, const QColor &color, qreal width)
{
    p.setPen(pen(color, width));
    p.drawLine(a, b);
}

void disc(QPainter &p, QPointF centre, qreal radius, const QColor &fill, const QColor &color)
{
    p.setPen(color.alpha() ? pen(color) : Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, radius - 0.5, radius - 0.5);
}

void ring(QPainter &p, QPointF centre, qreal radius, const QColor &color, qreal width)
{
    p.setPen(pen(color, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius - width / 2, radius - width / 2);
}

void polygon(QPainter &p, std::initializer_list<QPointF> points, const QColor &fill, const QColor &color)
{
    p.setPen(color.alpha() ? pen(color) : Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

void page(QPainter &p, QRectF r, bool lines, const QColor &fill)
{
    const qreal ear = qMax<qreal>(3, r.width() / 4);
    const QRectF i = inner(r);
    polygon(p, {i.topLeft(), QPointF(i.right() - ear, i.top()), QPointF(i.right(), i.top() + ear), i.bottomRight(),
                i.bottomLeft()},
            fill);
    polygon(p, {QPointF(i.right() - ear, i.top()), QPointF(i.right() - ear, i.top() + ear),
                QPointF(i.right(), i.top() + ear)},
            ink::fold);
    if (lines)
        textLines(p, QRectF(r.left() + 2, r.top() + ear + 2, r.width() - 4, r.height() - ear - 3),
                  int((r.height() - ear - 3) / 2));
}

void pages(QPainter &p, bool lines)
{
    page(p, QRectF(5, 0, 10, 12), false);
    page(p, QRectF(1, 4, 10, 12), lines);
}

void folder(QPainter &p, QRectF r, bool open, const QColor &fill)
{
    const QRectF i = inner(r);
    const qreal tab = r.height() / 5;
    polygon(p, {QPointF(i.left(), i.top()), QPointF(i.left() + r.width() * 0.4, i.top()),
                QPointF(i.left() + r.width() * 0.5, i.top() + tab), QPointF(i.right(), i.top() + tab),
                i.bottomRight(), i.bottomLeft()},
            fill.darker(112), ink::folderDark);
    if (open)
        polygon(p, {QPointF(i.left() + r.width() * 0.2, i.top() + tab * 2), QPointF(i.right() + 1, i.top() + tab * 2),
                    QPointF(i.right() - r.width() * 0.15, i.bottom()), i.bottomLeft()},
                fill.lighter(115), ink::folderDark);
    else
        box(p, QRectF(r.left(), r.top() + tab * 2, r.width(), r.height() - tab * 2), fill, ink::folderDark);
}

void window(QPainter &p, QRectF r, const QColor &title)
{
    box(p, r, ink::paper);
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, qMax<qreal>(2, r.height() / 5)), title);
}

void textLines(QPainter &p, QRectF r, int rows, const QColor &color, qreal step)
{
    for (int i = 0; i < rows; ++i) {
        const qreal w = (i % 3 == 2) ? r.width() * 0.6 : r.width();
        p.fillRect(QRectF(r.left(), r.top() + i * step, w, 1), color);
    }
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width, qreal head)
{
    const QLineF l(from, to);
    const qreal a = qDegreesToRadians(l.angle());
    const QPointF back(-qCos(a), qSin(a));  // unit vector from the tip back along the line
    const QPointF side(-back.y(), back.x());
    const QPointF base = to + back * head * 1.2;
    line(p, from, to + back * head, color, width);
    polygon(p, {to, base + side * head, base - side * head}, color, Qt::transparent);
}

void blockArrow(QPainter &p, QRectF r, Dir dir, const QColor &fill, const QColor &color)
{
    // Drawn pointing right, then turned.
    p.save();
    p.translate(r.center());
    const qreal angle = dir == Dir::Right ? 0 : dir == Dir::Down ? 90 : dir == Dir::Left ? 180 : 270;
    p.rotate(angle);
    const bool turned = dir == Dir::Up || dir == Dir::Down;
    const qreal w = (turned ? r.height() : r.width()) / 2 - 0.5;
    const qreal h = (turned ? r.width() : r.height()) / 2 - 0.5;
    const qreal shaft = h / 2;
    const qreal neck = w - h;
    polygon(p, {QPointF(-w, -shaft), QPointF(neck, -shaft), QPointF(neck, -h), QPointF(w, 0), QPointF(neck, h),
                QPointF(neck, shaft), QPointF(-w, shaft)},
            fill, color);
    p.restore();
}

void bar(QPainter &p, QRectF r, const QColor &color)
{
    p.fillRect(r, color);
}

void curvedArrow(QPainter &p, QRectF r, qreal start, qreal span, const QColor &color, qreal width)
{
    p.setPen(pen(color, width));
    p.setBrush(Qt::NoBrush);
    const qreal headLength = 3.5;
    const qreal radius = r.width() / 2;
    const qreal trimmed = span - (span > 0 ? 1 : -1) * qRadiansToDegrees(headLength / radius);
    p.drawArc(r, int(start * 16), int(trimmed * 16));
    const qreal end = qDegreesToRadians(start + span);
    const QPointF c = r.center();
    const QPointF tip(c.x() + radius * qCos(end), c.y() - radius * qSin(end));
    // The tangent, in the direction of travel.
    const qreal sign = span > 0 ? 1 : -1;
    const QPointF tangent(-qSin(end) * sign, -qCos(end) * sign);
    const QPointF normal(-tangent.y(), tangent.x());
    const QPointF base = tip - tangent * headLength;
    polygon(p, {tip + tangent * 1.0, base + normal * 3, base - normal * 3}, color, Qt::transparent);
}

void cross(QPainter &p, QRectF r, const QColor &color, qreal width)
{
    p.setPen(pen(color, width));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void check(QPainter &p, QRectF r, const QColor &color, qreal width)
{
    QPen pn = pen(color, width);
    pn.setJoinStyle(Qt::RoundJoin);
    p.setPen(pn);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(r.left(), r.top() + r.height() * 0.55),
                              QPointF(r.left() + r.width() * 0.38, r.bottom()), QPointF(r.right(), r.top())}));
}

void plus(QPainter &p, QRectF r, const QColor &color, qreal width)
{
    p.fillRect(QRectF(r.left(), r.center().y() - width / 2, r.width(), width), color);
    p.fillRect(QRectF(r.center().x() - width / 2, r.top(), width, r.height()), color);
}

void minus(QPainter &p, QRectF r, const QColor &color, qreal width)
{
    p.fillRect(QRectF(r.left(), r.center().y() - width / 2, r.width(), width), color);
}

void star(QPainter &p, QPointF c, qreal radius, const QColor &fill)
{
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        const qreal a = qDegreesToRadians(-90 + i * 36.0);
        const qreal rr = i % 2 ? radius * 0.45 : radius;
        poly << QPointF(c.x() + rr * qCos(a), c.y() + rr * qSin(a));
    }
    p.setPen(pen(fill.darker(150)));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

void sparkle(QPainter &p, QPointF c, qreal radius)
{
    star(p, c, radius + 0.5, ink::yellow);
}

void text(QPainter &p, qreal x, qreal y, const QString &s, const QColor &color, qreal scale)
{
    for (QChar ch : s) {
        const PixelChar *pc = findChar(ch);
        const bool lower = ch.isLower();
        if (pc) {
            const int skip = lower ? 2 : 0;
            for (int row = 0; row < 5; ++row) {
                if (lower && (row == 1 || row == 3))
                    continue;
                const int shown = lower ? (row == 0 ? 0 : row == 2 ? 1 : 2) + skip : row;
                for (int col = 0; col < 3; ++col)
                    if (pc->rows[row] & (4 >> col))
                        p.fillRect(QRectF(x + col * scale, y + shown * scale, scale, scale), color);
            }
        }
        x += 4 * scale;
    }
}

qreal textWidth(const QString &s, qreal scale)
{
    return s.isEmpty() ? 0 : (s.size() * 4 - 1) * scale;
}

void centredText(QPainter &p, QRectF r, const QString &s, const QColor &color, qreal scale)
{
    const qreal x = std::floor(r.center().x() - textWidth(s, scale) / 2 + 0.5);
    const qreal y = std::floor(r.center().y() - 2.5 * scale + 0.5);
    text(p, x, y, s, color, scale);
}

void play(QPainter &p, QRectF r, const QColor &fill, bool hollow)
{
    const QRectF i = inner(r);
    polygon(p, {i.topLeft(), QPointF(i.right(), i.center().y()), i.bottomLeft()}, hollow ? ink::paper : fill,
            hollow ? fill : fill.darker(150));
}

void stop(QPainter &p, QRectF r, const QColor &fill)
{
    box(p, r, fill, fill.darker(150));
}

void pause(QPainter &p, QRectF r, const QColor &fill)
{
    const qreal w = r.width() * 0.36;
    box(p, QRectF(r.left(), r.top(), w, r.height()), fill, fill.darker(150));
    box(p, QRectF(r.right() - w, r.top(), w, r.height()), fill, fill.darker(150));
}

void record(QPainter &p, QPointF c, qreal radius)
{
    disc(p, c, radius, ink::red, ink::red.darker(150));
}

void bug(QPainter &p, QPointF c, qreal s)
{
    p.save();
    p.translate(c);
    p.scale(s, s);
    p.setPen(pen(ink::black, 1));
    for (int i = -1; i <= 1; ++i) {
        p.drawLine(QPointF(-2, i * 2.2 + 1), QPointF(-5, i * 3 + 1));
        p.drawLine(QPointF(2, i * 2.2 + 1), QPointF(5, i * 3 + 1));
    }
    p.drawLine(QPointF(-1, -4), QPointF(-3, -6.5));
    p.drawLine(QPointF(1, -4), QPointF(3, -6.5));
    p.setBrush(ink::red);
    p.setPen(pen(ink::black));
    p.drawEllipse(QPointF(0, 1.2), 3.2, 4.2);
    p.setBrush(ink::black);
    p.drawEllipse(QPointF(0, -3.4), 1.8, 1.5);
    p.drawLine(QPointF(0, -2.5), QPointF(0, 5.2));
    p.restore();
}

void chip(QPainter &p, QRectF r, const QColor &body)
{
    const QRectF b = r.adjusted(2, 2, -2, -2);
    const int pins = int(b.width() / 2);
    for (int i = 0; i < pins; ++i) {
        const qreal x = b.left() + 1 + i * 2;
        p.fillRect(QRectF(x, r.top(), 1, 2), ink::grey);
        p.fillRect(QRectF(x, r.bottom() - 2, 1, 2), ink::grey);
        const qreal y = b.top() + 1 + i * 2;
        p.fillRect(QRectF(r.left(), y, 2, 1), ink::grey);
        p.fillRect(QRectF(r.right() - 2, y, 2, 1), ink::grey);
    }
    box(p, b, body, ink::black);
    p.fillRect(QRectF(b.left() + 2, b.top() + 2, 1, 1), ink::lightGrey);
}

void registers(QPainter &p, QRectF r)
{
    box(p, r, ink::paper);
    const int rows = int((r.height() - 1) / 3);
    for (int i = 0; i < rows; ++i) {
        const qreal y = r.top() + 1 + i * 3;
        p.fillRect(QRectF(r.left() + 1, y + 2, r.width() - 2, 1), ink::lightGrey);
        p.fillRect(QRectF(r.left() + 2, y, 2, 2), ink::blue);
        p.fillRect(QRectF(r.left() + 5, y, r.width() - 7, 2), i % 2 ? ink::red : ink::outline);
    }
}

void memory(QPainter &p, QRectF r)
{
    box(p, r, ink::paper);
    const int rows = int((r.height() - 2) / 2);
    for (int i = 0; i < rows; ++i) {
        const qreal y = r.top() + 2 + i * 2;
        p.fillRect(QRectF(r.left() + 2, y, 2, 1), ink::green);
        for (qreal x = r.left() + 5; x + 2 <= r.right() - 1; x += 3)
            p.fillRect(QRectF(x, y, 2, 1), ink::outline);
    }
}

void magnifier(QPainter &p, QPointF c, qreal radius)
{
    const qreal a = qDegreesToRadians(45.0);
    const QPointF edge(c.x() + radius * qCos(a), c.y() + radius * qSin(a));
    line(p, edge, edge + QPointF(radius * 0.9, radius * 0.9), ink::brown, 2.5);
    disc(p, c, radius, QColor(0xd8, 0xec, 0xff), ink::outline);
    p.fillRect(QRectF(c.x() - radius / 2, c.y() - radius / 2, 1, 1), ink::white);
}

void book(QPainter &p, QRectF r, const QColor &cover, bool open)
{
    if (open) {
        const qreal mid = r.center().x();
        polygon(p, {QPointF(r.left() + 0.5, r.top() + 1.5), QPointF(mid, r.top() + 3), QPointF(mid, r.bottom() - 0.5),
                    QPointF(r.left() + 0.5, r.bottom() - 2)},
                ink::paper, cover.darker(130));
        polygon(p, {QPointF(r.right() - 0.5, r.top() + 1.5), QPointF(mid, r.top() + 3), QPointF(mid, r.bottom() - 0.5),
                    QPointF(r.right() - 0.5, r.bottom() - 2)},
                ink::paper, cover.darker(130));
        return;
    }
    box(p, r, cover, cover.darker(150));
    p.fillRect(QRectF(r.left() + 2, r.top() + 1, 1, r.height() - 2), cover.darker(130));
    p.fillRect(QRectF(r.left() + 4, r.top() + 3, r.width() - 6, 2), ink::paper);
}

void disk(QPainter &p, QRectF r, const QColor &body)
{
    box(p, r, body, body.darker(160));
    p.fillRect(QRectF(r.left() + 3, r.top() + 1, r.width() - 6, r.height() * 0.4), ink::paper);
    p.fillRect(QRectF(r.left() + 3, r.bottom() - r.height() * 0.35, r.width() - 6, r.height() * 0.35 - 1),
               ink::lightGrey);
    p.fillRect(QRectF(r.right() - 6, r.bottom() - r.height() * 0.35 + 1, 2, r.height() * 0.35 - 3), body.darker(160));
}

void printer(QPainter &p, QRectF r)
{
    const qreal h = r.height();
    box(p, QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, h * 0.45), ink::paper);
    box(p, QRectF(r.left(), r.top() + h * 0.35, r.width(), h * 0.45), ink::lightGrey, ink::outline);
    box(p, QRectF(r.left() + r.width() * 0.2, r.top() + h * 0.7, r.width() * 0.6, h * 0.3), ink::paper);
    p.fillRect(QRectF(r.right() - 3, r.top() + h * 0.35 + 2, 1, 1), ink::green);
}

void scissors(QPainter &p, QRectF r)
{
    const QPointF c = r.center();
    line(p, QPointF(r.left() + 2, r.top()), QPointF(c.x() + 2, r.bottom() - 4), ink::grey, 1.5);
    line(p, QPointF(r.right() - 2, r.top()), QPointF(c.x() - 2, r.bottom() - 4), ink::grey, 1.5);
    ring(p, QPointF(c.x() - 3, r.bottom() - 2.5), 2.5, ink::red, 1.2);
    ring(p, QPointF(c.x() + 3, r.bottom() - 2.5), 2.5, ink::red, 1.2);
}

void clipboard(QPainter &p, QRectF r)
{
    box(p, r.adjusted(0, 1, 0, 0), ink::brown, ink::brown.darker(140));
    box(p, r.adjusted(2, 3, -2, -1), ink::paper);
    box(p, QRectF(r.center().x() - 2.5, r.top(), 5, 3), ink::grey, ink::outline);
}

void pencil(QPainter &p, QPointF tip, qreal length)
{
    const QPointF dir(0.7071, -0.7071);
    const QPointF end = tip + dir * length;
    line(p, tip + dir * 2, end, ink::yellow.darker(110), 3);
    line(p, end - dir * 1.5, end, ink::red, 3);
    line(p, tip, tip + dir * 2.2, ink::outline, 1.5);
}

void bulb(QPainter &p, QRectF r)
{
    const qreal w = r.width();
    const QRectF glass(r.left(), r.top(), w, r.height() * 0.7);
    p.setPen(pen(ink::yellow.darker(150)));
    p.setBrush(ink::lightYellow);
    p.drawEllipse(inner(glass));
    box(p, QRectF(r.left() + w * 0.3, r.top() + r.height() * 0.68, w * 0.4, r.height() * 0.32), ink::lightGrey,
        ink::grey);
    p.fillRect(QRectF(r.left() + w * 0.3, r.bottom() - r.height() * 0.2, w * 0.4, 1), ink::grey);
}

void globe(QPainter &p, QPointF c, qreal radius)
{
    disc(p, c, radius, ink::lightBlue, ink::blue);
    p.setPen(pen(ink::green, 1.5));
    p.drawArc(QRectF(c.x() - radius * 0.6, c.y() - radius * 0.8, radius, radius * 1.2), 30 * 16, 200 * 16);
    p.setPen(pen(ink::blue));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius * 0.4, radius - 0.5);
    p.drawLine(QPointF(c.x() - radius + 0.5, c.y()), QPointF(c.x() + radius - 0.5, c.y()));
}

void hourglass(QPainter &p, QRectF r)
{
    const QRectF i = inner(r);
    p.fillRect(QRectF(i.left(), i.top(), i.width(), 1.5), ink::brown);
    p.fillRect(QRectF(i.left(), i.bottom() - 1, i.width(), 1.5), ink::brown);
    polygon(p, {QPointF(i.left() + 1, i.top() + 1.5), QPointF(i.right() - 1, i.top() + 1.5), i.center(),}, ink::lightYellow,
            ink::outline);
    polygon(p, {i.center(), QPointF(i.right() - 1, i.bottom() - 1), QPointF(i.left() + 1, i.bottom() - 1)},
            ink::yellow, ink::outline);
}

void flag(QPainter &p, QPointF foot, const QColor &color, qreal s)
{
    line(p, foot, foot - QPointF(0, 12 * s), ink::outline, 1);
    polygon(p, {foot + QPointF(0.5, -12 * s), foot + QPointF(8 * s, -9.5 * s), foot + QPointF(0.5, -7 * s)}, color,
            color.darker(140));
}

void lock(QPainter &p, QRectF r)
{
    p.setPen(pen(ink::grey, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(r.left() + r.width() * 0.2, r.top(), r.width() * 0.6, r.height() * 0.8), 0, 180 * 16);
    box(p, QRectF(r.left(), r.top() + r.height() * 0.4, r.width(), r.height() * 0.6), ink::yellow,
        ink::yellow.darker(160));
}

void key(QPainter &p, QRectF r)
{
    ring(p, QPointF(r.left() + r.height() / 2, r.center().y()), r.height() / 2, ink::yellow.darker(120), 1.5);
    line(p, QPointF(r.left() + r.height(), r.center().y()), QPointF(r.right(), r.center().y()),
         ink::yellow.darker(120), 1.5);
    line(p, QPointF(r.right() - 1, r.center().y()), QPointF(r.right() - 1, r.bottom()), ink::yellow.darker(120),
         1.5);
}

void braces(QPainter &p, QRectF r, const QColor &color)
{
    QPen pn = pen(color, 1.3);
    p.setPen(pn);
    p.setBrush(Qt::NoBrush);
    const qreal h = r.height(), cy = r.center().y();
    for (int side = 0; side < 2; ++side) {
        const qreal x0 = side ? r.right() - 1 : r.left() + 1;
        const qreal dx = side ? -1 : 1;
        QPainterPath path;
        path.moveTo(x0 + dx * 3, r.top());
        path.quadTo(x0 + dx * 1, r.top(), x0 + dx * 1, r.top() + h * 0.25);
        path.quadTo(x0 + dx * 1, cy, x0 - dx * 0.5, cy);
        path.quadTo(x0 + dx * 1, cy, x0 + dx * 1, r.bottom() - h * 0.25);
        path.quadTo(x0 + dx * 1, r.bottom(), x0 + dx * 3, r.bottom());
        p.drawPath(path);
    }
}

void bookmarkBox(QPainter &p, QRectF r)
{
    roundBox(p, r, 2, ink::cyan, ink::cyan.darker(150));
}

void breakpoint(QPainter &p, QPointF c, qreal radius, bool enabled)
{
    if (enabled)
        disc(p, c, radius, ink::red, ink::red.darker(150));
    else
        ring(p, c, radius, ink::red, 1.5);
}

void glasses(QPainter &p, QRectF r)
{
    const qreal rad = r.width() / 4.4;
    const qreal cy = r.center().y();
    disc(p, QPointF(r.left() + rad, cy), rad, ink::lightBlue, ink::outline);
    disc(p, QPointF(r.right() - rad, cy), rad, ink::lightBlue, ink::outline);
    line(p, QPointF(r.left() + rad * 2 - 0.5, cy - 1), QPointF(r.right() - rad * 2 + 0.5, cy - 1), ink::outline);
}

void stack(QPainter &p, QRectF r)
{
    const qreal h = 3;
    for (int i = 0; i < 4; ++i) {
        const qreal y = r.top() + i * (h + 1);
        if (y + h > r.bottom() + 0.01)
            break;
        box(p, QRectF(r.left(), y, r.width(), h), i == 0 ? ink::lightYellow : ink::lightBlue, ink::outline);
    }
}

void stopwatch(QPainter &p, QRectF r)
{
    const QPointF c(r.center().x(), r.center().y() + 1);
    p.fillRect(QRectF(c.x() - 1, r.top(), 2, 2), ink::outline);
    disc(p, c, r.width() / 2 - 0.5, ink::paper, ink::outline);
    line(p, c, c + QPointF(0, -r.width() / 2 + 2.5), ink::red, 1);
    line(p, c, c + QPointF(r.width() / 4, 0), ink::outline, 1);
}

void lightning(QPainter &p, QRectF r, const QColor &fill)
{
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
    polygon(p, {QPointF(x + w * 0.55, y), QPointF(x + w * 0.1, y + h * 0.55), QPointF(x + w * 0.45, y + h * 0.55),
                QPointF(x + w * 0.3, y + h), QPointF(x + w * 0.9, y + h * 0.4), QPointF(x + w * 0.55, y + h * 0.4),
                QPointF(x + w * 0.8, y)},
            fill, fill.darker(170));
}

void hammer(QPainter &p, QRectF r)
{
    p.save();
    p.translate(r.center());
    p.rotate(-40);
    const qreal s = r.width() / 14;
    p.scale(s, s);
    box(p, QRectF(-1, -3, 2.5, 10), ink::brown, ink::brown.darker(150));
    box(p, QRectF(-5, -6, 10, 4), ink::grey, ink::outline);
    p.restore();
}

void gear(QPainter &p, QPointF c, qreal radius, const QColor &fill)
{
    QPolygonF poly;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal a = qDegreesToRadians(i * 360.0 / (teeth * 4));
        const qreal rr = (i % 4 < 2) ? radius : radius * 0.72;
        poly << QPointF(c.x() + rr * qCos(a), c.y() + rr * qSin(a));
    }
    p.setPen(pen(fill.darker(170)));
    p.setBrush(fill);
    p.drawPolygon(poly);
    disc(p, c, radius * 0.35, ink::paper, fill.darker(170));
}

void cylinder(QPainter &p, QRectF r, const QColor &fill)
{
    const qreal e = qMax<qreal>(3, r.height() / 4);
    const QRectF i = inner(r);
    QPainterPath body;
    body.moveTo(i.left(), i.top() + e / 2);
    body.lineTo(i.left(), i.bottom() - e / 2);
    body.arcTo(QRectF(i.left(), i.bottom() - e, i.width(), e), 180, 180);
    body.lineTo(i.right(), i.top() + e / 2);
    body.arcTo(QRectF(i.left(), i.top(), i.width(), e), 0, -180);
    p.setPen(pen(fill.darker(180)));
    p.setBrush(fill);
    p.drawPath(body);
    p.setBrush(fill.lighter(125));
    p.drawEllipse(QRectF(i.left(), i.top(), i.width(), e));
}

void plug(QPainter &p, QRectF r, bool joined, const QColor &color)
{
    const qreal cy = r.center().y();
    const qreal gap = joined ? 0 : 3;
    const qreal half = r.width() / 2;
    // Left: the plug with its prongs; right: the socket.
    box(p, QRectF(r.left() + 2, cy - 3, half - 3 - gap / 2, 6), color, color.darker(170));
    p.fillRect(QRectF(r.left() + half - 1 - gap / 2, cy - 2, 2, 1), ink::outline);
    p.fillRect(QRectF(r.left() + half - 1 - gap / 2, cy + 1, 2, 1), ink::outline);
    box(p, QRectF(r.left() + half + 1 + gap / 2, cy - 3, half - 3 - gap / 2, 6), color, color.darker(170));
    line(p, QPointF(r.left(), cy), QPointF(r.left() + 2, cy), ink::outline, 1.5);
    line(p, QPointF(r.right() - 2, cy), QPointF(r.right(), cy), ink::outline, 1.5);
}

void terminal(QPainter &p, QRectF r)
{
    box(p, r, ink::black, ink::outline);
    text(p, r.left() + 2, r.top() + 2, QStringLiteral(">"), ink::lightGreen);
    p.fillRect(QRectF(r.left() + 6, r.top() + 6, 3, 1), ink::lightGreen);
}

void project(QPainter &p, QRectF r, const QColor &fill)
{
    box(p, r, fill, fill.darker(200));
    p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 2), fill.darker(150));
    p.fillRect(QRectF(r.left() + 2, r.top() + 4, r.width() / 2 - 2, r.height() - 6), ink::paper);
    p.fillRect(QRectF(r.center().x() + 1, r.top() + 4, r.width() / 2 - 3, 1), ink::paper);
    p.fillRect(QRectF(r.center().x() + 1, r.top() + 6, r.width() / 2 - 3, 1), ink::paper);
}

void solution(QPainter &p, QRectF r)
{
    project(p, QRectF(r.left() + 3, r.top(), r.width() - 3, r.height() - 3), ink::lightGrey);
    project(p, QRectF(r.left(), r.top() + 3, r.width() - 3, r.height() - 3), ink::lightYellow);
}

void classShape(QPainter &p, QRectF r, const QColor &fill)
{
    const qreal w = r.width() / 2.2;
    box(p, QRectF(r.left(), r.top(), w, w), fill, fill.darker(160));
    box(p, QRectF(r.right() - w, r.top() + r.height() * 0.3, w, w), fill.lighter(130), fill.darker(160));
    box(p, QRectF(r.left() + r.width() * 0.15, r.bottom() - w, w, w), fill.lighter(115), fill.darker(160));
}

void functionShape(QPainter &p, QRectF r, const QColor &fill)
{
    const QRectF i = inner(r);
    polygon(p, {QPointF(i.center().x(), i.top()), QPointF(i.right(), i.center().y()), QPointF(i.center().x(), i.bottom()),
                QPointF(i.left(), i.center().y())},
            fill, fill.darker(160));
}

void variableShape(QPainter &p, QRectF r, const QColor &fill)
{
    const qreal h = r.height() * 0.6;
    box(p, QRectF(r.left(), r.center().y() - h / 2, r.width(), h), fill, fill.darker(160));
}

void keyboard(QPainter &p, QRectF r)
{
    box(p, r, ink::lightGrey, ink::outline);
    for (qreal y = r.top() + 2; y + 1 < r.bottom() - 2; y += 2)
        for (qreal x = r.left() + 2; x + 1 < r.right() - 1; x += 2)
            p.fillRect(QRectF(x, y, 1, 1), ink::outline);
    p.fillRect(QRectF(r.left() + 4, r.bottom() - 3, r.width() - 8, 1), ink::outline);
}

void house(QPainter &p, QRectF r)
{
    const QRectF i = inner(r);
    polygon(p, {QPointF(i.center().x(), i.top()), QPointF(i.right(), i.top() + i.height() * 0.45),
                QPointF(i.left(), i.top() + i.height() * 0.45)},
            ink::red, ink::red.darker(150));
    box(p, QRectF(r.left() + 2, r.top() + r.height() * 0.45, r.width() - 4, r.height() * 0.55), ink::lightYellow);
    p.fillRect(QRectF(r.center().x() - 1, r.bottom() - 4, 2, 3), ink::brown);
}

void diffBars(QPainter &p, QRectF r)
{
    box(p, r, ink::paper);
    for (int i = 0; i < int((r.height() - 2) / 2); ++i) {
        const QColor c = i == 1 ? ink::red : i == 3 ? ink::green : ink::text;
        p.fillRect(QRectF(r.left() + 2, r.top() + 2 + i * 2, r.width() - 4, 1), c);
    }
}

void pie(QPainter &p, QRectF r)
{
    p.setPen(pen(ink::outline));
    p.setBrush(ink::lightBlue);
    p.drawEllipse(inner(r));
    p.setBrush(ink::red);
    p.drawPie(inner(r), 90 * 16, 110 * 16);
}

void warningSign(QPainter &p, QRectF r)
{
    const QRectF i = inner(r);
    polygon(p, {QPointF(i.center().x(), i.top()), i.bottomRight(), i.bottomLeft()}, ink::yellow,
            ink::yellow.darker(180));
    p.fillRect(QRectF(r.center().x() - 0.5, r.top() + r.height() * 0.35, 1, r.height() * 0.35), ink::black);
    p.fillRect(QRectF(r.center().x() - 0.5, r.bottom() - 2.5, 1, 1), ink::black);
}

void infoSign(QPainter &p, QRectF r, const QString &letter, const QColor &fill)
{
    disc(p, r.center(), r.width() / 2, fill, fill.darker(150));
    centredText(p, r, letter, ink::white);
}

void ball(QPainter &p, QPointF c, qreal radius, const QColor &color)
{
    QRadialGradient g(c - QPointF(radius / 3, radius / 3), radius * 1.3);
    g.setColorAt(0, color.lighter(170));
    g.setColorAt(1, color.darker(120));
    p.setPen(pen(color.darker(180)));
    p.setBrush(g);
    p.drawEllipse(c, radius - 0.5, radius - 0.5);
}

void dockFrame(QPainter &p, QRectF r, QRectF lit)
{
    box(p, r, ink::paper);
    p.fillRect(lit, ink::blue);
}

void usb(QPainter &p, QRectF r, const QColor &color)
{
    const qreal cx = r.center().x();
    line(p, QPointF(cx, r.top() + 3), QPointF(cx, r.bottom() - 2), color, 1.5);
    polygon(p, {QPointF(cx, r.top()), QPointF(cx + 2.5, r.top() + 3.5), QPointF(cx - 2.5, r.top() + 3.5)}, color,
            Qt::transparent);
    line(p, QPointF(cx, r.bottom() - 5), QPointF(cx - 4, r.top() + r.height() * 0.45), color, 1.2);
    line(p, QPointF(cx, r.bottom() - 4), QPointF(cx + 4, r.top() + r.height() * 0.5), color, 1.2);
    disc(p, QPointF(cx - 4, r.top() + r.height() * 0.4), 1.5, color, Qt::transparent);
    p.fillRect(QRectF(cx + 3, r.top() + r.height() * 0.4 - 1, 2.5, 2.5), color);
    disc(p, QPointF(cx, r.bottom() - 1.5), 2, color, Qt::transparent);
}

void parallelPort(QPainter &p, QRectF r, const QColor &color)
{
    const QRectF i = inner(r);
    polygon(p, {i.topLeft(), i.topRight(), QPointF(i.right() - 2, i.bottom()), QPointF(i.left() + 2, i.bottom())},
            color, color.darker(170));
    for (qreal x = r.left() + 2; x < r.right() - 2; x += 2)
        p.fillRect(QRectF(x, r.top() + 2, 1, 1), ink::outline);
    for (qreal x = r.left() + 3; x < r.right() - 3; x += 2)
        p.fillRect(QRectF(x, r.bottom() - 3, 1, 1), ink::outline);
}

void serialPort(QPainter &p, QRectF r, const QColor &color)
{
    parallelPort(p, r, color);
}

} // namespace glyph
