#pragma once

class PropertyClass;

// The typed properties of memory-map nodes as the memory-map editor shows them, all in the group
// "Memory Map Node". One shared instance of each for the whole program run.
struct MemoryMapNodeProperties
{
    PropertyClass *registerType;
    PropertyClass *endian;
    PropertyClass *runIn;
    PropertyClass *address;
    PropertyClass *addressSymbol;
    PropertyClass *endAddress;
    PropertyClass *bitOffset;
    PropertyClass *size;
    PropertyClass *sizeSymbol;
    PropertyClass *bitLength;
    PropertyClass *name;
    PropertyClass *nodeType;
    PropertyClass *accessType;
    PropertyClass *align;
    PropertyClass *inputSections;
    PropertyClass *inputFiles;
    PropertyClass *load;

    static const MemoryMapNodeProperties &instance();
    static constexpr int Count = 17;
};
