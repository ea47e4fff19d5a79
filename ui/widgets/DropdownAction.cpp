#include "ui/widgets/DropdownAction.h"

#include "ui/widgets/WindowHost.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>

DropdownAction::DropdownAction(QObject *parent, QMenu *popup, const char *name, bool toggle,
                               bool clickOpensPopup)
    : QAction(parent), m_clickOpensPopup(clickOpensPopup), m_popup(popup)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setCheckable(toggle);
    windowHost()->registerObject(this);
}

DropdownAction::DropdownAction(const QString &text, const QIcon &icon, const QString &menuText,
                               const QKeySequence &accel, QObject *parent, QMenu *popup, const char *name,
                               bool toggle)
    : DropdownAction(parent, popup, name, toggle, false)
{
    setIconText(text);
    setToolTip(text);
    setIcon(icon);
    setText(menuText);
    setShortcut(accel);
}

QList<QToolButton *> DropdownAction::buttons() const
{
    QList<QToolButton *> result;
    for (const QPointer<QToolButton> &b : m_buttons)
        if (b)
            result.append(b);
    return result;
}

void DropdownAction::setPopup(QMenu *popup)
{
    m_popup = popup;
    for (QToolButton *b : buttons())
        b->setMenu(popup);
}

void DropdownAction::setEnabled(bool enabled)
{
    QAction::setEnabled(enabled);
    for (QToolButton *b : buttons())
        b->setEnabled(enabled);
}

bool DropdownAction::addTo(QWidget *widget)
{
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        QAction *entry = menu->addAction(text());
        entry->setMenu(m_popup);
        return true;
    }
    auto *bar = qobject_cast<QToolBar *>(widget);
    if (!bar) {
        if (!widget)
            return false;
        widget->addAction(this);
        return true;
    }
    bar->addAction(this);
    if (QWidget *button = bar->widgetForAction(this))
        addedTo(button, bar);
    return true;
}

void DropdownAction::addedTo(QWidget *actionWidget, QWidget *)
{
    auto *button = qobject_cast<QToolButton *>(actionWidget);
    if (!button)
        return;
    if (button->parentWidget())
        button->setBackgroundRole(button->parentWidget()->backgroundRole());
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(m_popup);
    m_buttons.append(button);
    if (m_clickOpensPopup)
        connect(button, &QToolButton::clicked, this, &DropdownAction::popupMenu);
}

void DropdownAction::popupMenu()
{
    if (auto *button = qobject_cast<QToolButton *>(sender()))
        button->showMenu();
}
