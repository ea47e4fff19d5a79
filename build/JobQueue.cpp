/*
 * Runs queued jobs one at a time, with m_process doubling as the busy flag. start() takes jobs
 * until a child process is running or the queue is empty; processExited() then reports the status
 * and calls start() again. Copies and jobs that cannot be started are dealt with inside the loop,
 * which goes straight on to the next job.
 */
#include "build/JobQueue.h"

#include "foundation/ChildProcess.h"
#include "foundation/FileUtil.h"

#include <QFileInfo>

JobQueue::JobQueue(QObject *parent, TextLogOutput *output, bool showCommandLines)
    : QObject(parent), m_output(output), m_showCommandLines(showCommandLines)
{
}

// A job still running is ended by its process object.
JobQueue::~JobQueue() = default;

void JobQueue::addJob(const QJob &job) { m_jobs.append(job); }

void JobQueue::setShowCommandLines(bool show) { m_showCommandLines = show; }

void JobQueue::clear() { m_jobs.clear(); }

void JobQueue::kill()
{
    if (m_jobs.isEmpty() && !m_process)
        return;
    // Emptied before the cancel, so that processExited() finds nothing more to start.
    m_jobs.clear();
    if (m_process)
        m_process->cancel();
}

void JobQueue::start()
{
    // Does nothing while a process runs. If a jobDone slot calls start() itself, the loop sees the
    // new m_process and ends.
    while (!m_process) {
        if (m_jobs.isEmpty()) {
            emit allJobsDone();
            return;
        }
        const QJob job = m_jobs.takeFirst();
        m_output->append(job.caption);
        if (m_showCommandLines) {
            m_output->append(QStringLiteral("cd ") + QFileInfo(job.workingDirectory).canonicalFilePath()
                             + QLatin1Char('\n'));
            m_output->append(job.arguments.join(QLatin1Char(' ')) + QLatin1Char('\n'));
        }
        // Copied without a child process; value() gives an empty string for a missing argument.
        if (job.arguments.value(0) == QLatin1String("cp")) {
            if (!copyFile(job.arguments.value(1), job.arguments.value(2))) {
                m_output->append(QStringLiteral("Copy failed"));
                emit jobDone(1);
            }
            continue;
        }
        if (job.arguments.isEmpty()) {
            m_output->append(QStringLiteral("Can't start process "));
            emit jobDone(1);
            continue;
        }
        m_process = std::make_unique<ChildProcess>();
        m_process->setCommand(job.arguments);
        m_process->setWorkingDirectory(job.workingDirectory);
        m_process->setEnvironment(job.environment);
        auto appendLine = [this](const QString &line) { m_output->append(line + QLatin1Char('\n')); };
        m_process->setStdoutHandler(appendLine);
        m_process->setStderrHandler(appendLine);
        connect(m_process.get(), &ChildProcess::finished, this, &JobQueue::processExited, Qt::QueuedConnection);
        if (m_process->start())
            return;
        m_process.reset();
        m_output->append(QStringLiteral("Can't start process ") + job.arguments.first());
        emit jobDone(1);
    }
}

void JobQueue::processExited()
{
    // A queued call can arrive when its process is gone or another one is running.
    if (!m_process || m_process->isRunning())
        return;
    const ProcessResult &result = m_process->result();
    // Taken before the reset, as result may refer into the process.
    const int status = result.crashed ? 1 : result.exitCode;
    // Queued from the process's signal, so the process may go here.
    m_process.reset();
    emit jobDone(status);
    start();
}
