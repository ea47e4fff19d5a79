#pragma once

#include "build/Builder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

#include "foundation/tests/QtPrinters.h"

// A builder that only records what it is told: element headings, errors, detail and message lines.
struct RecordingBuilder : Builder
{
    QStringList errors, infos, messages, headings;
    void beginElement(ProjectElement *, const QString &t, bool) override { headings << t; }
    void endElement(ProjectElement *) override {}
    void clear() override {}
    void setWorkingDirectory(const QString &) override {}
    void setCommandLine(const QStringList &) override {}
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &) override {}
    void setIntermediateFiles(const QStringList &) override {}
    void execute() override {}
    void error(const QString &text) override { errors << text; }
    void info(const QString &text) override { infos << text; }
    void message(const QString &text) override { messages << text; }
};

// A builder that keeps each executed command with the files it was told about.
struct CommandRecordingBuilder : Builder
{
    struct Command
    {
        QStringList arguments, outputs, intermediates;
    };
    QList<Command> commands;
    QStringList headings, errors, infos;
    int ended = 0;
    Command current;

    void beginElement(ProjectElement *, const QString &text, bool) override { headings << text; }
    void endElement(ProjectElement *) override { ++ended; }
    void clear() override { current = {}; }
    void setWorkingDirectory(const QString &) override {}
    void setCommandLine(const QStringList &c) override { current.arguments = c; }
    void setEnvironment(const QStringList &) override {}
    void setOutputFiles(const QStringList &f) override
    {
        current.outputs = f;
        reported << f;
    }
    void setIntermediateFiles(const QStringList &f) override { current.intermediates = f; }
    void execute() override
    {
        commands << current;
        if (failOnCommand == commands.size() && failed)
            *failed = true;
    }
    // Makes the n-th command (from 1) fail the way a failing tool does.
    int failOnCommand = 0;
    bool *failed = nullptr;
    void error(const QString &text) override { errors << text; }
    void info(const QString &text) override { infos << text; }

    QList<QStringList> argumentLists() const
    {
        QList<QStringList> out;
        for (const Command &c : commands)
            out << c.arguments;
        return out;
    }
    // Every file reported as an output, in order.
    QStringList reported;
};

inline void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a tool of the installation's tool-chain folder (or a binutils program by its full name).
struct ToolRun
{
    int status = -1;
    QString output;
};

inline QString toolPath(const QString &name)
{
    return QStringLiteral(KESTRUN_STAGE_DIR "/gcc/bin/") + name;
}

inline ToolRun runTool(const QString &program, const QStringList &arguments,
                       const QString &folder = QString())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    ToolRun run;
    if (!p.waitForFinished(60000))
        return run;
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.output = QString::fromLocal8Bit(p.readAll());
    return run;
}
