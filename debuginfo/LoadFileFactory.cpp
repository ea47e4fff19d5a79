#include "debuginfo/LoadFileFactory.h"

#include "debuginfo/BinaryLoadFile.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "debuginfo/TextLoadFile.h"

#include <cstring>

namespace {

struct Extension
{
    const char *extension;
    const char *format;
};

constexpr Extension kExtensions[] = {
    {".bin", "bin"},    {".BIN", "bin"},    {".rom", "bin"},    {".ROM", "bin"},
    {".hex", "ihex"},   {".HEX", "ihex"},   {".lst", "hex"},    {".LST", "hex"},
    {".txt", "tihex"},  {".TXT", "tihex"},  {".srec", "srec"},  {".SREC", "srec"},
    {".s19", "srec"},   {".S19", "srec"},
};

bool endsWith(const char *text, const char *suffix)
{
    const std::size_t n = std::strlen(text);
    const std::size_t m = std::strlen(suffix);
    return n >= m && std::memcmp(text + n - m, suffix, m) == 0;
}

} // namespace

LoadFileFactory::LoadFileFactory()
    : formats{
          {"bin", "*.bin *.rom", "Binary"},
          {"ihex", "*.hex", "Intel Hex"},
          {"hex", "*.lst", "Hex"},
          {"tihex", "*.txt", "TI Hex"},
          {"srec", "*.s19 *.srec", "Motorola S-Record"},
      }
{
}

LoadFileFactory::~LoadFileFactory() = default;

LoadFileInterface *LoadFileFactory::create(const char *fileName, const char *format)
{
    if (!format)
        return nullptr;
    if (std::strcmp(format, "bin") == 0)
        return new BinaryLoadFile(fileName);
    if (std::strcmp(format, "ihex") == 0)
        return new IntelHexLoadFile(fileName);
    if (std::strcmp(format, "hex") == 0)
        return new HexLoadFile(fileName);
    if (std::strcmp(format, "tihex") == 0)
        return new TIHexLoadFile(fileName);
    if (std::strcmp(format, "srec") == 0)
        return new SRecordLoadFile(fileName);
    return nullptr;
}

const char *LoadFileFactory::formatName(const char *name) const
{
    for (const LoadFileFormat &f : formats)
        if (f.name == name)
            return f.name.c_str();
    return nullptr;
}

const char *LoadFileFactory::formatForFileName(const char *fileName)
{
    if (!fileName)
        return nullptr;
    for (const Extension &e : kExtensions)
        if (endsWith(fileName, e.extension))
            return formatName(e.format);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// ElfDwarfLoadFileFactory

ElfDwarfLoadFileFactory::ElfDwarfLoadFileFactory()
{
    formats.insert(formats.begin(), LoadFileFormat{"elf", "*.elf *.exe", "Elf"});
}

LoadFileInterface *ElfDwarfLoadFileFactory::create(const char *fileName, const char *format)
{
    if (format && std::strcmp(format, "elf") == 0)
        return new ElfDwarfFile(Path(QString::fromLocal8Bit(fileName ? fileName : "")), true);
    return LoadFileFactory::create(fileName, format);
}

const char *ElfDwarfLoadFileFactory::formatForFileName(const char *fileName)
{
    if (fileName && ElfImage::isElfFile(QString::fromLocal8Bit(fileName)))
        return formatName("elf");
    return LoadFileFactory::formatForFileName(fileName);
}

ElfDwarfLoadFileFactory &ElfDwarfLoadFileFactory::instance()
{
    static ElfDwarfLoadFileFactory factory;
    return factory;
}
