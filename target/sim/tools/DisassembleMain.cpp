// targetsim_disasm: disassembles a section of an ELF file or a raw file from an address, one line per
// instruction ("address: encoding  text"). A tool of the build for tests and benchmarks.
//
//   targetsim_disasm [--thumb] [--address A] [--offset N] [--length N] [--count-only] FILE.bin
//   targetsim_disasm [--thumb] --section NAME [--count-only] FILE.elf

#include "target/sim/ARMInstructionSetDisassembler.h"

#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: targetsim_disasm [--thumb] [--address A] [--offset N] [--length N] [--count-only] "
                         "FILE.bin\n       targetsim_disasm [--thumb] --section NAME [--count-only] FILE.elf\n");
    return 1;
}

bool parseNumber(const char *text, unsigned long long &out)
{
    char *end = nullptr;
    out = std::strtoull(text, &end, 0);
    return end && *end == '\0' && end != text;
}

} // namespace

int main(int argc, char **argv)
{
    bool thumb = false, countOnly = false;
    unsigned long long address = 0, offset = 0, length = ~0ull;
    std::string section, file;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--thumb") {
            thumb = true;
        } else if (a == "--count-only") {
            countOnly = true;
        } else if (a == "--address" && hasValue) {
            if (!parseNumber(argv[++i], address))
                return usage();
        } else if (a == "--offset" && hasValue) {
            if (!parseNumber(argv[++i], offset))
                return usage();
        } else if (a == "--length" && hasValue) {
            if (!parseNumber(argv[++i], length))
                return usage();
        } else if (a == "--section" && hasValue) {
            section = argv[++i];
        } else if (!a.empty() && a[0] != '-' && file.empty()) {
            file = a;
        } else {
            return usage();
        }
    }
    if (file.empty())
        return usage();

    std::vector<std::uint8_t> bytes;
    ElfImage image;
    ByteReader code;
    try {
        if (!section.empty()) {
            image.load(QString::fromStdString(file));
            ElfSection *s = image.findSection(QString::fromStdString(section));
            if (!s) {
                std::fprintf(stderr, "targetsim_disasm: no section %s in %s\n", section.c_str(), file.c_str());
                return 1;
            }
            code = s->reader();
            address = s->header()->sh_addr;
        } else {
            QFile f(QString::fromStdString(file));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "targetsim_disasm: cannot open %s\n", file.c_str());
                return 1;
            }
            QByteArray all = f.readAll();
            bytes.assign(all.begin(), all.end());
            ByteReader whole(bytes);
            if (offset > bytes.size()) {
                std::fprintf(stderr, "targetsim_disasm: offset beyond the end of %s\n", file.c_str());
                return 1;
            }
            code = whole.sub(offset, std::min<unsigned long long>(length, bytes.size() - offset));
        }
    } catch (const HException &e) {
        std::fprintf(stderr, "targetsim_disasm: %s\n", e.message().c_str());
        return 1;
    }

    ARMInstructionSetDisassembler d;
    ARMDisassembledInstruction ins;
    unsigned long long count = 0;
    while (d.disassembleNext(code, std::uint32_t(address), thumb, ins)) {
        ++count;
        if (countOnly)
            continue;
        if (ins.size == 4 && thumb && !ins.truncated)
            std::printf("%08X: %04X %04X  %s\n", ins.address, ins.encoding >> 16, ins.encoding & 0xFFFF, ins.text.c_str());
        else if (thumb)
            std::printf("%08X: %04X       %s%s\n", ins.address, ins.encoding, ins.text.c_str(),
                        ins.truncated ? " (truncated)" : "");
        else
            std::printf("%08X: %08X   %s\n", ins.address, ins.encoding, ins.text.c_str());
    }
    if (countOnly)
        std::printf("%llu instructions\n", count);
    return 0;
}
