#pragma once

#include <QRect>

class QPainter;
class QWidget;

// The IDE's framed widgets draw a Box | Plain frame as a plain rectangle of the line width in the
// Mid colour of their colour group. Returns false, drawing nothing, for any other frame style.
bool drawPlainBoxFrame(QPainter *painter, const QWidget *widget, int frameStyle, const QRect &frameRect,
                       int lineWidth);
