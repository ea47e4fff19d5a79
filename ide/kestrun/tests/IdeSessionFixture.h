#pragma once

// The product's main window as start-up makes it (build log, dock windows, targets window, the
// configuration and connections, the layout), offscreen, with every question it asks recorded and
// answered by the test, and writable copies of the staged sample solution.

#include "editors/codeedit/CodeEdit.h"
#include "ide/kestrun/DockWindowTable.h"
#include "ide/kestrun/KestrunMainWindow.h"
#include "ide/kestrun/KestrunStartup.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/mainwindow/tests/VeskWindowFixture.h"
#include "ide/windows/debug/BreakpointDialog.h"
#include "ide/windows/debug/BreakpointWindow.h"
#include "ide/windows/tools/BuildLog.h"
#include "tools/testsupport/CopyTree.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace idetest {

inline const QString stagedSample = QStringLiteral(KESTRUN_STAGE_DIR "/samples/Hello");

struct ToolOutput
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolOutput runProgram(const QString &program, const QStringList &arguments, const QString &folder = QString(),
                             int timeoutMs = 120000)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    ToolOutput result;
    if (!process.waitForStarted(10000))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

inline QString binutil(const char *tool)
{
    return QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-") + QLatin1String(tool));
}

// Turns the event loop until the condition holds (true) or the time is up.
template <typename Condition> bool waitUntil(Condition done, int timeoutMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace idetest

class IdeSessionFixture : public VeskWindowFixture
{
protected:
    std::unique_ptr<VeskWindow> makeWindow() override { return std::make_unique<KestrunMainWindow>(); }

    void SetUp() override
    {
        VeskWindowFixture::SetUp();
        ASSERT_TRUE(m_work.isValid());
        // Questions are recorded; the test's answerer says what to press (the default button when it
        // returns 0).
        setWindowAsker([this](QWidget *, const WindowQuestion &question) {
            asked.append(question);
            const int answer = answerer ? answerer(question) : 0;
            if (answer)
                return answer;
            for (int button : question.buttons)
                if (button & VeskMessageBox::Default)
                    return button & VeskMessageBox::ButtonMask;
            return question.buttons[0] & VeskMessageBox::ButtonMask;
        });
        m_log = new BuildLog(nullptr, "#Build_Log");
        KestrunMainWindow &main = mainWindow();
        m_startupWindow = std::make_unique<KestrunStartupWindow>(main);
        m_startup = std::make_unique<KestrunStartup>(*m_startupWindow, nullptr);
        m_startup->createDockWindows();
        m_startup->createHelpAndScriptSystems();
        m_startup->createTargetWindow();
        m_startup->loadConfigurationAndConnect();
        m_startup->restoreLayout();
        main.resize(1280, 900);
    }

    void TearDown() override
    {
        if (mainWindowMade())
            mainWindow().debugStopClicked();
        m_startup.reset();
        m_startupWindow.reset();
        VeskWindowFixture::TearDown();
        delete m_log.data();
        setWindowAsker({});
    }

    bool mainWindowMade() { return true; }
    KestrunMainWindow &mainWindow() { return static_cast<KestrunMainWindow &>(window()); }
    BuildLog &log() { return *m_log; }
    QWidget *dock(const char *name) { return m_startup->window(QString::fromLatin1(name)); }

    // A source breakpoint with a count, made through the breakpoint dialog as the user makes one.
    static void newCountedBreakpoint(const QString &file, int line, int count)
    {
        BreakpointWindow::setDialogRunner([&](QDialog *shown) {
            auto *dialog = static_cast<BreakpointDialog *>(shown);
            dialog->type->setCurrentIndex(BreakpointListItem::Source);
            dialog->fileName->setText(file);
            dialog->lineNumber->setText(QString::number(line));
            dialog->count->setText(QString::number(count));
            return int(QDialog::Accepted);
        });
        breakpointWindow->newBreakpoint();
        BreakpointWindow::setDialogRunner({});
    }

    // The editor that shows the execution line, if one does.
    CodeEdit *executionEditor()
    {
        for (CodeEdit *edit : mainWindow().codeEditors())
            if (edit->executionLine() >= 0)
                return edit;
        return nullptr;
    }

    // A writable copy of the sample under the work folder's sub-folder; the solution file's path.
    QString copySample(const QString &folder = QStringLiteral("a"))
    {
        const QString copy = m_work.filePath(folder + QStringLiteral("/Hello"));
        EXPECT_TRUE(copyTree(idetest::stagedSample, copy));
        return copy + QStringLiteral("/Hello.vzp");
    }

    // Opens the solution with Hello as the active project in the configuration.
    void openSample(const QString &solution, const QString &configuration = QStringLiteral("Cortex-M3 Debug"))
    {
        VeskWindow &w = mainWindow();
        w.openSolution(solution);
        w.setActiveProject(QStringLiteral("Hello"));
        w.setBuildConfiguration(configuration);
    }

    QString workPath(const QString &name) const { return m_work.filePath(name); }

    // The main window shown and active, so that its keys reach their actions.
    bool showActive()
    {
        VeskWindow &w = mainWindow();
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }

    QList<WindowQuestion> asked;
    std::function<int(const WindowQuestion &)> answerer;

private:
    QTemporaryDir m_work;
    QPointer<BuildLog> m_log;
    std::unique_ptr<KestrunStartupWindow> m_startupWindow;
    std::unique_ptr<KestrunStartup> m_startup;
};
