#include "ui/widgets/VeskAction.h"

#include "ui/widgets/WidgetStrip.h"
#include "ui/widgets/WindowHost.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QThread>
#include <QToolButton>
#include <QWidget>

VeskAction::VeskAction(QObject *parent, const char *name, bool toggle)
    : QAction(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setCheckable(toggle);
    connect(this, &QAction::triggered, this, [this] {
        if (!isCheckable())
            emit activated();
    });
    windowHost()->registerObject(this);
}

VeskAction::VeskAction(const QString &text, const QIcon &icon, const QString &menuText,
                       const QKeySequence &accel, QObject *parent, const char *name, bool toggle)
    : VeskAction(parent, name, toggle)
{
    init(text, icon, menuText, accel, name, toggle);
}

VeskAction::VeskAction(const QString &text, const QIcon &icon, const QString &menuText,
                       const QKeySequence &accel, const QKeySequence &globalAccel, QObject *parent,
                       const char *name, bool toggle)
    : VeskAction(text, icon, menuText, accel, parent, name, toggle)
{
    addGlobalAccel(globalAccel);
}

VeskAction::VeskAction(const QString &text, const QString &menuText, const QKeySequence &accel,
                       QObject *parent, const char *name, bool toggle)
    : VeskAction(text, QIcon(), menuText, accel, parent, name, toggle)
{
}

VeskAction::VeskAction(const QString &text, const QString &menuText, const QKeySequence &accel,
                       const QKeySequence &globalAccel, QObject *parent, const char *name, bool toggle)
    : VeskAction(text, QIcon(), menuText, accel, parent, name, toggle)
{
    addGlobalAccel(globalAccel);
}

VeskAction::~VeskAction() = default;

void VeskAction::init(const QString &text, const QIcon &icon, const QString &menuText,
                      const QKeySequence &accel, const char *, bool)
{
    setIconText(text);
    setToolTip(text);
    setIcon(icon);
    m_menuTextTemplate = menuText;
    QAction::setText(expandMenuText(menuText, QString()));
    setShortcut(accel);
}

QString VeskAction::expandMenuText(const QString &menuTextTemplate, const QString &argument)
{
    if (!menuTextTemplate.contains(QLatin1String("%1")))
        return menuTextTemplate;
    const QString value = argument.isEmpty() ? argument : QLatin1Char(' ') + argument;
    return menuTextTemplate.arg(value);
}

void VeskAction::setMenuText(const QString &menuText)
{
    m_menuTextTemplate = menuText;
    if (menuText.contains(QLatin1String("%1"))) {
        const QString expanded = expandMenuText(menuText, m_menuTextArgument);
        if (expanded != text())
            QAction::setText(expanded);
    } else {
        QAction::setText(menuText);
    }
}

void VeskAction::setMenuTextArgument(const QString &argument)
{
    m_menuTextArgument = argument;
    QAction::setText(expandMenuText(m_menuTextTemplate, argument));
}

void VeskAction::addGlobalAccel(const QKeySequence &keys)
{
    QWidget *owner = qobject_cast<QWidget *>(parent());
    if (!owner)
        return;   // application-wide keys belong to the main window that owns the actions
    delete m_globalShortcut.data();
    auto *shortcut = new QShortcut(keys, owner);
    shortcut->setContext(Qt::ApplicationShortcut);
    shortcut->setObjectName(QStringLiteral("global accelerator"));
    connect(shortcut, &QShortcut::activated, this, &VeskAction::activate);
    m_globalShortcut = shortcut;
    m_globalAccel = keys;
}

void VeskAction::setAccel(const QKeySequence &keys)
{
    const bool enabled = isEnabled();
    setShortcut(keys);
    QAction::setEnabled(enabled);
}

void VeskAction::setEnabled(bool enabled)
{
    if (enabled != isEnabled())
        QAction::setEnabled(enabled);
}

void VeskAction::activate()
{
    if (isEnabled() && !isCheckable())
        emit activated();
}

bool VeskAction::addTo(QWidget *widget)
{
    if (auto *strip = qobject_cast<WidgetStrip *>(widget)) {
        auto *button = new QToolButton(strip);
        button->setBackgroundRole(QPalette::Midlight);
        button->setFixedSize(24, 24);
        button->setIcon(icon());
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, &VeskAction::activate);
        strip->add(button);
        return true;
    }
    if (!widget)
        return false;
    widget->addAction(this);
    for (QObject *o : associatedObjects())
        if (auto *w = qobject_cast<QWidget *>(o); w && w != widget && w->parentWidget() == widget)
            addedTo(w, widget);
    return true;
}

void VeskAction::addedTo(QWidget *actionWidget, QWidget *)
{
    if (actionWidget->inherits("QToolButton") && actionWidget->parentWidget()) {
        actionWidget->setBackgroundRole(actionWidget->parentWidget()->backgroundRole());
        actionWidget->setAutoFillBackground(false);
    }
}

DeferredVeskAction::DeferredVeskAction(const QString &text, const QIcon &icon, const QString &menuText,
                                       const QKeySequence &accel, QObject *parent, const char *name,
                                       bool toggle)
    : VeskAction(text, icon, menuText, accel, parent, name, toggle)
{
    connect(this, &VeskAction::activated, this, &DeferredVeskAction::onActivated);
}

DeferredVeskAction::DeferredVeskAction(const QString &text, const QString &menuText,
                                       const QKeySequence &accel, QObject *parent, const char *name,
                                       bool toggle)
    : DeferredVeskAction(text, QIcon(), menuText, accel, parent, name, toggle)
{
}

void DeferredVeskAction::onActivated()
{
    if (QThread::currentThread()->loopLevel() <= 1)
        emit deferredActivated();
    else
        QCoreApplication::postEvent(this, new DeferredActivateEvent);
}

void DeferredVeskAction::customEvent(QEvent *event)
{
    if (event->type() == DeferredActivateEvent::eventType)
        emit deferredActivated();
}

namespace {

std::function<QAction *(const QString &)> &actionLookup()
{
    static std::function<QAction *(const QString &)> lookup;
    return lookup;
}

} // namespace

QAction *namedAction(const QString &name)
{
    return actionLookup() ? actionLookup()(name) : nullptr;
}

void setNamedActionLookup(std::function<QAction *(const QString &name)> lookup)
{
    actionLookup() = std::move(lookup);
}
