#pragma once
// Log recorder, project fixture and tool runner of the target framework tests.

#include "HostMemoryTarget.h"

#include "target/TargetScriptHost.h"

#include "build/ARMBuildSystem.h"
#include "project/GCCProjectSystem.h"
#include "project/ProjectElement.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>

#include "foundation/tests/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace hosttarget {

// Everything the target tells its log, one text per line: "message: ", "level 256: ", "begin 256: ",
// "end", "error: ", and progress phases as "phase <title> <total> <units>".
struct TargetLog
{
    QStringList lines;
    QStringList messages;     // plain message lines only
    QList<int> progressValues; // running values
    void attach(TargetInterface *t)
    {
        QObject::connect(t, qOverload<const QString &>(&TargetInterface::message), t,
                         [this](const QString &m) { lines << QStringLiteral("message: ") + m; messages << m; });
        QObject::connect(t, qOverload<const QString &, int>(&TargetInterface::message), t,
                         [this](const QString &m, int level) { lines << QStringLiteral("level %1: %2").arg(level).arg(m); });
        QObject::connect(t, &TargetInterface::beginGroup, t,
                         [this](const QString &m, int level) { lines << QStringLiteral("begin %1: %2").arg(level).arg(m); });
        QObject::connect(t, &TargetInterface::endGroup, t, [this](const QString &) { lines << QStringLiteral("end"); });
        QObject::connect(t, &TargetInterface::error, t, [this](const QString &m) { lines << QStringLiteral("error: ") + m; });
        QObject::connect(t, &TargetInterface::progress, t, [this](int value, int total, const char *title, const char *units) {
            if (title)
                lines << QStringLiteral("phase %1 %2 %3").arg(QLatin1String(title)).arg(total).arg(QLatin1String(units ? units : "-"));
            else
                progressValues << value;
        });
    }
};

// Script errors kept for the test instead of standard error.
class RecordingScriptHost : public ConsoleTargetScriptHost
{
public:
    RecordingScriptHost() { setTargetScriptHost(this); }
    ~RecordingScriptHost() override { setTargetScriptHost(nullptr); }
    QStringList errors;

protected:
    void reportError(const QString &title, const QString &text) override { errors << title + QStringLiteral(": ") + text; }
};

// A solution with one executable project under the ARM build system, configuration "Debug".
struct ProjectFixture
{
    ProjectFixture()
        : system(std::make_unique<GCCProjectSystem>(QStringLiteral(".elf"))),
          build(std::make_unique<ARMBuildSystem>(QStringList{}))
    {
        solution = system->newSolution(QStringLiteral("S"), dir.path());
        root.reset(solution);
        project = system->newProject(solution, QStringLiteral("app"), dir.filePath(QStringLiteral("app")),
                                     QStringLiteral("Executable"));
    }
    ~ProjectFixture()
    {
        root.reset();
        system->closeSolution();
    }

    void set(const char *name, const QString &value)
    {
        system->setPropertyValue(project, QString::fromLatin1(name), QStringLiteral("Common"), value);
    }
    QString write(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("app/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }
    // Adds a project file of that type ("Target Script", "Reset Script"); empty: the type of its name.
    ProjectElement *addFile(const QString &path, const QString &type = QString())
    {
        ProjectElement *file = system->addFile(project, path, false);
        if (!type.isEmpty())
            system->setPropertyValue(file, QStringLiteral("file_type"), QStringLiteral("Common"), type);
        return file;
    }
    void bind(TargetInterface &t) { t.bindToProject(project, QStringLiteral("Debug")); }

    QTemporaryDir dir;
    std::unique_ptr<GCCProjectSystem> system;
    std::unique_ptr<ARMBuildSystem> build;
    std::unique_ptr<ProjectElement> root;
    ProjectElement *solution = nullptr;
    ProjectElement *project = nullptr;
};

inline QString imagePath(const char *name)
{
    return QStringLiteral(TARGET_TEST_IMAGES "/") + QLatin1String(name) + QStringLiteral(".elf");
}

// Standard output of a tool run; fails the test when the tool fails.
inline QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The board of the test images: flash and RAM where the linker scripts put them.
inline void addBoard(HostMemoryTarget &t, bool cortexM)
{
    t.memory.addRegion(cortexM ? 0x08000000 : 0x00000000, 0x20000, 0xFF);
    t.memory.addRegion(cortexM ? 0x20000000 : 0x40000000, 0x8000, 0xAA);
}

} // namespace hosttarget
