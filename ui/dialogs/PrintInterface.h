#pragma once

#include <QRect>

class QPainter;
class QPaintDevice;
class PrintInterface;

// One print job as a printable view sees it.
struct PrintContext
{
    int marker = 1;
    int pageWidth = 0;   // mm, after orientation
    int pageHeight = 0;  // mm, after orientation
    QPainter *painter = nullptr;
    QPaintDevice *metrics = nullptr;  // the device painted on
    PrintInterface *printInterface = nullptr;
    QRect marginArea;     // mm: the sheet less the margins
    QRect printableArea;  // the same area in device pixels
};

// A view that can be printed or previewed. Callers run preparePrinting once, layoutPages once,
// pageCount as often as needed and printPage once per page drawn.
class PrintInterface
{
public:
    virtual ~PrintInterface() = default;

    // Measures with the context's painter (metrics and areas are not set yet).
    virtual void preparePrinting(const PrintContext &context) = 0;
    // Keeps a copy of the context and paginates.
    virtual int layoutPages(const PrintContext &context) = 0;
    virtual int pageCount() = 0;
    // Draws a page with the kept painter, origin at the printable area's top-left, device pixels.
    virtual void printPage(int page) = 0;
    // The least printable height in device pixels that holds one unit of content (a text line);
    // asked after preparePrinting.
    virtual int minimumPrintableHeight() const { return 1; }
};

// Fills the context's two areas for a sheet of pageWidth × pageHeight mm with the margins, on a
// device of the given resolution. Margins that would leave less than minimumHeight pixels (or no
// width) are shrunk in proportion so that the area keeps that much.
void layoutPrintAreas(PrintContext &context, int left, int right, int top, int bottom, int dpiX, int dpiY,
                      int minimumHeight);
