#pragma once

#include <QColor>
#include <QList>
#include <QString>

// The 40 named colours of the colour picker, filled once on first use.
void initColorPalette();
void definePaletteColor(const QColor &color, int index, const QString &name);
void registerPaletteColorName(const QColor &color, const QString &name);
// The palette name of a colour (by its RGB value), else "RGB(r,g,b)".
QString paletteColorName(const QColor &color);
QList<QColor> paletteColors();

constexpr int PaletteColorCount = 40;
constexpr int PaletteColumns = 8;
