#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class ChildProcess;

// A job run outside any build.
struct QJob
{
    QString caption;
    QString workingDirectory;
    QStringList arguments;
    QStringList environment;
};

// Where the job queue writes captions, command lines and output (a text-log page).
class TextLogOutput
{
public:
    virtual ~TextLogOutput() = default;
    virtual void append(const QString &text) = 0;
};

// Runs jobs one after another, each as a child process, with their output in a log page.
class JobQueue : public QObject
{
    Q_OBJECT

public:
    JobQueue(QObject *parent, TextLogOutput *output, bool showCommandLines);
    ~JobQueue() override;

    void addJob(const QJob &job);
    bool isRunning() const { return m_process != nullptr; }

public slots:
    void start();
    void clear();
    void kill();
    void setShowCommandLines(bool show);
    // The running job's process ended: reports it and starts the next job.
    void processExited();

signals:
    void jobDone(int status);
    void allJobsDone();

private:
    QList<QJob> m_jobs;
    std::unique_ptr<ChildProcess> m_process;
    TextLogOutput *m_output;
    bool m_showCommandLines;
};
