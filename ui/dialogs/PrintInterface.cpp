#include "ui/dialogs/PrintInterface.h"

#include <QtGlobal>

namespace {

// Shrinks a pair of margins in proportion so that extent − a − b is at least least.
void shrinkMargins(int extent, int least, int &a, int &b)
{
    if (extent - a - b >= least)
        return;
    const int allowed = qMax(0, extent - least);
    const int sum = a + b;
    if (sum <= 0)
        return;
    const int newA = int(qint64(a) * allowed / sum);
    b = qMin(b, allowed - newA);
    a = newA;
}

int pixels(int dpi, int mm)
{
    return int(double(dpi * mm) * 0.03937007874015748);
}

} // namespace

void layoutPrintAreas(PrintContext &context, int left, int right, int top, int bottom, int dpiX, int dpiY,
                      int minimumHeight)
{
    left = qMax(0, left);
    right = qMax(0, right);
    top = qMax(0, top);
    bottom = qMax(0, bottom);
    // Millimetres that hold at least minimumHeight pixels (rounded up), and at least 1 mm of width.
    const int leastHeight = dpiY > 0 ? qMax(1, (qMax(1, minimumHeight) * 254 + dpiY * 10 - 1) / (dpiY * 10)) : 1;
    shrinkMargins(context.pageWidth, 1, left, right);
    shrinkMargins(context.pageHeight, leastHeight, top, bottom);

    const int width = context.pageWidth - left - right;
    const int height = context.pageHeight - top - bottom;
    context.marginArea = QRect(left, top, width, height);
    const int px = pixels(dpiX, left), py = pixels(dpiY, top);
    int pw = pixels(dpiX, width), ph = pixels(dpiY, height);
    pw = qMax(pw, 1);
    ph = qMax(ph, qMax(1, minimumHeight));
    context.printableArea = QRect(px, py, pw, ph);
}
