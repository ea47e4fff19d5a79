#include "debuginfo/ElfArmAttributes.h"

#include "debuginfo/ElfImage.h"

#include <iterator>
#include <string_view>

namespace {

constexpr unsigned TagFile = 1;
constexpr unsigned TagCpuRawName = 4;
constexpr unsigned TagCpuName = 5;
constexpr unsigned TagCpuArch = 6;
constexpr unsigned TagCpuArchProfile = 7;
constexpr unsigned TagCompatibility = 32;

constexpr const char *architectureNames[] = {
    "pre-v4", "v4", "v4T", "v5T", "v5TE", "v5TEJ", "v6", "v6KZ", "v6T2", "v6K",
    "v7",     "v6M", "v6SM", "v7EM", "v8", "v8R", "v8MBaseline", "v8MMainline",
};

// Skips the value of one attribute: texts for the name tags and odd tags from 32 on, a number and a
// text for Tag_compatibility, a number otherwise.
void skipValue(ByteReader &r, unsigned tag)
{
    if (tag == TagCompatibility) {
        r.uleb128();
        r.cstring();
    } else if (tag == TagCpuRawName || tag == TagCpuName || (tag > TagCompatibility && (tag & 1))) {
        r.cstring();
    } else {
        r.uleb128();
    }
}

void readFileAttributes(ByteReader r, ElfArmAttributes &out)
{
    while (r.ok() && !r.atEnd()) {
        const unsigned tag = unsigned(r.uleb128());
        if (tag == TagCpuArch) {
            const std::uint64_t value = r.uleb128();
            if (r.ok())
                out.cpuArch = unsigned(value);
        } else if (tag == TagCpuArchProfile) {
            const std::uint64_t value = r.uleb128();
            if (r.ok())
                out.profile = unsigned(value);
        } else {
            skipValue(r, tag);
        }
    }
}

} // namespace

bool ElfArmAttributes::isMicrocontroller() const
{
    if (profile == 'M')
        return true;
    return cpuArch && (*cpuArch == 11 || *cpuArch == 12 || *cpuArch == 13 || *cpuArch == 16 || *cpuArch == 17);
}

QString ElfArmAttributes::architectureName() const
{
    if (!cpuArch || *cpuArch >= std::size(architectureNames))
        return QString();
    if (*cpuArch == 10 && profile)
        return QStringLiteral("v7") + QChar(char(profile));
    return QLatin1String(architectureNames[*cpuArch]);
}

ElfArmAttributes ElfArmAttributes::read(const ElfImage &image)
{
    const ElfSection *section = image.findSection(QStringLiteral(".ARM.attributes"));
    return section ? read(section->reader()) : ElfArmAttributes();
}

ElfArmAttributes ElfArmAttributes::read(ByteReader r)
{
    ElfArmAttributes out;
    if (r.u8() != 'A')
        return out;
    // Vendor sections: a length (counting itself), the vendor's name, then its subsections.
    while (r.ok() && r.remaining() >= 4) {
        const std::size_t start = r.offset();
        const std::uint32_t length = r.u32();
        if (!r.ok() || length < 4 || length - 4 > r.remaining())
            break;
        ByteReader vendor = r.sub(start + 4, length - 4);
        r.seek(start + length);
        if (vendor.cstring() != std::string_view("aeabi"))
            continue;
        // Subsections: a tag, a length counting tag and length, then attributes.
        while (vendor.ok() && vendor.remaining() >= 5) {
            const std::size_t at = vendor.offset();
            const unsigned tag = unsigned(vendor.uleb128());
            const std::uint32_t size = vendor.u32();
            const std::size_t header = vendor.offset() - at;
            if (!vendor.ok() || size < header || size - header > vendor.remaining())
                break;
            ByteReader attributes = vendor.take(size - header);
            if (tag == TagFile)
                readFileAttributes(attributes, out);
        }
    }
    return out;
}
