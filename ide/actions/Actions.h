#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class DeferredVeskAction;
class PropertyAction;
class QAction;
class QActionGroup;
class QKeyEvent;
class VeskAction;

// The action table: every command of the IDE as one named action, made at once in the fixed order
// of the definition steps of actions.rows, with one member per action named as the row says. The
// actions are children of the parent given (or of their group); the table connects nothing.
class Actions : public QObject
{
    Q_OBJECT

public:
    // namedAction() answers from the installed table (actionTable) from then on.
    explicit Actions(QObject *parent);

    // Emits activated() of the first action of that object name when it is enabled; a toggle keeps
    // its state. An unknown or disabled name does nothing.
    void activate(const QString &objectName);

    // The first action of the table with that object name, null when none has it.
    QAction *named(const QString &objectName) const;

    // Tab, Shift+Tab and Del are the document's keys: only a focus inside a document window, or in a
    // window that declares the slot their action reaches (del() of the project explorer), gives them
    // to the actions; every other widget keeps them for itself.
    static bool isDocumentKey(const QKeyEvent *event);

    // Two equal key sequences fire neither, so an application-wide key that another action of the
    // list holds as its own is left out: that action keeps the key.
    static void dropSharedGlobalKeys(const QList<QAction *> &actions);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The rows marked "unavailable" have no command behind them: made disabled, so that neither
    // their key nor a menu offers a command that does nothing.
    void disableUnavailable();

    // By object name, the first of each name; made on the first look-up, when every action has its name.
    mutable QHash<QString, QAction *> m_byName;
#ifndef Q_MOC_RUN
#include "ide/actions/ActionsGenerated.inc"
#endif
};

// The table of the main window, set right after the main window made it.
extern Actions *actionTable;
