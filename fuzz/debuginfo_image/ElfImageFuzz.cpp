// Fuzz target of the ELF reader: the input is an ELF file.

#include "debuginfo/ElfImage.h"
#include "foundation/HException.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ElfImage image;
    try {
        image.loadFromBytes(std::vector<std::uint8_t>(data, data + size), QStringLiteral("fuzz.elf"));
    } catch (const HException &) {
        return 0;
    }
    for (const ElfSymbol *s : image.symbolsByName()) {
        image.findSymbol(s->name);
        std::vector<ElfSymbol *> at;
        image.symbolsAt(s->value(), at);
    }
    for (int i = 0; i < image.sectionCount(); ++i) {
        const ElfSection *s = image.sectionAt(i);
        try {
            s->name();
            s->stringAt(0);
        } catch (const HException &) {
        }
        ByteReader r = s->reader();
        while (r.ok() && !r.atEnd())
            r.u8();
        std::uint32_t available = 0;
        if (const std::uint8_t *p = image.imageDataAt(s->header()->sh_addr, &available))
            for (std::uint32_t k = 0; k < available; k += 97)
                (void)p[k];
    }
    return 0;
}
