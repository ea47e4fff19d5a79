#include "ide/app/MainWindowRegistrations.h"

#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/CodeEditLanguageParsers.h"
#include "editors/codeedit/CodeSyntaxChecker.h"
#include "editors/codeedit/Edit.h"
#include "foundation/ProductIdentity.h"
#include "project/FileType.h"
#include "project/FileTypeRegistry.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <cstring>

namespace {

using Op = FileType::Operation;

std::unique_ptr<CodeEditParser> makeParser(const char *className)
{
    const auto is = [className](const char *name) { return std::strcmp(className, name) == 0; };
    if (is("CodeEditJavaParser"))
        return std::make_unique<CodeEditJavaParser>();
    if (is("CodeEditJavaScriptParser"))
        return std::make_unique<CodeEditJavaScriptParser>();
    if (is("CodeEditXMLParser"))
        return std::make_unique<CodeEditXMLParser>();
    if (is("CodeEditVHDLParser"))
        return std::make_unique<CodeEditVHDLParser>();
    if (is("CodeEditCParser"))
        return std::make_unique<CodeEditCParser>();
    if (is("CodeEditSVFParser"))
        return std::make_unique<CodeEditSVFParser>();
    if (is("CodeEditSTAPLParser"))
        return std::make_unique<CodeEditSTAPLParser>();
    if (is("CodeEditAssemblyParser"))
        return std::make_unique<CodeEditAssemblyParser>();
    if (is("CodeEditBatchParser"))
        return std::make_unique<CodeEditBatchParser>();
    return nullptr;
}

} // namespace

const std::vector<FileTypeRow> &mainWindowFileTypes()
{
    static const std::vector<FileTypeRow> rows = {
        {"vzp", "ProjectFileType", nullptr, false, Op::Load, Op::Load, true, nullptr},
        {"htm", "HtmlFileType", "HTML File", false, Op::Edit, Op::Edit, true, nullptr},
        {"html", "HtmlFileType", "HTML File", false, Op::Edit, Op::Edit, true, nullptr},
        {"pdf", "PDFFileType", "PDF File", false, Op::View, Op::View, true, nullptr},
        {"js", "JavaScriptFileType", "JavaScript File", false, Op::Edit | Op::Run, Op::Edit, true, nullptr},
        {"bin", "BinaryFileType", "Binary File", true, Op::View | Op::Edit, Op::View, false, nullptr},
        {"xml", "FileType", "XML File", false, Op::Edit, Op::Edit, true, nullptr},
        {"c", "CFileType", "C source file", false, Op::Edit, Op::Edit, true, iconCSourceFile},
        {"cpp", "CppFileType", "C++ source file", false, Op::Edit, Op::Edit, true, iconCppSourceFile},
        {"cxx", "CppFileType", "C++ source file", false, Op::Edit, Op::Edit, true, iconCppSourceFile},
        {"cc", "CppFileType", "C++ source file", false, Op::Edit, Op::Edit, true, iconCppSourceFile},
        {"hxx", "HFileType", "C include file", false, Op::Edit, Op::Edit, true, iconCIncludeFile},
        {"hpp", "HFileType", "C include file", false, Op::Edit, Op::Edit, true, iconCIncludeFile},
        {"h", "HFileType", "C include file", false, Op::Edit, Op::Edit, true, iconCIncludeFile},
        {"s", "AsmFileType", "Assembly source file", false, Op::Edit, Op::Edit, true, iconAssemblySourceFile},
        {"asm", "AsmFileType", "Assembly source file", false, Op::Edit, Op::Edit, true, iconAssemblySourceFile},
        {"inc", "IncFileType", "Assembly include file", false, Op::Edit, Op::Edit, true, iconAssemblyIncludeFile},
        {"vzq", "VzqFileType", "Package file", false, Op::View, Op::View, true, nullptr},
    };
    return rows;
}

QString fileTypeDescription(const FileTypeRow &row)
{
    if (row.description)
        return QString::fromUtf8(row.description);
    return QString::fromUtf8(productShortName()) + QStringLiteral(" Project File");
}

std::unique_ptr<FileType> makePlainFileType(const FileTypeRow &row, FileTypeHandler *handler)
{
    return std::make_unique<FileType>(fileTypeDescription(row), row.binary, row.operations, row.defaultOperations,
                                      row.recent, handler, row.icon ? row.icon() : nullptr);
}

void registerMainWindowFileTypes(FileTypeRegistry &registry, FileTypeHandler *handler, const FileTypeMaker &maker)
{
    for (const FileTypeRow &row : mainWindowFileTypes()) {
        std::unique_ptr<FileType> type = maker ? maker(row, handler) : makePlainFileType(row, handler);
        if (type)
            FileType::registerFileType(registry, QString::fromLatin1(row.extension).toLower(), type.release());
    }
}

const std::vector<EditorLanguageRow> &editorLanguages()
{
    static const std::vector<EditorLanguageRow> rows = {
        {EditorLanguageRow::Parser, "CodeEditJavaParser", "&Java", {"java"}},
        {EditorLanguageRow::Parser, "CodeEditJavaScriptParser", "JavaScri&pt", {"js", "jse"}},
        {EditorLanguageRow::Parser, "CodeEditXMLParser", "&XML and HTML", {"xml", "htm", "vzp", "vzs"}},
        {EditorLanguageRow::Parser, "CodeEditVHDLParser", "&VHDL", {"vhd", "vhdl", "bsd", "bsdl"}},
        {EditorLanguageRow::SyntaxChecker, "CodeSyntaxXMLChecker", "&XML", {"xml", "htm", "vzp", "vzs"}},
        {EditorLanguageRow::Parser, "CodeEditCParser", "&C/C++", {"c", "cpp", "cxx", "cc", "h", "hpp", "hxx"}},
        {EditorLanguageRow::Parser, "CodeEditSVFParser", "&SVF", {"svf"}},
        {EditorLanguageRow::Parser, "CodeEditSTAPLParser", "STAP&L", {"stp", "stapl", "jam"}},
        {EditorLanguageRow::Parser, "CodeEditAssemblyParser", "&Assembly Language", {"asm", "s", "inc"}},
        {EditorLanguageRow::Parser, "CodeEditBatchParser", "&Batch File", {"bat"}},
    };
    return rows;
}

void registerEditorLanguages(EditorLanguageRegistrar &registrar)
{
    for (const EditorLanguageRow &row : editorLanguages()) {
        const QString menuName = QString::fromUtf8(row.menuName);
        if (row.kind == EditorLanguageRow::SyntaxChecker)
            registrar.registerSyntaxChecker(row.extensions, menuName, std::make_unique<CodeSyntaxXMLChecker>());
        else if (std::unique_ptr<CodeEditParser> parser = makeParser(row.className))
            registrar.registerParser(row.extensions, menuName, std::move(parser));
    }
}

const std::vector<std::pair<const char *, const char *>> &mainWindowFileFilters()
{
    static const std::vector<std::pair<const char *, const char *>> filters = {
        {"*.txt", "Text Files"},
        {"*.xml", "XML Files"},
        {"*.htm;*.html", "HTML Files"},
        {"*.java", "Java Files"},
        {"*.js", "Java Script Files"},
        {"*.cpp;*.cxx;*.cc;*.c;*.h;*.hpp;*.hxx", "C/C++ Files"},
        {"*.asm;*.s;*.inc", "Assembly Code Files"},
    };
    return filters;
}

const char *mainWindowSelectedFilter() { return "*.cpp;*.cxx;*.cc;*.c;*.h;*.hpp;*.hxx"; }

void addMainWindowFileFilters(FileDialog &dialog)
{
    for (const auto &[pattern, name] : mainWindowFileFilters()) {
        dialog.addFilter(QString::fromLatin1(pattern), QString::fromLatin1(name));
        if (std::strcmp(pattern, mainWindowSelectedFilter()) == 0)
            dialog.setSelectedFilter(QString::fromLatin1(pattern));
    }
}

void applyBackupDepthSetting()
{
    if (!environmentSettings)
        return;
    if (EnvironmentPropertyValue *depth = environmentSettings->value(EnvironmentSetting::TextEditorBackupFileDepth))
        Edit::setBackupDepth(depth->intValue());
}
