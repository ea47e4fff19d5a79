#include "build/VeskWindowBuilder.h"

#include "build/BuildSystem.h"
#include "build/BuildWindows.h"
#include "build/GCCBuildSystem.h"

#include "foundation/FileUtil.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

QProcess *g_runningProcess = nullptr;
bool g_cancelRequest = false;

bool showCommandLines()
{
    return GCCBuildSystem::environmentSetting(QStringLiteral("Environment/Build/Show Command Lines"),
                                              QStringLiteral("No"))
        == QLatin1String("Yes");
}

// Takes one whole line waiting on the channel; at the end of the output also a last line
// without its line feed.
bool takeLine(QProcess &process, QProcess::ProcessChannel channel, bool finished, QString &line)
{
    process.setReadChannel(channel);
    QByteArray bytes;
    if (process.canReadLine())
        bytes = process.readLine();
    else if (finished && process.bytesAvailable() > 0)
        bytes = process.readAll();
    else
        return false;
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
}

void passLine(const QString &line)
{
    if (BuildLogInterface *log = buildLog())
        log->processOutput(line);
}

} // namespace

QProcess *runningBuildProcess() { return g_runningProcess; }

void cancelBuild()
{
    if (g_runningProcess)
        g_runningProcess->kill();
    if (theBuildSystem)
        theBuildSystem->cancelled = true;
    g_cancelRequest = true;
}

VeskWindowBuilder::VeskWindowBuilder() = default;
VeskWindowBuilder::~VeskWindowBuilder() = default;

void VeskWindowBuilder::beginElement(ProjectElement *element, const QString &text, bool heading)
{
    if (BuildLogInterface *log = buildLog())
        log->beginGroup(text, heading ? 0x1100 : 0x1000);
    if (ProjectWindowInterface *window = projectWindow())
        window->beginBuild(element);
    m_openElements.append(element);
}

void VeskWindowBuilder::endElement(ProjectElement *element)
{
    if (BuildLogInterface *log = buildLog())
        log->endGroup(QString());
    if (ProjectWindowInterface *window = projectWindow(); window && element)
        window->endBuild(element);
    if (!m_openElements.isEmpty())
        m_openElements.removeLast();
}

void VeskWindowBuilder::clear()
{
    m_workingDirectory = QString();
    m_commandLine.clear();
    m_environment.clear();
    m_intermediateFiles.clear();
    m_outputFiles.clear();
}

void VeskWindowBuilder::setWorkingDirectory(const QString &folder) { m_workingDirectory = folder; }
void VeskWindowBuilder::setCommandLine(const QStringList &commandLine) { m_commandLine = commandLine; }
void VeskWindowBuilder::setEnvironment(const QStringList &environment) { m_environment = environment; }

void VeskWindowBuilder::setOutputFiles(const QStringList &files)
{
    for (const QString &file : files)
        BuildSystem::makeFileDirectory(file);
    if (!m_openElements.isEmpty()) {
        if (ProjectWindowInterface *window = projectWindow())
            window->setOutputFiles(m_openElements.last(), files);
    }
    m_outputFiles = files;
}

void VeskWindowBuilder::setIntermediateFiles(const QStringList &files)
{
    for (const QString &file : files)
        BuildSystem::makeFileDirectory(file);
    m_intermediateFiles = files;
}

void VeskWindowBuilder::removeFiles()
{
    for (const QString &file : m_intermediateFiles)
        removeFile(file);
    for (const QString &file : m_outputFiles)
        removeFile(file);
}

void VeskWindowBuilder::execute()
{
    BuildLogInterface *log = buildLog();
    BuildSystem *system = theBuildSystem;
    if (m_commandLine.isEmpty())
        return;
    if (showCommandLines() && log)
        log->addSuccess(m_commandLine.join(QLatin1Char(' ')));

    QString errorText;
    if (BuildSystem::runInternalCommand(m_workingDirectory, m_commandLine, errorText)) {
        if (!errorText.isEmpty()) {
            if (log)
                log->addError(errorText);
            if (system)
                system->failed = true;
        }
        return;
    }

    QProcess process;
    g_runningProcess = &process;
    process.setWorkingDirectory(m_workingDirectory);
    if (!m_environment.isEmpty()) {
        QProcessEnvironment environment;
        for (const QString &entry : m_environment) {
            const int eq = entry.indexOf(QLatin1Char('='));
            environment.insert(entry.left(eq), eq < 0 ? QString() : entry.mid(eq + 1));
        }
        process.setProcessEnvironment(environment);
    }
    g_cancelRequest = false;
    process.start(m_commandLine.first(), m_commandLine.mid(1));
    if (!process.waitForStarted(-1)) {
        g_runningProcess = nullptr;
        if (log)
            log->addError(QStringLiteral("Can't start process ") + m_commandLine.first());
        if (system)
            system->failed = true;
        return;
    }
    if (log)
        log->setWorkingDirectory(m_workingDirectory);

    QString line;
    while (process.state() != QProcess::NotRunning) {
        if (takeLine(process, QProcess::StandardError, false, line))
            passLine(line);
        if (takeLine(process, QProcess::StandardOutput, false, line))
            passLine(line);
        QCoreApplication::processEvents();
        if (process.state() != QProcess::NotRunning && !process.canReadLine())
            process.waitForReadyRead(10);
    }
    while (!g_cancelRequest) {
        if (takeLine(process, QProcess::StandardError, true, line)
            || takeLine(process, QProcess::StandardOutput, true, line))
            passLine(line);
        else
            break;
        QCoreApplication::processEvents();
    }
    g_runningProcess = nullptr;
    // A tool that crashed or was killed may have left part of its output behind, which would then
    // count as up to date: it fails like any other.
    const bool killed = process.exitStatus() != QProcess::NormalExit || g_cancelRequest
        || (system && system->cancelled);
    if (killed || process.exitCode() != 0) {
        removeFiles();
        if (system)
            system->failed = true;
    }
}

void VeskWindowBuilder::error(const QString &text)
{
    if (BuildLogInterface *log = buildLog())
        log->addError(text);
}

void VeskWindowBuilder::note(const QString &text)
{
    if (BuildLogInterface *log = buildLog())
        log->addNote(text);
}

void VeskWindowBuilder::message(const QString &text)
{
    if (BuildLogInterface *log = buildLog())
        log->addMessage(text, 0x2000);
}

void VeskWindowBuilder::info(const QString &text)
{
    if (BuildLogInterface *log = buildLog())
        log->addMessage(text);
}

void VeskWindowBuilder::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
