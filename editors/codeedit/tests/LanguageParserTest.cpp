#include "editors/codeedit/CodeEditKeywordParsers.h"
#include "editors/codeedit/CodeEditLanguageParsers.h"
#include "editors/codeedit/tests/ParserTestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One language's lines parsed in order on one parser from state 0: the rendered lines joined by
// "|", and the state after the last.
struct LanguageCase
{
    const char *language;
    QStringList lines;
    const char *expected;
    int endState;
};

void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << c.language << ": \"" << c.lines.join('|').toStdString() << '"';
}

std::unique_ptr<CodeEditParser> makeParser(const QString &language)
{
    if (language == "c")
        return std::make_unique<CodeEditCParser>();
    if (language == "java")
        return std::make_unique<CodeEditJavaParser>();
    if (language == "js")
        return std::make_unique<CodeEditJavaScriptParser>();
    if (language == "bat")
        return std::make_unique<CodeEditBatchParser>();
    if (language == "stapl")
        return std::make_unique<CodeEditSTAPLParser>();
    if (language == "asm")
        return std::make_unique<CodeEditAssemblyParser>();
    if (language == "svf")
        return std::make_unique<CodeEditSVFParser>();
    if (language == "vhdl")
        return std::make_unique<CodeEditVHDLParser>();
    if (language == "xml")
        return std::make_unique<CodeEditXMLParser>();
    return nullptr;
}

class LanguageLinesTest : public testing::TestWithParam<LanguageCase>
{
};

TEST_P(LanguageLinesTest, MarksAndEndState)
{
    const LanguageCase &c = GetParam();
    const std::unique_ptr<CodeEditParser> parser = makeParser(c.language);
    ASSERT_TRUE(parser);
    EXPECT_EQ(parseLinesRendered(*parser, c.lines), QString::fromUtf8(c.expected));
    EXPECT_EQ(parser->state(), c.endState);
}

INSTANTIATE_TEST_SUITE_P(
    KeywordLanguages, LanguageLinesTest,
    testing::Values(
        LanguageCase{"java", {"true"}, "{3}true", 0},
        LanguageCase{"js", {"true function f()"}, "{0}true {3}function{0} {9}f{7}()", 0},
        LanguageCase{"bat", {"@echo off", "@ECHO %1"}, "@{3}echo{0} {0}off|@{0}ECHO {7}%{1}1", 0},
        LanguageCase{"bat", {"rem /* x"}, "{3}rem{0} {2}/* x", 1},
        LanguageCase{"stapl", {"PRINT \"it's\"; ' note"}, "{3}PRINT{0} {1}\"it's\"{7};{0} {2}' note", 0},
        LanguageCase{"stapl", {"CHR$ _x(1)"}, "{3}CHR${0} {7}_{9}x{7}({1}1{7})", 0},
        LanguageCase{"stapl", {"f(", "\"ab", "x"}, "{9}f{7}(|{1}\"ab|{0}x", 0},
        LanguageCase{"stapl", {"A = 12 AB7 G", "  x"}, "{0}A {7}={0} {1}12 AB7 {0}G|  {0}x", 0},
        LanguageCase{"stapl", {"X = $1F", "  x"}, "{0}X {7}={0} {1}$1F|{1}  {0}x", 0},
        LanguageCase{"stapl", {"X = 1;", "  x"}, "{0}X {7}={0} {1}1{7};|  {0}x", 0},
        LanguageCase{"stapl", {"IF", "if"}, "{3}IF|{0}if", 0}));

INSTANTIATE_TEST_SUITE_P(
    Assembly, LanguageLinesTest,
    testing::Values(
        LanguageCase{"asm", {"#include \"x.h\" ; y"}, "{6}#include \"x.h\" ; y", 0},
        LanguageCase{"asm", {" #x"}, " {7}#{3}x", 0},
        LanguageCase{"asm", {"loop: ldr r0, [R1, #4] ; c"},
                     "loop{7}: {3}ldr {8}r0{7}, [{8}R1{7}, #{1}4{7}] {2}; c", 0},
        LanguageCase{"asm", {"\tmov\tpc, lr // ret"}, "\t{3}mov\t{8}pc{7}, {0}lr {2}// ret", 0},
        LanguageCase{"asm", {"start:   b  start"}, "start{7}:   {3}b  {0}start", 0},
        LanguageCase{"asm", {"\tmov R0, Pc, lr"}, "\t{3}mov {8}R0{7}, {0}Pc{7}, {0}lr", 0},
        LanguageCase{"asm", {"r0 Pc R15 r16"}, "{8}r0 {3}Pc {8}R15 {0}r16", 0},
        LanguageCase{"asm", {".global main", ".word $1F, $x"},
                     ".global {3}main|.word {1}$1F{7}, ${0}x", 0},
        LanguageCase{"asm", {"  mov r0, #'a' /* x", "y */ add"}, "  {3}mov {8}r0{7}, #{1}'a' {2}/* x|{2}y */ {3}add", 0},
        LanguageCase{"asm", {".ascii \"a\\", "#b\""}, ".ascii {1}\"a\\|{1}#b\"", 0},
        LanguageCase{"asm", {"", "x"}, "|x", 0},
        LanguageCase{"asm", {"_x: 0x10"}, "{7}_{0}x{7}: {1}0x10", 0}));

INSTANTIATE_TEST_SUITE_P(
    SVF, LanguageLinesTest,
    testing::Values(
        LanguageCase{"svf", {"SIR 8 TDI (AB) SMASK (ff);"},
                     "{3}SIR {1}8 {3}TDI {7}({1}AB{7}) {3}SMASK {7}({1}ff{7});", 0},
        LanguageCase{"svf", {"STATE IDLE; ! c", "RUNTEST 100 TCK // d"},
                     "{3}STATE {6}IDLE{7}; {2}! c|{3}RUNTEST {1}100 {6}TCK {2}// d", 0},
        LanguageCase{"svf", {"\tfrequency 1E6 Hz;"}, "\t{3}frequency {1}1E6 {6}Hz{7};", 0}));

INSTANTIATE_TEST_SUITE_P(
    VHDL, LanguageLinesTest,
    testing::Values(
        LanguageCase{"vhdl", {"signal s : bit; -- c"}, "{3}signal {0}s {7}: {0}bit{7}; {2}-- c", 0},
        LanguageCase{"vhdl", {"SIGNAL clk'event x 'a' + '1'"},
                     "SIGNAL clk{7}'{0}event x {7}'{0}a{7}' + {1}'1'", 0},
        LanguageCase{"vhdl", {"s 'length"}, "s {7}'{0}length", 0},
        LanguageCase{"vhdl", {"f(1)'x'"}, "f{7}({1}1{7}){1}'x'", 0},
        LanguageCase{"vhdl", {"x := \"ab\\", "c\" end"}, "x {7}:= {1}\"ab\\|{1}c\" {3}end", 0},
        LanguageCase{"vhdl", {"a <= b;", "", "end"}, "a {7}<= {0}b{7};||{3}end", 0}));

INSTANTIATE_TEST_SUITE_P(
    XML, LanguageLinesTest,
    testing::Values(
        LanguageCase{"xml", {"<a b=\"1<>\">t &amp; u</a>"},
                     "{0}{3}<{5}a b={1}\"1<>\"{5}{3}>{0}t &amp; u{3}</{5}a{3}>{0}", 0},
        LanguageCase{"xml", {"<x/> <?xml version=\"1.0\"?> y"},
                     "{0}{3}<{5}x{3}/>{0} {3}<?xml version=\"1.0\"?>{0} y", 0},
        LanguageCase{"xml", {"a <!-- one", "two", "three --> b"},
                     "{0}a {3}<!{2}-- one|{2}two|{2}three --{3}>{0} b", 0},
        LanguageCase{"xml", {"<item", "  name=\"v\"/>"}, "{0}{3}<{5}item|{5}  name={1}\"v\"{5}{3}/>{0}", 0},
        LanguageCase{"xml", {"text <", "tag>"}, "{0}text {3}<|{5}tag{3}>{0}", 0},
        LanguageCase{"xml", {"<!DOCTYPE x>"}, "{0}{3}<{5}!DOCTYPE x{3}>{0}", 0},
        LanguageCase{"xml", {"<a v=\"one", "two\">"}, "{0}{3}<{5}a v={1}\"one|{1}two\"{5}{3}>{0}", 0},
        LanguageCase{"xml", {"<?pi", "", "?>"}, "{0}{3}<?pi|{3}|{3}?>{0}", 0}));

TEST(LanguageParsers, ListsAndDelimiters)
{
    EXPECT_EQ(CodeEditJavaParser().keywords().size(), 50);
    EXPECT_EQ(CodeEditJavaScriptParser().keywords().size(), 56);
    EXPECT_EQ(CodeEditBatchParser().keywords().size(), 34);
    EXPECT_EQ(CodeEditSTAPLParser().keywords().size(), 70);
    EXPECT_EQ(CodeEditVHDLParser().keywords().size(), 95);
    EXPECT_EQ(CodeEditXMLParser().delimiters(), "\\<\\>");
    EXPECT_EQ(CodeEditAssemblyParser().delimiters(), "\\{\\}\\[\\]\\(\\)");
}

// Every listed word is found, whatever its place in the look-up table.
TEST(LanguageParsers, EveryListedWordTakesItsClass)
{
    for (const char *language : {"c", "java", "js", "bat", "stapl", "vhdl"}) {
        const std::unique_ptr<CodeEditParser> parser = makeParser(language);
        for (const QString &word : parser->keywords())
            EXPECT_EQ(parseRendered(*parser, word), "{3}" + word) << language;
    }
    CodeEditAssemblyParser assembly;
    for (int i = 0; i < 16; ++i)
        for (const QString &name : {QStringLiteral("r%1").arg(i), QStringLiteral("R%1").arg(i)})
            EXPECT_EQ(parseRendered(assembly, name), "{8}" + name);
    for (const char *name : {"sr", "SR", "pc", "PC", "sp", "SP"})
        EXPECT_EQ(parseRendered(assembly, name), QStringLiteral("{8}") + name);
    CodeEditSVFParser svf;
    for (const char *word : {"ENDDR", "endir", "Frequency", "maximum", "SMask"})
        EXPECT_EQ(parseRendered(svf, word), QStringLiteral("{3}") + word);
    for (const char *word : {"RESET", "irupdate", "Hz", "absent", "Z"})
        EXPECT_EQ(parseRendered(svf, word), QStringLiteral("{6}") + word);
    EXPECT_EQ(parseRendered(svf, "resets"), "{1}resets");
}

TEST(LanguageParsers, UserKeywordsReachOnlyTheScannersThatReadThem)
{
    CodeEditAssemblyParser assembly;
    assembly.setUserKeywords({"foo"});
    EXPECT_EQ(parseRendered(assembly, "foo"), "foo");
    CodeEditVHDLParser vhdl;
    vhdl.setUserKeywords({"foo"});
    EXPECT_EQ(parseRendered(vhdl, "foo"), "foo");
    CodeEditSTAPLParser stapl;
    stapl.setUserKeywords({"foo"});
    EXPECT_EQ(parseRendered(stapl, "foo"), "{3}foo");
}

TEST(LanguageParsers, NullLineWritesOnlyTheTerminator)
{
    for (const char *language : {"c", "stapl", "asm", "svf", "vhdl", "xml"}) {
        const std::unique_ptr<CodeEditParser> parser = makeParser(language);
        parser->setState(language == QLatin1String("xml") ? 3 : 1);
        char16_t out[2] = {1, 1};
        EXPECT_EQ(parser->parseLine(nullptr, 0, out), out + 1) << language;
        EXPECT_EQ(out[0], 0) << language;
        EXPECT_EQ(parser->state(), language == QLatin1String("xml") ? 3 : 1) << language;
    }
}

} // namespace
