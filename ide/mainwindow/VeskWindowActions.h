#pragma once

// The tables behind the main window's own actions and its connection step.

#include <QList>

#include <vector>

class Actions;
class DeferredVeskAction;
class QAction;
class QObject;

// The integer tag of a window-list action: its index 0 to 19.
inline constexpr const char *windowActionTagProperty = "veskTag";

// One insert or declare-or-cast action: Ctrl+Q chords that type a C keyword.
struct InsertActionRow
{
    const char *name;
    const char *accelerator;
    const char *word;
    bool cast; // declare or cast; else plain insertion
};
const std::vector<InsertActionRow> &insertActionRows();

// One action connection: the action's activated() (toggled(bool) when toggled is set) to a slot
// of the receiver, a class name ("main" for the main window, "proxy" for a proxy of the slot).
struct ActionConnectionRow
{
    const char *action;
    bool toggled;
    const char *receiver;
    const char *slot;
};
const std::vector<ActionConnectionRow> &mainActionConnections();
const std::vector<ActionConnectionRow> &windowActionConnections();
const std::vector<ActionConnectionRow> &proxyActionConnections();

// A connection between windows and services, named by class ("main" the main window, "statusbar"
// its status bar, or a tool-bar widget's object name); one connection per sender and receiver found.
struct WindowConnectionRow
{
    const char *sender;
    const char *signal;
    const char *receiver;
    const char *slot;
};
const std::vector<WindowConnectionRow> &windowConnectionRows();

// The signal a row connects: toggled(bool) where the row says so, else activated(), or
// triggered(bool) for a toggle action, which emits no activated().
const char *actionSignal(const ActionConnectionRow &row);

// The 28 deferred build actions in the order of their build codes 0 to 27.
QList<DeferredVeskAction *> buildActions(const Actions &actions);

// The first action of the table with that object name (in creation order); null when none.
QAction *actionNamed(const char *objectName);

// Connects by normalized signatures when the sender has the signal and the receiver the slot (or a
// signal); false otherwise, with no warning.
bool connectBySignature(QObject *sender, const char *signal, QObject *receiver, const char *slot);
