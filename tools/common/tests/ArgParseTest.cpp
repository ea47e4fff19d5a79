#include "tools/common/ArgParse.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class TestParser : public ArgParse
{
public:
    TestParser()
    {
        addOption("-v", &TestParser::onOption);
        addArgumentOption("-o", &TestParser::onOption);
        addFlagOption("-q", &quiet);
    }
    void argument(const char *text) override { calls.push_back(std::string("arg ") + text); }
    void onOption(const char *option, const char *arg)
    {
        calls.push_back(std::string(option) + (arg ? std::string(" ") + arg : std::string()));
    }

    std::vector<std::string> calls;
    bool quiet = false;
};

struct ArgParseTest : ::testing::Test
{
    std::ostringstream err;
    ErrorReporter reporter{"tool.exe", err};
    TestParser parser;
    QTemporaryDir dir;

    std::string file(const std::string &name, const std::string &text)
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    void parse(std::vector<const char *> words) { parser.parseOptions(int(words.size()), words.data()); }
};

using Calls = std::vector<std::string>;

TEST_F(ArgParseTest, OptionsArgumentsAndFlagsInCommandLineOrder)
{
    parse({"-v", "main.c", "-o", "-v", "-q"});
    EXPECT_EQ(parser.calls, (Calls{"-v", "arg main.c", "-o -v"}));
    EXPECT_TRUE(parser.quiet);
    EXPECT_EQ(reporter.errorCount(), 0);
}

TEST_F(ArgParseTest, ErrorsArePrefixedCountedAndSkipped)
{
    parse({"-V", "-x", "a"});
    EXPECT_EQ(err.str(), "tool.exe: unrecognised option -V\ntool.exe: unrecognised option -x\n");
    EXPECT_EQ(reporter.errorCount(), 2);
    EXPECT_EQ(parser.calls, (Calls{"arg a"}));

    err.str("");
    parse({"b", "-o"});
    EXPECT_EQ(err.str(), "tool.exe: expected argument for option -o\n");
    EXPECT_EQ(parser.calls, (Calls{"arg a", "arg b"}));

    parse({});
    EXPECT_EQ(reporter.errorCount(), 3);
}

// "--help" and "-?" reach a table's "-help"; a table without one reports them as any other word.
TEST_F(ArgParseTest, HelpWordsRunTheHelpOption)
{
    parse({"--help", "-?"});
    EXPECT_EQ(err.str(), "tool.exe: unrecognised option --help\ntool.exe: unrecognised option -?\n");
    err.str("");
    struct HelpParser : TestParser
    {
        HelpParser() { addOption("-help", &HelpParser::onOption); }
    } helped;
    const char *words[] = {"--help", "-?", "-help", "--helps"};
    helped.parseOptions(4, words);
    EXPECT_EQ(helped.calls, (Calls{"-help", "-help", "-help"}));
    EXPECT_EQ(err.str(), "tool.exe: unrecognised option --helps\n");
}

TEST_F(ArgParseTest, IndirectFileWordsQuotesAndComments)
{
    const std::string path = file("args.txt",
                                  "-o \"my file.elf\" # x\n"
                                  "# -v whole line is a comment\n"
                                  "   \n"
                                  "\n"
                                  "\"a\"b \"\"\n"
                                  "-o\n");
    const std::string word = "@" + path;
    parse({word.c_str(), "-v"});
    EXPECT_EQ(parser.calls, (Calls{"-o my file.elf", "arg #", "arg x", "arg a", "arg b", "arg ", "-v"}));
    EXPECT_EQ(err.str(), "tool.exe: expected argument for option -o\n");
}

TEST_F(ArgParseTest, UnterminatedStringDropsTheLine)
{
    const std::string path = file("bad.txt", "first \"open\nsecond\n");
    const std::string word = "@" + path;
    parse({word.c_str()});
    EXPECT_EQ(parser.calls, (Calls{"arg second"}));
    EXPECT_EQ(err.str(), "tool.exe: unterminated string in indirect file " + path + "(1)\n");
}

TEST_F(ArgParseTest, MissingAndSelfNamingIndirectFiles)
{
    parse({"@/nonexistent/args"});
    EXPECT_EQ(err.str(), "tool.exe: can't open indirect file /nonexistent/args: No such file or directory\n");

    err.str("");
    const std::string folder = "@" + dir.path().toStdString();
    parse({folder.c_str()});
    EXPECT_EQ(err.str(), "tool.exe: can't open indirect file " + dir.path().toStdString() + ": Is a directory\n");
    EXPECT_EQ(reporter.errorCount(), 2);

    err.str("");
    const std::string path = dir.path().toStdString() + "/self.txt";
    std::ofstream(path) << "@" << path << "\nafter\n";
    const std::string word = "@" + path;
    parse({word.c_str()});
    EXPECT_EQ(err.str(), "tool.exe: too many indirect files\n");
    EXPECT_EQ(parser.calls.size(), 100u); // every open level finishes its remaining line
}

TEST_F(ArgParseTest, IndirectWordsOutliveTheParse)
{
    struct Keeper : ArgParse
    {
        const char *kept = nullptr;
        void argument(const char *text) override { kept = text; }
    } keeper;
    const std::string word = "@" + file("k.txt", "kept-word\n");
    std::vector<const char *> words{word.c_str()};
    keeper.parseOptions(1, words.data());
    ASSERT_NE(keeper.kept, nullptr);
    EXPECT_STREQ(keeper.kept, "kept-word");
}

} // namespace
