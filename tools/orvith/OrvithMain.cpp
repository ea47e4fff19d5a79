#include "tools/orvith/OrvithMain.h"

#include "debuginfo/MemoryMap.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "tools/common/ArgParse.h"
#include "tools/common/ToolIdentity.h"
#include "tools/common/ToolMessages.h"
#include "tools/orvith/RegisterHeader.h"
#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentSettings.h"


#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

class MyArgParse : public ArgParse
{
public:
    MyArgParse()
    {
        addFlagOption("-regbaseoffs", &regBaseOffsets);
        addFlagOption("-nobitfields", &noBitFields);
        addFlagOption("-help", &help);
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
        if (help) {
            printUsage();
            exitCode = 0;
            return false;
        }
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
    bool help = false;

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
                     "  -nobitfields     no bitfields\n"
                     "  -help            print this text\n",
                     kToolsProductName, productVersion(), companyName());
    }
};

class MyMemoryMap : public MemoryMap
{
};

} // namespace

int orvithMain(int argc, char **argv)
{
    initInstallDirs(argv[0], 1);
    const char *program = argv[0];
    ErrorReporter reporter(program, std::cerr);
    prefixToolkitMessages(program);

    MyArgParse parser;
    int exitCode = 0;
    if (!parser.parse(argc, argv, exitCode))
        return exitCode;

    setDirectoryMacros(installDir());
    EnvironmentSettings settings;
    installEnvironmentSettings(settings);

    const std::vector<std::string> &files = parser.files;
    const char *input = files[0].c_str();
    const char *macroText = files.size() == 4 ? files[3].c_str() : nullptr;

    MyMemoryMap map;
    if (!map.load(input, macroText, true)) {
        // A well-formed file whose root is no memory-map element leaves no parser text.
        if (map.errorText[0])
            std::fprintf(stderr, "%s: load error %s at %d\n", program, map.errorText, map.errorLine);
        else
            std::fprintf(stderr, "%s: load error %s is not a memory map file\n", program, input);
        return 1;
    }
    // A root the preprocessor refused stays in place as an element of no memory-map kind.
    if (!map.root() || map.root()->kind() == MemoryMapElement::Unsupported) {
        std::fprintf(stderr, "%s: load error %s is not a memory map file\n", program, input);
        return 1;
    }

    const QString targetName = files.size() == 3 ? QString::fromStdString(files[2]) : QString();
    RegisterHeader header(parser.regBaseOffsets, parser.noBitFields);
    header.write(map, QString::fromStdString(files[1]), targetName);
    for (const std::string &message : header.messages())
        std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    if (header.errorCount() != 0)
        return 1;
    // A target the map has no part for (a switch without its case) leaves no register.
    if (header.registerCount() == 0) {
        if (files.size() >= 3)
            std::fprintf(stderr, "%s: no registers for target %s in %s\n", program, files[2].c_str(), input);
        else
            std::fprintf(stderr, "%s: no registers in %s\n", program, input);
        return 1;
    }

    // The old header is replaced only by a complete new one.
    const std::string &out = header.text();
    if (!writeFileAtomically(QString::fromStdString(files[1]),
                             QByteArray::fromRawData(out.data(), qsizetype(out.size())))) {
        std::fprintf(stderr, "%s: can't create %s\n", program, files[1].c_str());
        return 1;
    }
    return 0;
}
