#pragma once

#include "foundation/Path.h"

class FileType;

// Carries out the operations of file types; the main window implements it. Every operation here
// declines.
class FileTypeHandler
{
public:
    FileTypeHandler() = default;
    virtual ~FileTypeHandler() = default;

    virtual bool view(FileType *type, const Path &path, int extra);
    virtual bool disassemble(FileType *type, const Path &path, int extra);
    virtual bool preprocess(FileType *type, const Path &path, int extra);
    virtual bool edit(FileType *type, const Path &path, int extra);
    virtual bool load(FileType *type, const Path &path, int extra);
    virtual bool run(FileType *type, const Path &path, int extra);
    virtual bool compile(FileType *type, const Path &path, int extra);
    virtual bool build(FileType *type, const Path &path, int extra);
};
