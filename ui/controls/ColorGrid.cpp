#include "ui/controls/ColorGrid.h"

#include "ui/controls/ColorPalette.h"
#include "ui/controls/StaticColorToolButton.h"

#include <QGridLayout>

ColorGrid::ColorGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QList<QColor> colors = paletteColors();
    for (int i = 0; i < colors.size(); ++i) {
        auto *button = new StaticColorToolButton(this, colors.at(i));
        button->setToolTip(paletteColorName(colors.at(i)));
        button->setText(paletteColorName(colors.at(i)));
        connect(button, &StaticColorToolButton::colorChanged, this, &ColorGrid::setColor);
        layout->addWidget(button, i / PaletteColumns, i % PaletteColumns);
    }
}

QList<StaticColorToolButton *> ColorGrid::buttons() const
{
    return findChildren<StaticColorToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void ColorGrid::setColor(const QColor &color)
{
    if (isVisible() && parentWidget() && parentWidget()->inherits("QMenu"))
        parentWidget()->close();
    for (StaticColorToolButton *button : buttons())
        button->setChecked(color.isValid() && button->color() == color);
    emit colorChanged(color);
}
