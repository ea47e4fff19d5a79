#include "ui/controls/PixmapLabel.h"

#include "ui/base/DisplayPixmap.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

PixmapLabel::PixmapLabel(QWidget *parent) : QWidget(parent) {}

void PixmapLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void PixmapLabel::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void PixmapLabel::setSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    update();
}

void PixmapLabel::setMargin(int margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    update();
}

QSize PixmapLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int pixmapWidth = m_pixmap.isNull() ? 0 : m_pixmap.deviceIndependentSize().toSize().width();
    const int w = pixmapWidth + 2 * m_margin + (pixmapWidth > 0 ? m_spacing : 0);
    const int pixmapHeight = m_pixmap.isNull() ? 0 : m_pixmap.deviceIndependentSize().toSize().height();
    return QSize((w >= 1 ? w : 0) + metrics.horizontalAdvance(m_text), std::max(metrics.lineSpacing(), pixmapHeight));
}

QSize PixmapLabel::minimumSizeHint() const
{
    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return QSize(small, small);
}

void PixmapLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    int x = m_margin;
    const int pixmapWidth = m_pixmap.isNull() ? 0 : m_pixmap.deviceIndependentSize().toSize().width();
    if (pixmapWidth > 0) {
        p.drawPixmap(x, 0, m_pixmap);
        x += m_spacing + pixmapWidth;
    }
    const QString shown = elideText(m_text, fontMetrics(), width() - m_margin - x);
    QFont f = font();
    if (m_hovered)
        f.setUnderline(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Link));
    p.drawText(QRect(QPoint(x, 0), QPoint(width() - 1 - m_margin, height() - 1)), Qt::AlignLeft | Qt::AlignVCenter,
               shown);
}

void PixmapLabel::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    repaint();
    emit linkHighlighted(m_link);
}

void PixmapLabel::leaveEvent(QEvent *)
{
    m_hovered = false;
    repaint();
    emit linkHighlighted(QString());
}

void PixmapLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    emit linkClicked(m_link);
}

void PixmapLabel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}
