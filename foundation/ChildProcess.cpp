#include "foundation/ChildProcess.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <utility>

void LineSplitter::feed(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    // "\r\n" is one break, also when the "\n" arrives in the next chunk.
    if (m_afterCarriageReturn && n > 0 && data[0] == '\n')
        start = 1;
    m_afterCarriageReturn = false;
    for (qsizetype i = start; i < n; ++i) {
        const char c = data[i];
        if (c != '\n' && c != '\r')
            continue;
        if (m_pending.isEmpty()) {
            emitLine(data + start, i - start);
        } else {
            m_pending.append(data + start, i - start);
            const QByteArray line = std::exchange(m_pending, QByteArray());
            emitLine(line.constData(), line.size());
        }
        if (c == '\r') {
            if (i + 1 < n && data[i + 1] == '\n')
                ++i;
            else if (i + 1 == n)
                m_afterCarriageReturn = true;
        }
        start = i + 1;
    }
    if (start < n)
        m_pending.append(data + start, n - start);
}

void LineSplitter::finish()
{
    m_afterCarriageReturn = false;
    if (m_pending.isEmpty())
        return;
    const QByteArray line = std::exchange(m_pending, QByteArray());
    emitLine(line.constData(), line.size());
}

void LineSplitter::emitLine(const char *data, qsizetype size)
{
    if (m_handler)
        m_handler(size == 0 ? QString() : QString::fromUtf8(data, size));
}

ChildProcess::ChildProcess(QObject *parent)
    : QObject(parent)
{
}

ChildProcess::~ChildProcess()
{
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(-1);
        }
    }
}

void ChildProcess::setCommand(const QStringList &arguments) { m_command = arguments; }
void ChildProcess::setWorkingDirectory(const QString &folder) { m_workingDirectory = folder; }
void ChildProcess::setEnvironment(const QStringList &entries) { m_environment = entries; }
void ChildProcess::setInput(Input input) { m_input = input; }
void ChildProcess::setStdoutHandler(LineHandler handler) { m_stdout.setHandler(std::move(handler)); }
void ChildProcess::setStderrHandler(LineHandler handler) { m_stderr.setHandler(std::move(handler)); }
void ChildProcess::setStdoutBytesHandler(BytesHandler handler) { m_stdoutBytes = std::move(handler); }
void ChildProcess::setStderrBytesHandler(BytesHandler handler) { m_stderrBytes = std::move(handler); }
void ChildProcess::setStandardOutputFile(const QString &fileName) { m_outputFile = fileName; }
void ChildProcess::setForwardOutput(bool forward) { m_forward = forward; }
void ChildProcess::setTimeout(int ms) { m_timeoutMs = ms; }

void ChildProcess::prepare()
{
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(-1);
        }
    }
    m_process = std::make_unique<QProcess>();
    m_result = ProcessResult();
    m_finishedHandled = false;
    m_stdout.finish();
    m_stderr.finish();

    m_process->setProgram(m_command.value(0));
    m_process->setArguments(m_command.mid(1));
    if (!m_workingDirectory.isEmpty())
        m_process->setWorkingDirectory(m_workingDirectory);
    if (!m_environment.isEmpty()) {
        QProcessEnvironment environment;
        for (const QString &entry : m_environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            environment.insert(entry.left(eq), eq < 0 ? QString() : entry.mid(eq + 1));
        }
        m_process->setProcessEnvironment(environment);
    }
    if (m_input == Input::Inherited)
        m_process->setInputChannelMode(QProcess::ForwardedInputChannel);
    else if (m_input == Input::Closed)
        m_process->setStandardInputFile(QProcess::nullDevice());
    if (m_forward)
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    if (!m_outputFile.isEmpty())
        m_process->setStandardOutputFile(m_outputFile);

    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &ChildProcess::drainStdout);
    connect(m_process.get(), &QProcess::readyReadStandardError, this, &ChildProcess::drainStderr);
    connect(m_process.get(), &QProcess::finished, this, &ChildProcess::onFinished);
    connect(m_process.get(), &QProcess::errorOccurred, this, &ChildProcess::onErrorOccurred);
}

bool ChildProcess::start()
{
    prepare();
    if (m_command.isEmpty() || m_command.first().isEmpty()) {
        m_result.errorText = QStringLiteral("no program to start");
        return false;
    }
    m_process->start();
    if (!m_process->waitForStarted(-1)) {
        if (m_result.errorText.isEmpty())
            m_result.errorText = m_process->errorString();
        return false;
    }
    m_result.started = true;
    return true;
}

ProcessResult ChildProcess::run(const std::function<void()> &whileWaiting, int pollMs)
{
    if (!start())
        return m_result;
    const int poll = pollMs > 0 ? pollMs : 20;
    QElapsedTimer clock;
    clock.start();
    while (m_process && m_process->state() != QProcess::NotRunning) {
        // The wait drains both pipes, so a child with much output never blocks on a full pipe.
        const int wait = m_timeoutMs < 0 ? poll : int(qBound(qint64(1), m_timeoutMs - clock.elapsed(), qint64(poll)));
        if (m_process->waitForFinished(wait))
            break;
        if (m_timeoutMs >= 0 && clock.elapsed() >= m_timeoutMs) {
            m_result.timedOut = true;
            m_process->kill();
            m_process->waitForFinished(-1);
            break;
        }
        if (whileWaiting)
            whileWaiting();
    }
    onFinished();
    return m_result;
}

bool ChildProcess::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 ChildProcess::processId() const
{
    return m_process ? m_process->processId() : 0;
}

bool ChildProcess::write(const QByteArray &bytes)
{
    if (!isRunning() || m_input != Input::Piped)
        return false;
    // Buffered: the bytes go out from the event loop or during any of the waits.
    return m_process->write(bytes) == bytes.size();
}

bool ChildProcess::flushInput(int ms)
{
    if (!isRunning())
        return false;
    while (m_process->bytesToWrite() > 0) {
        if (!m_process->waitForBytesWritten(ms))
            return false;
    }
    return true;
}

void ChildProcess::closeInput()
{
    if (m_process)
        m_process->closeWriteChannel();
}

bool ChildProcess::waitForOutput(int ms)
{
    if (!isRunning())
        return false;
    const quint64 before = m_received;
    QElapsedTimer clock;
    clock.start();
    m_process->setReadChannel(QProcess::StandardOutput);
    // The wait reads both channels; error output arrives through its signal.
    while (m_received == before && m_process->state() != QProcess::NotRunning) {
        const qint64 left = ms < 0 ? 100 : qMin<qint64>(100, ms - clock.elapsed());
        if (left <= 0)
            break;
        m_process->waitForReadyRead(int(left));
    }
    if (m_process->state() == QProcess::NotRunning)
        onFinished();
    return m_received != before;
}

bool ChildProcess::waitForFinished(int ms)
{
    if (!m_process)
        return true;
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(ms))
        return m_process->state() == QProcess::NotRunning;
    onFinished();
    return true;
}

void ChildProcess::cancel()
{
    if (!isRunning())
        return;
    m_result.cancelled = true;
    m_process->kill();
}

void ChildProcess::stop(int graceMs)
{
    if (!isRunning())
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(graceMs)) {
        m_process->kill();
        m_process->waitForFinished(-1);
    }
    onFinished();
}

void ChildProcess::drainStdout()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardOutput();
    m_received += quint64(bytes.size());
    if (m_stdoutBytes && !bytes.isEmpty())
        m_stdoutBytes(bytes);
    m_stdout.feed(bytes);
}

void ChildProcess::drainStderr()
{
    if (!m_process)
        return;
    const QByteArray bytes = m_process->readAllStandardError();
    m_received += quint64(bytes.size());
    if (m_stderrBytes && !bytes.isEmpty())
        m_stderrBytes(bytes);
    m_stderr.feed(bytes);
}

void ChildProcess::onErrorOccurred()
{
    if (!m_process)
        return;
    if (m_process->error() == QProcess::FailedToStart)
        m_result.errorText = m_process->errorString();
}

void ChildProcess::onFinished()
{
    if (m_finishedHandled || !m_process || m_process->state() != QProcess::NotRunning || !m_result.started)
        return;
    m_finishedHandled = true;
    drainStderr();
    drainStdout();
    m_stderr.finish();
    m_stdout.finish();
    if (m_process->exitStatus() == QProcess::CrashExit) {
        m_result.crashed = true;
        m_result.errorText = m_result.timedOut    ? QStringLiteral("timed out")
                             : m_result.cancelled ? QStringLiteral("cancelled")
                                                  : m_process->errorString();
    } else {
        m_result.exitCode = m_process->exitCode();
    }
    emit finished();
}

bool ChildProcess::startDetached(const QStringList &arguments, const QString &workingDirectory, QString *errorText)
{
    if (arguments.isEmpty() || arguments.first().isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("no program to start");
        return false;
    }
    QProcess process;
    process.setProgram(arguments.first());
    process.setArguments(arguments.mid(1));
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (errorText)
        *errorText = process.errorString();
    return false;
}
