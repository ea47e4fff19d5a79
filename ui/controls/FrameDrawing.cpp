#include "ui/controls/FrameDrawing.h"

#include <QFrame>
#include <QPainter>
#include <QWidget>
#include <qdrawutil.h>

bool drawPlainBoxFrame(QPainter *painter, const QWidget *widget, int frameStyle, const QRect &frameRect,
                       int lineWidth)
{
    if (frameStyle != (QFrame::Box | QFrame::Plain) || lineWidth <= 0)
        return false;
    qDrawPlainRect(painter, frameRect, widget->palette().color(QPalette::Mid), lineWidth, nullptr);
    return true;
}
