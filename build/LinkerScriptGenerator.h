#pragma once

#include <QString>

class Builder;

// What the link step hands to the linker-script generator.
struct LinkerScriptOptions
{
    QString memoryMapFile;
    QString scriptFile;
    // Empty when the project has no section-placement file.
    QString sectionPlacementFile;
    bool checkOverflow = true;
    QString stackSize;
    QString irqStackSize;
    QString fiqStackSize;
    QString svcStackSize;
    QString abtStackSize;
    QString undStackSize;
    QString heapSize;
};

// Writes a GNU linker script from a memory map and an optional section-placement file: one memory
// region per segment, start and end symbols for segments and sections, stack and heap sizes, chained
// section placement with load/run addresses and, on request, overflow and overlap assertions.
class LinkerScriptGenerator
{
public:
    // False when the script could not be made; the reason went to the builder's error() and a partly
    // made script is removed.
    static bool generate(const LinkerScriptOptions &options, Builder *builder);
    // The script text alone; false with message set on failure.
    static bool scriptText(const LinkerScriptOptions &options, QString &text, QString &message);
    // The newest modification time (seconds since 1970) of a memory-map file and the files it
    // imports; -1 when it cannot be loaded.
    static qint64 newestSourceTime(const QString &memoryMapFile);
    // True when the script exists and is newer than the memory map, the section-placement file and
    // every file either of them imports. The property part of the reuse test is the caller's.
    static bool isScriptCurrent(const LinkerScriptOptions &options);
};
