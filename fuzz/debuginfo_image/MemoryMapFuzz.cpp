// Fuzz target of the memory-map loader. The input is the main map; the part after the first NUL byte
// (when there is one) is the file that the name "import.xml" finds beside it.

#include "FuzzFiles.h"

#include "debuginfo/MemoryMap.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static bool quiet = [] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return true;
    }();
    (void)quiet;
    const void *nul = std::memchr(data, 0, size);
    const std::size_t mainSize = nul ? static_cast<const std::uint8_t *>(nul) - data : size;
    const std::string main = writeFuzzFile("map.xml", data, mainSize);
    const std::size_t rest = nul ? size - mainSize - 1 : 0;
    writeFuzzFile("import.xml", data + mainSize + (nul ? 1 : 0), rest);

    MemoryMap map;
    if (!map.load(main.c_str(), "A=1;B=2", (size & 1) != 0))
        return 0;
    for (MemoryMapElement *e : map.allElements()) {
        (void)e->size();
        (void)e->watchExpression();
        if (e->hasAlignment())
            (void)e->alignment();
    }
    QList<MemoryMapElement *> list;
    map.memorySegments(list, true);
    map.programSections(map.root(), list, false);
    map.findMemorySegment(QStringLiteral("FLASH"));
    MemoryMap::deepCopy(map.root());
    map.isUpToDate();
    map.save(QString::fromStdString(fuzzFolder() + "/saved.xml"));
    MemoryMap again;
    again.load(QString::fromStdString(fuzzFolder() + "/saved.xml"));
    return 0;
}
