#pragma once

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>

#include <functional>

// The IDE's action: a menu-text template with a "%1" place holder filled at run time, an optional
// second, application-wide key sequence, registration under its object name and a tool button of
// its own in a widget strip. activated() fires for commands (never for toggle actions).
class VeskAction : public QAction
{
    Q_OBJECT

public:
    VeskAction(QObject *parent, const char *name, bool toggle = false);
    VeskAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &accel,
               QObject *parent, const char *name, bool toggle = false);
    VeskAction(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &accel,
               const QKeySequence &globalAccel, QObject *parent, const char *name, bool toggle = false);
    VeskAction(const QString &text, const QString &menuText, const QKeySequence &accel, QObject *parent,
               const char *name, bool toggle = false);
    VeskAction(const QString &text, const QString &menuText, const QKeySequence &accel,
               const QKeySequence &globalAccel, QObject *parent, const char *name, bool toggle = false);
    ~VeskAction() override;

    // "&Build%1" with "App" gives "&Build App"; with an empty argument just "&Build".
    static QString expandMenuText(const QString &menuTextTemplate, const QString &argument);

    QString menuTextTemplate() const { return m_menuTextTemplate; }
    QString menuText() const { return text(); }
    void setMenuText(const QString &text);
    void setMenuTextArgument(const QString &argument);

    void addGlobalAccel(const QKeySequence &keys);
    QKeySequence globalAccel() const { return m_globalAccel; }
    QShortcut *globalShortcut() const { return m_globalShortcut; }
    // Changing the key sequence never enables a disabled action.
    void setAccel(const QKeySequence &keys);
    void setEnabled(bool enabled);

    // A widget strip gets a 24 × 24 tool button; any other widget holds the action itself.
    virtual bool addTo(QWidget *widget);

public slots:
    void activate();

signals:
    void activated();

protected:
    // Tool buttons made for the action blend with the bar behind them.
    virtual void addedTo(QWidget *actionWidget, QWidget *container);

private:
    void init(const QString &text, const QIcon &icon, const QString &menuText, const QKeySequence &accel,
              const char *name, bool toggle);

    QString m_menuTextTemplate;
    QString m_menuTextArgument;
    QPointer<QShortcut> m_globalShortcut;
    QKeySequence m_globalAccel;
};

// The posted event of deferred actions.
class DeferredActivateEvent : public QEvent
{
public:
    static constexpr QEvent::Type eventType = QEvent::Type(QEvent::User + 1);
    DeferredActivateEvent() : QEvent(eventType) {}
};

// An action whose work must not run inside a nested event loop: deferredActivated() fires at once
// from the main loop, and otherwise only after the nested loops (menus, dialogs) have ended.
class DeferredVeskAction : public VeskAction
{
    Q_OBJECT

public:
    DeferredVeskAction(const QString &text, const QIcon &icon, const QString &menuText,
                       const QKeySequence &accel, QObject *parent, const char *name, bool toggle = false);
    DeferredVeskAction(const QString &text, const QString &menuText, const QKeySequence &accel,
                       QObject *parent, const char *name, bool toggle = false);

signals:
    void deferredActivated();

protected:
    void customEvent(QEvent *event) override;

private slots:
    void onActivated();
};

// The action of that object name in the table the IDE registers when it makes its action table;
// null without a table or when no action has the name.
QAction *namedAction(const QString &name);
// Registers the table's lookup; an empty one takes it away.
void setNamedActionLookup(std::function<QAction *(const QString &name)> lookup);
