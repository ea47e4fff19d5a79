// The file types, editor languages and file-dialog filters the main window registers.

#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/CodeEditLanguageParsers.h"
#include "editors/codeedit/CodeSyntaxChecker.h"
#include "editors/codeedit/Edit.h"
#include "foundation/tests/QtPrinters.h"
#include "ide/app/MainWindowRegistrations.h"
#include "project/FileType.h"
#include "project/FileTypeHandler.h"
#include "project/FileTypeRegistry.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

// One row of the expected table, holding what the registry must give back for a single extension.
// A null icon stands for the general document icon, which the check then fetches from
// iconDocument().
struct ExpectedType
{
    const char *extension;
    const char *description;
    bool binary;
    // Both numbers are compared whole, so an extra bit fails the test as much as a missing one. In
    // every row the default's bits lie within the operations: js has 20 (16 + 4) with default 4,
    // bin has 5 (4 + 1) with default 1.
    uint32_t operations;
    uint32_t defaults;
    bool recent;
    QPixmap *(*icon)();
};

// The size check and the pointer check work together: 18 types in the registry and 18 lookups that
// give 18 different objects leave no room for an unexpected or a shared registration.
TEST(MainWindowRegistrationsTest, FileTypesAreRegisteredOnePerExtensionWithTheirValues)
{
    // Declared before the registry that gets its address, so it is destroyed after it.
    FileTypeHandler handler;
    FileTypeRegistry registry(&handler);
    registerMainWindowFileTypes(registry, &handler);
    const ExpectedType expected[] = {
        {"vzp", "Kestrun Project File", false, 8, 8, true, nullptr},
        {"htm", "HTML File", false, 4, 4, true, nullptr},
        {"html", "HTML File", false, 4, 4, true, nullptr},
        {"pdf", "PDF File", false, 1, 1, true, nullptr},
        {"js", "JavaScript File", false, 20, 4, true, nullptr},
        {"bin", "Binary File", true, 5, 1, false, nullptr},
        {"xml", "XML File", false, 4, 4, true, nullptr},
        {"c", "C source file", false, 4, 4, true, iconCSourceFile},
        {"cpp", "C++ source file", false, 4, 4, true, iconCppSourceFile},
        {"cxx", "C++ source file", false, 4, 4, true, iconCppSourceFile},
        {"cc", "C++ source file", false, 4, 4, true, iconCppSourceFile},
        {"hxx", "C include file", false, 4, 4, true, iconCIncludeFile},
        {"hpp", "C include file", false, 4, 4, true, iconCIncludeFile},
        {"h", "C include file", false, 4, 4, true, iconCIncludeFile},
        {"s", "Assembly source file", false, 4, 4, true, iconAssemblySourceFile},
        {"asm", "Assembly source file", false, 4, 4, true, iconAssemblySourceFile},
        {"inc", "Assembly include file", false, 4, 4, true, iconAssemblyIncludeFile},
        {"vzq", "Package file", false, 1, 1, true, nullptr},
    };
    // Fatal on a mismatch, since the row by row messages would mean little with a wrong count. The
    // cast keeps both sides signed.
    ASSERT_EQ(registry.types().size(), qsizetype(std::size(expected)));
    // Holds pointers, so identity counts and not value: htm and html agree in every checked value
    // and must still be two objects.
    QList<FileType *> seen;
    for (const ExpectedType &row : expected) {
        FileType *type = registry.find(row.extension);
        // Must end the test on null, because the lines below use the pointer.
        ASSERT_NE(type, nullptr) << row.extension;
        EXPECT_FALSE(seen.contains(type)) << row.extension << " shares an object";
        seen << type;
        EXPECT_EQ(type->description(), row.description) << row.extension;
        EXPECT_EQ(type->isBinary(), row.binary) << row.extension;
        EXPECT_EQ(type->operations(), row.operations) << row.extension;
        EXPECT_EQ(type->defaultOperations(), row.defaults) << row.extension;
        EXPECT_EQ(type->inRecentFiles(), row.recent) << row.extension;
        EXPECT_EQ(type->handler(), &handler) << row.extension;
        // QPixmap has no comparison by content, so both sides are turned into images for the
        // check.
        const QPixmap icon = row.icon ? *row.icon() : *iconDocument();
        EXPECT_EQ(type->icon().toImage(), icon.toImage()) << row.extension;
    }
    // Looked up in lower case; the session file has no type of its own.
    EXPECT_EQ(FileType::findByFileName(registry, Path("/src/MAIN.CPP")), registry.find("cpp"));
    // A name whose extension has no type gives null, not some general type.
    EXPECT_EQ(FileType::findByFileName(registry, Path("/src/sample.vzs")), nullptr);
    // Each row's type is made by the maker the main window gives, in the table's order.
    QStringList made;
    // Made without a handler of its own; the handler goes in through the registration call. The
    // maker notes each row's class name and then makes a plain type, so registration runs through
    // as usual.
    FileTypeRegistry second;
    registerMainWindowFileTypes(second, &handler, [&](const FileTypeRow &row, FileTypeHandler *h) {
        made << QString::fromLatin1(row.className);
        return makePlainFileType(row, h);
    });
    EXPECT_EQ(made.first(), "ProjectFileType");
    // Counted from 0 as in the table above, place 6 is xml, a row with no class of its own.
    EXPECT_EQ(made.at(6), "FileType");
    EXPECT_EQ(made.last(), "VzqFileType");
    EXPECT_EQ(made.size(), 18);
}

// Keeps what registerEditorLanguages() hands over in one list, parsers and checkers mixed, so that
// the order across both kinds can be checked.
class RecordingRegistrar : public EditorLanguageRegistrar
{
public:
    // Exactly one of parser and checker is set; the test tells the two kinds apart by that.
    struct Entry
    {
        QString menuName;
        QStringList extensions;
        std::shared_ptr<CodeEditParser> parser;
        std::shared_ptr<CodeSyntaxChecker> checker;
    };
    void registerParser(const QStringList &extensions, const QString &menuName,
                        std::unique_ptr<CodeEditParser> parser) override
    {
        // The shared pointer takes over the ownership, so the parser lives as long as its entry.
        entries.push_back({menuName, extensions, std::move(parser), nullptr});
    }
    void registerSyntaxChecker(const QStringList &extensions, const QString &menuName,
                               std::unique_ptr<CodeSyntaxChecker> checker) override
    {
        entries.push_back({menuName, extensions, nullptr, std::move(checker)});
    }
    // The parser registered last for an extension.
    CodeEditParser *parserFor(const QString &extension) const
    {
        // The loop does not stop at a match, so a later registration replaces an earlier one.
        // Entries with a checker are passed over; null means that no parser takes the extension.
        CodeEditParser *found = nullptr;
        for (const Entry &e : entries)
            if (e.parser && e.extensions.contains(extension))
                found = e.parser.get();
        return found;
    }
    std::vector<Entry> entries;
};

TEST(MainWindowRegistrationsTest, LanguagesAreRegisteredInOrderWithTheirParsers)
{
    RecordingRegistrar registrar;
    registerEditorLanguages(registrar);
    struct Expected
    {
        const char *menuName;
        QStringList extensions;
        // A reference, since type_info cannot be copied; the objects typeid refers to last until
        // the program ends.
        const std::type_info &type;
    };
    const Expected expected[] = {
        {"&Java", {"java"}, typeid(CodeEditJavaParser)},
        {"JavaScri&pt", {"js", "jse"}, typeid(CodeEditJavaScriptParser)},
        {"&XML and HTML", {"xml", "htm", "vzp", "vzs"}, typeid(CodeEditXMLParser)},
        {"&VHDL", {"vhd", "vhdl", "bsd", "bsdl"}, typeid(CodeEditVHDLParser)},
        {"&XML", {"xml", "htm", "vzp", "vzs"}, typeid(CodeSyntaxXMLChecker)},
        {"&C/C++", {"c", "cpp", "cxx", "cc", "h", "hpp", "hxx"}, typeid(CodeEditCParser)},
        {"&SVF", {"svf"}, typeid(CodeEditSVFParser)},
        {"STAP&L", {"stp", "stapl", "jam"}, typeid(CodeEditSTAPLParser)},
        {"&Assembly Language", {"asm", "s", "inc"}, typeid(CodeEditAssemblyParser)},
        {"&Batch File", {"bat"}, typeid(CodeEditBatchParser)},
    };
    // Fatal on a mismatch, because the loop indexes both lists with the same number.
    ASSERT_EQ(registrar.entries.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto &entry = registrar.entries[i];
        EXPECT_EQ(entry.menuName, expected[i].menuName) << i;
        EXPECT_EQ(entry.extensions, expected[i].extensions) << i;
        if (entry.parser) {
            // Through a reference to a polymorphic object typeid gives the object's own class, so
            // a class derived from the expected one would fail.
            const CodeEditParser &parser = *entry.parser;
            EXPECT_EQ(typeid(parser), expected[i].type) << i;
        } else {
            // The fifth row, the XML checker, comes this way. An entry with neither object stops
            // here before it is dereferenced.
            ASSERT_TRUE(entry.checker) << i;
            const CodeSyntaxChecker &checker = *entry.checker;
            EXPECT_EQ(typeid(checker), expected[i].type) << i;
        }
    }
    // Include files are coloured as their sources are.
    CodeEditParser *h = registrar.parserFor("h");
    CodeEditParser *inc = registrar.parserFor("inc");
    // typeid on a dereferenced null pointer throws, so both are checked first.
    ASSERT_TRUE(h && inc);
    EXPECT_EQ(typeid(*h), typeid(CodeEditCParser));
    EXPECT_EQ(typeid(*inc), typeid(CodeEditAssemblyParser));
}

TEST(MainWindowRegistrationsTest, FileDialogOffersTheFiltersInOrderWithCAndCppChosen)
{
    FileDialog dialog;
    // Filters the dialog already has are left out of the comparison; only those added after them
    // are looked at.
    const int before = int(dialog.filters().size());
    addMainWindowFileFilters(dialog);
    QStringList names, patterns;
    for (int i = before; i < dialog.filters().size(); ++i) {
        patterns << dialog.filters().at(i).first;
        names << dialog.filters().at(i).second;
    }
    EXPECT_EQ(names, (QStringList{"Text Files", "XML Files", "HTML Files", "Java Files", "Java Script Files",
                                  "C/C++ Files", "Assembly Code Files"}));
    EXPECT_EQ(patterns.at(2), "*.htm;*.html");
    EXPECT_EQ(patterns.at(5), "*.cpp;*.cxx;*.cc;*.c;*.h;*.hpp;*.hxx");
    EXPECT_EQ(patterns.at(6), "*.asm;*.s;*.inc");
    // The selection is named by its pattern, not by its title: this is the text of patterns.at(5).
    EXPECT_EQ(dialog.selectedFilter(), "*.cpp;*.cxx;*.cc;*.c;*.h;*.hpp;*.hxx");
}

TEST(MainWindowRegistrationsTest, EditorsTakeTheBackupDepthSetting)
{
    environmentSettings = nullptr;
    // 5 differs from the default 1 and from the 7 set later, so each step shows whether the depth
    // changed.
    Edit::setBackupDepth(5);
    applyBackupDepthSetting(); // no settings yet: nothing changes
    EXPECT_EQ(Edit::backupDepth(), 5);
    EnvironmentSettings settings;
    environmentSettings = &settings;
    // Comes before the depth is applied and before the value is fetched by its number below.
    settings.defineProperties();
    applyBackupDepthSetting();
    EXPECT_EQ(Edit::backupDepth(), 1); // the default
    settings.value(EnvironmentSetting::TextEditorBackupFileDepth)->setValue(7);
    applyBackupDepthSetting();
    EXPECT_EQ(Edit::backupDepth(), 7);
    // The global pointer must not outlive the local settings object. The checks above do not end
    // the test on failure, so this line is reached after a failed one too.
    environmentSettings = nullptr;
}

} // namespace
