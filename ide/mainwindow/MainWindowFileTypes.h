#pragma once

#include "project/FileType.h"

#include <memory>

struct FileTypeRow;

// The main window's file types: each row of the registration table gets an object of the class it
// names. Most only carry their values; the PDF, HTML and JavaScript types do some of their work
// themselves.

class ProjectFileType : public FileType
{
public:
    using FileType::FileType;
};

// Viewing shows the file in a PDF viewer of the document area, when it exists and can be read.
class PDFFileType : public FileType
{
public:
    using FileType::FileType;
    bool view(const Path &path, int extra) override;
};

// Viewing shows the page in the help window; editing opens the HTML editor.
class HtmlFileType : public FileType
{
public:
    using FileType::FileType;
    bool view(const Path &path, int extra) override;
    bool edit(const Path &path, int extra) override;
};

// Running hands the file's text to the IDE's script system.
class JavaScriptFileType : public FileType
{
public:
    using FileType::FileType;
    bool run(const Path &path, int extra) override;
};

#define KESTRUN_PLAIN_FILE_TYPE(name)                                                                                 \
    class name : public FileType                                                                                       \
    {                                                                                                                  \
    public:                                                                                                            \
        using FileType::FileType;                                                                                      \
    };
KESTRUN_PLAIN_FILE_TYPE(BinaryFileType)
KESTRUN_PLAIN_FILE_TYPE(CFileType)
KESTRUN_PLAIN_FILE_TYPE(CppFileType)
KESTRUN_PLAIN_FILE_TYPE(HFileType)
KESTRUN_PLAIN_FILE_TYPE(AsmFileType)
KESTRUN_PLAIN_FILE_TYPE(IncFileType)
KESTRUN_PLAIN_FILE_TYPE(VzqFileType)
#undef KESTRUN_PLAIN_FILE_TYPE

// The object of the row's class with the row's values.
std::unique_ptr<FileType> makeMainWindowFileType(const FileTypeRow &row, FileTypeHandler *handler);
