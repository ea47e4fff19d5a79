#pragma once

#include <string>
#include <vector>

class LoadFileInterface;

// One entry of a factory's format list.
struct LoadFileFormat
{
    std::string name;        // "bin", "ihex", ...: what create() takes
    std::string pattern;     // file-dialog pattern, "*.bin *.rom"
    std::string description; // "Binary"
};

// Supported program-image formats without debug information: creates readers by format name and
// guesses the format from a file name's extension.
class LoadFileFactory
{
public:
    LoadFileFactory();
    virtual ~LoadFileFactory();

    // A new reader for the file (owned by the caller), null for an unknown format name. Readers throw
    // HException when the file cannot be read.
    virtual LoadFileInterface *create(const char *fileName, const char *format);
    // The format name whose extension ends the file name (all lower or all upper case), or null.
    virtual const char *formatForFileName(const char *fileName);

    std::vector<LoadFileFormat> formats;

protected:
    const char *formatName(const char *name) const;
};

// The factory of the system: ELF executables first (recognised by their contents, read with their
// debug information), then the formats above.
class ElfDwarfLoadFileFactory : public LoadFileFactory
{
public:
    ElfDwarfLoadFileFactory();

    LoadFileInterface *create(const char *fileName, const char *format) override;
    const char *formatForFileName(const char *fileName) override;

    // The single instance, made on first use.
    static ElfDwarfLoadFileFactory &instance();
};
