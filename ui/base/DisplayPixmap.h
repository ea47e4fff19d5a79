#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QPixmap>
#include <QString>

// Display helpers that need Qt Gui: colour names, elided texts and badge overlays.

// "Automatic" (exact case) is the invalid colour; anything else is QColor's reading of the name.
QColor colorFromName(const QString &name);
QString colorName(const QColor &color);

// Fits text into width pixels, ending in "..." when cut; a null text for a width below 1.
QString elideText(const QString &text, const QFontMetrics &metrics, int width);

// Opaque pixels of base, then of overlay at the corner the alignment names (left/right, top/bottom);
// pixels that are not fully opaque are dropped.
QPixmap overlayPixmap(const QPixmap &overlay, const QPixmap &base, Qt::Alignment alignment);
