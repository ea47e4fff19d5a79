#include "ui/widgets/VeskToolButton.h"

VeskToolButton::VeskToolButton(QWidget *parent, const char *name)
    : QToolButton(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void VeskToolButton::enterEvent(QEnterEvent *event)
{
    QToolButton::enterEvent(event);
    emit entered();
}

void VeskToolButton::leaveEvent(QEvent *event)
{
    QToolButton::leaveEvent(event);
    emit left();
}
