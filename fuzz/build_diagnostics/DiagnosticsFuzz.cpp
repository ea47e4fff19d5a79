// Fuzz target of the compiler output parser: the input is what the tools wrote, read as UTF-8 and
// split into lines as the build log does, in a working folder that holds a few of the files the
// lines may name. A result's line is -1 or a number, its level one of the four, its text a piece of
// the line, and a file it names exists.

#include "build/DiagnosticParser.h"
#include "fuzz/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

const QString &workingFolder()
{
    static const QString folder = [] {
        const QString top = QString::fromStdString(fuzzScratchFolder());
        QDir(top).mkpath(QStringLiteral("src/sub"));
        for (const char *name : {"main.c", "src/util.c", "src/sub/board.h", "startup.s"}) {
            QFile f(top + QLatin1Char('/') + QLatin1String(name));
            if (f.open(QIODevice::WriteOnly))
                f.write("int x;\n");
        }
        return top;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString output = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    GCCDiagnosticParser parser;
    const QString &folder = workingFolder();
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        DiagnosticData result;
        const bool recognised = parser.parse(folder, line, result);
        if (result.line < -1)
            __builtin_trap();
        if (result.level != DiagnosticData::Plain && result.level != DiagnosticData::Note
            && result.level != DiagnosticData::Warning && result.level != DiagnosticData::Error)
            __builtin_trap();
        if (!recognised && result.level != DiagnosticData::Plain)
            __builtin_trap();
        if (!line.contains(result.text))
            __builtin_trap();
        if (!result.path.isEmpty() && !QFileInfo::exists(result.path.path()))
            __builtin_trap();
    }
    return 0;
}
