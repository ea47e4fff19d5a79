#include "ui/widgets/ProxyAction.h"

#include "ui/widgets/WindowHost.h"

#include <QApplication>
#include <QMetaMethod>
#include <QWidget>

ProxyAction::ProxyAction(QObject *parent, const char *slot)
    : QObject(parent), m_slot(slot)
{
}

bool ProxyAction::callOn(QWidget *widget) const
{
    if (m_slot.size() < 2)
        return false;
    const QByteArray signature = QMetaObject::normalizedSignature(m_slot.constData() + 1);
    const QMetaObject *meta = widget->metaObject();
    const int index = meta->indexOfSlot(signature.constData());
    if (index < 0)
        return false;
    meta->method(index).invoke(widget, Qt::DirectConnection);
    return true;
}

void ProxyAction::activated()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (callOn(w))
            return;
    if (QWidget *editor = windowHost()->activeEdit(1))
        callOn(editor);
}
