// vostra: preprocesses one XML file and writes the result.

#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "foundation/XMLPP2.h"
#include "tools/common/HelpWords.h"
#include "tools/common/ToolMessages.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char *programWord = "vostra";

class MyXMLPP2 : public XMLPP2
{
public:
    void reportError(const QString &message) override
    {
        std::fprintf(stderr, "%s: %s\n", programWord, message.toLocal8Bit().constData());
        std::exit(1);
    }
};

} // namespace

int main(int argc, char **argv)
{
    initInstallDirs(argv[0], 1);
    programWord = argv[0];
    prefixToolkitMessages(argv[0]);
    // The usage line: asked for, or the arguments are too few.
    const bool help = argc == 2 && isHelpWord(argv[1]);
    if (argc < 3) {
        std::fprintf(stderr, "%s: <infile> <outfile> [macro1=value;macro2=value;..]\n", argv[0]);
        return help ? 0 : 1;
    }

    setDirectoryMacros(installDir());

    MyXMLPP2 document;
    if (!document.load(argv[1], argc > 3 ? argv[3] : nullptr, true)) {
        std::fprintf(stderr, "%s: load error %s at %d\n", argv[0], document.errorText, document.errorLine);
        return 1;
    }
    if (argc == 5)
        document.doctype = argv[4]; // argv outlives the document
    if (!document.save(argv[2], 2)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], document.errorText);
        return 1;
    }
    return 0;
}
