#pragma once

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPointer>

class QMenu;
class QToolButton;

// An action whose tool buttons carry a drop-down menu and which shows as a submenu in menus.
class DropdownAction : public QAction
{
    Q_OBJECT

public:
    DropdownAction(QObject *parent, QMenu *popup, const char *name, bool toggle = false,
                   bool clickOpensPopup = false);
    DropdownAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &accel,
                   QObject *parent, QMenu *popup, const char *name, bool toggle = false);

    QMenu *popup() const { return m_popup; }
    void setPopup(QMenu *popup);
    void setEnabled(bool enabled);
    QList<QToolButton *> buttons() const;

    // A menu gets a submenu entry; a tool bar a button with a separate arrow part.
    virtual bool addTo(QWidget *widget);

protected:
    virtual void addedTo(QWidget *actionWidget, QWidget *container);

private slots:
    void popupMenu();

private:
    bool m_clickOpensPopup = false;
    QPointer<QMenu> m_popup;
    QList<QPointer<QToolButton>> m_buttons;   // buttons can be destroyed behind our back
};
