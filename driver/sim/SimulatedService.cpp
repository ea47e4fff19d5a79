// wendrikd-sim: the service over a simulated port in front of a modelled board, for tests and
// benchmarks. "--model arm7:<memory library>" or "cm3:<memory library>" picks the core behind the
// single TAP; "--cable 14" wires the 14-pin cable's reset; "--vcd FILE" dumps the pins;
// "--dump FILE:ADDRESS:SIZE" writes that memory range of the board when the service ends.
#include "driver/WendrikServiceMain.h"
#include "driver/sim/SimulatedPort.h"
#include "target/jtag/tests/model/Arm7TdmiTapModel.h"
#include "target/jtag/tests/model/BoardLibrary.h"
#include "target/jtag/tests/model/CortexM3TapModel.h"
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/sim/include/QuellinMemoryInterface.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct SimulatedBoard : WendrikPortProvider
{
    std::unique_ptr<BoardLibrary> board;
    JtagChainModel chain;
    std::unique_ptr<SimulatedPort> port;
    std::unique_ptr<SimulatedPorts> ports;
    std::string dump;

    Claim claim(unsigned index, bool share, std::unique_ptr<WendrikPort> &out) override
    {
        return ports->claim(index, share, out);
    }
    ~SimulatedBoard() override
    {
        if (port)
            port->stopDump();
        writeDump();
    }
    void writeDump()
    {
        const std::size_t a = dump.find(':'), b = dump.find(':', a + 1);
        if (dump.empty() || a == std::string::npos || b == std::string::npos || !board || !board->ok())
            return;
        const std::uint32_t address = std::uint32_t(std::stoul(dump.substr(a + 1, b - a - 1), nullptr, 0));
        const std::uint32_t size = std::uint32_t(std::stoul(dump.substr(b + 1), nullptr, 0));
        if (size > (16u << 20))
            return;
        std::vector<std::uint8_t> bytes(size);
        board->memory().readBytes(address, size, bytes.data());
        if (std::FILE *f = std::fopen(dump.substr(0, a).c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, size, f);
            std::fclose(f);
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    return wendrikServiceMain(argc, argv, [](int &count, char **args) -> std::unique_ptr<WendrikPortProvider> {
        auto b = std::make_unique<SimulatedBoard>();
        std::string model, vcd;
        SimulatedPort::Wiring wiring;
        for (int i = 1; i < count; ++i) {
            const bool hasValue = i + 1 < count;
            if (!std::strcmp(args[i], "--model") && hasValue)
                model = args[++i];
            else if (!std::strcmp(args[i], "--vcd") && hasValue)
                vcd = args[++i];
            else if (!std::strcmp(args[i], "--dump") && hasValue)
                b->dump = args[++i];
            else if (!std::strcmp(args[i], "--cable") && hasValue && !std::strcmp(args[i + 1], "14")) {
                wiring.resetBit = 0x10;
                wiring.trstWired = false;
                ++i;
            } else {
                std::fprintf(stderr, "%s: unknown option %s (--help lists the options)\n", args[0], args[i]);
                return nullptr;
            }
        }
        const std::size_t colon = model.find(':');
        const std::string core = model.substr(0, colon);
        if (colon == std::string::npos || (core != "arm7" && core != "cm3")) {
            std::fprintf(stderr, "%s: --model arm7:LIBRARY or cm3:LIBRARY\n", args[0]);
            return nullptr;
        }
        b->board = std::make_unique<BoardLibrary>(QString::fromStdString(model.substr(colon + 1)));
        if (!b->board->ok()) {
            std::fprintf(stderr, "%s: %s\n", args[0], qPrintable(b->board->error()));
            return nullptr;
        }
        if (core == "arm7")
            b->chain.add(std::make_unique<Arm7TdmiTapModel>(b->board->memory()));
        else
            b->chain.add(std::make_unique<CortexM3TapModel>(b->board->memory()));
        b->port = std::make_unique<SimulatedPort>(b->chain, wiring);
        b->ports = std::make_unique<SimulatedPorts>(*b->port);
        if (!vcd.empty() && !b->port->startDump(vcd)) {
            std::fprintf(stderr, "%s: cannot write %s\n", args[0], vcd.c_str());
            return nullptr;
        }
        return b;
    },
    "  --model arm7:LIBRARY or cm3:LIBRARY   the core behind the TAP and its memory library\n"
    "  --cable 14       the 14-pin cable's reset wiring\n"
    "  --vcd FILE       dump the pins\n"
    "  --dump FILE:ADDRESS:SIZE   write that memory range of the board when the service ends\n");
}
