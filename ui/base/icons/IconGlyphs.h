#pragma once

// The building blocks of the embedded pictures: a fixed palette and small glyphs (pages, folders,
// arrows, discs, text in a 3 × 5 pixel font ...) drawn on a 16-unit grid, so that every picture of
// the collection shares one look. Used only by the picture painter, never by the program.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace glyph {

namespace ink {
inline const QColor outline(0x3c, 0x3c, 0x3c);
inline const QColor paper(0xff, 0xff, 0xff);
inline const QColor fold(0xd4, 0xd4, 0xd4);
inline const QColor text(0x9a, 0x9a, 0x9a);
inline const QColor blue(0x25, 0x5f, 0xc4);
inline const QColor lightBlue(0x8e, 0xb9, 0xf0);
inline const QColor green(0x22, 0x96, 0x34);
inline const QColor lightGreen(0x90, 0xd8, 0x7e);
inline const QColor red(0xd2, 0x24, 0x24);
inline const QColor lightRed(0xf4, 0x9c, 0x9c);
inline const QColor yellow(0xf2, 0xc4, 0x22);
inline const QColor lightYellow(0xfc, 0xec, 0x9c);
inline const QColor orange(0xe8, 0x84, 0x1a);
inline const QColor grey(0x86, 0x86, 0x86);
inline const QColor lightGrey(0xc8, 0xc8, 0xc8);
inline const QColor cyan(0x1c, 0xb4, 0xc8);
inline const QColor purple(0x86, 0x48, 0xc4);
inline const QColor brown(0x96, 0x66, 0x2c);
inline const QColor folder(0xf0, 0xc0, 0x48);
inline const QColor folderDark(0xb0, 0x80, 0x20);
inline const QColor white(0xff, 0xff, 0xff);
inline const QColor black(0x10, 0x10, 0x10);
} // namespace ink

enum class Dir { Up, Down, Left, Right };

// Outlines fall on pixel centres; fills cover whole pixels.
void box(QPainter &p, QRectF r, const QColor &fill, const QColor &line = ink::outline);
void roundBox(QPainter &p, QRectF r, qreal radius, const QColor &fill, const QColor &line = ink::outline);
void line(QPainter &p, QPointF a, QPointF b, const QColor &color, qreal width = 1);
void disc(QPainter &p, QPointF centre, qreal radius, const QColor &fill, const QColor &line = ink::outline);
void ring(QPainter &p, QPointF centre, qreal radius, const QColor &color, qreal width = 1.5);
void polygon(QPainter &p, std::initializer_list<QPointF> points, const QColor &fill,
             const QColor &line = ink::outline);

// A sheet with a turned corner; lines adds grey text rows.
void page(QPainter &p, QRectF r, bool lines = true, const QColor &fill = ink::paper);
void pages(QPainter &p, bool lines = true);  // two sheets, one behind the other
void folder(QPainter &p, QRectF r, bool open = false, const QColor &fill = ink::folder);
void window(QPainter &p, QRectF r, const QColor &title = ink::blue);
void textLines(QPainter &p, QRectF r, int rows, const QColor &color = ink::text, qreal step = 2);

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width = 2, qreal head = 3);
void blockArrow(QPainter &p, QRectF r, Dir dir, const QColor &fill, const QColor &line = ink::outline);
void bar(QPainter &p, QRectF r, const QColor &color);
// An arc from angle start over span (degrees, counter-clockwise positive) ending in a head.
void curvedArrow(QPainter &p, QRectF r, qreal start, qreal span, const QColor &color, qreal width = 2);

void cross(QPainter &p, QRectF r, const QColor &color = ink::red, qreal width = 2);
void check(QPainter &p, QRectF r, const QColor &color = ink::green, qreal width = 2);
void plus(QPainter &p, QRectF r, const QColor &color = ink::green, qreal width = 2);
void minus(QPainter &p, QRectF r, const QColor &color = ink::red, qreal width = 2);
void star(QPainter &p, QPointF centre, qreal radius, const QColor &fill = ink::yellow);
void sparkle(QPainter &p, QPointF centre, qreal radius = 3);  // the "new" mark

// Text in a 3 × 5 pixel font (digits, capitals, a few signs); lower-case letters draw as capitals
// two pixels shorter. scale multiplies the pixel size.
void text(QPainter &p, qreal x, qreal y, const QString &s, const QColor &color, qreal scale = 1);
qreal textWidth(const QString &s, qreal scale = 1);
void centredText(QPainter &p, QRectF r, const QString &s, const QColor &color, qreal scale = 1);

// Subjects.
void play(QPainter &p, QRectF r, const QColor &fill = ink::green, bool hollow = false);
void stop(QPainter &p, QRectF r, const QColor &fill = ink::red);
void pause(QPainter &p, QRectF r, const QColor &fill = ink::blue);
void record(QPainter &p, QPointF centre, qreal radius = 4);
void bug(QPainter &p, QPointF centre, qreal size = 1);
void chip(QPainter &p, QRectF r, const QColor &body = QColor(0x40, 0x40, 0x48));
void registers(QPainter &p, QRectF r);
void memory(QPainter &p, QRectF r);
void magnifier(QPainter &p, QPointF centre, qreal radius = 3.5);
void book(QPainter &p, QRectF r, const QColor &cover = ink::blue, bool open = false);
void disk(QPainter &p, QRectF r, const QColor &body = ink::blue);
void printer(QPainter &p, QRectF r);
void scissors(QPainter &p, QRectF r);
void clipboard(QPainter &p, QRectF r);
void pencil(QPainter &p, QPointF tip, qreal length = 9);
void bulb(QPainter &p, QRectF r);
void globe(QPainter &p, QPointF centre, qreal radius);
void hourglass(QPainter &p, QRectF r);
void flag(QPainter &p, QPointF foot, const QColor &color = ink::red, qreal size = 1);
void lock(QPainter &p, QRectF r);
void key(QPainter &p, QRectF r);
void braces(QPainter &p, QRectF r, const QColor &color = ink::outline);
void bookmarkBox(QPainter &p, QRectF r);
void breakpoint(QPainter &p, QPointF centre, qreal radius = 4, bool enabled = true);
void glasses(QPainter &p, QRectF r);  // the watch windows
void stack(QPainter &p, QRectF r);    // the call stack: bars on top of each other
void stopwatch(QPainter &p, QRectF r);
void lightning(QPainter &p, QRectF r, const QColor &fill = ink::yellow);
void hammer(QPainter &p, QRectF r);
void gear(QPainter &p, QPointF centre, qreal radius, const QColor &fill = ink::grey);
void cylinder(QPainter &p, QRectF r, const QColor &fill = ink::lightBlue);  // source-control store
void plug(QPainter &p, QRectF r, bool joined, const QColor &color = ink::grey);
void terminal(QPainter &p, QRectF r);
void project(QPainter &p, QRectF r, const QColor &fill = ink::lightBlue);
void solution(QPainter &p, QRectF r);
void classShape(QPainter &p, QRectF r, const QColor &fill = ink::purple);
void functionShape(QPainter &p, QRectF r, const QColor &fill = ink::purple);
void variableShape(QPainter &p, QRectF r, const QColor &fill = ink::cyan);
void keyboard(QPainter &p, QRectF r);
void house(QPainter &p, QRectF r);
void diffBars(QPainter &p, QRectF r);
void pie(QPainter &p, QRectF r);
void warningSign(QPainter &p, QRectF r);
void infoSign(QPainter &p, QRectF r, const QString &letter = QStringLiteral("I"), const QColor &fill = ink::blue);
void ball(QPainter &p, QPointF centre, qreal radius, const QColor &color);
void dockFrame(QPainter &p, QRectF r, QRectF lit);  // a frame with one region lit
void usb(QPainter &p, QRectF r, const QColor &color);
void parallelPort(QPainter &p, QRectF r, const QColor &color);
void serialPort(QPainter &p, QRectF r, const QColor &color);

} // namespace glyph
