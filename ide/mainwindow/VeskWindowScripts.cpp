// The main window's side of the IDE's scripts: the objects every script context gets, the window's
// own "Vesk" object, and the keyboard-macro commands.

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debugger/script/BuiltinScript.h"
#include "debugger/script/DebugScriptObjectClass.h"
#include "editors/codeedit/CodeEdit.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/Process.h"
#include "ide/actions/Actions.h"
#include "ide/base/ScriptObjectProvider.h"
#include "ide/scripting/IdeScriptHooks.h"
#include "script/ESContext.h"
#include "script/ESNatives.h"
#include "ui/widgets/VeskAction.h"

#include <QApplication>

#include <algorithm>

namespace {
constexpr unsigned MaxScriptDelayMs = 60000;  // the longest wait of Vesk.Delay

enum VeskMethod : int { Delay = 0, SetError = 1 };

// A stop request is looked at between slices of a delay.
constexpr unsigned DelaySliceMs = 10;

} // namespace

void VeskWindow::Private::installScriptHooks()
{
    m_scriptHooks = std::make_unique<IdeScriptHooks>(q);
    m_scriptHooks->setContextInitializer([this](ESContext *context, VeskScriptSystem &) { q->initScriptContext(context); });
}

void VeskWindow::initScriptContext(ESContext *context)
{
    defineScriptObject(context);
    context->keepHostClass(installBuiltinScript(context));
    for (QObject *peer : connectionPeers("BreakpointWindow"))
        if (auto *provider = dynamic_cast<ScriptObjectProvider *>(peer)) {
            context->keepHostClass(provider->defineScriptObject(context));
            break;
        }
    context->keepHostClass(installDebugScriptObject(context, scriptDebugger()));
}

ESObject *VeskWindow::defineScriptObject(ESContext *context)
{
    ESObject *object = context->newPlainObject();
    context->putProperty(context->globalObject, 0, ESAtom::intern("Vesk"), ESValue::fromObject(object));
    context->defineFunction(object, ESFunctionDescriptor("Delay", "Vesk.prototype.Delay", 1, 0, Delay),
                            context->functionPrototype, this);
    context->defineFunction(object, ESFunctionDescriptor("SetError", "Vesk.prototype.SetError", 1, 0, SetError),
                            context->functionPrototype, this);
    if (!installDir().isEmpty())
        context->global()->addLoadPath(installDir());
    return object;
}

SymbolicDebuggerInterface *VeskWindow::scriptDebugger() const
{
    // The debugging main window's debugger; without one Debug's run methods say "not supported".
    return theDebugger;
}

void VeskWindow::call(ESContext *context, ESObject *callee, ESObject *, int argumentCount, ESValue *arguments)
{
    const ESValue first = ESContext::argument(argumentCount, arguments, 0);
    switch (callee->methodId) {
    case Delay: {
        // A negative count converts to some 49 days: the wait is bounded, and a stop request
        // (the stop command, a closing console) ends it between slices.
        unsigned remaining = std::min<unsigned>(context->toUint32(first), MaxScriptDelayMs);
        arguments[0] = ESValue();
        while (remaining > 0) {
            const unsigned slice = std::min(remaining, DelaySliceMs);
            delayMs(int(slice));
            remaining -= slice;
            context->checkStop();
        }
        return;
    }
    case SetError:
        throw HException(context->toString(first).toStdString());
    default:
        arguments[0] = ESValue();
        return;
    }
}

// ---- keyboard macros

namespace {

bool focusInCodeEditor()
{
    return qobject_cast<CodeEdit *>(QApplication::focusWidget()) != nullptr;
}

// The accelerator moves from one action to the other, so one key starts and stops a recording.
void moveAccelerator(VeskAction *from, VeskAction *to)
{
    const QKeySequence keys = from->shortcut();
    if (keys.isEmpty())
        return;
    from->setAccel(QKeySequence());
    to->setAccel(keys);
}

} // namespace

void VeskWindow::startRecording()
{
    if (!focusInCodeEditor())
        return;
    CodeEdit::startRecording();
    Actions &a = *actionTable;
    a.MacroStartRecording->setEnabled(false);
    a.MacroPauseRecording->setEnabled(true);
    a.MacroStopRecording->setEnabled(true);
    a.MacroCancelRecording->setEnabled(true);
    a.MacroPlayRecording->setEnabled(false);
    moveAccelerator(a.MacroStartRecording, a.MacroStopRecording);
}

void VeskWindow::pauseRecording(bool on)
{
    if (!focusInCodeEditor())
        return;
    if (on)
        CodeEdit::pauseRecording();
    else
        CodeEdit::resumeRecording();
}

void VeskWindow::Private::endRecording(bool keep)
{
    if (keep)
        CodeEdit::stopRecording();
    else
        CodeEdit::cancelRecording();
    Actions &a = *actionTable;
    a.MacroPauseRecording->setChecked(false);
    a.MacroStartRecording->setEnabled(true);
    a.MacroPauseRecording->setEnabled(false);
    a.MacroStopRecording->setEnabled(false);
    a.MacroCancelRecording->setEnabled(false);
    a.MacroPlayRecording->setEnabled(true);
    moveAccelerator(a.MacroStopRecording, a.MacroStartRecording);
}

void VeskWindow::stopRecording()
{
    d->endRecording(true);
}

void VeskWindow::cancelRecording()
{
    d->endRecording(false);
}

void VeskWindow::playRecording()
{
    if (auto *edit = qobject_cast<CodeEdit *>(QApplication::focusWidget()))
        edit->playRecording();
}
