#pragma once

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <grp.h>
#include <unistd.h>

// The driver's service over a simulated port before a modelled board, run as its own process: the
// socket in a temporary folder admits this process's group; when it ends, the board's memory in the
// dump range is in memory().
struct SimulatedService
{
    QTemporaryDir dir;
    QProcess process;
    QString started;

    // model: "arm7" or "cm3"; dump: "ADDRESS:SIZE"; more: further options ("--cable", "14").
    SimulatedService(const QString &model, const QString &dump, const QStringList &more = {})
    {
        const QString library = model == QLatin1String("arm7")
                                    ? QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_ARM7TDMI/Generic_ARM7TDMI_MemorySimulation.so")
                                    : QStringLiteral(KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");
        const group *g = getgrgid(getgid());
        process.start(QStringLiteral(KESTRUN_WENDRIK_SIM),
                      QStringList{"--socket", socket(), "--group", QString::fromLocal8Bit(g ? g->gr_name : "root"),
                                  "--model", model + ":" + library, "--dump", dir.filePath("memory.bin") + ":" + dump}
                          + more);
        if (process.waitForReadyRead(20000))
            started = QString::fromUtf8(process.readAllStandardOutput());
    }
    ~SimulatedService() { stop(); }
    bool ok() const { return started.startsWith(QLatin1String("serving Wendrik 1.16")); }
    QString socket() const { return dir.filePath(QStringLiteral("Wendrik 1.16")); }
    QStringList env() const
    {
        return {"KESTRUN_WENDRIK_SOCKET=" + socket(), "XDG_CONFIG_HOME=" + dir.filePath("config")};
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        process.waitForFinished(20000);
    }
    QByteArray memory()
    {
        stop();
        QFile f(dir.filePath("memory.bin"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};
