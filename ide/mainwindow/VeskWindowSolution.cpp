// The solution's life in the main window: opening, the session file beside it, the questions
// before it closes, and the window's own close.
#include "editors/codeedit/LineBreakpoints.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "editors/binaryedit/BinaryEdit.h"
#include "editors/codeedit/CodeEdit.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/FileUtil.h"
#include "foundation/HException.h"
#include "foundation/ProductIdentity.h"
#include "ide/base/VeskScriptSystem.h"
#include "ide/mainwindow/VeskWindowSolution.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/DeferredWindow.h"
#include "project/ProjectSystem.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QSplitter>
#include <QStringDecoder>

#include <exception>

// The session writer's and reader's view of the window.
class VeskWindowSessionHost : public SessionHost
{
public:
    explicit VeskWindowSessionHost(VeskWindow &window) : m_window(window) {}

    QObject *sessionWindow() override { return &m_window; }

    QList<SessionEditor> sessionEditors() override
    {
        QList<SessionEditor> list;
        Edit *current = m_window.activeEdit(true);
        for (Edit *edit : m_window.editors()) {
            SessionEditor record;
            record.path = edit->path().path();
            if (auto *code = dynamic_cast<CodeEdit *>(edit)) {
                // Intermixed and disassembly views reopen through their file type, without a position.
                auto *source = qobject_cast<VeskCodeEdit *>(code);
                record.kind = !source || source->hasDebugMode(DebugModes::SourceMode) ? SessionEditor::SourceEditor
                                                                                        : SessionEditor::SourceView;
                if (source)
                    record.debugPath = source->debugPath().path();
                record.caretColumn = code->caret().column;
                record.caretLine = code->caret().line;
                record.topLine = code->topLine();
                record.leftColumn = code->leftColumn();
                // Without a codec of its own the editor read the locale's: record that one by name.
                record.codecName = code->encodingName();
                if (record.codecName.isEmpty())
                    record.codecName = QString::fromLatin1(QStringDecoder(QStringConverter::System).name());
                record.current = edit == current;
            } else if (dynamic_cast<BinaryEdit *>(edit)) {
                record.kind = SessionEditor::BinaryEditor;
            }
            list << record;
        }
        return list;
    }

    QObject *openTextFile(const QString &path, const QString &codecName) override
    {
        return m_window.openTextFile(Path(path), false, Edit::Writable, codecName);
    }
    QObject *openBinaryFile(const QString &path) override
    {
        return dynamic_cast<QObject *>(m_window.openBinaryFile(Path(path), false));
    }
    QObject *openFile(const QString &path) override
    {
        return dynamic_cast<QObject *>(m_window.openFile(Path(path), false));
    }

    bool restoreSourcePosition(QObject *editor, int column, int line, int topLine, int leftColumn,
                               const QString &debugPath) override
    {
        auto *code = qobject_cast<CodeEdit *>(editor);
        if (!code)
            return false;
        code->setCaretPosition(column, line);
        code->setTopLine(topLine);
        code->setLeftColumn(leftColumn);
        if (auto *source = qobject_cast<VeskCodeEdit *>(code); source && !debugPath.isEmpty())
            source->setDebugPath(Path(debugPath));
        return true;
    }

    void focusEdit(QObject *editor) override
    {
        auto *widget = qobject_cast<QWidget *>(editor);
        if (!widget)
            return;
        // The selected editor becomes the current page of its group, then gets the focus.
        for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
            if (auto *group = qobject_cast<VeskTabGroup *>(w)) {
                group->showPage(widget);
                break;
            }
        }
        m_window.focusWindow(widget);
        m_focused = widget;
    }

    // The editor the session selected, once it has been focused.
    QWidget *focusedEditor() const { return m_focused; }

    void clearBreakpointList() override
    {
        if (LineBreakpoints *breakpoints = lineBreakpoints())
            breakpoints->clearBreakpoints();
    }
    void resetCallFrameViews() override { m_window.clearCallStack(); }

private:
    VeskWindow &m_window;
    QPointer<QWidget> m_focused;
};

namespace {

constexpr int SolutionOk = VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape;

// Suspends the display and holds the building state while a solution loads; both come back on
// every way out, an exception's included.
class SolutionLoadState
{
public:
    explicit SolutionLoadState(VeskWindow &window) : m_window(window)
    {
        m_window.enableDisplay(false);
        m_window.setStatusDisplay(DebuggerHost::Building);
    }
    ~SolutionLoadState()
    {
        m_window.setStatusDisplay(DebuggerHost::Idle);
        m_window.enableDisplay(true);
    }
    SolutionLoadState(const SolutionLoadState &) = delete;
    SolutionLoadState &operator=(const SolutionLoadState &) = delete;

private:
    VeskWindow &m_window;
};

// Resumes the display when a close leaves, however it leaves.
class SolutionCloseDisplay
{
public:
    explicit SolutionCloseDisplay(VeskWindow &window) : m_window(window) { m_window.enableDisplay(false); }
    ~SolutionCloseDisplay() { m_window.enableDisplay(true); }
    SolutionCloseDisplay(const SolutionCloseDisplay &) = delete;
    SolutionCloseDisplay &operator=(const SolutionCloseDisplay &) = delete;

private:
    VeskWindow &m_window;
};

EnvironmentPropertyValue *solutionSetting(EnvironmentSetting setting)
{
    return environmentSettings ? environmentSettings->value(setting) : nullptr;
}

void setSolutionSetting(EnvironmentSetting setting, const QString &text)
{
    if (EnvironmentPropertyValue *value = solutionSetting(setting))
        value->setValue(text);
}

QString solutionSettingText(EnvironmentSetting setting)
{
    EnvironmentPropertyValue *value = solutionSetting(setting);
    return value ? value->value() : QString();
}

bool solutionLoaded() { return theProjectSystem && theProjectSystem->hasSolution(); }

} // namespace

SolutionWindow *VeskWindow::solutionWindow()
{
    if (d->m_solutionWindow)
        return d->m_solutionWindow;
    if (!d->m_ownSolutionWindow)
        d->m_ownSolutionWindow = std::make_shared<ProjectSystemSolutionWindow>(this);
    return d->m_ownSolutionWindow.get();
}

void VeskWindow::setSolutionWindow(SolutionWindow *window) { d->m_solutionWindow = window; }

QString VeskWindow::sessionFileName() const
{
    if (!solutionLoaded())
        return QString();
    return sessionFileNameFor(theProjectSystem->solutionFilePath());
}

void VeskWindow::enableDisplay(bool enable)
{
    d->m_displayEnabled = enable;
    setUpdatesEnabled(enable);
    if (enable) {
        editorFocused();
        updateGUI(nullptr);
    }
}

// A setting the store cannot take is reported like any other error.
static void reportSettingsFailuresTo(VeskWindow *window)
{
    if (environmentSettings)
        QObject::connect(environmentSettings, &EnvironmentSettings::writeFailed, window, &VeskWindow::displayError,
                         Qt::UniqueConnection);
}

bool VeskWindow::Private::closeSolutionForAnother()
{
    try {
        return !solutionLoaded() || q->queryCloseSolution(QStringLiteral("Close"));
    } catch (const VeskCancelException &) {
        return false;
    }
}

void VeskWindow::openSolution(const QString &path)
{
    reportSettingsFailuresTo(this);
    if (!d->closeSolutionForAnother())
        return;

    QPointer<QWidget> restored;
    {
        SolutionLoadState loading(*this);
        // A solution whose load fails or crashes is not reopened at the next start.
        setSolutionSetting(EnvironmentSetting::OpenProject, QString());
        try {
            if (!solutionWindow()->loadSolution(path))
                return;
            setCurrentProject(path);
            setStatusDisplay(runState());
            VeskWindowSessionHost host(*this);
            loadSession(host, &m_sessionObjects, sessionFileName());
            restored = host.focusedEditor();
            // The stored project and configuration, or the first of each.
            setActiveProject(d->m_sessionProject);
        } catch (const HException &e) {
            displayError(QString::fromStdString(e.message()));
        } catch (const std::exception &e) {
            displayError(QString::fromLocal8Bit(e.what()));
        }
    }
    // The session's editors are back: caption and actions follow the one it selected, wherever the
    // focus is at the moment (a dialog of the window, the help browser).
    if (restored)
        updateGUI(restored);
}

void VeskWindow::fileOpenSolutionClicked()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open Solution"),
                                                      solutionSettingText(EnvironmentSetting::ProjectsSolutionDirectory),
                                                      QStringLiteral("Solution Files (*.vzp)"));
    if (!file.isEmpty())
        openSolution(file);
}

void VeskWindow::openSolutionFromSourceCodeControl()
{
    if (!d->closeSolutionForAnother())
        return;
    SolutionLoadState loading(*this);
    setSolutionSetting(EnvironmentSetting::OpenProject, QString());
    QString path;
    if (!solutionWindow()->getSolutionFromSourceCodeControl(path))
        return;
    setCurrentProject(path);
    setStatusDisplay(runState());
    solutionWindow()->setActiveProject();
}

void VeskWindow::openLastProject()
{
    const QString path = solutionSettingText(EnvironmentSetting::OpenProject);
    if (path.isEmpty())
        enableDisplay(true);
    else
        openSolution(path);
}

void VeskWindow::setCurrentProject(const QString &path)
{
    const QFileInfo info(path);
    setSolutionSetting(EnvironmentSetting::OpenProject, info.absoluteFilePath());
    addRecentProject(path);
    // Opening a shipped sample leaves the folder the open dialog starts in alone.
    if (!path.startsWith(installDir() + QStringLiteral("/samples")))
        setSolutionSetting(EnvironmentSetting::ProjectsSolutionDirectory, info.absolutePath());
}

void VeskWindow::closeSolution()
{
    try {
        queryCloseSolution(QStringLiteral("Close"));
    } catch (const VeskCancelException &) {
    }
}

void VeskWindow::exit() { close(); }

bool VeskWindow::queryCloseSolution(const QString &caption)
{
    SolutionCloseDisplay display(*this);

    QString refusal;
    if (runState() == DebuggerHost::Building)
        refusal = QStringLiteral("You cannot exit/close while build is still in progress");
    else if (d->m_debugSession->isDebugging())
        refusal = QStringLiteral("You cannot exit/close while debugging");
    else if (VeskScriptSystem::instance().isRunning())
        refusal = QStringLiteral("You cannot exit/close while a script is running");
    if (!refusal.isEmpty()) {
        askWindowQuestion(this, WindowQuestion::Warning, caption, refusal, SolutionOk);
        return false;
    }

    // Every question is answered before anything is discarded.
    QList<QPointer<QWidget>> discarded;
    if (!querySaveCodeEditors(discarded) || !querySaveSolution())
        return false;
    for (const QPointer<QWidget> &editor : discarded) {
        if (editor) {
            editor->setAttribute(Qt::WA_DeleteOnClose);
            editor->QWidget::close();
        }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    d->writeSession();

    for (Edit *edit : editors()) {
        if (!edit->close(true))
            return false;
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    solutionWindow()->closeSolution();
    // The status display's " Built OK " was the closed solution's.
    if (d->m_buildManager)
        d->m_buildManager->forgetLastBuild();
    VeskWindowSessionHost host(*this);
    clearSolutionViews(host);
    // A watch window not built yet has none.
    for (QObject *watch : connectionPeers("WatchWindow"))
        if (!qobject_cast<DeferredWindow *>(watch))
            QMetaObject::invokeMethod(watch, "clearAllWatches");
    if (d->m_buildConfigurationCombo)
        d->m_buildConfigurationCombo->clear();
    if (d->m_activeProjectCombo)
        d->m_activeProjectCombo->clear();
    setStatusDisplay(runState());
    return true;
}

bool VeskWindow::querySaveCodeEditors(QList<QPointer<QWidget>> &discarded)
{
    for (Edit *edit : editors()) {
        auto *code = dynamic_cast<CodeEdit *>(edit);
        if (!code || !code->isModified())
            continue;
        const int answer = code->maybeSave();
        if (answer < 0)
            return false;
        if (answer == 0 || code->isModified())
            discarded << QPointer<QWidget>(code);
    }
    return true;
}

bool VeskWindow::querySaveSolution()
{
    if (!theProjectSystem || !theProjectSystem->isSolutionModified())
        return true;
    const int answer = askWindowQuestion(
        this, WindowQuestion::Warning, QStringLiteral("Save Solution"),
        QStringLiteral("Do you want to save the changes made to the current solution?"),
        VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No, VeskMessageBox::Cancel | VeskMessageBox::Escape);
    if (answer == VeskMessageBox::Cancel)
        return false;
    if (answer == VeskMessageBox::Yes)
        return solutionWindow()->saveSolution();
    return true;
}

bool VeskWindow::saveSession()
{
    try {
        return d->writeSession();
    } catch (const VeskCancelException &) {
        return false;
    }
}

bool VeskWindow::Private::writeSession()
{
    if (!solutionLoaded())
        return true;
    const QString path = q->sessionFileName();
    VeskWindowSessionHost host(*q);
    for (;;) {
        if (::saveSession(host, &q->m_sessionObjects, path))
            return true;
        emit q->message(sessionWriteErrorTitle());
        const int answer = askWindowQuestion(q, WindowQuestion::Warning, sessionWriteErrorTitle(),
                                             sessionWriteErrorText(path),
                                             VeskMessageBox::Retry | VeskMessageBox::Default, VeskMessageBox::Ignore,
                                             VeskMessageBox::Cancel | VeskMessageBox::Escape);
        if (answer == VeskMessageBox::Ignore)
            return false;
        if (answer != VeskMessageBox::Retry)
            throw VeskCancelException();
    }
}

void VeskWindow::closeEvent(QCloseEvent *event)
{
    // A search runs inside the event loop: it ends first, and the close is tried again after it.
    if (stopSearches()) {
        event->ignore();
        return;
    }
    reportSettingsFailuresTo(this);
    try {
        saveDockSiteFronts();
        const std::pair<EnvironmentSetting, QSplitter *> splitters[] = {
            {EnvironmentSetting::MainWindowLeftSplitter, d->m_leftSplitter},
            {EnvironmentSetting::MainWindowRightSplitter, d->m_rightSplitter},
            {EnvironmentSetting::MainWindowCentralSplitter, d->m_middleSplitter},
            {EnvironmentSetting::MainWindowMainSplitter, d->m_mainSplitter},
        };
        for (const auto &[setting, splitter] : splitters) {
            if (splitter)
                setSolutionSetting(setting, joinIntList(splitter->sizes()));
        }
        if (!queryCloseSolution(QStringLiteral("Exit"))) {
            event->ignore();
            return;
        }
        saveSettings();
        QMainWindow::closeEvent(event);
        event->accept();
        return;
    } catch (const VeskCancelException &) {
        event->ignore();
        return;
    } catch (const HException &e) {
        event->ignore();
        askWindowQuestion(this, WindowQuestion::Critical, QStringLiteral("Exit"),
                          QString::fromStdString(e.message()) + QStringLiteral("\n\n")
                              + QString::fromUtf8(productShortName()) + QStringLiteral(" stays open."),
                          SolutionOk);
    } catch (const std::exception &e) {
        event->ignore();
        askWindowQuestion(this, WindowQuestion::Critical, QStringLiteral("Exit"),
                          QString::fromLocal8Bit(e.what()) + QStringLiteral("\n\n")
                              + QString::fromUtf8(productShortName()) + QStringLiteral(" stays open."),
                          SolutionOk);
    }
}

void VeskWindow::keyPressEvent(QKeyEvent *event)
{
    VeskDockSite *bottom = dockSite(3);
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (dynamic_cast<Edit *>(QApplication::focusWidget())) {
            if (bottom)
                bottom->hide();
        } else if (QWidget *document = activeDocumentWindow(true)) {
            focusWindow(document);
        }
    } else if (event->key() == Qt::Key_Escape && modifiers == Qt::ShiftModifier) {
        if (bottom)
            bottom->hide();
    } else if (event->key() == Qt::Key_0 && modifiers == Qt::AltModifier) {
        if (bottom)
            bottom->setVisible(bottom->isHidden());
    } else {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

QString VeskWindow::buildConfiguration() const
{
    return d->m_buildConfigurationCombo ? d->m_buildConfigurationCombo->currentText() : QString();
}

QString VeskWindow::activeProjectText() const
{
    return d->m_activeProjectCombo ? d->m_activeProjectCombo->currentText() : QString();
}

void VeskWindow::setActiveProjectText(const QString &name) { d->m_sessionProject = name; }

QString VeskWindow::fileDialogInitialDirectory() const
{
    return d->m_fileDialog ? d->m_fileDialog->initialDirectory() : QString();
}

void VeskWindow::setFileDialogInitialDirectory(const QString &folder)
{
    if (d->m_fileDialog)
        d->m_fileDialog->setInitialDirectory(QDir::toNativeSeparators(folder));
}

QString VeskWindow::fileDialogDefaultFilter() const
{
    return d->m_fileDialog ? d->m_fileDialog->selectedFilter() : QString();
}

void VeskWindow::setFileDialogDefaultFilter(const QString &name)
{
    if (d->m_fileDialog)
        d->m_fileDialog->setSelectedFilter(name);
}
