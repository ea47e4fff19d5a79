#pragma once

#include <QColor>
#include <QString>

// Text form of colour settings: "Automatic" stands for the invalid colour, which the views read as
// "use the automatic colour"; any other colour is its '#rrggbb' name.
QString colorToString(const QColor &color);

// The exact text "Automatic" gives the invalid colour; anything else goes to QColor's parser, so an
// unknown name gives an invalid colour too.
QColor colorFromString(const QString &text);
