#include "tools/kettory/PackageTool.h"

#include "tools/common/ErrorReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The tool run in this process, in a folder of its own as its current folder.
struct PackageToolTest : ::testing::Test
{
    QTemporaryDir dir;
    QString previousFolder = QDir::currentPath();
    std::ostringstream out;
    std::ostringstream err;
    ErrorReporter reporter{"kettory", err};

    void SetUp() override { ASSERT_TRUE(QDir::setCurrent(dir.path())); }
    void TearDown() override { QDir::setCurrent(previousFolder); }

    void write(const QString &name, const QByteArray &text)
    {
        QDir().mkpath(QFileInfo(name).path());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static std::vector<const char *> words(const std::vector<std::string> &args)
    {
        static std::vector<std::string> kept;
        kept = args;
        kept.insert(kept.begin(), "kettory");
        std::vector<const char *> result;
        for (const std::string &a : kept)
            result.push_back(a.c_str());
        return result;
    }
    bool parse(PackageTool &tool, const std::vector<std::string> &args)
    {
        const std::vector<const char *> w = words(args);
        return tool.parse(int(w.size()), w.data());
    }
    int run(const std::vector<std::string> &args)
    {
        PackageTool tool(out, err);
        const std::vector<const char *> w = words(args);
        return tool.run(int(w.size()), w.data());
    }
};

// Folders are walked depth first by name without regard to case, hidden files left out; a file keeps
// its folder as typed ("." when it has none); a pattern adds the matching files of its folder; a
// plain name that is not on disk is kept for a member that is gone.
TEST_F(PackageToolTest, ArgumentsBecomeFileNames)
{
    write("b.txt", "b");
    write("src/Z.c", "z");
    write("src/a.c", "a");
    write("src/sub/m.h", "m");
    write("src/.hidden", "h");
    write("src/notes.txt", "n");
    PackageTool tool(out, err);
    ASSERT_TRUE(parse(tool, {"p.vzq", "b.txt", "src", "src/*.c", "gone.txt", "./src/sub/m.h", "src/*.none"}));
    EXPECT_EQ(tool.packageName, "p.vzq");
    EXPECT_EQ(tool.workName, "p.vzq");
    EXPECT_EQ(tool.fileNames, (QStringList{"./b.txt", "src/a.c", "src/notes.txt", "src/sub/m.h", "src/Z.c",
                                           "src/a.c", "src/Z.c", "./gone.txt", "./src/sub/m.h"}));
    EXPECT_EQ(err.str(), "");
}

// The run ends at a pattern whose folder does not exist: nothing after it is read or done.
TEST_F(PackageToolTest, PatternInAMissingFolderEndsTheRun)
{
    write("a.txt", "a");
    PackageTool tool(out, err);
    EXPECT_FALSE(parse(tool, {"-c", "p.vzq", "nofolder/*.c", "a.txt"}));
    EXPECT_EQ(err.str(), "kettory: can't open nofolder\n");
    EXPECT_TRUE(tool.fileNames.isEmpty());
    EXPECT_EQ(run({"-c", "p.vzq", "nofolder/*.c", "a.txt"}), 1);
    EXPECT_FALSE(QFile::exists("p.vzq"));
}

TEST_F(PackageToolTest, LastModeOptionWinsAndVersionPrintsWhereItStands)
{
    struct Case
    {
        std::vector<std::string> args;
        int mode;
    } cases[] = {
        {{"p.vzq"}, PackageTool::List},      {{"-c", "-d", "p.vzq"}, PackageTool::Delete},
        {{"-a", "p.vzq"}, PackageTool::Delete}, {{"-x", "p.vzq", "-t"}, PackageTool::List},
        {{"p.vzq", "-r"}, PackageTool::Replace}, {{"-c", "-x", "p.vzq"}, PackageTool::Extract},
    };
    for (const Case &c : cases) {
        PackageTool tool(out, err);
        ASSERT_TRUE(parse(tool, c.args));
        EXPECT_EQ(tool.mode, c.mode) << c.args.front();
        EXPECT_FALSE(tool.verbose);
    }
    PackageTool tool(out, err);
    ASSERT_TRUE(parse(tool, {"-V", "-v"}));
    EXPECT_TRUE(tool.verbose);
    EXPECT_EQ(out.str().rfind("Ferrovane for ARM Package Maintainer Release 1.7\n", 0), 0u) << out.str();
    EXPECT_NE(out.str().find("\nRelease build on "), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

// A file that may be read but not written is stored read-only; the listing says "ro" and sums the
// sizes.
TEST_F(PackageToolTest, ListingShowsTheReadOnlyFlagAndTheSum)
{
    write("a.txt", "alpha");
    write("lib/b.txt", "beta!!");
    ASSERT_TRUE(QFile::setPermissions("lib/b.txt", QFile::ReadOwner | QFile::ReadUser));
    ASSERT_EQ(run({"-c", "p.vzq", "a.txt", "lib"}), 0) << err.str();
    out.str("");
    ASSERT_EQ(run({"p.vzq"}), 0) << err.str();
    std::istringstream lines(out.str());
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line);)
        listed.push_back(line);
    ASSERT_EQ(listed.size(), 3u) << out.str();
    EXPECT_EQ(listed[0].substr(0, 14), "rw         5  ");
    EXPECT_EQ(listed[1].substr(0, 14), "ro         6  ");
    EXPECT_EQ(listed[1].substr(listed[1].size() - 11), "  lib/b.txt");
    EXPECT_EQ(listed[2], "2 Files, 11 Bytes");
    QFile::setPermissions("lib/b.txt", QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
