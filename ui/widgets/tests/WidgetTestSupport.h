#pragma once

#include "foundation/tests/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The texts of a menu's entries or a tool bar's buttons in order, "-" for a separator.
inline QStringList menuEntryTexts(const QWidget *widget)
{
    QStringList texts;
    for (QAction *action : widget->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The entry of that text in a menu or, depth first, in its submenus; null when there is none.
inline QAction *menuEntry(const QWidget *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu())
            if (QAction *inner = menuEntry(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// An empty page with a caption, for tab groups and tab bars.
inline QWidget *captioned(const QString &caption)
{
    auto *page = new QWidget;
    page->setWindowTitle(caption);
    return page;
}

// A mouse event with explicit buttons, delivered at once (QTest's moves carry no buttons).
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void pressAt(QWidget *w, const QPoint &pos, Qt::MouseButton b = Qt::LeftButton)
{
    sendMouse(w, QEvent::MouseButtonPress, pos, b, b);
}

// A move of the pressed left button, aimed at a global point but delivered to the widget holding
// the mouse.
inline void dragTo(QWidget *grabber, const QPoint &global)
{
    const QPoint local = grabber->mapFromGlobal(global);
    QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(global), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grabber, &event);
}

inline void releaseAt(QWidget *grabber, const QPoint &global, Qt::MouseButton b = Qt::LeftButton)
{
    const QPoint local = grabber->mapFromGlobal(global);
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), b, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grabber, &event);
}

inline QImage grabImage(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb rgbAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xffffffu;
}

inline QRgb rgbOf(const QColor &color)
{
    return color.rgb() & 0xffffffu;
}

// Pictures for reviewers, under the build's screens folder.
inline void saveScreen(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    widget->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/") + name + QStringLiteral(".png"));
}

inline void saveScreen(const QImage &image, const QString &name)
{
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    image.save(QStringLiteral(KESTRUN_SCREENS_DIR "/") + name + QStringLiteral(".png"));
}

// An image the size of r painted with the palette's window colour, then drawn into by paint.
template <class Paint> QImage renderInto(const QSize &size, Paint paint, const QColor &background = Qt::white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    paint(p);
    p.end();
    return image;
}
