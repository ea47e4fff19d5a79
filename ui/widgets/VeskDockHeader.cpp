#include "ui/widgets/VeskDockHeader.h"

#include "ui/base/DisplayPixmap.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/DockingDrag.h"
#include "ui/widgets/WindowHost.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QTransform>

VeskDockHeader::VeskDockHeader(bool vertical, QWidget *parent, const char *name)
    : QWidget(parent), m_vertical(vertical)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_closeButton = new QToolButton(this);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->setFixedSize(13, 13);
    m_closeButton->setIconSize(QSize(8, 7));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    if (!vertical) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMaximumHeight(minimumSizeHint().height());
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        setMaximumWidth(minimumSizeHint().width());
    }
    connect(m_closeButton, &QToolButton::clicked, this, &VeskDockHeader::closeClicked);
    refreshLook();
}

VeskDockHeader::~VeskDockHeader() = default;

void VeskDockHeader::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    refreshLook();
}

void VeskDockHeader::setCompact(bool compact)
{
    m_compact = compact;
}

void VeskDockHeader::setExpandState(int state)
{
    m_expandState = state;
    refreshLook();
}

void VeskDockHeader::refreshLook()
{
    QPalette pal = palette();
    if (m_active) {
        pal.setColor(QPalette::Window, pal.color(QPalette::Dark));
        setPalette(pal);
        QPalette buttonPalette = pal;
        buttonPalette.setColor(QPalette::Active, QPalette::Button, pal.color(QPalette::Active, QPalette::Dark));
        buttonPalette.setColor(QPalette::Active, QPalette::Dark, pal.color(QPalette::Active, QPalette::Shadow));
        buttonPalette.setColor(QPalette::Window, pal.color(QPalette::Dark));
        m_closeButton->setPalette(buttonPalette);
        m_closeButton->setIcon(QIcon(*iconDockCloseActive()));
    } else {
        pal = parentWidget() ? parentWidget()->palette() : QPalette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Button));
        setPalette(pal);
        m_closeButton->setPalette(pal);
        m_closeButton->setIcon(QIcon(*iconDockClose()));
    }
    m_closeButton->update();
    update();
}

QSize VeskDockHeader::minimumSizeHint() const
{
    const int extent = fontMetrics().lineSpacing() + (m_compact ? 2 : 4);
    return m_vertical ? QSize(extent, 1) : QSize(-1, extent);
}

QSize VeskDockHeader::sizeHint() const
{
    return minimumSizeHint();
}

bool VeskDockHeader::event(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        update();
        return true;
    }
    return QWidget::event(event);
}

void VeskDockHeader::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
}

void VeskDockHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
}

void VeskDockHeader::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        DockingDrag::instance().start(this, event);
    else
        QWidget::mousePressEvent(event);
}

void VeskDockHeader::mouseMoveEvent(QMouseEvent *event)
{
    if (DockingDrag::instance().isArmed())
        DockingDrag::instance().step(event);
    else
        QWidget::mouseMoveEvent(event);
}

void VeskDockHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && DockingDrag::instance().isArmed())
        DockingDrag::instance().end(this, event);
    else
        QWidget::mouseReleaseEvent(event);
}

void VeskDockHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_vertical)
        m_closeButton->move(width() - 16, m_compact ? 1 : 2);
    else
        m_closeButton->move(2, 2);
}

void VeskDockHeader::drawCaption(QPainter &p, const QRect &rect, int captionWidth)
{
    QFont f = font();
    f.setWeight(m_active ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    const QFontMetrics fm(f);
    const QString text = elideText(windowTitle(), fm, captionWidth);
    QRect r = rect;
    r.setLeft(4);
    if (fm.horizontalAdvance(text) <= r.width())
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void VeskDockHeader::paintEvent(QPaintEvent *)
{
    const QPalette &pal = palette();
    const QColor outline = pal.color(m_active ? QPalette::Shadow : QPalette::Mid);
    if (!m_vertical) {
        QPainter p(this);
        p.setPen(m_active ? pal.color(QPalette::Light) : pal.color(QPalette::WindowText));
        if (!m_compact) {
            const QPen pen = p.pen();
            p.setPen(outline);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            p.setPen(pen);
        }
        drawCaption(p, rect(), width() - 20);
        return;
    }
    QPixmap pixmap(height(), width());
    pixmap.fill(pal.color(m_active ? QPalette::Dark : QPalette::Button));
    {
        QPainter pp(&pixmap);
        if (!m_compact) {
            pp.setPen(outline);
            pp.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
        }
        pp.setPen(m_active ? pal.color(QPalette::Light) : pal.color(QPalette::Text));
        drawCaption(pp, pixmap.rect(), height() - 4);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, pixmap.transformed(QTransform().rotate(270)));
}
