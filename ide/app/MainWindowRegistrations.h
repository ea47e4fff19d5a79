#pragma once

#include "editors/veskedit/EditorLanguageRegistrar.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CodeEditParser;
class CodeSyntaxChecker;
class FileDialog;
class FileType;
class FileTypeHandler;
class FileTypeRegistry;

// The tables the main window fills while it is made: which kind of file an extension denotes, which
// colouring parser and syntax checker serve an extension, and the filters of the file dialog.

// One file type as registered under one extension; every row gets an object of its own.
struct FileTypeRow
{
    const char *extension;
    const char *className; // the main window's class for it; "FileType" for the plain type
    const char *description; // null: the short product name followed by " Project File"
    bool binary;
    uint32_t operations;
    uint32_t defaultOperations;
    bool recent;
    QPixmap *(*icon)(); // null: the plain document icon
};

// In the order of registration.
const std::vector<FileTypeRow> &mainWindowFileTypes();
QString fileTypeDescription(const FileTypeRow &row);

// Makes the file type of a row; the main window gives one that makes its own classes.
using FileTypeMaker = std::function<std::unique_ptr<FileType>(const FileTypeRow &row, FileTypeHandler *handler)>;
// The plain file type with the row's values.
std::unique_ptr<FileType> makePlainFileType(const FileTypeRow &row, FileTypeHandler *handler);
// Registers every row under its extension, each made just before its registration.
void registerMainWindowFileTypes(FileTypeRegistry &registry, FileTypeHandler *handler,
                                 const FileTypeMaker &maker = makePlainFileType);

// One editor language: a colouring parser or the syntax checker.
struct EditorLanguageRow
{
    enum Kind { Parser, SyntaxChecker };
    Kind kind;
    const char *className;
    const char *menuName;
    QStringList extensions; // in the order of registration
};

const std::vector<EditorLanguageRow> &editorLanguages();

// Creates and registers each language in the order of the table.
void registerEditorLanguages(EditorLanguageRegistrar &registrar);

// (pattern, name) of the file dialog's filters in the order added, after its own "All Files".
const std::vector<std::pair<const char *, const char *>> &mainWindowFileFilters();
// The pattern selected right after it is added.
const char *mainWindowSelectedFilter();
void addMainWindowFileFilters(FileDialog &dialog);

// Hands the editors the setting "Text Editor/Backup File Depth"; nothing without settings.
void applyBackupDepthSetting();
