#include "project/FileTypeHandler.h"

bool FileTypeHandler::view(FileType *, const Path &, int) { return false; }
bool FileTypeHandler::disassemble(FileType *, const Path &, int) { return false; }
bool FileTypeHandler::preprocess(FileType *, const Path &, int) { return false; }
bool FileTypeHandler::edit(FileType *, const Path &, int) { return false; }
bool FileTypeHandler::load(FileType *, const Path &, int) { return false; }
bool FileTypeHandler::run(FileType *, const Path &, int) { return false; }
bool FileTypeHandler::compile(FileType *, const Path &, int) { return false; }
bool FileTypeHandler::build(FileType *, const Path &, int) { return false; }
