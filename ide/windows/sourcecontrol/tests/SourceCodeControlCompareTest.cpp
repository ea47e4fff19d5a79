// Show Differences and Merge over a provider that holds a file's versions, with real tools run
// as the merge command.
#include "ide/windows/sourcecontrol/SourceCodeControlCompare.h"

#include "StubProvider.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

class VersionProvider : public StubProvider
{
public:
    VersionProvider()
    {
        errorTitle = "cat";
        errorText = "No such revision";
    }
    std::map<QString, QByteArray> versions;
    QStringList calls;
    QStringList fetchedTo;

    bool getFileVersion(const QStringList &file, const QString &revision, const QString &target) override
    {
        fetchedTo << target;
        const auto found = versions.find(revision);
        if (found == versions.end())
            return false;
        QFile f(target);
        return f.open(QIODevice::WriteOnly) && f.write(found->second) == found->second.size();
        Q_UNUSED(file);
    }
    bool markMerged(const QStringList &file, const QString &revision) override
    {
        calls << "markMerged " + file.join('/') + " " + revision;
        return false;
    }
};

class Compare : public ::testing::Test
{
protected:
    void SetUp() override
    {
        provider.versions["3"] = "int a;\nint b;\n";
        provider.versions["5"] = "int a;\nint b = 2;\n";
        local = dir.filePath("main.c");
        write(local, "int a;\nint b;\nint mine;\n");
    }
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    SourceCodeControlCompare::Hooks hooks()
    {
        SourceCodeControlCompare::Hooks h;
        h.runTool = [this](const QStringList &arguments) {
            ran << arguments;
            return QProcess::execute(arguments.first(), arguments.mid(1)) >= 0;
        };
        h.confirmOverwrite = [this](const QString &file) {
            asked << "overwrite " + file;
            return answer;
        };
        h.showError = [this](const QString &title, const QString &text) { asked << "error " + title + ": " + text; };
        return h;
    }
    SourceCodeControlCompare::File file() const { return {{"src", "main.c"}, local, "repo/src/main.c", "3", "5"}; }
    // Nothing of the operation is left in the folders the versions went to.
    void expectFoldersRemoved()
    {
        for (const QString &target : provider.fetchedTo)
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(target).path())) << target.toStdString();
    }

    QTemporaryDir dir;
    QString local;
    VersionProvider provider;
    QStringList asked;
    QList<QStringList> ran;
    bool answer = true;
};

TEST_F(Compare, DifferencesAreOfTheRepositorysVersionAndAFailedFetchIsReported)
{
    SourceCodeControlCompare compare(&provider, hooks());
    SourceCodeControlCompare::Difference d = compare.showDifferences(file(), {});
    EXPECT_TRUE(d.fetched);
    EXPECT_FALSE(d.identical);
    EXPECT_EQ(d.remoteLines, (QStringList{"int a;", "int b = 2;"}));
    EXPECT_EQ(d.localLines, (QStringList{"int a;", "int b;", "int mine;"}));
    write(local, "int a;\r\nint b = 2;\r\n");
    EXPECT_TRUE(compare.showDifferences(file(), {}).identical);
    EXPECT_EQ(provider.fetchedTo.first().section('/', -1), "main.c_remote");

    // a command gets the files by their macros
    d = compare.showDifferences(file(), {"true", "$(localfile)", "$(remotefile)", "$(remotename)"});
    EXPECT_TRUE(d.toolRan);
    ASSERT_EQ(ran.size(), 1);
    ASSERT_EQ(ran.first().size(), 4);
    EXPECT_EQ(ran.first().at(1), local);
    EXPECT_TRUE(ran.first().at(2).endsWith("/main.c_remote"));
    EXPECT_EQ(ran.first().at(3), "repo/src/main.c");

    SourceCodeControlCompare::File unknown = file();
    unknown.remoteRevision = "9";
    d = compare.showDifferences(unknown, {});
    EXPECT_FALSE(d.fetched);
    EXPECT_TRUE(d.remoteLines.isEmpty());
    EXPECT_EQ(asked, QStringList{"error cat: No such revision"});
    expectFoldersRemoved();
}

TEST_F(Compare, AMergeReplacesTheLocalFileOnlyWhenTheToolWroteAndTheUserAgrees)
{
    SourceCodeControlCompare compare(&provider, hooks());
    const QStringList takeRemote{"cp", "$(remotefile)", "$(commonfile)"};
    const QByteArray mine = read(local);
    const struct
    {
        const char *name;
        QStringList command;
        bool answer;
        SourceCodeControlCompare::MergeResult result;
        QByteArray after;
    } cases[] = {
        {"the tool leaves the common file", {"true"}, true, SourceCodeControlCompare::MergeResult::Untouched, mine},
        {"the user declines", takeRemote, false, SourceCodeControlCompare::MergeResult::Declined, mine},
        {"no tool", {"/nonexistent/merge-tool"}, true, SourceCodeControlCompare::MergeResult::ToolFailed, mine},
        {"merged", takeRemote, true, SourceCodeControlCompare::MergeResult::Replaced, "int a;\nint b = 2;\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer = c.answer;
        EXPECT_EQ(compare.merge(file(), c.command), c.result);
        EXPECT_EQ(read(local), c.after);
    }
    EXPECT_EQ(provider.calls, QStringList{"markMerged src/main.c 5"});
    EXPECT_EQ(asked, (QStringList{"overwrite " + local, "overwrite " + local}));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"main.c"});

    // a version that cannot be fetched runs no tool and leaves the file
    write(local, mine);
    ran.clear();
    SourceCodeControlCompare::File unknown = file();
    unknown.localRevision = "1";
    EXPECT_EQ(compare.merge(unknown, takeRemote), SourceCodeControlCompare::MergeResult::NotFetched);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(read(local), mine);
    EXPECT_EQ(asked.last(), "error cat: No such revision");
    expectFoldersRemoved();
}

} // namespace
