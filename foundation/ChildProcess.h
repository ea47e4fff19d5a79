#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

// Cuts a byte stream into lines at "\n", "\r" or "\r\n", also when a break falls between two
// chunks. An empty line is a null string; a last piece without a break comes out of finish().
class LineSplitter
{
public:
    using LineHandler = std::function<void(const QString &line)>;
    explicit LineSplitter(LineHandler handler = {}) : m_handler(std::move(handler)) {}
    void setHandler(LineHandler handler) { m_handler = std::move(handler); }
    void feed(const QByteArray &bytes);
    void finish();

private:
    void emitLine(const char *data, qsizetype size);

    LineHandler m_handler;
    QByteArray m_pending;
    bool m_afterCarriageReturn = false;
};

// How a child process ended.
struct ProcessResult
{
    bool started = false;
    bool crashed = false;   // ended by a signal, killed included
    bool cancelled = false; // cancel() ended it
    bool timedOut = false;  // killed when the time-out of run() passed
    int exitCode = -1;      // valid when started and not crashed
    QString errorText;      // why it did not start, or how it ended abnormally; empty otherwise
    bool succeeded() const { return started && !crashed && !cancelled && exitCode == 0; }
};

// The one way to run another program: an argument list (never a shell), a working folder, an
// environment and a line callback per output channel. Runs either blocking (run) or driven by the
// event loop (start, then the finished signal); a long-running child with piped standard input can
// be written to and ended (stop). Destroying the object ends a child that still runs.
class ChildProcess : public QObject
{
    Q_OBJECT

public:
    using LineHandler = LineSplitter::LineHandler;
    using BytesHandler = std::function<void(const QByteArray &bytes)>;
    // Where the child's standard input comes from.
    enum class Input { Piped, Inherited, Closed };

    explicit ChildProcess(QObject *parent = nullptr);
    ~ChildProcess() override;

    // The program, then its arguments.
    void setCommand(const QStringList &arguments);
    QStringList command() const { return m_command; }
    // A null or empty folder: the caller's current folder.
    void setWorkingDirectory(const QString &folder);
    // "NAME=value" entries as the child's whole environment; empty: the caller's environment.
    void setEnvironment(const QStringList &entries);
    void setInput(Input input);
    // Line callbacks, decoded as UTF-8, without their line breaks. A channel without one is
    // read and dropped, unless output is forwarded.
    void setStdoutHandler(LineHandler handler);
    void setStderrHandler(LineHandler handler);
    // The bytes of a channel as they arrive, beside its line callback (for callers that parse
    // the bytes themselves).
    void setStdoutBytesHandler(BytesHandler handler);
    void setStderrBytesHandler(BytesHandler handler);
    // The child's standard output goes into this file (no callbacks); empty: a pipe.
    void setStandardOutputFile(const QString &fileName);
    // The child writes straight to the caller's standard output and error (no callbacks).
    void setForwardOutput(bool forward);
    // run() kills a child that has not ended after ms milliseconds (result says timedOut);
    // ms < 0: no limit.
    void setTimeout(int ms);

    // Starts the child and waits for its end. whileWaiting runs about every pollMs milliseconds
    // while the child runs (for instance to keep a window alive); it may call cancel().
    ProcessResult run(const std::function<void()> &whileWaiting = {}, int pollMs = 20);

    // Starts the child and returns at once; lines and the end arrive through the event loop (or
    // during waitForOutput / waitForFinished). False, with result().errorText, when it cannot start.
    bool start();
    bool isRunning() const;
    qint64 processId() const;
    // Queues bytes for a piped standard input (they go out from the event loop or during any
    // wait); false when the child does not run or its input is not piped.
    bool write(const QByteArray &bytes);
    // Waits until everything written has reached the child; false after ms milliseconds.
    bool flushInput(int ms = 30000);
    void closeInput();
    // Waits until the child wrote something on either channel or ended, handing complete lines
    // to the callbacks. False when nothing came within ms milliseconds (ms < 0: no limit).
    bool waitForOutput(int ms);
    // Waits for the end (ms < 0: without limit); true when the child has ended.
    bool waitForFinished(int ms = -1);
    // Kills the child; its result says cancelled.
    void cancel();
    // Asks the child to end (SIGTERM) and kills it when it has not ended after graceMs.
    void stop(int graceMs = 1000);

    const ProcessResult &result() const { return m_result; }

    // Starts a child that outlives the caller and is not tracked.
    static bool startDetached(const QStringList &arguments, const QString &workingDirectory, QString *errorText);

signals:
    // The child has ended and every line it wrote was handed on.
    void finished();

private:
    void prepare();
    void drainStdout();
    void drainStderr();
    void onFinished();
    void onErrorOccurred();

    std::unique_ptr<QProcess> m_process;
    QStringList m_command;
    QString m_workingDirectory;
    QStringList m_environment;
    Input m_input = Input::Piped;
    bool m_forward = false;
    QString m_outputFile;
    int m_timeoutMs = -1;
    BytesHandler m_stdoutBytes;
    BytesHandler m_stderrBytes;
    LineSplitter m_stdout;
    LineSplitter m_stderr;
    ProcessResult m_result;
    quint64 m_received = 0; // bytes read from both channels, for waitForOutput
    bool m_finishedHandled = false;
};
