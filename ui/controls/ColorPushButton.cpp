#include "ui/controls/ColorPushButton.h"

#include "ui/controls/ColorGrid.h"
#include "ui/controls/StaticColorToolButton.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWidgetAction>

ColorPushButton::ColorPushButton(QWidget *parent, const QColor &color) : QPushButton(parent), m_color(color)
{
    setFocusPolicy(Qt::NoFocus);
    setText(tr("Color"));
    setFixedWidth(40);
    m_grid = new ColorGrid;
    m_popup = new VeskPopupMenu(this);
    auto *gridItem = new QWidgetAction(m_popup);
    gridItem->setDefaultWidget(m_grid);
    m_popup->addAction(gridItem);
    m_automaticButton = new StaticColorToolButton(nullptr, QColor());
    m_automaticButton->setText(tr("Automatic"));
    m_automaticButton->setToolTip(m_automaticButton->text());
    m_automaticButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_automaticButton, &StaticColorToolButton::colorChanged, this, &ColorPushButton::setColor);
    auto *automaticItem = new QWidgetAction(m_popup);
    automaticItem->setDefaultWidget(m_automaticButton);
    m_popup->addAction(automaticItem);
    setMenu(m_popup);
    connect(m_grid, &ColorGrid::colorChanged, this, &ColorPushButton::setColor);
    // The widget items take the popup as their parent from the start, so closing works at once.
    m_grid->setParent(m_popup);
    m_automaticButton->setParent(m_popup);
    m_grid->setColor(m_color);
    m_automaticButton->setChecked(!m_color.isValid());
}

void ColorPushButton::setColor(const QColor &color)
{
    if (color == m_color) {
        // A click on the checked "Automatic" button toggled it off; it stays on.
        m_automaticButton->setChecked(!m_color.isValid());
        return;
    }
    m_color = color;
    m_grid->setColor(color);
    m_automaticButton->setChecked(!color.isValid());
    update();
    emit colorChanged(m_color);
}

void ColorPushButton::chooseColor()
{
    const QColor chosen = QColorDialog::getColor(m_color, this);
    if (chosen.isValid())
        setColor(chosen);
}

void ColorPushButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The label and the style's menu arrow are ours to draw.
    option.text.clear();
    option.features.setFlag(QStyleOptionButton::HasMenu, false);
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);

    const int w = width();
    const int h = height();
    const QRect swatch(QPoint(4, 4), QPoint(w - 17, h - 6));
    StaticColorToolButton::fillSwatch(&p, swatch, m_color);
    p.setBrush(Qt::NoBrush);
    p.setPen(palette().color(QPalette::Text));
    p.drawRect(swatch.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(w - 13, swatch.top(), w - 13, swatch.bottom());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(w - 12, swatch.top(), w - 12, swatch.bottom());

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.state |= QStyle::State_Enabled;
    const int y = (h - 9) / 2 + 2;
    arrow.rect = QRect(QPoint(w - 9, y), QPoint(w - 3, y + 6));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
}
