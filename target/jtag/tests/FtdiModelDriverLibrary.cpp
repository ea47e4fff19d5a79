// An FTDI driver library over a modelled board, for programs run from outside (KESTRUN_FTDI_DRIVER
// names this library). KESTRUN_FTDI_MODEL says what stands behind channel A of one FT2232 with the
// identifiers 0403:6010 and serial number FTMODELA: "cm3:<memory library>" for a Cortex-M3 behind
// its JTAG-DP, "arm7:<memory library>" for an ARM7TDMI, "arm9:<memory library>" for an
// ARM926EJ-S, "xscale:" for an XScale with 64 KiB of RAM
// at 0 that runs the debug handler loaded into its mini instruction cache. With
// KESTRUN_FTDI_MODEL_DUMP="<file>:<address>:<size>" the board's memory in that range is written to
// the file when the program ends; JTAGMODEL_TRACE set traces the ARM7TDMI and the Cortex-M3.
// KESTRUN_FTDI_MODEL_ALSO="<vendor>:<product>" (hexadecimal) attaches a second FT2232 with those
// identifiers and the serial number FTMODEL2A, whose channel A reaches the same board (one adapter
// kind after another). nTRST and nSRST are low-active pins 0x0100 and 0x0200, or the masks
// KESTRUN_FTDI_MODEL_PINS="<nTRST>:<nSRST>" (hexadecimal) gives. Slower parts: the Cortex-M3's
// MEM-AP busy for KESTRUN_FTDI_MODEL_AP_CLOCKS TCK cycles a transaction, the ARM7TDMI back from
// each system-speed access only after KESTRUN_FTDI_MODEL_LATE_RETURN TCK cycles.
#include "target/jtag/tests/ModelFtdiDriver.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/XScaleCoreModel.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct ModelledAdapter
{
    std::unique_ptr<BoardLibrary> board;
    JtagChainModel chain;
    std::unique_ptr<XScaleCoreModel> xscale;
    std::unique_ptr<MpsseModel> mpsse;

    ModelledAdapter()
    {
        const QString model = qEnvironmentVariable("KESTRUN_FTDI_MODEL");
        const int colon = model.indexOf(QLatin1Char(':'));
        const QString core = model.left(colon);
        if (core == QLatin1String("xscale")) {
            xscale = std::make_unique<XScaleCoreModel>(chain.add(std::make_unique<XScaleTapModel>()));
            xscale->runHandlerProgram = true;
            attach();
            return;
        }
        if (colon < 0 || (core != QLatin1String("cm3") && core != QLatin1String("arm7") && core != QLatin1String("arm9")))
            return;
        board = std::make_unique<BoardLibrary>(model.mid(colon + 1));
        if (!board->ok())
            return;
        if (core == QLatin1String("arm7")) {
            Arm7TdmiTapModel &arm7 = chain.add(std::make_unique<Arm7TdmiTapModel>(board->memory()));
            if (qEnvironmentVariableIsSet("JTAGMODEL_TRACE"))
                arm7.trace = [](const char *line) { std::fprintf(stderr, "%s\n", line); };
            if (const unsigned late = unsigned(qEnvironmentVariableIntValue("KESTRUN_FTDI_MODEL_LATE_RETURN"))) {
                arm7.lateReturns = ~0u;
                arm7.lateReturnClocks = late;
            }
        } else if (core == QLatin1String("arm9")) {
            chain.add(std::make_unique<Arm7TdmiTapModel>(board->memory(), Arm7TdmiTapModel::arm926Idcode,
                                                         Arm7TdmiTapModel::Variant::ARM9));
        } else {
            CortexM3TapModel &cm3 = chain.add(std::make_unique<CortexM3TapModel>(board->memory()));
            if (qEnvironmentVariableIsSet("JTAGMODEL_TRACE"))
                cm3.core().trace = [](const char *line) { std::fprintf(stderr, "%s\n", line); };
            cm3.setApClocks(unsigned(qEnvironmentVariableIntValue("KESTRUN_FTDI_MODEL_AP_CLOCKS")));
        }
        attach();
    }
    void attach()
    {
        mpsse = std::make_unique<MpsseModel>(chain);
        const QStringList pins = qEnvironmentVariable("KESTRUN_FTDI_MODEL_PINS").split(QLatin1Char(':'));
        bool okTrst = false, okSrst = false;
        const std::uint16_t trst = std::uint16_t(pins.value(0).toUInt(&okTrst, 16)),
                            srst = std::uint16_t(pins.value(1).toUInt(&okSrst, 16));
        if (pins.size() == 2 && okTrst && okSrst)
            mpsse->setResetPins({trst, true}, {srst, true});
        else
            mpsse->setResetPins({0x0100, true}, {0x0200, true});
        ModelFtdiDriver::devices() = {{0x04036010, "FTMODELB", "Dual RS232 B"},
                                      {0x04036010, "FTMODELA", "Dual RS232 A", mpsse.get()}};
        const QStringList also = qEnvironmentVariable("KESTRUN_FTDI_MODEL_ALSO").split(QLatin1Char(':'));
        bool okVendor = false, okProduct = false;
        const std::uint32_t vendor = also.value(0).toUInt(&okVendor, 16), product = also.value(1).toUInt(&okProduct, 16);
        if (also.size() == 2 && okVendor && okProduct) {
            const std::uint32_t id = (vendor & 0xFFFF) << 16 | (product & 0xFFFF);
            ModelFtdiDriver::devices().push_back({id, "FTMODEL2B", "Dual RS232 B"});
            ModelFtdiDriver::devices().push_back({id, "FTMODEL2A", "Dual RS232 A", mpsse.get()});
        }
    }
    ~ModelledAdapter()
    {
        const QStringList dump = qEnvironmentVariable("KESTRUN_FTDI_MODEL_DUMP").split(QLatin1Char(':'));
        if (dump.size() != 3 || ((!board || !board->ok()) && !xscale))
            return;
        bool okAddress = false, okSize = false;
        const std::uint32_t address = dump[1].toUInt(&okAddress, 0), size = dump[2].toUInt(&okSize, 0);
        QFile file(dump[0]);
        if (!okAddress || !okSize || size > (16u << 20) || !file.open(QIODevice::WriteOnly))
            return;
        std::vector<std::uint8_t> bytes(size);
        if (xscale) {
            for (std::uint32_t i = 0; i < size; ++i)
                bytes[i] = xscale->ram.contains(address + i, 1) ? std::uint8_t(xscale->ram.read(address + i, 1)) : 0;
        } else {
            board->memory().readBytes(address, size, bytes.data());
        }
        file.write(reinterpret_cast<const char *>(bytes.data()), qint64(size));
    }
};

ModelledAdapter &adapter()
{
    static ModelledAdapter a;
    return a;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const FtdiDriverTable *kestrunFtdiDriver()
{
    adapter();
    return ModelFtdiDriver::table();
}
