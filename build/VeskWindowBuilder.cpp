#include "build/VeskWindowBuilder.h"

#include "build/BuildSystem.h"
#include "build/BuildWindows.h"
#include "build/GCCBuildSystem.h"

#include "foundation/FileUtil.h"

#include "foundation/ChildProcess.h"

#include <QCoreApplication>

namespace {

bool showCommandLines()
{
    return GCCBuildSystem::environmentSetting(QStringLiteral("Environment/Build/Show Command Lines"),
                                              QStringLiteral("No"))
        == QLatin1String("Yes");
}

void passLine(const QString &line)
{
    if (BuildLogInterface *log = buildLog())
        log->processOutput(line);
}

} // namespace

void cancelBuild()
{
    if (theBuildSystem)
        theBuildSystem->cancelled = true;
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

    ChildProcess process;
    process.setCommand(m_commandLine);
    process.setWorkingDirectory(m_workingDirectory);
    process.setEnvironment(m_environment);
    process.setStdoutHandler(passLine);
    process.setStderrHandler(passLine);
    if (log)
        log->setWorkingDirectory(m_workingDirectory);
    // The window stays responsive while the tool runs; the cancel command arrives here and ends
    // the tool through the build's cancelled flag.
    const ProcessResult result = process.run([this, system, &process] {
        processEvents();
        if (system && system->cancelled)
            process.cancel();
    });
    if (!result.started) {
        if (log)
            log->addError(QStringLiteral("Can't start process ") + m_commandLine.first());
        if (system)
            system->failed = true;
        return;
    }
    // A tool that crashed or was killed may have left part of its output behind, which would then
    // count as up to date: it fails like any other.
    if (!result.succeeded() || (system && system->cancelled)) {
        removeFiles();
        if (system)
            system->failed = true;
    }
}

void VeskWindowBuilder::error(const QString &text)
{
    m_reportedError = true;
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
        log->addMessage(text, LogEnsureVisible);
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
