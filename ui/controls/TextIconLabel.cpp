/*
 * Lays out up to four icon-and-text pairs from left to right, skipping whatever is empty. sizeHint
 * and drawContents walk the segments in the same way, so a change to the spacing in one has to be
 * made in the other. The setters store the new icon or text and then request both a new layout and
 * a repaint.
 */
#include "ui/controls/TextIconLabel.h"

#include "ui/controls/FrameDrawing.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

TextIconLabel::TextIconLabel(QWidget *parent, const QString &name, Qt::WindowFlags flags)
    : VeskLabel(parent, name, flags)
{
}

void TextIconLabel::setSegmentIcon(int index, const QIcon &icon)
{
    if (index < 0 || index >= Segments)
        return;
    m_segmentIcons[static_cast<size_t>(index)] = icon;
    updateGeometry();
    update();
}

void TextIconLabel::setSegmentText(int index, const QString &text)
{
    // An unchanged text returns early, which saves a relayout when the same value is set
    // repeatedly.
    if (index < 0 || index >= Segments || m_segmentTexts[static_cast<size_t>(index)] == text)
        return;
    m_segmentTexts[static_cast<size_t>(index)] = text;
    updateGeometry();
    update();
}

QString TextIconLabel::segmentText(int index) const
{
    return index >= 0 && index < Segments ? m_segmentTexts[static_cast<size_t>(index)] : QString();
}

QPixmap TextIconLabel::segmentPixmap(int index) const
{
    // The index is not checked here; callers stay within 0 to Segments - 1.
    const QIcon &icon = m_segmentIcons[static_cast<size_t>(index)];
    if (icon.isNull())
        return QPixmap();
    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return icon.pixmap(QSize(small, small), QIcon::Normal, QIcon::Off);
}

QSize TextIconLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 0;
    int height = 0;
    for (int i = 0; i < Segments; ++i) {
        const QPixmap pixmap = segmentPixmap(i);
        if (!pixmap.isNull()) {
            // On a high-density screen the pixmap holds more pixels than the area it covers, so
            // its logical size is used: 32 pixels at ratio 2 count as 16.
            const QSize size = pixmap.deviceIndependentSize().toSize();
            width += size.width();
            height = std::max(height, size.height());
        }
        const QString &text = m_segmentTexts[static_cast<size_t>(i)];
        if (!text.isEmpty()) {
            // Two pixels separate a text from what follows: a 16 pixel icon and a 30 pixel text
            // give 48.
            width += metrics.horizontalAdvance(text) + 2;
            height = std::max(height, metrics.height());
        }
    }
    return QSize(width, height);
}

void TextIconLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // When drawPlainBoxFrame returns false, the frame is left to QFrame.
    if (!drawPlainBoxFrame(&p, this, frameStyle(), frameRect(), lineWidth()))
        QFrame::drawFrame(&p);
    drawContents(&p);
}

void TextIconLabel::drawContents(QPainter *painter)
{
    const QFontMetrics metrics(font());
    painter->setPen(palette().color(QPalette::WindowText));
    painter->setFont(font());
    int x = 2;
    for (int i = 0; i < Segments; ++i) {
        const QPixmap pixmap = segmentPixmap(i);
        if (!pixmap.isNull()) {
            painter->drawPixmap(x, 0, pixmap);
            x += pixmap.deviceIndependentSize().toSize().width();
        }
        const QString &text = m_segmentTexts[static_cast<size_t>(i)];
        if (!text.isEmpty()) {
            painter->drawText(QRect(x, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += metrics.horizontalAdvance(text) + 2;
        }
    }
}
