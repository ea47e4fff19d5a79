#pragma once

#include "build/Builder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// A builder that only records what it is told.
struct RecordingBuilder : Builder
{
    QStringList errors, infos;
    void beginElement(ProjectElement *, const QString &, bool) override {}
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
