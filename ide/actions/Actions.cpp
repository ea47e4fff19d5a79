#include "ide/actions/Actions.h"

#include "ide/actions/ActionBuild.h"

#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WindowHost.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMetaObject>
#include <QSet>
#include <QShortcut>
#include <QWidget>

Actions *actionTable = nullptr;

Actions::Actions(QObject *parent)
    : QObject(parent)
{
    runDefinitionSteps(parent);
    disableUnavailable();
    // A key works while its action belongs to a widget of the active window, wherever (and whether)
    // the configuration places it.
    if (auto *window = qobject_cast<QWidget *>(parent))
        window->addActions(actionsInOrder());
    dropSharedGlobalKeys(actionsInOrder());
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    setNamedActionLookup([](const QString &name) { return actionTable ? actionTable->named(name) : nullptr; });
}

QAction *Actions::named(const QString &objectName) const
{
    if (m_byName.isEmpty()) {
        const QList<QAction *> all = actionsInOrder();
        m_byName.reserve(all.size());
        for (QAction *action : all)
            if (action && !m_byName.contains(action->objectName()))
                m_byName.insert(action->objectName(), action);
    }
    return m_byName.value(objectName);
}

void Actions::activate(const QString &objectName)
{
    if (auto *command = qobject_cast<VeskAction *>(named(objectName)); command && command->isEnabled())
        emit command->activated();
}

void Actions::disableUnavailable()
{
    int count = 0;
    const ActionRow *rows = actionRows(&count);
    QSet<QString> unavailable;
    for (int i = 0; i < count; ++i)
        if (qstrcmp(rows[i].activation, "unavailable") == 0)
            unavailable.insert(QLatin1String(rows[i].objectName));
    const QList<QAction *> all = actionsInOrder();
    for (QAction *action : all)
        if (action && unavailable.contains(action->objectName()))
            action->setEnabled(false);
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

// The slot that the action's row reaches through a proxy ("del()"), empty for any other activation.
QByteArray proxySlotOf(const QAction *action)
{
    int count = 0;
    const ActionRow *rows = actionRows(&count);
    const QByteArray name = action->objectName().toLatin1();
    for (int i = 0; i < count; ++i) {
        if (name != rows[i].objectName)
            continue;
        const QByteArray activation(rows[i].activation);
        return activation.startsWith("proxy ") ? QMetaObject::normalizedSignature(activation.mid(6).constData())
                                                : QByteArray();
    }
    return QByteArray();
}

// Whether the focus widget or one of its ancestors declares the slot that the key's action proxies
// to: a tool window with del() (the project explorer, the breakpoints) takes Del as the command.
bool focusChainTakesKey(const QList<QAction *> &all, const QKeyEvent *event)
{
    const bool backtab = event->key() == Qt::Key_Backtab;
    const QKeySequence key(QKeyCombination((event->modifiers() & ~Qt::KeypadModifier)
                                               | (backtab ? Qt::ShiftModifier : Qt::NoModifier),
                                           backtab ? Qt::Key_Tab : Qt::Key(event->key())));
    for (QAction *action : all) {
        if (!action || action->shortcut() != key)
            continue;
        const QByteArray slot = proxySlotOf(action);
        if (slot.isEmpty())
            return false;
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->metaObject()->indexOfSlot(slot.constData()) >= 0)
                return true;
        return false;
    }
    return false;
}

} // namespace

bool Actions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isDocumentKey(static_cast<QKeyEvent *>(event))
        && !focusInDocumentWindow() && !focusChainTakesKey(actionsInOrder(), static_cast<QKeyEvent *>(event))) {
        // Accepting the override hands the key to the focus widget as an ordinary key press.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
