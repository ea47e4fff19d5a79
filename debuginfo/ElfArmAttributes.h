#pragma once

#include "foundation/ByteReader.h"

#include <QString>

#include <optional>

class ElfImage;

// The architecture an ARM ELF image was built for, from the public ("aeabi") build attributes of
// its .ARM.attributes section: Tag_CPU_arch and Tag_CPU_arch_profile of the whole file.
struct ElfArmAttributes
{
    // Tag_CPU_arch: 1 v4, 2 v4T, 3 v5T, 4 v5TE, 5 v5TEJ, 6 v6 ... 10 v7, 11 v6-M, 12 v6S-M, 13 v7E-M.
    std::optional<unsigned> cpuArch;
    // Tag_CPU_arch_profile: 'A', 'R', 'M', 'S', or 0 when not given.
    unsigned profile = 0;

    // Code for the microcontroller profile (Cortex-M cores), which runs no ARM-state code.
    bool isMicrocontroller() const;
    // The architecture as the project's architecture names write it ("v4T", "v5TE", "v7M"); empty
    // when unknown.
    QString architectureName() const;

    // Nothing known for an image without the section; a damaged section gives what was read before
    // the damage.
    static ElfArmAttributes read(const ElfImage &image);
    static ElfArmAttributes read(ByteReader section);
};
