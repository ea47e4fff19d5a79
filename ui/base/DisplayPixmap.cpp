/*
 * Maps colour names to colours and back through the ColorText functions, cuts text to a pixel
 * width, and merges a badge into a base picture. No function keeps state between calls. Text is
 * cut by measured width, first in rough halves and then by a binary search; pictures are merged
 * through ARGB images into a new pixmap, so neither input changes.
 */
#include "ui/base/DisplayPixmap.h"

#include "foundation/ColorText.h"

#include <QImage>

QColor colorFromName(const QString &name)
{
    return colorFromString(name);
}

QString colorName(const QColor &color)
{
    return colorToString(color);
}

QString elideText(const QString &text, const QFontMetrics &metrics, int width)
{
    if (width < 1)
        return QString();
    QString s = text;
    if (metrics.horizontalAdvance(s) <= width)
        return s;
    // A rough first cut: s as a whole is too wide here, so it is halved while even its half does
    // not fit. At 10 pixels a character and a width of 100, 4096 characters shrink to 16.
    while (metrics.horizontalAdvance(s.left(s.length() / 2)) > width)
        s = s.left(s.length() / 2);
    const QString dots = QStringLiteral("...");
    // The longest prefix (at least one character) that fits with the dots, found by halving:
    // each measurement lays the text out again.
    qsizetype low = 1;
    qsizetype high = s.length();
    while (low < high) {
        // Rounds up so that middle lies above low: for low 1 and high 2 it is 2, and low = middle
        // still makes progress.
        const qsizetype middle = low + (high - low + 1) / 2;
        if (metrics.horizontalAdvance(s.left(middle) + dots) > width)
            high = middle - 1;
        else
            low = middle;
    }
    s.truncate(low);
    s += dots;
    // Cuts into the dots when even one character with them is too wide; two characters stay,
    // whatever the width.
    while (s.length() > 2 && metrics.horizontalAdvance(s) > width)
        s.chop(1);
    return s;
}

QPixmap overlayPixmap(const QPixmap &overlay, const QPixmap &base, Qt::Alignment alignment)
{
    const QImage top = overlay.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage bottom = base.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage result(qMax(top.width(), bottom.width()), qMax(top.height(), bottom.height()),
                  QImage::Format_ARGB32);
    result.fill(0);
    for (int y = 0; y < bottom.height(); ++y)
        for (int x = 0; x < bottom.width(); ++x) {
            const QRgb p = bottom.pixel(x, y);
            result.setPixel(x, y, qAlpha(p) == 255 ? p : 0);
        }
    int x0 = 0;
    // Left wins when both flags are set; a centred alignment keeps 0.
    if (!(alignment & Qt::AlignLeft) && (alignment & Qt::AlignRight))
        x0 = result.width() - top.width();
    int y0 = 0;
    if (!(alignment & Qt::AlignTop) && (alignment & Qt::AlignBottom))
        y0 = result.height() - top.height();
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) {
            const QRgb p = top.pixel(x, y);
            if (qAlpha(p) == 255)
                result.setPixel(x0 + x, y0 + y, p);
        }
    return QPixmap::fromImage(result);
}
