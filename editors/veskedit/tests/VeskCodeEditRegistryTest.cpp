// The registries in a program of their own: these registrations stay for the program's life.

#include "editors/codeedit/CodeEditLanguageParsers.h"
#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/CodeSyntaxChecker.h"
#include "editors/veskedit/VeskCodeEdit.h"
#include "ide/app/MainWindowRegistrations.h"

#include <gtest/gtest.h>

TEST(VeskCodeEditRegistryTest, ParsersRegisterOnceUnderEveryNameAndExtension)
{
    // Static, because the registry goes on pointing at these objects after the test has returned.
    static CodeEditVHDLParser shared;
    static CodeEditSVFParser other;
    // The list may already hold parsers, so the tests compare against the size found at the start
    // and not against a fixed number.
    const qsizetype before = VeskCodeEdit::parserList().size();
    VeskCodeEdit::registerParser({"aa", "bb"}, QStringLiteral("Aa Language"), &shared);
    VeskCodeEdit::registerParser({"cc2"}, QStringLiteral("&Aa Again"), &shared);
    VeskCodeEdit::registerParser({"bb", "DD"}, QStringLiteral("Other"), &other);

    // Three registrations add two entries, since shared is listed once however many names it has.
    EXPECT_EQ(VeskCodeEdit::parserList().size(), before + 2);
    EXPECT_EQ(VeskCodeEdit::parserList().count(&shared), 1);
    EXPECT_EQ(VeskCodeEdit::parserForName("Aa Language"), &shared);
    EXPECT_EQ(VeskCodeEdit::parserForName("&Aa Again"), &shared);
    // The lookup turns "AA" into "aa", which is how the extension was registered.
    EXPECT_EQ(VeskCodeEdit::parserForExtension("AA"), &shared);
    EXPECT_EQ(VeskCodeEdit::parserForExtension("cc2"), &shared);
    // A later registration of an extension replaces the earlier one.
    EXPECT_EQ(VeskCodeEdit::parserForExtension("bb"), &other);
    // Extensions are stored as given and looked up in lower case: "DD" is never found.
    EXPECT_EQ(VeskCodeEdit::parserForExtension("DD"), nullptr);
    EXPECT_EQ(VeskCodeEdit::parserForExtension("dd"), nullptr);
    // "&" sorts before the letters, "A" before "O" and the lower-case letters.
    const QStringList names = VeskCodeEdit::parserNames();
    EXPECT_LT(names.indexOf("&Aa Again"), names.indexOf("Aa Language"));
    EXPECT_LT(names.indexOf("Aa Language"), names.indexOf("Other"));
}

TEST(VeskCodeEditRegistryTest, CheckersRegisterTheSameWay)
{
    // Lives as long as the program for the same reason as the parsers above.
    static CodeSyntaxXMLChecker checker;
    const qsizetype before = VeskCodeEdit::checkerList().size();
    VeskCodeEdit::registerSyntaxChecker({"svg", "xsd"}, QStringLiteral("&SVG"), &checker);
    VeskCodeEdit::registerSyntaxChecker({"xsl"}, QStringLiteral("&XSL"), &checker);
    // Two registrations of one checker add a single entry, though both names and all three
    // extensions lead to it.
    EXPECT_EQ(VeskCodeEdit::checkerList().size(), before + 1);
    EXPECT_EQ(VeskCodeEdit::syntaxCheckerForExtension("XSD"), &checker);
    EXPECT_EQ(VeskCodeEdit::syntaxCheckerForExtension("xsl"), &checker);
    EXPECT_TRUE(VeskCodeEdit::checkerNames().contains("&XSL"));
}

TEST(VeskCodeEditRegistryTest, TheRegistrarKeepsWhatItIsGiven)
{
    EditorLanguageRegistrar &registrar = VeskCodeEdit::languageRegistrar();
    const qsizetype before = VeskCodeEdit::parserList().size();
    // Ownership passes to the registrar, which has to keep the parser alive, as the registry
    // itself holds plain pointers.
    registrar.registerParser({"tiny"}, QStringLiteral("Tiny"), std::make_unique<CodeEditCParser>());
    // A null parser is ignored: the list grows by one for both calls, and the name "None" is not
    // entered either.
    registrar.registerParser({"none"}, QStringLiteral("None"), nullptr);
    ASSERT_EQ(VeskCodeEdit::parserList().size(), before + 1);
    CodeEditParser *tiny = VeskCodeEdit::parserForExtension("tiny");
    ASSERT_NE(tiny, nullptr);
    std::vector<char16_t> out;
    // Parsing a line through the pointer from the registry shows that the parser still works after
    // the call that handed it over.
    EXPECT_EQ(CodeEditParser::text(tiny->parseLine(QStringView(u"int x;"), out)), "int x;");
    EXPECT_EQ(VeskCodeEdit::parserForName("None"), nullptr);
}
