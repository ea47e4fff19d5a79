// Fuzz target of the loader channels against a loader that answers with the input: the comms-channel
// loader (plain and fast), the RAM-mailbox loader and the RPC loader (run by function calls or over
// the comms channel). Only HException may come out.
//
// Input: a kind byte (bits 0-2 the loader, bits 3-5 the debug interface), for the RAM loader the
// mailbox end as 16-bit offset and for the RPC loader a 16-bit mask of the library functions the
// image has, then one stream from which the host takes its next operation (a byte and its operands)
// and the target its answers: every debug comms word read, and on every run a control byte (bit 0
// stops the core, bit 1 sets r0-r3 and bit 2 sp, lr and pc from the input, bits 3-7 words the loader
// writes to its mailbox or buffer).

#include "target/ARMCommsChannelMemoryInterface.h"
#include "target/ARMRAMChannelMemoryInterface.h"
#include "target/ARM_DORRAT_RPC_MemoryInterface.h"
#include "target/tests/HostMemoryTarget.h"

#include "debuginfo/ElfDwarfFile.h"
#include "foundation/ByteReader.h"
#include "foundation/HException.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t Ram = 0x40000000;
constexpr std::uint32_t RamSize = 0x10000;
constexpr std::uint32_t Flash = 0;
constexpr std::uint32_t FlashSize = 0x10000;
constexpr std::uint32_t Mailbox = Ram + 0x8000;

// A loader image with only a symbol table: the RPC functions of the mask at made-up addresses.
std::vector<std::uint8_t> symbolImage(std::uint32_t mask)
{
    static const char *const names[] = {
        "dorrat_crc32", "dorrat_erase", "dorrat_erase_all", "dorrat_write", "dorrat_read", "dorrat_fill",
        "dorrat_unlock", "dorrat_unlock_all", "dorrat_flush", "dorrat_rpc_loader_exit",
        "dorrat_dcc_rpc_loader_exit", "dorrat_dcc_rpc_loader_start", "dorrat_rpc_loader_start",
    };
    std::string strtab(1, '\0');
    std::vector<std::uint8_t> symtab(16, 0);
    auto put32 = [](std::vector<std::uint8_t> &v, std::uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(std::uint8_t(x >> (8 * i)));
    };
    auto put16 = [](std::vector<std::uint8_t> &v, std::uint32_t x) {
        v.push_back(std::uint8_t(x));
        v.push_back(std::uint8_t(x >> 8));
    };
    for (std::uint32_t i = 0; i < sizeof names / sizeof *names; ++i) {
        if (!(mask & (1u << i)))
            continue;
        put32(symtab, std::uint32_t(strtab.size()));
        put32(symtab, Ram + 0x100 * (i + 1) + (mask >> 15 & 1)); // bit 15: Thumb code
        put32(symtab, 4);
        symtab.push_back(0x12); // global function
        symtab.push_back(0);
        put16(symtab, 1);
        strtab += names[i];
        strtab += '\0';
    }
    const std::string shstrtab = std::string("\0.symtab\0.strtab\0.shstrtab\0", 27);
    std::vector<std::uint8_t> file(52, 0);
    const std::uint8_t ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
    std::memcpy(file.data(), ident, sizeof ident);
    auto align = [&] {
        while (file.size() % 4)
            file.push_back(0);
    };
    const std::uint32_t symOffset = std::uint32_t(file.size());
    file.insert(file.end(), symtab.begin(), symtab.end());
    const std::uint32_t strOffset = std::uint32_t(file.size());
    file.insert(file.end(), strtab.begin(), strtab.end());
    const std::uint32_t shstrOffset = std::uint32_t(file.size());
    file.insert(file.end(), shstrtab.begin(), shstrtab.end());
    align();
    const std::uint32_t shoff = std::uint32_t(file.size());
    file.insert(file.end(), 40, 0); // the null section
    auto section = [&](std::uint32_t name, std::uint32_t type, std::uint32_t offset, std::uint32_t size,
                       std::uint32_t link, std::uint32_t entsize) {
        for (std::uint32_t w : {name, type, 0u, 0u, offset, size, link, 0u, 4u, entsize})
            put32(file, w);
    };
    section(1, 2, symOffset, std::uint32_t(symtab.size()), 2, 16);
    section(9, 3, strOffset, std::uint32_t(strtab.size()), 0, 0);
    section(17, 3, shstrOffset, std::uint32_t(shstrtab.size()), 0, 0);
    std::vector<std::uint8_t> header;
    put16(header, 2);    // executable
    put16(header, 40);   // ARM
    put32(header, 1);
    put32(header, Ram);  // entry
    put32(header, 0);    // no program headers
    put32(header, shoff);
    put32(header, 0);
    put16(header, 52);
    put16(header, 32);
    put16(header, 0);
    put16(header, 40);
    put16(header, 4);
    put16(header, 3);
    std::memcpy(file.data() + 16, header.data(), header.size());
    return file;
}

ElfDwarfFile &loaderImage(std::uint32_t mask)
{
    static std::map<std::uint32_t, std::unique_ptr<ElfDwarfFile>> images;
    std::unique_ptr<ElfDwarfFile> &image = images[mask];
    if (!image)
        image = std::make_unique<ElfDwarfFile>(symbolImage(mask), QStringLiteral("loader.elf"), false);
    return *image;
}

// The loader's side: every answer comes from the input; when it runs out the target times out.
class AnsweringTarget : public hosttarget::HostMemoryTarget
{
public:
    explicit AnsweringTarget(ByteReader &input) : input(input)
    {
        memory.addRegion(Flash, FlashSize, 0xFF);
        memory.addRegion(Ram, RamSize, 0);
    }

    void go() override
    {
        state = Running;
        const std::uint8_t control = input.u8();
        if (!input.ok())
            return;
        ARMRegisters *r = registers();
        if (control & 2)
            for (int i = 0; i < 4; ++i)
                r->setCurrentRegister(i, input.u32());
        if (control & 4)
            for (int i : {13, 14, 15})
                r->setCurrentRegister(i, input.u32());
        const std::uint32_t words = control >> 3;
        for (std::uint32_t i = 0; i < words && input.has(4); ++i) {
            const std::uint32_t w = input.u32();
            if (std::uint8_t *p = memory.at(replyArea + 4 * i, 4))
                std::memcpy(p, &w, 4);
        }
        if (control & 1)
            state = Stopped;
    }
    void goFrom(std::uint32_t address) override
    {
        registers()->setCurrentRegister(15, address);
        go();
    }
    bool waitForStop(int, int, int) override { return state == Stopped; }
    void writeDCC(std::uint32_t, const std::uint32_t *, int, bool) override {}
    void readDCC(std::uint32_t count, std::uint32_t *words, int) override
    {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!input.has(4))
                throw HException("Read from debug comm port timed out");
            words[i] = input.u32();
        }
    }
    bool dccDataAvailable() override { return input.has(4); }
    bool setWatchpointUnit(int, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t) override
    {
        return true;
    }

    ByteReader &input;
    std::uint32_t replyArea = Mailbox;
};

// The host's side: operations over the channel as download, verify and the memory windows use them.
void runOperations(ByteReader &input, ARMChannelMemoryInterface &channel, AnsweringTarget &target,
                   ARM_DORRAT_RPC_MemoryInterface *rpc)
{
    // Host data: up to 128 KiB (every byte costs the host's CRC a round), made once.
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(0xFFFF * 2);
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = std::uint8_t(i * 7 + 1);
        return b;
    }();
    static std::vector<std::uint8_t> readBack(bytes.size());
    for (int done = 0; done < 32 && input.ok() && !input.atEnd(); ++done) {
        const std::uint8_t op = input.u8();
        const std::uint32_t address = input.u32();
        const std::uint32_t count = input.u16() * (op & 0x80 ? 2u : 1u);
        if (!input.ok())
            return;
        std::uint32_t start = 0, erased = 0;
        if (rpc && rpc->isRunning())
            target.replyArea = rpc->bufferAddress();
        switch (op & 0x0F) {
        case 0: channel.init(Ram, op & 0x10, address); break;
        case 1: channel.writeBytes(address, count, bytes.data()); break;
        case 2: channel.readBytes(address, count, readBack.data()); break;
        case 3: channel.fillBytes(address, count, std::uint8_t(count)); break;
        case 4: channel.verifyBytes(address, count, bytes.data()); break;
        case 5: channel.eraseBytes(address, count, &start, &erased); break;
        case 6: channel.eraseAll(); break;
        case 7: channel.setParameter(count, address); break;
        case 8: channel.terminate(); break;
        case 9: channel.setProtectedRange(address, address + count); break;
        case 10: channel.flushProtectedRange(); break;
        case 11: channel.programBytes(address, count, bytes.data(), op & 0x10); break;
        case 12: channel.flush(); break;
        case 13:
            if (auto *comms = dynamic_cast<ARMCommsChannelMemoryInterface *>(&channel))
                comms->callFunction(address, count, 1, 2, 3, 1000);
            break;
        default: break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ByteReader input(data, size);
    const std::uint8_t kind = input.u8();
    if (!input.ok())
        return 0;
    AnsweringTarget target(input);
    target.setDebugInterfaceType(ARMTargetInterface::DebugInterfaceType((kind >> 3) % 6));
    std::unique_ptr<ARMChannelMemoryInterface> channel;
    ARM_DORRAT_RPC_MemoryInterface *rpc = nullptr;
    try {
        switch (kind & 7) {
        case 0: case 1:
            channel = std::make_unique<ARMCommsChannelMemoryInterface>(target, kind & 1);
            break;
        case 2: case 3:
            channel = ARMRAMChannelMemoryInterface::fromBounds(Mailbox, Mailbox + input.u16(), target);
            break;
        default: {
            auto made = std::make_unique<ARM_DORRAT_RPC_MemoryInterface>(loaderImage(input.u16()), target);
            rpc = made.get();
            channel = std::move(made);
            break;
        }
        }
        runOperations(input, *channel, target, rpc);
    } catch (const HException &) {
    }
    return 0;
}
