#pragma once

#include "project/FileType.h"

// Memory-map and section-placement files, told apart by their document type: opening one shows it
// in the memory-map editor of its mode.
class MemoryMapFileType : public FileType
{
public:
    MemoryMapFileType(bool showAddresses, FileTypeHandler *handler);

    bool open(const Path &path, int extra) override;
    bool edit(const Path &path, int extra) override;
    bool showAddresses() const { return m_showAddresses; }

private:
    bool m_showAddresses;
};
