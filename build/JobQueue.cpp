#include "build/JobQueue.h"

#include "foundation/FileUtil.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

JobQueue::JobQueue(QObject *parent, TextLogOutput *output, bool showCommandLines)
    : QObject(parent), m_output(output), m_showCommandLines(showCommandLines)
{
}

JobQueue::~JobQueue()
{
    if (m_process) {
        m_process->blockSignals(true);
        m_process->kill();
        m_process->waitForFinished();
    }
}

void JobQueue::addJob(const QJob &job) { m_jobs.append(job); }

void JobQueue::setShowCommandLines(bool show) { m_showCommandLines = show; }

void JobQueue::clear() { m_jobs.clear(); }

void JobQueue::kill()
{
    if (m_jobs.isEmpty() && !m_process)
        return;
    m_jobs.clear();
    if (m_process)
        m_process->kill();
}

void JobQueue::start()
{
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
        m_process = new QProcess(this);
        m_process->setWorkingDirectory(job.workingDirectory);
        connect(m_process, &QProcess::readyReadStandardOutput, this, &JobQueue::readyReadStdout);
        connect(m_process, &QProcess::readyReadStandardError, this, &JobQueue::readyReadStderr);
        connect(m_process, &QProcess::finished, this, &JobQueue::processExited);
        if (!job.environment.isEmpty()) {
            QProcessEnvironment environment;
            for (const QString &entry : job.environment) {
                const int eq = entry.indexOf(QLatin1Char('='));
                environment.insert(entry.left(eq), eq < 0 ? QString() : entry.mid(eq + 1));
            }
            m_process->setProcessEnvironment(environment);
        }
        m_process->start(job.arguments.first(), job.arguments.mid(1));
        if (m_process->waitForStarted(-1))
            return;
        m_process->blockSignals(true);
        delete m_process;
        m_process = nullptr;
        m_output->append(QStringLiteral("Can't start process ") + job.arguments.first());
        emit jobDone(1);
    }
}

void JobQueue::readLines(int channel)
{
    m_process->setReadChannel(static_cast<QProcess::ProcessChannel>(channel));
    while (m_process && m_process->canReadLine()) {
        QByteArray line = m_process->readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        m_output->append(QString::fromUtf8(line) + QLatin1Char('\n'));
    }
}

void JobQueue::readyReadStdout()
{
    if (!m_process)
        return;
    const bool blocked = m_process->blockSignals(true);
    readLines(QProcess::StandardOutput);
    m_process->blockSignals(blocked);
}

void JobQueue::readyReadStderr()
{
    if (!m_process)
        return;
    const bool blocked = m_process->blockSignals(true);
    readLines(QProcess::StandardError);
    m_process->blockSignals(blocked);
}

void JobQueue::processExited()
{
    if (!m_process)
        return;
    m_process->blockSignals(true);
    for (;;) {
        m_process->setReadChannel(QProcess::StandardError);
        if (!m_process->canReadLine()) {
            m_process->setReadChannel(QProcess::StandardOutput);
            if (!m_process->canReadLine())
                break;
        }
        QByteArray line = m_process->readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        m_output->append(QString::fromUtf8(line) + QLatin1Char('\n'));
    }
    const int status = m_process->exitStatus() == QProcess::NormalExit ? m_process->exitCode() : 1;
    QProcess *process = m_process;
    m_process = nullptr;
    emit jobDone(status);
    process->deleteLater();
    start();
}
