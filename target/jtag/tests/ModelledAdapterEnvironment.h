#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a program run from outside needs to find the modelled FT2232: a fake USB device tree with the
// adapter, the FTDI driver library over the model ("cm3:" or "arm7:" and a board's memory library)
// and the board memory range written to memory() when the program ends.
struct ModelledAdapterEnvironment
{
    QTemporaryDir dir;
    QStringList env;

    ModelledAdapterEnvironment(const QString &model, const QString &dumpRange)
    {
        QDir().mkpath(dir.filePath("usb/1-1"));
        write(dir.filePath("usb/1-1/idVendor"), "0403");
        write(dir.filePath("usb/1-1/idProduct"), "6010");
        env = {"XDG_CONFIG_HOME=" + dir.filePath("config"), "KESTRUN_USB_DEVICES=" + dir.filePath("usb"),
               "KESTRUN_FTDI_DRIVER=" KESTRUN_FTDI_MODEL_LIBRARY, "KESTRUN_FTDI_MODEL=" + model,
               "KESTRUN_FTDI_MODEL_DUMP=" + dir.filePath("memory.bin") + ":" + dumpRange};
    }
    static void write(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    QByteArray memory() const
    {
        QFile f(dir.filePath("memory.bin"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

inline QString modelledCortexM3()
{
    return QStringLiteral("cm3:" KESTRUN_STAGE_DIR "/targets/Generic_CortexM3/Generic_CortexM3_MemorySimulation.so");
}

inline QString modelledArm7()
{
    return QStringLiteral("arm7:" KESTRUN_STAGE_DIR "/targets/Generic_ARM7TDMI/Generic_ARM7TDMI_MemorySimulation.so");
}
