// orvith: writes a C header with one access macro per register of a memory map, and mask and bit
// macros per bit field.

#include "debuginfo/MemoryMap.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "tools/common/ArgParse.h"
#include "tools/common/ToolMessages.h"
#include "tools/common/ToolIdentity.h"
#include "ui/base/ProductIdentity.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QDate>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class MyArgParse : public ArgParse
{
public:
    MyArgParse()
    {
        addFlagOption("-regbaseoffs", &regBaseOffsets);
        addFlagOption("-nobitfields", &noBitFields);
    }

    void argument(const char *text) override { files.push_back(text); }

    // False when the run must end; exitCode says how.
    bool parse(int argc, char **argv, int &exitCode)
    {
        if (argc < 2) {
            printUsage();
            exitCode = 0;
            return false;
        }
        parseOptions(argc - 1, argv + 1);
        if (reporter()->errorCount() != 0) {
            exitCode = 1;
            return false;
        }
        if (files.size() < 2) {
            error() << "input and output files required." << std::endl;
            exitCode = 1;
            return false;
        }
        return true;
    }

    std::vector<std::string> files;
    bool regBaseOffsets = false;
    bool noBitFields = false;

private:
    static void printUsage()
    {
        std::fprintf(stderr,
                     "%s orvith   Release %s\n"
                     "Copyright (c) %s\n"
                     "\n"
                     "\n"
                     "Usage: orvith <inputfile> <outputfile> [<targetname>] [<macros>] [option]\n"
                     "\n"
                     "  <inputfile>      memory map file name\n"
                     "  <outputfile>     header file name\n"
                     "  <targetname>     name of target\n"
                     "  <macros>         macro definitions\n"
                     "  -regbaseoffs     include register offsets\n"
                     "  -nobitfields     no bitfields\n",
                     kToolsProductName, productVersion(), companyName());
    }
};

class MyMemoryMap : public MemoryMap
{
};

const char *programName();

class HeaderWriter
{
public:
    explicit HeaderWriter(std::string &out) : m_out(out) {}

    void writeElements(const MemoryMapElement *element, bool regBaseOffsets, bool noBitFields)
    {
        for (; element; element = element->nextSiblingElement()) {
            switch (element->kind()) {
            case MemoryMapElement::Register:
                writeRegister(element, regBaseOffsets);
                if (!noBitFields)
                    writeBitFields(element);
                line("");
                break;
            case MemoryMapElement::RegisterGroup:
                if (regBaseOffsets && element->hasStart()) {
                    line("#define " + name(element) + "_BASE " + hex(element->address()));
                    line("");
                }
                writeElements(element->firstChildElement(), regBaseOffsets, noBitFields);
                break;
            case MemoryMapElement::MemorySegment:
            case MemoryMapElement::Root:
            case MemoryMapElement::Processor:
                writeElements(element->firstChildElement(), regBaseOffsets, noBitFields);
                break;
            default:
                break;
            }
        }
    }

private:
    static std::string name(const MemoryMapElement *e) { return e->name().toStdString(); }
    static std::string hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", value);
        return text;
    }
    void line(const std::string &text) { m_out += text + "\n"; }

    void checkUnique(QSet<QString> &seen, const std::string &symbol)
    {
        const QString key = QString::fromStdString(symbol);
        if (seen.contains(key))
            std::fprintf(stderr, "%s: warning: multiply defined symbol %s\n", programName(), symbol.c_str());
        else
            seen.insert(key);
    }

    void writeRegister(const MemoryMapElement *reg, bool regBaseOffsets)
    {
        const std::string regName = name(reg);
        checkUnique(m_registerNames, regName);
        std::string type = "unsigned";
        if (reg->hasSize()) {
            switch (reg->size()) {
            case 1: type += " char"; break;
            case 2: type += " short"; break;
            case 4: type += " long"; break;
            default: break;
            }
        }
        line("#define " + regName + " (*(volatile " + type + " *)" + hex(reg->address()) + ")");
        const bool hasAka = reg->hasAttribute("aka");
        const std::string aka = hasAka ? std::string(reg->attribute("aka")) : std::string();
        if (hasAka)
            line("#define " + aka + " " + regName);
        const MemoryMapElement *parent = reg->parentElement();
        if (regBaseOffsets && parent && parent->hasStart()) {
            line("#define " + regName + "_OFFSET " + hex(reg->address() - parent->address()));
            if (hasAka)
                line("#define " + aka + "_OFFSET " + regName + "_OFFSET");
        }
    }

    void writeBitFields(const MemoryMapElement *reg)
    {
        const std::string regName = name(reg);
        const bool hasAka = reg->hasAttribute("aka");
        for (const MemoryMapElement *field = reg->firstChildElement(); field; field = field->nextSiblingElement()) {
            if (field->kind() != MemoryMapElement::BitField || field->size() == 0)
                continue;
            const uint32_t width = field->size();
            const uint32_t position = field->address();
            const std::string symbol = regName + "_" + name(field);
            checkUnique(m_bitFieldSymbols, symbol);
            const std::string alias = hasAka ? std::string(reg->attribute("aka")) + "_" + name(field) : std::string();
            const uint64_t ones = width >= 32 ? 0xFFFFFFFFull : ((1ull << width) - 1);
            const uint32_t mask = position >= 32 ? 0 : uint32_t(ones << position);
            line("#define " + symbol + "_MASK " + hex(mask));
            if (hasAka)
                line("#define " + alias + "_MASK " + symbol + "_MASK");
            if (width == 1) {
                line("#define " + symbol + " " + hex(mask));
                if (hasAka)
                    line("#define " + alias + " " + symbol);
            }
            line("#define " + symbol + "_BIT " + std::to_string(position));
            if (hasAka)
                line("#define " + alias + "_BIT " + symbol + "_BIT");
        }
    }

    std::string &m_out;
    QSet<QString> m_registerNames;
    QSet<QString> m_bitFieldSymbols;
};

const char *programName()
{
    return ErrorReporter::instance()->programName().c_str();
}

std::string headerGuard(const std::string &outputFile)
{
    const QString fileName = QFileInfo(QString::fromStdString(outputFile)).fileName();
    return fileName.section('.', 0, 0).toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    initInstallDirs(argv[0], 1);
    ErrorReporter reporter(argv[0], std::cerr);
    prefixToolkitMessages(argv[0]);

    MyArgParse parser;
    int exitCode = 0;
    if (!parser.parse(argc, argv, exitCode))
        return exitCode;

    MacroMap &macros = globalMacroMap();
    setMacro(macros, "VeskDir", installDir());
    setMacro(macros, "PackagesDir", installDir());
    setMacro(macros, "TargetsDir", installDir() + "/targets");
    setMacro(macros, "SamplesDir", installDir() + "/samples");

    EnvironmentSettings settings;
    environmentSettings = &settings;
    settings.defineProperties();

    const std::vector<std::string> &files = parser.files;
    const char *macroText = files.size() == 4 ? files[3].c_str() : nullptr;

    MyMemoryMap map;
    if (!map.load(files[0].c_str(), macroText, true)) {
        // A well-formed file whose root is no memory-map element leaves no parser text.
        if (map.errorText[0])
            std::fprintf(stderr, "%s: load error %s at %d\n", argv[0], map.errorText, map.errorLine);
        else
            std::fprintf(stderr, "%s: load error %s is not a memory map file\n", argv[0], files[0].c_str());
        return 1;
    }

    std::string out;
    if (files.size() == 3) {
        out += "// " + files[2] + " register and bit definitions.\n";
        out += "//\n";
    }
    out += "// Copyright (c) " + std::to_string(QDate::currentDate().year()) + " " + companyName() + "\n";
    out += "//\n";
    out += "// This file may be copied, changed and distributed freely, in source or binary form,\n";
    out += "// as part of programs for the devices it describes.\n";
    out += "//\n";
    out += "// It is provided as is, without warranty of any kind, express or implied,\n";
    out += "// including fitness for a particular purpose.\n";
    out += "\n";
    const std::string guard = headerGuard(files[1]);
    out += "#ifndef " + guard + "_h\n";
    out += "#define " + guard + "_h\n";
    out += "\n";
    HeaderWriter(out).writeElements(map.root(), parser.regBaseOffsets, parser.noBitFields);
    out += "\n#endif\n";

    // The old header is replaced only by a complete new one.
    QSaveFile header(QString::fromStdString(files[1]));
    if (!header.open(QIODevice::WriteOnly) || header.write(out.data(), qint64(out.size())) != qint64(out.size()) ||
        !header.commit()) {
        std::fprintf(stderr, "%s: can't create %s\n", argv[0], files[1].c_str());
        return 1;
    }
    return 0;
}
