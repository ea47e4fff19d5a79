// The source-control owner alone, with no window and no project tree: the file operations against
// real Subversion and CVS repositories through the installed plug-ins, with a recording host
// answering the questions.

#include "ProviderHarness.h"
#include "RecordingHost.h"
#include "SettingsFixture.h"
#include "tools/testsupport/MissingTool.h"

#include "ide/windows/sourcecontrol/SourceCodeControlCompare.h"
#include "ide/windows/sourcecontrol/SourceCodeControlOwner.h"
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

class SourceCodeControlOwnerRun : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings();
    }
    void TearDown() override
    {
        owner.setProvider(nullptr);
        provider.reset();
        SettingsFixture::TearDown();
    }

    // The files of the working copy, their states asked now.
    QList<SourceCodeControlFile> files(const QStringList &names)
    {
        QList<SourceCodeControlFile> list;
        for (const QString &name : names)
            list << owner.file(wc + QLatin1Char('/') + name);
        return list;
    }
    QString statusText(const QString &name) { return owner.fileStatus(wc + QLatin1Char('/') + name).statusText; }

    RecordingHost host;
    SourceCodeControlOwner owner{host};
    std::unique_ptr<LoadedProvider> provider;
    QString wc;
};

// Answers the file list with a comment, leaving every file ticked.
auto withComment(const QString &comment)
{
    return [comment](QList<SourceCodeControlFile> &) {
        return std::optional<SourceCodeControlHost::FileListAnswer>({comment, false});
    };
}

const SourceCodeControlHost::DifferentAnswer overwrite{SourceCodeControlHost::Overwrite, false},
    providerMerge{SourceCodeControlHost::UseProviderMerge, false};

} // namespace

// Each provider with and without checking out (locks, edits): add, check out, check in, undo a
// check-out over a changed file, get the latest with the provider's merge, compare, a failing
// client, and the questions each asks on the way.
TEST_F(SourceCodeControlOwnerRun, EveryOperationRunsAgainstTheRealClientsWithoutATree)
{
    const struct
    {
        const char *library;
        bool checkOut;
    } cases[] = {{"plimsy", false}, {"plimsy", true}, {"tarrow", false}, {"tarrow", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.library) + (c.checkOut ? " checking out" : ""));
        const QString folder = m_dir.filePath(QString::fromLatin1(c.library) + (c.checkOut ? "-co" : ""));
        const QString tree = folder + "/tree";
        QDir().mkpath(tree);
        writeBytes(tree + "/a.c", "int a;\n");
        writeBytes(tree + "/b.c", "int one = 1;\nint two = 2;\nint three = 3;\n");
        const auto repository = ClientRepository::make(QString::fromLatin1(c.library), folder + "/repo", tree);
        if (!repository)
            KESTRUN_MISSING_TOOL() << c.library << "'s client is not installed";
        wc = folder + "/wc";
        const QString other = folder + "/other";
        repository->checkout(wc);
        repository->checkout(other);
        writeBytes(wc + "/notes.txt", "notes\n");

        provider = std::make_unique<LoadedProvider>(installedProvider(c.library));
        ASSERT_TRUE(provider->get()) << provider->error().toStdString();
        for (const auto &[key, value] : repository->settings(repository->root))
            provider->get()->setProperty(key, value);
        provider->get()->setProperty(repository->subversion() ? "Environment/Source Code Control/SVNLockSupported"
                                                              : "Environment/Source Code Control/CVSEditSupported",
                                     c.checkOut ? "Yes" : "No");
        owner.setProvider(provider->get());
        ASSERT_TRUE(owner.hasProvider());
        EXPECT_EQ(owner.usesCheckOut(), c.checkOut);

        // not connected: nothing runs, nothing is asked
        EXPECT_FALSE(owner.run(Add, files({"notes.txt"}), nullptr));
        EXPECT_TRUE(host.take(host.listed).isEmpty());

        owner.connection().open(wc);
        ASSERT_TRUE(owner.isOpen());
        EXPECT_EQ(host.take(host.asked), QStringList({"login|Database|" + repository->root, "roots|" + wc + "|proj"}));
        const QStringList all{"a.c", "b.c", "notes.txt"};
        EXPECT_EQ(statusText("a.c"), "Controlled");
        EXPECT_EQ(statusText("notes.txt"), "Not Controlled");

        // Add lists the one file not controlled; the provider commits it with the comment
        host.lists.push_back(withComment("adding notes"));
        EXPECT_TRUE(owner.run(Add, files(all), nullptr));
        EXPECT_EQ(host.take(host.listed), QStringList({"Add|proj/notes.txt"}));
        EXPECT_EQ(host.take(host.changed), QStringList({"notes.txt=Controlled"}));
        EXPECT_EQ(host.take(host.progressed), QStringList({"0/1", "1/0", "1/0"}));
        EXPECT_TRUE(repository->log("notes.txt", wc).contains("adding notes"));

        // with checking out, a file is checked out before it is changed
        if (c.checkOut) {
            host.lists.push_back(withComment("taking a.c"));
            EXPECT_TRUE(owner.run(CheckOut, files({"a.c"}), nullptr));
            EXPECT_EQ(host.take(host.listed), QStringList({"Check Out|proj/a.c"}));
            EXPECT_EQ(host.take(host.changed), QStringList({"a.c=Checked Out"}));
            EXPECT_TRUE(owner.fileStatus(wc + "/a.c").checkedOut);
        }

        // Check In lists the changed file only; the repository gets its text and the comment
        writeBytes(wc + "/a.c", "int a = 2;\n");
        owner.clearStatusCache();
        host.lists.push_back(withComment("from the owner, grün"));
        EXPECT_TRUE(owner.run(CheckIn, files(all), nullptr));
        EXPECT_EQ(host.take(host.listed), QStringList({"Check In|proj/a.c"}));
        EXPECT_EQ(host.take(host.changed), QStringList({"a.c=Controlled"}));
        EXPECT_EQ(repository->latest("a.c", wc), "int a = 2;\n");
        EXPECT_TRUE(repository->log("a.c", wc).contains("from the owner, grün"));
        EXPECT_FALSE(owner.fileStatus(wc + "/a.c").checkedOut);

        // Undo Check Out over a changed file asks; Overwrite puts the repository's text back
        if (c.checkOut) {
            host.lists.push_back(withComment(QString()));
            EXPECT_TRUE(owner.run(CheckOut, files({"b.c"}), nullptr));
            writeBytes(wc + "/b.c", "changed\n");
            owner.clearStatusCache();
            host.different.push_back(overwrite);
            EXPECT_TRUE(owner.run(UndoCheckOut, files(all), nullptr));
            EXPECT_EQ(host.take(host.listed), QStringList({"Check Out|proj/b.c", "Undo Check Out|proj/b.c"}));
            EXPECT_EQ(host.take(host.asked), QStringList({"Undo Check Out|" + wc + "/b.c is different.\n"}));
            EXPECT_EQ(readBytes(wc + "/b.c"), "int one = 1;\nint two = 2;\nint three = 3;\n");
            EXPECT_FALSE(owner.fileStatus(wc + "/b.c").checkedOut);
        } else {
            // nothing is checked out: no file for the operation, and nothing else is asked
            EXPECT_FALSE(owner.run(UndoCheckOut, files(all), nullptr));
            EXPECT_EQ(host.take(host.asked), QStringList({"Undo Check Out|No files for operation|&Okay"}));
            EXPECT_TRUE(host.take(host.listed).isEmpty());
        }
        host.take(host.changed);

        // elsewhere the first line changes, here the last: Get Latest asks and the provider's
        // merge keeps both
        repository->update(other);
        writeBytes(other + "/b.c", "int one = 10;\nint two = 2;\nint three = 3;\n");
        repository->commit(other);
        writeBytes(wc + "/b.c", "int one = 1;\nint two = 2;\nint three = 30;\n");
        owner.clearStatusCache();
        EXPECT_EQ(statusText("b.c"), "Old");
        host.different.push_back(providerMerge);
        EXPECT_TRUE(owner.run(GetLatest, files(all), nullptr));
        EXPECT_EQ(host.take(host.listed), QStringList({"Get Latest|proj/b.c"}));
        EXPECT_EQ(host.take(host.asked), QStringList({"Get Latest|" + wc + "/b.c is different.\n|merge"}));
        EXPECT_EQ(readBytes(wc + "/b.c"), "int one = 10;\nint two = 2;\nint three = 30;\n");
        EXPECT_EQ(host.take(host.changed), QStringList({"b.c=Controlled"}));

        // the comparison fetches the repository's version through the owner's provider
        SourceCodeControlCompare compare = owner.compare();
        const SourceCodeControlFileStatus a = owner.fileStatus(wc + "/a.c");
        writeBytes(wc + "/a.c", "int a = 3;\n");
        const SourceCodeControlCompare::File aFile{a.relativePathComponents, wc + "/a.c", a.repositoryPath, a.localRevision,
                                                   a.remoteRevision};
        const SourceCodeControlCompare::Difference difference = compare.showDifferences(aFile, {});
        EXPECT_TRUE(difference.fetched);
        EXPECT_FALSE(difference.identical);
        EXPECT_EQ(difference.remoteLines.join('\n').trimmed(), "int a = 2;");
        EXPECT_EQ(difference.localLines.join('\n').trimmed(), "int a = 3;");

        // Merge: elsewhere b.c's first line changes, here a line is added at its end; the merge
        // tool's result (both changes) replaces the local file once the host agrees
        if (!QStandardPaths::findExecutable("diff3").isEmpty()) {
            repository->update(other);
            writeBytes(other + "/b.c", "int one = 100;\nint two = 2;\nint three = 3;\n");
            repository->commit(other);
            writeBytes(wc + "/b.c", "int one = 10;\nint two = 2;\nint three = 30;\nint four;\n");
            owner.clearStatusCache();
            const SourceCodeControlFileStatus b = owner.fileStatus(wc + "/b.c");
            EXPECT_TRUE(b.oldVersion);
            const SourceCodeControlCompare::MergeResult merged = compare.merge(
                {b.relativePathComponents, wc + "/b.c", b.repositoryPath, b.localRevision, b.remoteRevision},
                {"sh", "-c", "diff3 -m \"$1\" \"$2\" \"$3\" > \"$2.merged\"; mv \"$2.merged\" \"$2\"", "merge",
                 "$(localfile)", "$(commonfile)", "$(remotefile)"});
            EXPECT_EQ(merged, SourceCodeControlCompare::MergeResult::Replaced);
            EXPECT_EQ(host.take(host.asked), QStringList({"overwrite|" + wc + "/b.c"}));
            EXPECT_EQ(readBytes(wc + "/b.c"), "int one = 100;\nint two = 2;\nint three = 30;\nint four;\n");
        }

        // a vanished repository: the check-in fails with the client's words; Cancel ends it. The
        // list is not shown while its setting inhibits it.
        if (c.checkOut) {
            // checked out over the change, which is left as it is
            owner.clearStatusCache();
            host.lists.push_back(withComment(QString()));
            host.different.push_back(SourceCodeControlHost::DifferentAnswer{SourceCodeControlHost::Leave, false});
            EXPECT_TRUE(owner.run(CheckOut, files({"a.c"}), nullptr));
            EXPECT_EQ(host.take(host.asked), QStringList({"Check Out|" + wc + "/a.c is different.\n"}));
            EXPECT_EQ(readBytes(wc + "/a.c"), "int a = 3;\n");
            host.take(host.listed);
            host.take(host.changed);
        }
        owner.clearStatusCache();
        EnvironmentPropertyValue *inhibit = SourceCodeControlOwner::inhibitSetting(CheckIn);
        ASSERT_TRUE(inhibit);
        inhibit->setValueText("Yes");
        const QList<SourceCodeControlFile> changed = files(all);
        ASSERT_TRUE(QDir().rename(folder + "/repo", folder + "/repo.away"));
        host.answers.push_back(1);
        EXPECT_FALSE(owner.run(CheckIn, changed, inhibit));
        ASSERT_TRUE(QDir().rename(folder + "/repo.away", folder + "/repo"));
        EXPECT_TRUE(host.take(host.listed).isEmpty());
        const QStringList failed = host.take(host.asked);
        ASSERT_EQ(failed.size(), 1);
        EXPECT_TRUE(failed.first().startsWith("Check In|")) << failed.first().toStdString();
        EXPECT_TRUE(failed.first().contains(" on " + wc + "/a.c failed ")) << failed.first().toStdString();
        EXPECT_TRUE(failed.first().endsWith("|&Okay,&Cancel")) << failed.first().toStdString();
        EXPECT_EQ(readBytes(wc + "/a.c"), "int a = 3;\n");
        EXPECT_EQ(repository->latest("a.c", wc), "int a = 2;\n");
        inhibit->setValueText("No");

        owner.connection().close();
        EXPECT_FALSE(owner.isOpen());
        EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
        host.take(host.changed);
        host.take(host.progressed);
        owner.setProvider(nullptr);
        provider.reset();
    }
}

// The questions of one operation over several files: "Apply to all" carries the answer on, a file
// taken from an old version is asked about with No the default, the list's ticks and its
// "Don't show this dialog again" are kept, and each repository file is listed once.
TEST_F(SourceCodeControlOwnerRun, AnswersHoldForTheRestOfTheOperationAndTheListKeepsItsTicks)
{
    const QString tree = m_dir.filePath("tree");
    QDir().mkpath(tree);
    for (const char *name : {"a.c", "b.c", "c.c"})
        writeBytes(tree + "/" + name, "int x;\n");
    const auto repository = ClientRepository::make("plimsy", m_dir.filePath("repo"), tree);
    if (!repository)
        KESTRUN_MISSING_TOOL() << "svn is not installed";
    wc = m_dir.filePath("wc");
    const QString other = m_dir.filePath("other");
    repository->checkout(wc);
    repository->checkout(other);
    provider = std::make_unique<LoadedProvider>(installedProvider("plimsy"));
    ASSERT_TRUE(provider->get()) << provider->error().toStdString();
    for (const auto &[key, value] : repository->settings(repository->root))
        provider->get()->setProperty(key, value);
    owner.setProvider(provider->get());
    owner.connection().open(wc);
    ASSERT_TRUE(owner.isOpen());
    host.take(host.asked);

    // all three changed elsewhere and here: Leave with "Apply to all" skips every one
    for (const char *name : {"a.c", "b.c", "c.c"}) {
        writeBytes(other + "/" + name, "int theirs;\n");
        writeBytes(wc + "/" + name, "int ours;\n");
    }
    repository->commit(other);
    owner.clearStatusCache();
    const QStringList all{"a.c", "b.c", "c.c"};
    host.different.push_back(SourceCodeControlHost::DifferentAnswer{SourceCodeControlHost::Leave, true});
    EXPECT_TRUE(owner.run(GetLatest, files(all), nullptr));
    EXPECT_EQ(host.take(host.listed), QStringList({"Get Latest|proj/a.c,proj/b.c,proj/c.c"}));
    EXPECT_EQ(host.take(host.asked).size(), 1);
    for (const QString &name : all)
        EXPECT_EQ(readBytes(wc + "/" + name), "int ours;\n") << name.toStdString();

    // Check In of files taken from old versions: No (the default) skips a.c, Yes All takes b.c
    // and c.c without a further question (the client refuses both, out of date, and Okay goes
    // on); the same file twice is listed once
    QList<SourceCodeControlFile> twice = files(all);
    twice << owner.file(wc + "/a.c");
    host.answers = {1, 2, 0, 0};
    host.lists.push_back(withComment("ours"));
    EXPECT_TRUE(owner.run(CheckIn, twice, nullptr));
    EXPECT_EQ(host.take(host.listed), QStringList({"Check In|proj/a.c,proj/b.c,proj/c.c"}));
    const QString question = " was checked out from an old version.\nHave you merged with the latest version?\n"
                             "Proceed with check in?\n|&Yes,&No,Yes&All";
    const QStringList asked = host.take(host.asked);
    ASSERT_EQ(asked.size(), 4) << asked.join('\n').toStdString();
    EXPECT_EQ(asked.mid(0, 2), QStringList({"Check In|" + wc + "/a.c" + question, "Check In|" + wc + "/b.c" + question}));
    EXPECT_TRUE(asked.at(2).contains(" on " + wc + "/b.c failed ")) << asked.at(2).toStdString();
    EXPECT_TRUE(asked.at(3).contains(" on " + wc + "/c.c failed ")) << asked.at(3).toStdString();
    EXPECT_EQ(repository->latest("a.c", wc), "int theirs;\n");

    // Get Latest of a.c alone (b.c and c.c unticked) with "Don't show this dialog again" ticked:
    // the setting turns on, and the next Get Latest acts without the list
    writeBytes(other + "/c.c", "int again;\n");
    repository->commit(other);
    owner.clearStatusCache();
    EnvironmentPropertyValue *inhibit = SourceCodeControlOwner::inhibitSetting(GetLatest);
    ASSERT_TRUE(inhibit);
    host.lists.push_back([](QList<SourceCodeControlFile> &list) {
        for (SourceCodeControlFile &file : list)
            file.ticked = file.status.repositoryPath == "proj/a.c";
        return std::optional<SourceCodeControlHost::FileListAnswer>({QString(), true});
    });
    host.different.push_back(overwrite);
    EXPECT_TRUE(owner.run(GetLatest, files(all), inhibit));
    EXPECT_EQ(host.take(host.listed), QStringList({"Get Latest+inhibit|proj/a.c,proj/b.c,proj/c.c"}));
    EXPECT_EQ(host.take(host.asked), QStringList({"Get Latest|" + wc + "/a.c is different.\n|merge"}));
    EXPECT_EQ(inhibit->valueText(), "Yes");
    EXPECT_EQ(readBytes(wc + "/a.c"), "int theirs;\n");
    EXPECT_EQ(readBytes(wc + "/c.c"), "int ours;\n");
    host.different.push_back(SourceCodeControlHost::DifferentAnswer{SourceCodeControlHost::Overwrite, true});
    EXPECT_TRUE(owner.run(GetLatest, files(all), inhibit));
    EXPECT_TRUE(host.take(host.listed).isEmpty());
    EXPECT_EQ(host.take(host.asked).size(), 1);
    EXPECT_EQ(readBytes(wc + "/b.c"), "int theirs;\n");
    EXPECT_EQ(readBytes(wc + "/c.c"), "int again;\n");
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join('\n').toStdString();
}

// The provider list hands the owner bound to it the object it loads and takes it back on unload.
TEST_F(SourceCodeControlOwnerRun, TheBoundOwnerHoldsTheProviderFromLoadToUnload)
{
    for (const char *file : {"scproviders.xml", "plimsy.so"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUN_STAGE_DIR "/bin/") + file, m_dir.filePath("install/bin/") + file));
    {
        SourceCodeControlProviderList providers;
        providers.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
        providers.bind(&owner);
        EXPECT_FALSE(owner.hasProvider());
        setting("Environment/Source Code Control/Provider")->setValueText("Subversion");
        providers.loadSourceCodeControlProvider();
        ASSERT_TRUE(providers.provider());
        ASSERT_TRUE(owner.hasProvider());
        EXPECT_EQ(owner.providerName(), "Subversion");
        QString rootName = "unchanged";
        EXPECT_TRUE(owner.provider()->getRootName(rootName));
        EXPECT_EQ(rootName, providers.provider()->getRootName(rootName) ? rootName : "(failed)");
        providers.unloadSourceCodeControlProvider();
        EXPECT_FALSE(owner.hasProvider());
        EXPECT_EQ(owner.providerName(), QString());
        providers.loadSourceCodeControlProvider();
        EXPECT_TRUE(owner.hasProvider());
        providers.unloadSourceCodeControlProvider();
    }
    {
        // an owner that goes first leaves the list without one
        SourceCodeControlProviderList providers;
        providers.readSourceCodeControlProviders(sourceCodeControlProvidersFile());
        {
            RecordingHost otherHost;
            SourceCodeControlOwner second(otherHost);
            providers.bind(&second);
            providers.loadSourceCodeControlProvider();
            EXPECT_TRUE(second.hasProvider());
        }
        providers.bind(&owner);
        EXPECT_TRUE(owner.hasProvider());
        providers.unloadSourceCodeControlProvider();
    }
}
