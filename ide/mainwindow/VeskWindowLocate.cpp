// Where the debugger stopped, shown in an editor: frame selection and the call-stack box, locating a
// frame in a source, mixed or disassembly view, the disassembly at an address and the object file
// of the active project's executable.
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "build/BuildSystem.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ObjectFileInterface.h"
#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "editors/veskedit/IntermixedCodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/DebugDialogs.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/DebugWindowsInterface.h"
#include "project/FileType.h"
#include "project/ProjectSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"

#include <QComboBox>
#include <QFileInfo>

namespace {

// The main window's call-stack window; null when it has none.
CallStackWindowInterface *callsWindow()
{
    return namedInterface<CallStackWindowInterface>("CallsWindow");
}

bool isExecutableType(ProjectElement *project)
{
    if (!project || !theProjectSystem)
        return false;
    const QString type = theProjectSystem->getProjectType(project);
    return type == QLatin1String("Executable") || type == QLatin1String("Externally Built Executable");
}

// "0x" hexadecimal, a leading "0" octal, else decimal; the digits up to the first that does not
// belong, none giving 0.
quint32 parseAddress(const QString &text)
{
    QString t = text.trimmed();
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    } else if (t.startsWith(QLatin1Char('0'))) {
        base = 8;
    }
    quint32 value = 0;
    for (QChar c : t) {
        const int digit = c.isDigit() ? c.digitValue() : c.isLetter() ? c.toLower().unicode() - 'a' + 10 : 99;
        if (digit >= base)
            break;
        value = value * quint32(base) + quint32(digit);
    }
    return value;
}

} // namespace

Frame *VeskWindow::currentFrame() const
{
    return d->m_debugSession->currentFrame();
}

void VeskWindow::clearCallStack()
{
    if (d->m_callFrameCombo)
        d->m_callFrameCombo->clear();
    if (CallStackWindowInterface *calls = callsWindow())
        calls->clearCallStack();
}

void VeskWindow::updateCallStackCombo(int index)
{
    const int count = theDebugger && index != -1 ? theDebugger->numberOfFrames() : 0;
    // A frame beyond the stack (up from the outermost one, a stale box entry) selects the nearest.
    if (count > 0)
        index = qBound(0, index, count - 1);
    d->m_debugSession->setSelectedFrame(index, nullptr);
    CallStackWindowInterface *calls = callsWindow();
    if (index != -1 && count != 0) {
        if (calls)
            calls->markCurrentFrame(index);
        if (d->m_callFrameCombo) {
            d->m_callFrameCombo->clear();
            QStringList texts = calls ? calls->frameTexts() : QStringList();
            if (texts.size() != count) {
                texts.clear();
                for (int i = count - 1; i >= 0; --i)
                    texts << QStringLiteral("#%1").arg(i);
            }
            d->m_callFrameCombo->addItems(texts);
            d->m_callFrameCombo->setCurrentIndex(count - index - 1);
        }
        d->m_debugSession->setSelectedFrame(index, theDebugger->frame(index));
        if (actionTable) {
            if (actionTable->DebugFrameUp)
                actionTable->DebugFrameUp->setEnabled(index + 1 < count);
            if (actionTable->DebugFrameDown)
                actionTable->DebugFrameDown->setEnabled(index > 0);
        }
        locateEditor(d->m_debugSession->selectedFrame());
    } else {
        if (calls)
            calls->clearCallStack();
        if (d->m_callFrameCombo)
            d->m_callFrameCombo->clear();
    }
    if (d->m_debugSession->selectedFrame())
        emit invalidateDisplayWindows();
}

void VeskWindow::callFrameSelected(int item)
{
    if (!d->m_callFrameCombo)
        return;
    updateCallStackCombo(d->m_callFrameCombo->count() - item - 1);
}

void VeskWindow::debugFrameUpClicked()
{
    if (d->m_debugSession->currentFrameIndex() >= 0)
        updateCallStackCombo(d->m_debugSession->currentFrameIndex() + 1);
}

void VeskWindow::debugFrameDownClicked()
{
    if (d->m_debugSession->currentFrameIndex() > 0)
        updateCallStackCombo(d->m_debugSession->currentFrameIndex() - 1);
}

void VeskWindow::locateToAddress()
{
    DebugLocateDialog dialog(this);
    if (runDebugDialog(dialog) != QDialog::Accepted)
        return;
    // The registers given are the stop now: its state is shown again from frame 0.
    updateDebugState();
}

void VeskWindow::locateEditor(Frame *frame)
{
    d->m_editorManager->setLastCodeEdit(nullptr);
    clearExecutionMarkers();
    if (!theDebugger || !frame)
        return;
    auto mode = d->m_debugSession->displayMode();
    CodeEdit *editor = nullptr;
    int line = 0;
    for (;;) {
        QString program, document, function;
        quint32 address = 0;
        line = 0;
        if (theDebugger->disassembleAtFrame(mode, frame, program, document, function, line, address)) {
            if (mode == SymbolicDebuggerInterface::SourceMode) {
                editor = openDebugSourceEditor(Path(document));
                if (editor)
                    d->m_editorManager->setLastCodeEdit(editor);
            } else if (mode == SymbolicDebuggerInterface::MixedMode) {
                editor = findCodeEditorBySuffix(Path(document), DebugModes::MixedMode);
                QStringList lines;
                if (!editor && theDebugger->disassemble(mode, 0, document, lines)) {
                    auto *mixed = new IntermixedCodeEdit(this);
                    mixed->setAttribute(Qt::WA_DeleteOnClose);
                    connectCodeEditor(mixed);
                    mixed->setFilePath(Path(document), false);
                    mixed->setLines(lines);
                    mixed->setWindowIcon(*iconDocument());
                    mixed->setCaption(Path(document).fileName() + QStringLiteral(" [interleaved]"));
                    addWindow(mixed);
                    editor = mixed;
                }
            } else {
                editor = showDisassembly(document, address, true);
            }
        }
        if (editor)
            break;
        if (mode == SymbolicDebuggerInterface::DisassemblyMode) {
            askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Debug"),
                              QStringLiteral("Can't locate to instruction"),
                              VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
            return;
        }
        mode = SymbolicDebuggerInterface::DisassemblyMode;
    }
    focusWindow(editor);
    logEvent(mode == SymbolicDebuggerInterface::DisassemblyMode
                 ? QStringLiteral("located disassembly")
                 : QStringLiteral("located %1 %2").arg(editor->path().fileName()).arg(line));
    if (mode != SymbolicDebuggerInterface::DisassemblyMode && line >= 1) {
        editor->beginTransaction();
        editor->clearSelection();
        editor->setExecutionLine(line - 1);
        editor->setCaretPosition(0, line - 1);
        editor->ensureCaretVisible(false);
        editor->endTransaction();
    }
}

CodeEdit *VeskWindow::openDebugSourceEditor(const Path &file)
{
    CodeEdit *editor = findCodeEditorByDebugPath(file);
    if (editor && EditorManager::codeEditDebugMode(editor) == DebugModes::SourceMode)
        return editor;
    const Path found = findDebugSourceFile(file);
    if (found.isEmpty())
        return nullptr;
    editor = findCodeEditor(found, DebugModes::SourceMode);
    if (!editor)
        editor = createDebugSourceEditor(found);
    if (auto *source = qobject_cast<VeskCodeEdit *>(editor))
        source->setDebugPath(file);
    return editor;
}

CodeEdit *VeskWindow::createDebugSourceEditor(const Path &file)
{
    if (!file.exists())
        return nullptr;
    if (auto *other = qobject_cast<VeskCodeEdit *>(findCodeEditorByDebugPath(file)))
        other->setDebugPath(other->path());
    CodeEdit *editor = newCodeEdit();
    if (!editor->load(file)) {
        delete editor;
        return nullptr;
    }
    const QPixmap icon = FileType::iconForFileName(d->m_fileTypes, file);
    editor->setWindowIcon(icon.isNull() ? *iconDocument() : icon);
    d->m_editorManager->markBuildMessages(editor);
    addWindow(editor);
    focusWindow(editor);
    addRecentFile(file);
    return editor;
}

CodeEdit *VeskWindow::showDisassembly(const QString &range, quint32 address, bool flag)
{
    auto *view = qobject_cast<DisassemblyCodeEdit *>(firstCodeEditorOfMode(DebugModes::DisassemblyMode));
    if (!view) {
        view = new DisassemblyCodeEdit(this, QString());
        view->setAttribute(Qt::WA_DeleteOnClose);
        connectCodeEditor(view);
        view->setWindowIcon(*iconDocument());
        view->setCaption(QStringLiteral("disassembly"));
        addWindow(view);
    }
    // With the flag the address is the frame's program counter and takes the execution marker.
    view->locate(Path(range), address, flag, address);
    return view;
}

void VeskWindow::locateDisassembly(const QString &text)
{
    d->locateDisassemblyAt(parseAddress(text));
}

void VeskWindow::Private::locateDisassemblyAt(quint32 address)
{
    if (m_debugSession->isDebugging() && theDebugger) {
        auto mode = SymbolicDebuggerInterface::DisassemblyMode;
        QString program, document, function;
        int line = 0;
        if (theDebugger->canLocateAddress(address)
            && theDebugger->disassembleRange(mode, address, program, document, function, line))
            if (CodeEdit *view = q->showDisassembly(document, address, false))
                q->focusWindow(view);
        return;
    }
    ProjectElement *project = q->activeProject();
    if (!isExecutableType(project) || !theBuildSystem)
        return;
    const Path output(theBuildSystem->outputFile(project, q->buildConfiguration(), true));
    CodeEdit *editor = q->findCodeEditorByDebugPath(output);
    if (!editor) {
        if (FileType *type = FileType::findByFileName(m_fileTypes, output))
            type->disassemble(output, 0);
        editor = q->findCodeEditorByDebugPath(output);
    }
    if (auto *view = dynamic_cast<DisassemblyCodeEdit2 *>(editor)) {
        view->locateAddress(address);
        q->focusWindow(view);
    }
}

ObjectFileInterface *VeskWindow::createObjectFileInterface(const Path &)
{
    return nullptr;
}

ObjectFileInterface *VeskWindow::currentExecutable()
{
    if (!d->m_debugSession->executable()) {
        ProjectElement *project = activeProject();
        if (isExecutableType(project) && theBuildSystem) {
            const Path output(theBuildSystem->outputFile(project, buildConfiguration(), true));
            if (output.exists())
                d->m_debugSession->setExecutable(std::unique_ptr<ObjectFileInterface>(createObjectFileInterface(output)));
        }
    }
    return d->m_debugSession->executable();
}

void VeskWindow::invalidateCurrentExecutable()
{
    d->m_debugSession->setExecutable(nullptr);
    emit currentExecutableChanged();
}
