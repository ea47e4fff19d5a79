/*
 * Previews a printable view one page at a time on a sheet scaled to fit the widget. The dialog's
 * constructor reads the page settings, lets the view measure with a painter on an off-screen
 * image, works out the margins and then has the view paginate. Buttons, shortcuts and the scroll
 * bar all lead to setPageNumber, which stores the page and schedules a repaint. The paint event
 * then opens the same painter on the widget and asks the view to print the page. Dialog, widget
 * and view refer to that one painter through their contexts, so it must stay the same object from
 * measuring to drawing.
 */
#include "ui/dialogs/PrintPreviewDialog.h"

#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/PageSizes.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskToolBar.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace {

// Yields the fallback both when there is no settings object and when it has no value for this
// setting.
int settingInt(EnvironmentSetting setting, int fallback)
{
    EnvironmentPropertyValue *v = environmentSettings ? environmentSettings->value(setting) : nullptr;
    return v ? v->intValue() : fallback;
}

} // namespace

PreviewWidget::PreviewWidget(PrintPreviewDialog *dialog) : QWidget(dialog), m_dialog(dialog)
{
    setMinimumSize(100, 100);
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setObjectName(QStringLiteral("preview-scroll-bar"));
}

void PreviewWidget::resizeEvent(QResizeEvent *)
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The bar keeps 2 pixels from the right, top and bottom edges. Its x is also the width that
    // sheetRect has for the sheet.
    m_scrollBar->setGeometry(width() - extent - 2, 2, extent, height() - 4);
}

// Fits the page's proportions into the space left of the scroll bar and centres it there. With H =
// 580, X = 480 and A4 (210 x 297 mm), the full width would need 678 pixels of height, so the
// height decides: sh = 580 - 20 = 560, sw = 210 * 560 / 297 = 395, placed at (43, 10).
QRect PreviewWidget::sheetRect() const
{
    const int H = height(), X = m_scrollBar->x();
    // At least 1 each, because both serve as divisors and a default context has a page of 0 x 0.
    const int A = qMax(1, m_context.pageWidth), B = qMax(1, m_context.pageHeight);
    const int sh = qMin(H, X * B / A) - 20;
    const int sw = A * sh / B;
    return QRect(X / 2 - sw / 2, H / 2 - sh / 2, sw, sh);
}

// Paints in two passes: first the panel and the empty sheet with a local painter, then the page
// with the context's painter. The inner block ends the first painter before the second begins,
// since a widget can have only one active painter at a time.
void PreviewWidget::paintEvent(QPaintEvent *)
{
    const QRect sheet = sheetRect();
    const int sw = sheet.width(), sh = sheet.height();
    {
        QPainter p(this);
        qDrawWinPanel(&p, rect(), palette(), true, nullptr);
        if (sw < 4 || sh < 4)
            return;
        p.setPen(Qt::black);
        p.translate(sheet.topLeft());
        // The outline covers columns 0 .. sw - 3 and rows 0 .. sh - 3; the shadow lies beyond it.
        p.drawRect(0, 0, sw - 3, sh - 3);
        p.drawLine(2, sh - 2, sw - 1, sh - 2);
        p.drawLine(2, sh - 1, sw - 1, sh - 1);
        p.drawLine(sw - 2, 2, sw - 2, sh - 1);
        p.drawLine(sw - 1, 2, sw - 1, sh - 1);
        p.fillRect(1, 1, sw - 4, sh - 4, Qt::white);
    }
    QPainter *painter = m_context.painter;
    // The page is -1 until the dialog's constructor has made its first setPageNumber call, so
    // nothing is printed before the view has been laid out.
    if (!painter || !m_context.printInterface || m_dialog->currentPage() < 0)
        return;
    if (!painter->isActive())
        painter->begin(this);
    // Ink on paper, as on a printer: the widget's own foreground contrasts with its dark background.
    painter->setPen(Qt::black);
    // Beginning a painter resets its state, so the font the view chose while measuring has to be
    // set again for the lines to match the pagination.
    painter->setFont(m_printFont);
    // Set before the translation and scaling, so the rectangle is in widget pixels. It matches the
    // white area filled above and keeps the page's ink off the outline and the shadow.
    painter->setClipRect(QRect(sheet.left() + 1, sheet.top() + 1, sw - 4, sh - 4));
    painter->translate(sheet.left() + 1, sheet.top() + 1);
    const float dotsPerMm = float(logicalDpiX()) / 25.4f;
    // Ratio of the drawn sheet to the page at full screen resolution. At 96 dpi an A4 page is
    // about 793.7 pixels wide, so a sheet of 395 gives 393 / 793.7, about 0.495. The one factor
    // serves both axes because the sheet already has the page's proportions.
    const float scale = float(sw - 2) / (dotsPerMm * float(qMax(1, m_context.pageWidth)));
    painter->scale(scale, scale);
    // Comes after the scaling, so the margin offset is given in unscaled device pixels and shrinks
    // with the content: 94 pixels for 25 mm at 96 dpi become about 47 on the sheet.
    painter->translate(m_context.printableArea.left(), m_context.printableArea.top());
    m_context.printInterface->printPage(m_dialog->currentPage());
    // The painter outlives this event, so it must let go of the widget here; the next event begins
    // it again.
    painter->end();
}

PrintPreviewDialog::PrintPreviewDialog(PrintInterface *view, QWidget *parent, const char *name, bool modal,
                                       Qt::WindowFlags flags)
    : QDialog(parent, flags), m_view(view)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    setWindowTitle(QStringLiteral("Print Preview"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(3);
    auto *toolBar = new QToolBar(QStringLiteral("Print Preview Toolbar"), this);
    setUpWindowToolBar(toolBar, QStringLiteral("print-preview-toolbar"));
    toolBar->setFloatable(false);
    // Each row carries the address of a button member, which the loop below fills. All four must
    // be set before setPageNumber runs, as it enables and disables them.
    struct ToolDef { const char *text, *tip; QPixmap *(*icon)(); bool repeat; void (PrintPreviewDialog::*slot)(); QToolButton **button; };
    const ToolDef tools[] = {
        {"&First", "First", iconFirstPage, false, &PrintPreviewDialog::firstPage, &m_first},
        {"&Previous", "Previous", iconPreviousPage, true, &PrintPreviewDialog::previousPage, &m_previous},
        {"&Next", "Next", iconNextPage, true, &PrintPreviewDialog::nextPage, &m_next},
        {"&Last", "Last", iconLastPage, false, &PrintPreviewDialog::lastPage, &m_last},
    };
    for (const ToolDef &t : tools) {
        auto *b = new QToolButton(toolBar);
        b->setText(QString::fromLatin1(t.text));
        b->setToolTip(QString::fromLatin1(t.tip));
        b->setIcon(QIcon(*t.icon()));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        // Holding Previous or Next keeps turning pages until setPageNumber disables the button at
        // the first or last page.
        b->setAutoRepeat(t.repeat);
        connect(b, &QToolButton::clicked, this, t.slot);
        toolBar->addWidget(b);
        *t.button = b;
    }
    toolBar->addSeparator();
    auto *close = new QToolButton(toolBar);
    close->setText(QStringLiteral("&Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &PrintPreviewDialog::reject);
    toolBar->addWidget(close);
    // An empty expanding widget takes up the rest of the bar and keeps the buttons together at its
    // start.
    auto *stretch = new QWidget(toolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(stretch);
    layout->addWidget(toolBar);
    layout->addSpacing(3);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addSpacing(5);
    m_preview = new PreviewWidget(this);
    row->addWidget(m_preview, 100);
    row->addSpacing(5);
    layout->addLayout(row, 100);
    layout->addSpacing(2);

    const struct { QKeySequence keys; void (PrintPreviewDialog::*slot)(); } keys[] = {
        {QKeySequence(Qt::Key_PageDown), &PrintPreviewDialog::nextPage},
        {QKeySequence(Qt::Key_PageUp), &PrintPreviewDialog::previousPage},
        {QKeySequence(Qt::Key_Home), &PrintPreviewDialog::firstPage},
        {QKeySequence(Qt::Key_End), &PrintPreviewDialog::lastPage},
    };
    for (const auto &k : keys)
        connect(new QShortcut(k.keys, this), &QShortcut::activated, this, k.slot);

    // The context, measured on the screen. A painter can draw on a widget only while it paints, so
    // the view measures on an image of the preview's resolution.
    const int pageSize = settingInt(EnvironmentSetting::PrintingPageSize, 0);
    const QSize sheet = pageSizeMillimetres(pageSize);
    // Any stored value other than 0 counts as landscape and swaps the sides, so A4 becomes 297 x
    // 210 mm.
    const bool portrait = settingInt(EnvironmentSetting::PrintingOrientation, 0) == 0;
    m_context.pageWidth = portrait ? sheet.width() : sheet.height();
    m_context.pageHeight = portrait ? sheet.height() : sheet.width();
    m_context.printInterface = m_view;
    m_painter = std::make_unique<QPainter>();
    m_context.painter = m_painter.get();
    // One pixel is enough because the view only measures here: what matters is the resolution,
    // which decides the font metrics. 96 dpi becomes 3780 dots per metre.
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(qRound(m_preview->logicalDpiX() / 0.0254));
    measure.setDotsPerMeterY(qRound(m_preview->logicalDpiY() / 0.0254));
    m_painter->begin(&measure);
    m_painter->setFont(m_preview->font());
    if (m_view)
        m_view->preparePrinting(m_context);
    const int least = m_view ? m_view->minimumPrintableHeight() : 1;
    // Must be read before the painter ends, while the font chosen in preparePrinting is still set
    // on it.
    m_preview->setPrintFont(m_painter->font());
    m_painter->end();
    m_context.metrics = m_preview;
    // Needs the least height, which the view can tell only after preparePrinting. With the
    // fallback margins of 25 mm, A4 keeps an area of 160 x 247 mm.
    layoutPrintAreas(m_context, settingInt(EnvironmentSetting::PrintingLeftMargin, 25),
                     settingInt(EnvironmentSetting::PrintingRightMargin, 25),
                     settingInt(EnvironmentSetting::PrintingTopMargin, 25),
                     settingInt(EnvironmentSetting::PrintingBottomMargin, 25), m_preview->logicalDpiX(),
                     m_preview->logicalDpiY(), least);
    // The widget takes a copy, so this has to follow the computation of the areas; later changes
    // to the dialog's context would not reach it.
    m_preview->setContext(m_context);
    if (m_view)
        m_view->layoutPages(m_context);
    QScrollBar *bar = m_preview->scrollBar();
    // Pages count from 0: five pages give 0 to 4, and no pages give the single position 0.
    bar->setRange(0, qMax(0, pageCount() - 1));
    bar->setPageStep(1);
    connect(bar, &QScrollBar::valueChanged, this, &PrintPreviewDialog::setPageNumber);

    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    // The page is still -1, so this call passes the unchanged test and sets up the buttons and the
    // status text.
    setPageNumber(0);
}

// Defined here, where QPainter is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
PrintPreviewDialog::~PrintPreviewDialog() = default;

int PrintPreviewDialog::pageCount() const
{
    return m_view ? m_view->pageCount() : 0;
}

// Clamps the request to the existing pages, then brings the scroll bar, buttons and status in
// line. With five pages, 7 becomes 4 and -1 becomes 0; with none, count - 1 is -1 and the page
// ends up as 0.
void PrintPreviewDialog::setPageNumber(int n)
{
    const int count = pageCount();
    int page = n >= count - 1 ? count - 1 : n;
    if (page < 0)
        page = 0;
    if (page == m_page)
        return;
    // Stored before the scroll bar moves: setValue emits valueChanged, which calls this method
    // again, and the test above ends that second call at once.
    m_page = page;
    m_preview->scrollBar()->setValue(page);
    m_first->setEnabled(page != 0 && count > 1);
    m_previous->setEnabled(page != 0);
    m_next->setEnabled(page < count - 1);
    m_last->setEnabled(page < count - 1 && count > 1);
    m_preview->update();
    m_status->showMessage(QStringLiteral("Page %1 of %2").arg(page + 1).arg(count));
}

void PrintPreviewDialog::firstPage() { setPageNumber(0); }
// Stepping past either end is harmless, as setPageNumber clamps the number and then finds the page
// unchanged.
void PrintPreviewDialog::previousPage() { setPageNumber(m_page - 1); }
void PrintPreviewDialog::nextPage() { setPageNumber(m_page + 1); }
void PrintPreviewDialog::lastPage() { setPageNumber(pageCount() - 1); }
