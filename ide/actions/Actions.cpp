#include "ide/actions/Actions.h"

#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

Actions *actionTable = nullptr;

Actions::Actions(QObject *parent)
    : QObject(parent)
{
    runDefinitionSteps(parent);
    // A key works while its action belongs to a widget of the active window, wherever (and whether)
    // the configuration places it.
    if (auto *window = qobject_cast<QWidget *>(parent))
        window->addActions(actionsInOrder());
    dropSharedGlobalKeys(actionsInOrder());
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    setNamedActionLookup([](const QString &name) -> QAction * {
        if (!actionTable)
            return nullptr;
        const QList<QAction *> all = actionTable->actionsInOrder();
        for (QAction *action : all)
            if (action && action->objectName() == name)
                return action;
        return nullptr;
    });
}

void Actions::activate(const QString &objectName)
{
    const QList<QAction *> all = actionsInOrder();
    for (QAction *action : all) {
        if (!action || action->objectName() != objectName)
            continue;
        if (auto *command = qobject_cast<VeskAction *>(action); command && action->isEnabled())
            emit command->activated();
        return;
    }
}

void Actions::dropSharedGlobalKeys(const QList<QAction *> &all)
{
    QHash<QKeySequence, QAction *> own;
    for (QAction *action : all)
        if (action && !action->shortcut().isEmpty())
            own.insert(action->shortcut(), action);
    for (QAction *action : all) {
        auto *vesk = qobject_cast<VeskAction *>(action);
        if (!vesk || !vesk->globalShortcut())
            continue;
        QAction *holder = own.value(vesk->globalAccel());
        if (holder && holder != vesk)
            delete vesk->globalShortcut();
    }
}

bool Actions::isDocumentKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
        return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    case Qt::Key_Backtab:
        return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    case Qt::Key_Delete:
        return mods == Qt::NoModifier;
    default:
        return false;
    }
}

namespace {

bool focusInDocumentWindow()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    const QList<QWidget *> documents = windowHost()->documentWindows();
    for (QWidget *document : documents)
        if (document && (document == focus || document->isAncestorOf(focus)))
            return true;
    return false;
}

} // namespace

bool Actions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isDocumentKey(static_cast<QKeyEvent *>(event))
        && !focusInDocumentWindow()) {
        // Accepting the override hands the key to the focus widget as an ordinary key press.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
