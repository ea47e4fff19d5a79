/*
 * Gives the build tests recording versions of the build log, the project window and the builder,
 * along with a session, a solution fixture and file helpers. A BuildSession registers its own log
 * and window through the free functions setBuildLog and setProjectWindow, so whatever runs during
 * the session reports into plain lists, which the test reads afterwards. CountingBuilder does the
 * real work through its base class but keeps the commands, so a test can tell what was started and
 * what was skipped. The time helpers move files into the past or future, which lets a test arrange
 * what counts as newer without waiting.
 */
#pragma once

#include "build/BuildWindows.h"
#include "build/DiagnosticParser.h"
#include "build/GCCBuildSystem.h"
#include "build/VeskWindowBuilder.h"

#include "project/GCCProjectSystem.h"
#include "project/ProjectElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "foundation/tests/QtPrinters.h"
#include "arm/ARMTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>

#include <memory>
#include <ostream>


// Records what the build log is told; tool lines go through the GCC parser as the real log does.
struct RecordingBuildLog : BuildLogInterface
{
    QStringList groups, errors, notes, messages, output;
    QList<DiagnosticData> diagnostics;
    QString folder;
    GCCDiagnosticParser parser;
    int openGroups = 0;

    void beginGroup(const QString &text, int) override { groups << text; ++openGroups; }
    void endGroup(const QString &) override { --openGroups; }
    void addError(const QString &text) override { errors << text; }
    void addNote(const QString &text) override { notes << text; }
    void addMessage(const QString &text, int) override { messages << text; }
    void addSuccess(const QString &text) override { messages << text; }
    void processOutput(const QString &line) override
    {
        output << line;
        // A fresh object for each line keeps a position or level found on one line from showing up
        // in the next.
        DiagnosticData d;
        if (parser.parse(folder, line, d))
            diagnostics << d;
    }
    void setWorkingDirectory(const QString &f) override { folder = f; }
};

struct RecordingProjectWindow : ProjectWindowInterface
{
    QList<QPair<ProjectElement *, QStringList>> outputs;
    int begun = 0, ended = 0;
    void beginBuild(ProjectElement *) override { ++begun; }
    void endBuild(ProjectElement *) override { ++ended; }
    void setOutputFiles(ProjectElement *e, const QStringList &files) override { outputs.append({e, files}); }
};

// The IDE's builder, noting every command it is asked to run.
class CountingBuilder : public VeskWindowBuilder
{
public:
    QList<QStringList> commands;
    void setCommandLine(const QStringList &c) override
    {
        // execute() takes no arguments, so the command is remembered here for it.
        m_last = c;
        VeskWindowBuilder::setCommandLine(c);
    }
    void execute() override
    {
        // Noted before it runs, so a command that fails is listed too.
        commands << m_last;
        VeskWindowBuilder::execute();
    }
    // Commands that start a process (not the built-in ones).
    QList<QStringList> processes() const
    {
        // value(0) gives an empty string for an empty command instead of reading past the end.
        QList<QStringList> out;
        for (const QStringList &c : commands)
            if (c.value(0) != QLatin1String("chmod") && c.value(0) != QLatin1String("cp")
                && c.value(0) != QLatin1String("rm"))
                out << c;
        return out;
    }

private:
    QStringList m_last;
};

// One program run: a project system, a GCC build system for the ARM tools and the windows.
struct BuildSession
{
    BuildSession()
        : system(std::make_unique<GCCProjectSystem>(QStringLiteral(".elf"))),
          build(std::make_unique<GCCBuildSystem>(QStringList{QStringLiteral("bin")},
                                                 QStringLiteral("arm-none-eabi-"),
                                                 QStringLiteral("/usr/bin"), false))
    {
        setBuildLog(&log);
        setProjectWindow(&window);
    }
    ~BuildSession()
    {
        // The log and the window are declared last and so destroyed first; they must be withdrawn
        // before that, or the registered pointers would dangle.
        setBuildLog(nullptr);
        setProjectWindow(nullptr);
        system->closeSolution();
    }
    std::unique_ptr<GCCProjectSystem> system;
    std::unique_ptr<GCCBuildSystem> build;
    RecordingBuildLog log;
    RecordingProjectWindow window;
};

// A fresh solution "demo" in a temporary folder, with its build session.
struct SolutionFixture : ::testing::Test
{
    QTemporaryDir dir;
    BuildSession s;
    // Declared after the session, so the elements are deleted while the project system still
    // exists.
    std::unique_ptr<ProjectElement> owner;
    ProjectElement *solution = nullptr;
    void SetUp() override
    {
        owner.reset(s.system->newSolution(QStringLiteral("demo"), dir.path()));
        solution = owner.get();
    }
};

inline void writeText(const QString &path, const QByteArray &text)
{
    // Missing parent folders are created, so callers may name a file in a folder that doesn't
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

inline void setModified(const QString &path, qint64 secondsFromNow)
{
    QFile f(path);
    // ReadWrite opens without truncating, so the content stays and just the time moves; a negative
    // offset puts the file in the past.
    f.open(QIODevice::ReadWrite);
    f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(secondsFromNow),
                  QFileDevice::FileModificationTime);
}

// Sets a file's modification time to the nanosecond.
inline void setModifiedAt(const QString &path, qint64 seconds, long nanoseconds)
{
    // The two entries are the access and the modification time, in that order. A failed assertion
    // leaves this helper only, and the calling test goes on.
    const timespec times[2] = {{time_t(seconds), nanoseconds}, {time_t(seconds), nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString();
}
