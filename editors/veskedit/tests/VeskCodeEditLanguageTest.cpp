/*
 * Checks how a source editor's language follows from its document's name, and how parser, syntax
 * checker and settings follow in turn. Settings are chosen by language and parsers by extension,
 * in two separate lookups, so a document can have the C parser and yet the Default settings. The
 * tests write property values first and then open an editor or call applyLanguageSettings, after
 * which the values are read from its options. Parsers are shared between editors, so user keywords
 * applied through one editor colour the text of others.
 */
#include "VeskEditTestSupport.h"

#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/CodeEditLanguageParsers.h"
#include "editors/codeedit/CodeEditStandardParser.h"
#include "editors/codeedit/CodeSyntaxChecker.h"
#include "foundation/PropertyValueList.h"

#include <typeinfo>

namespace {

// Dereferencing inside typeid gives the class of the actual parser, not of the base. With a null
// pointer that would throw std::bad_typeid, so null is caught first and answered with
// typeid(nullptr), which the table below uses for "no parser".
const std::type_info &typeOf(const CodeEditParser *parser)
{
    return parser ? typeid(*parser) : typeid(nullptr);
}

} // namespace

class VeskCodeEditLanguageTest : public VeskEditFixture
{
};

TEST_F(VeskCodeEditLanguageTest, DocumentNameChoosesLanguageParserAndChecker)
{
    struct Case
    {
        const char *fileName;
        const char *language;
        // Held by reference because a type_info cannot be copied; the objects that typeid refers
        // to live until the program ends.
        const std::type_info &parser;
        bool checker;
    };
    const Case cases[] = {
        {"main.c", "C and C++", typeid(CodeEditCParser), false},
        // The language test is case-sensitive, the parser lookup is not.
        {"main.CPP", "Default", typeid(CodeEditCParser), false},
        {"x.h", "C and C++", typeid(CodeEditCParser), false},
        {"y.hpp", "Default", typeid(CodeEditCParser), false},
        {"z.cc", "C and C++", typeid(CodeEditCParser), false},
        {"startup.s", "Assembly Language", typeid(CodeEditAssemblyParser), false},
        {"boot.ASM", "Default", typeid(CodeEditAssemblyParser), false},
        {"regs.inc", "Assembly Language", typeid(CodeEditAssemblyParser), false},
        {"Main.java", "Java", typeid(CodeEditJavaParser), false},
        {"reset.js", "Default", typeid(CodeEditJavaScriptParser), false},
        {"board.xml", "Default", typeid(CodeEditXMLParser), true},
        {"app.vzs", "Default", typeid(CodeEditXMLParser), true},
        {"page.htm", "Default", typeid(CodeEditXMLParser), true},
        // "html" has a file type but no parser.
        {"page.html", "Default", typeid(nullptr), false},
        {"chip.bsdl", "Default", typeid(CodeEditVHDLParser), false},
        {"make.bat", "Default", typeid(CodeEditBatchParser), false},
        {"notes.txt", "Default", typeid(nullptr), false},
        {"README", "Default", typeid(nullptr), false},
    };
    // One editor is renamed through all the rows, so each row also checks that nothing is left of
    // the one before: page.htm has an XML parser and a checker, and page.html right after it must
    // have neither.
    VeskCodeEdit *e = editor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName);
        e->setFilePath(Path(m_dir.filePath(QString::fromLatin1(c.fileName))), false);
        EXPECT_EQ(VeskCodeEdit::languageOfName(e->path().path()), QString::fromLatin1(c.language));
        EXPECT_EQ(e->documentProperties(), VeskCodeEdit::languageSettings(QString::fromLatin1(c.language)));
        // Compared by name, so that a failure prints both types in readable form.
        EXPECT_STREQ(typeOf(e->parser()).name(), c.parser.name());
        EXPECT_EQ(e->syntaxChecker() != nullptr, c.checker);
        EXPECT_EQ(e->canCheckSyntax(), c.checker);
        // This follows the language, not the parser: boot.ASM gets the assembly parser but the
        // Default language, and so does not count as assembly.
        EXPECT_EQ(e->isAssemblyLanguage(), QLatin1String(c.language) == QLatin1String("Assembly Language"));
        EXPECT_EQ(e->debugPath(), e->path());
    }
}

TEST_F(VeskCodeEditLanguageTest, ParserNamesAreInCodeUnitOrderAndTheCheckerHasItsOwnName)
{
    // The ampersand comes before the letters in code unit order, so the names that begin with one
    // stand first, and "JavaScri&pt" and "STAP&L" come last.
    EXPECT_EQ(VeskCodeEdit::parserNames(),
              (QStringList{"&Assembly Language", "&Batch File", "&C/C++", "&Java", "&SVF", "&VHDL", "&XML and HTML",
                           "JavaScri&pt", "STAP&L"}));
    EXPECT_EQ(VeskCodeEdit::parserList().size(), 9);
    EXPECT_EQ(VeskCodeEdit::checkerNames(), QStringList{"&XML"});
    // Names must match exactly, case included, while extensions are found in either case. An
    // unknown name or extension gives null.
    EXPECT_EQ(VeskCodeEdit::parserForName("&C/C++"), VeskCodeEdit::parserForExtension("c"));
    EXPECT_EQ(VeskCodeEdit::parserForName("&c/c++"), nullptr);
    EXPECT_EQ(VeskCodeEdit::parserForExtension("HXX"), VeskCodeEdit::parserForExtension("h"));
    EXPECT_EQ(VeskCodeEdit::syntaxCheckerForExtension("VZP"), VeskCodeEdit::checkerList().first());
    EXPECT_EQ(VeskCodeEdit::syntaxCheckerForExtension("c"), nullptr);
}

TEST_F(VeskCodeEditLanguageTest, EachLanguageDefinesItsNineSettingsInOrder)
{
    const PropertyValueList *values = VeskCodeEdit::languagePropertyValues();
    ASSERT_NE(values, nullptr);
    // Four languages with nine settings each. Ending the test here keeps the loop below from
    // reading past the list.
    ASSERT_EQ(values->size(), 36);
    const QStringList languages{"Default", "Java", "C and C++", "Assembly Language"};
    struct Row
    {
        const char *key;
        const char *shortName;
        int type;
        const char *defaultValue;
        // Both are 0 for settings that are not integer ranges.
        int minimum, maximum;
        const char *units;
    };
    const Row rows[] = {
        {"/Tab Size", "Tab Size", PropertyClass::IntegerRange, "8", 1, 32, "columns"},
        {"/Size", "Indent Size", PropertyClass::IntegerRange, "2", 1, 32, "columns"},
        {"/Use Tabs", "Use Tabs", PropertyClass::Boolean, "No", 0, 0, ""},
        {"/Indent Mode", "Indent Mode", PropertyClass::Enumeration, "Indent", 0, 0, ""},
        {"/Open Brace", "Indent Opening Brace", PropertyClass::Boolean, "No", 0, 0, ""},
        {"/Close Brace", "Indent Closing Brace", PropertyClass::Boolean, "No", 0, 0, ""},
        {"/Context Lines", "Indent Context", PropertyClass::IntegerRange, "100", 1, 100, "lines"},
        {"/Keywords", "User-Defined Keywords", PropertyClass::StringList, "", 0, 0, ""},
        {"/Column Guides", "Column Guide Columns", PropertyClass::String, "", 0, 0, ""},
    };
    for (int l = 0; l < languages.size(); ++l) {
        for (int i = 0; i < 9; ++i) {
            const Row &row = rows[i];
            // The settings of a language lie together, in the order of rows. For C and C++ (l = 2)
            // the indent size (i = 1) is at 2 * 9 + 1 = 19.
            const PropertyClass *c = values->at(l * 9 + i)->propertyClass();
            SCOPED_TRACE(c->name().toStdString());
            EXPECT_EQ(c->name(), "Text Editor/Indent/" + languages[l] + QLatin1String(row.key));
            EXPECT_EQ(c->group(), languages[l] + " Settings");
            EXPECT_EQ(c->shortDescription(), QLatin1String(row.shortName));
            EXPECT_EQ(c->type(), row.type);
            EXPECT_EQ(c->defaultValue(), QLatin1String(row.defaultValue));
            EXPECT_EQ(c->minimum(), row.minimum);
            EXPECT_EQ(c->maximum(), row.maximum);
            EXPECT_EQ(c->units(), QLatin1String(row.units));
        }
    }
    // Position 3 is the Default language's indent mode. The place of a name in this list is its
    // number: the default "Indent" is 1 and "Smart" is 2.
    EXPECT_EQ(values->at(3)->propertyClass()->enumerates(), (QStringList{"None", "Indent", "Smart"}));
}

TEST_F(VeskCodeEditLanguageTest, LanguageSettingsReachTheEditorsOfThatLanguageOnly)
{
    const QString c = QStringLiteral("Text Editor/Indent/C and C++");
    // The values are set before the editors are opened, so these must take them up while they are
    // being made.
    setting(c + "/Tab Size")->setValue(4);
    setting(c + "/Size")->setValue(4);
    setting(c + "/Use Tabs")->setValue(true);
    setting(c + "/Indent Mode")->setValue(2);
    setting(c + "/Open Brace")->setValue(true);
    setting(c + "/Context Lines")->setValue(20);
    // Semicolon and comma both separate columns, and the empty piece between the two commas is
    // dropped.
    setting(c + "/Column Guides")->setValue(QStringLiteral("80;100,,120"));
    // Values are stored as text, with a boolean written as "Yes" rather than "true".
    EXPECT_EQ(stored(c + "/Tab Size").toString(), "4");
    EXPECT_EQ(stored(c + "/Use Tabs").toString(), "Yes");

    VeskCodeEdit *source = editor("main.c");
    VeskCodeEdit *header = editor("main.h");
    VeskCodeEdit *assembly = editor("startup.s");
    // Both names belong to C and C++, so one set of values has to arrive in both. The closing
    // brace setting was not touched and keeps its default.
    for (VeskCodeEdit *e : {source, header}) {
        EXPECT_EQ(e->options.tabSize, 4);
        EXPECT_EQ(e->options.indentSize, 4);
        EXPECT_TRUE(e->options.useTabs);
        EXPECT_EQ(e->options.indentMode, 2);
        EXPECT_TRUE(e->options.indentOpeningBrace);
        EXPECT_FALSE(e->options.indentClosingBrace);
        EXPECT_EQ(e->options.indentContextLines, 20);
        EXPECT_EQ(e->options.columnGuides, (QList<int>{80, 100, 120}));
    }
    // The assembly editor still has the defaults, since its language has its own keys.
    EXPECT_EQ(assembly->options.tabSize, 8);
    EXPECT_EQ(assembly->options.indentSize, 2);
    EXPECT_FALSE(assembly->options.useTabs);
    EXPECT_EQ(assembly->options.indentMode, 1);
    EXPECT_EQ(assembly->options.indentContextLines, 100);
    EXPECT_TRUE(assembly->options.columnGuides.isEmpty());

    // Indenting a line writes what the settings say: one tab in C, two blanks in assembly.
    for (VeskCodeEdit *e : {source, assembly}) {
        e->setText(QStringLiteral("x = 1;"));
        e->lineIndent();
    }
    // With an indent and a tab size of 4, one step is exactly one tab. Assembly has tabs off and
    // an indent of 2.
    EXPECT_EQ(source->buffer().textRef(0), QStringLiteral("\tx = 1;"));
    EXPECT_EQ(assembly->buffer().textRef(0), QStringLiteral("  x = 1;"));

    // Renaming the document takes the settings of its new language.
    source->setFilePath(Path(m_dir.filePath("main.txt")), false);
    EXPECT_EQ(source->documentProperties(), VeskCodeEdit::languageSettings("Default"));
    EXPECT_EQ(source->options.tabSize, 8);
    EXPECT_FALSE(source->options.useTabs);
}

TEST_F(VeskCodeEditLanguageTest, ColumnGuideTextGivesTheColumns)
{
    // Colon, semicolon and comma all separate, and empty pieces give no column. A piece that is
    // not a number is kept and counts as column 0.
    const struct
    {
        const char *text;
        QList<int> columns;
    } cases[] = {
        {"80;100,,120", {80, 100, 120}},
        {"72:80", {72, 80}},
        {"abc", {0}},
        {"", {}},
        {";;", {}},
    };
    VeskCodeEdit *e = editor("guides.c");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        setting("Text Editor/Indent/C and C++/Column Guides")->setValue(QString::fromLatin1(c.text));
        // The editor is already open, so it is told to read the setting again in each row.
        e->applyLanguageSettings();
        EXPECT_EQ(e->options.columnGuides, c.columns);
    }
}

TEST_F(VeskCodeEditLanguageTest, UserKeywordsColourInEveryEditorSharingTheParser)
{
    setting("Text Editor/Indent/C and C++/Keywords")->setValue(QStringList{"u32", "REG"});
    VeskCodeEdit *first = editor("a.c");
    VeskCodeEdit *second = editor("b.cpp");
    // The rest of the test depends on both editors having the same parser object.
    ASSERT_EQ(first->parser(), second->parser());
    EXPECT_EQ(first->options.keywords, (QStringList{"u32", "REG"}));
    std::vector<char16_t> out;
    const auto classes = [&](const QString &line) {
        return CodeEditParser::stretches(first->parser()->parseLine(QStringView(line), out));
    };
    // "u32" is in the keyword class 3, while the blank and n together are two characters of class
    // 0.
    EXPECT_EQ(classes("u32 n"), (QList<CodeEditParser::Stretch>{{0, 3, 3}, {3, 2, 0}}));

    // The keywords applied last hold for every editor of that parser, whichever made them.
    setting("Text Editor/Indent/C and C++/Keywords")->setValue(QStringList{"n"});
    // Applied through the second editor but looked at through the first. The new list replaces the
    // old one: "u32" and the blank fall back to class 0 as four characters, and n becomes a
    // keyword.
    second->applyLanguageSettings();
    EXPECT_EQ(classes("u32 n"), (QList<CodeEditParser::Stretch>{{0, 4, 0}, {4, 1, 3}}));
    // This has to come after the last use of classes, which calls the first editor's parser. The
    // second editor's keywords are not affected.
    first->setParser(nullptr);
    EXPECT_EQ(second->options.keywords, QStringList{"n"});
}

TEST_F(VeskCodeEditLanguageTest, ConstructionSetsModeFrameAndMenus)
{
    // With an empty path there is no language to go by, so this shows what the constructor alone
    // sets up.
    VeskCodeEdit e(nullptr, nullptr, {}, DebugModes::DisassemblyMode);
    EXPECT_EQ(e.debugMode(), 2);
    EXPECT_TRUE(e.hasDebugMode(DebugModes::DisassemblyMode));
    EXPECT_FALSE(e.hasDebugMode(DebugModes::SourceMode));
    EXPECT_EQ(e.frameStyle(), 54);
    EXPECT_EQ(e.lineWidth(), 1);
    ASSERT_NE(e.includeFilesMenu(), nullptr);
    ASSERT_NE(e.functionsMenu(), nullptr);
    // As children of the editor, the two menus are deleted along with it.
    EXPECT_EQ(e.includeFilesMenu()->parent(), &e);
    EXPECT_EQ(e.includeFilesMenu()->title(), "Ope&n Include File");
    EXPECT_EQ(e.functionsMenu()->title(), "G&o To Function");
    EXPECT_TRUE(e.debugPath().isEmpty());
    // The debugger's path can be set apart from the document's own, which is empty here.
    e.setDebugPath(Path("/elsewhere/main.c"));
    EXPECT_EQ(e.debugPath(), Path("/elsewhere/main.c"));
}
