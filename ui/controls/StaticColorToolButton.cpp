#include "ui/controls/StaticColorToolButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>

StaticColorToolButton::StaticColorToolButton(QWidget *parent, const QColor &color)
    : QToolButton(parent), m_color(color)
{
    setAutoRaise(true);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &StaticColorToolButton::selected);
}

void StaticColorToolButton::selected()
{
    emit colorChanged(m_color);
    if (isVisible() && parentWidget() && parentWidget()->inherits("QMenu"))
        parentWidget()->close();
}

void StaticColorToolButton::fillSwatch(QPainter *painter, const QRect &swatch, const QColor &color)
{
    if (color.isValid()) {
        painter->fillRect(swatch, color);
        return;
    }
    painter->setPen(Qt::black);
    painter->fillRect(swatch, Qt::white);
    painter->fillRect(swatch, QBrush(Qt::black, Qt::BDiagPattern));
}

void StaticColorToolButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter p(this);
    // The bevel only: the text is a label for tool tips and lookups, not painted.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &p, this);
    const QRect swatch(QPoint(3, 3), QPoint(width() - 4, height() - 4));
    fillSwatch(&p, swatch, m_color);
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(Qt::NoBrush);
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
}
