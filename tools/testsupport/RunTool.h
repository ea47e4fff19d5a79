#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Runs a program of the staged installation (stage/bin) the way a user does, and keeps what it said.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline QString stagedProgram(const QString &name)
{
    return QStringLiteral(KESTRUN_STAGE_DIR "/bin/") + name;
}

inline ToolRun runTool(const QString &program, const QStringList &args, const QString &workDir = QString(),
                       const QStringList &extraEnv = {})
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : extraEnv)
        env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    process.setProcessEnvironment(env);
    process.start();
    ToolRun run;
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return run;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The shared libraries a program names for the loader (readelf's NEEDED entries).
inline QStringList neededLibraries(const QString &program)
{
    const ToolRun run = runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
    QStringList names;
    for (const QString &line : run.out.split(QLatin1Char('\n'))) {
        const qsizetype open = line.indexOf(QLatin1String("(NEEDED)"));
        const qsizetype from = line.indexOf(QLatin1Char('['));
        if (open >= 0 && from > open)
            names << line.mid(from + 1, line.indexOf(QLatin1Char(']'), from) - from - 1);
    }
    return names;
}

// A console program loads the toolkit's core library only: no GUI library and nothing it pulls in.
inline void expectCoreLibraryOnly(const QString &program)
{
    const QStringList needed = neededLibraries(program);
    EXPECT_TRUE(needed.contains(QLatin1String("libQt6Core.so.6"))) << needed.join(' ').toStdString();
    for (const QString &name : needed)
        EXPECT_FALSE(name.startsWith(QLatin1String("libQt6")) && name != QLatin1String("libQt6Core.so.6"))
            << program.toStdString() << " needs " << name.toStdString();
}
