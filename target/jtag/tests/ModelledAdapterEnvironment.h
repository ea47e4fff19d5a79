#pragma once

#include "target/jtag/tests/AmbrelSampleSupport.h"

// What a program run from outside needs to find the modelled FT2232: a fake USB device tree with the
// adapter, the FTDI driver library over the model ("cm3:" or "arm7:" and a board's memory library)
// and the board memory range written to memory() when the program ends.
struct ModelledAdapterEnvironment : ModelledRunEnvironment
{
    ModelledAdapterEnvironment(const QString &model, const QString &dumpRange)
    {
        QDir().mkpath(dir.filePath("usb/1-1"));
        write(dir.filePath("usb/1-1/idVendor"), "0403");
        write(dir.filePath("usb/1-1/idProduct"), "6010");
        env = {"XDG_CONFIG_HOME=" + dir.filePath("config"), "KESTRUN_USB_DEVICES=" + dir.filePath("usb"),
               "KESTRUN_FTDI_DRIVER=" KESTRUN_FTDI_MODEL_LIBRARY, "KESTRUN_FTDI_MODEL=" + model,
               "KESTRUN_FTDI_MODEL_DUMP=" + dump(dumpRange)};
    }
};
