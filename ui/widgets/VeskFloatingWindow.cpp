/*
 * Wraps one content widget and a dock header in a frame that draws its own border and does its own
 * mouse resizing. An event filter on the content keeps the frame's visibility in step with it. A
 * press stores the zone, the mouse position and the geometry; moves and the release go through
 * resizeStep(), which works from those stored values. Closing goes through closeEvent(), which
 * decides whether floatClosed is emitted.
 */
#include "ui/widgets/VeskFloatingWindow.h"

#include "ui/widgets/VeskDockHeader.h"
#include "ui/widgets/WindowHost.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

VeskFloatingWindow::VeskFloatingWindow(QWidget *content, QWidget *parent, const char *name)
    : QFrame(parent), m_content(content)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(3);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held, and the cursor wouldn't change
    // when the mouse hovers over the border.
    setMouseTracking(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(3, 3, 3, 3);
    m_layout->setSpacing(2);

    m_header = new VeskDockHeader(false, this);
    m_header->setExpandState(0);
    // Child widgets take over the parent's cursor unless they have their own, so the header and
    // content set an arrow to keep out the resize shapes.
    m_header->setCursor(Qt::ArrowCursor);
    connect(m_header, &VeskDockHeader::closeClicked, this, &VeskFloatingWindow::close);
    m_header->setFocusPolicy(Qt::ClickFocus);
    m_header->setFocusProxy(content);
    m_header->setActive(true);
    m_header->setCompact(true);
    m_header->setWindowTitle(content->windowTitle());
    m_layout->addWidget(m_header);

    content->setParent(this);
    content->move(0, 0);
    // setParent() hides a widget, so it must be shown again. The event filter goes on afterwards;
    // installed earlier, it would catch this show and show the frame during construction.
    content->show();
    content->setCursor(Qt::ArrowCursor);
    content->installEventFilter(this);
    m_layout->addWidget(content);
    resize(content->size());
}

VeskFloatingWindow::~VeskFloatingWindow()
{
    // The QPointer is null if the content was destroyed before the frame.
    if (m_content)
        m_content->removeEventFilter(this);
}

void VeskFloatingWindow::setWidget(QWidget *page)
{
    m_content = page;
    page->setCursor(Qt::ArrowCursor);
    page->setParent(this);
    page->move(0, 0);
    page->show();
    m_layout->addWidget(page);
    page->installEventFilter(this);
}

// Hides QWidget::close(), which isn't virtual, so a close through a QWidget pointer skips the
// flag. With the flag set, closeEvent() emits floatClosed whatever the window host reports.
void VeskFloatingWindow::close()
{
    m_closing = true;
    QFrame::close();
    m_closing = false;
}

void VeskFloatingWindow::closeEvent(QCloseEvent *event)
{
    // A close by other means (the window manager's) is reported too, but not the toolkit's
    // closing of all windows when the program ends.
    event->accept();
    if (m_closing || !windowHost()->wasHidden())
        emit floatClosed(this);
}

bool VeskFloatingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        // Showing or hiding the content shows or hides the frame; while the frame is hidden the
        // content only gets the to-parent events.
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ShowToParent:
            m_header->show();
            show();
            // Returning true keeps the plain Show from the content, while ShowToParent is passed
            // on; the Hide pair works alike.
            return event->type() == QEvent::Show;
        case QEvent::Hide:
        case QEvent::HideToParent:
            m_header->hide();
            hide();
            return event->type() == QEvent::Hide;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Corners reach 20 pixels along each edge. In a 200 × 100 window, (1, 50) gives 3, (1, 10) gives
// 0, (150, 1) gives 1 and (199, 90) gives 8.
int VeskFloatingWindow::resizeZone(const QPoint &pt, int w, int h)
{
    const int x = pt.x(), y = pt.y();
    if (x < 3)
        return y < 20 ? 0 : y <= h - 20 ? 3 : 6;
    if (y < 3)
        return x < 20 ? 0 : x <= w - 20 ? 1 : 2;
    if (x > w - 3)
        return y < 20 ? 2 : y <= h - 20 ? 5 : 8;
    if (y > h - 3)
        return x < 20 ? 6 : x <= w - 20 ? 7 : 8;
    return 4;
}

Qt::CursorShape VeskFloatingWindow::zoneCursor(int zone)
{
    // Indexed by zone; opposite corners share a diagonal shape.
    static constexpr Qt::CursorShape cursors[9] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
        Qt::SizeHorCursor,   Qt::ArrowCursor,   Qt::SizeHorCursor,
        Qt::SizeBDiagCursor, Qt::SizeVerCursor, Qt::SizeFDiagCursor,
    };
    return zone >= 0 && zone < 9 ? cursors[zone] : Qt::ArrowCursor;
}

void VeskFloatingWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_zone = resizeZone(event->position().toPoint(), width(), height());
    m_pressPos = event->globalPosition().toPoint();
    m_startGeometry = QRect(mapToGlobal(QPoint(0, 0)), size());
}

void VeskFloatingWindow::resizeStep(const QPoint &global)
{
    const QPoint local = mapFromGlobal(global);
    setCursor(zoneCursor(m_zone != 4 ? m_zone : resizeZone(local, width(), height())));
    if (m_zone == 4)
        return;
    const int dx = global.x() - m_pressPos.x();
    const int dy = global.y() - m_pressPos.y();
    // Starts from the geometry at the press each time, so clamping in one step doesn't carry over
    // into the next.
    QRect r = m_startGeometry;
    if (m_zone == 0 || m_zone == 3 || m_zone == 6)
        r.setLeft(std::min(r.left() + dx, r.right() - 100));
    if (m_zone == 0 || m_zone == 1 || m_zone == 2)
        r.setTop(std::min(r.top() + dy, r.bottom() - 70));
    if (m_zone == 2 || m_zone == 5 || m_zone == 8)
        r.setWidth(std::max(r.width() + dx, 100));
    if (m_zone == 6 || m_zone == 7 || m_zone == 8)
        r.setHeight(std::max(r.height() + dy, 70));
    setGeometry(r);
}

void VeskFloatingWindow::mouseMoveEvent(QMouseEvent *event)
{
    resizeStep(event->globalPosition().toPoint());
}

void VeskFloatingWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    resizeStep(event->globalPosition().toPoint());
    // Back to the inside zone, so later moves just update the cursor.
    m_zone = 4;
}

void VeskFloatingWindow::paintEvent(QPaintEvent *event)
{
    if (frameShape() == QFrame::Box && frameShadow() == QFrame::Plain) {
        QPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Dark));
        // A line width of 3 gives a ring two pixels wide; the third pixel keeps the background.
        const int lw = lineWidth() - 1;
        QRegion ring(rect());
        ring -= QRegion(rect().adjusted(lw, lw, -lw, -lw));
        for (const QRect &part : ring)
            p.drawRect(part);
        return;
    }
    QFrame::paintEvent(event);
}
