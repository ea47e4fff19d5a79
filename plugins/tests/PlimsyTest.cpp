// The Subversion provider, loaded from the installation, against the real client on a local
// repository, with a second working copy committing beside it.
#include "ProviderHarness.h"

#include "MissingTool.h"

#include <QStandardPaths>

#include <map>

namespace {

const QString SvnExecutable = "Environment/Source Code Control/SVNExecutable";
const QString URLKey = "Environment/Source Code Control/SVNRepositoryURL";
// Turns on locking at check-out. A provider on which this was not set reports check-out as
// unsupported, as the test of the libraries at the end expects.
const QString LockKey = "Environment/Source Code Control/SVNLockSupported";

// One line of the client's own "status -u -v".
struct ClientStatus
{
    QString columns; // the first seven
    bool old = false;
    QString working, lastChanged;
};

// Each test gets its own repository, a second working copy that stands for another user, and a
// provider for which only the properties are set. The local working copy does not exist until
// connect() maps it.
class PlimsyProvider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_svn = QStandardPaths::findExecutable("svn");
        if (m_svn.isEmpty() || QStandardPaths::findExecutable("svnadmin").isEmpty())
            KESTRUN_MISSING_TOOL() << "svn is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_repo = m_dir.filePath("repo");
        // The path is absolute and brings its own slash, which makes the three slashes of a local
        // file URL.
        m_url = "file://" + m_repo;
        RUN_OK({"svnadmin", "create", m_repo});
        const QString tree = m_dir.filePath("tree");
        ASSERT_TRUE(QDir().mkpath(tree + "/sub"));
        ASSERT_TRUE(writeBytes(tree + "/plain.c", "int plain;\n"));
        ASSERT_TRUE(writeBytes(tree + "/a b.txt", "line one\r\nline two")); // CR LF, no last break
        ASSERT_TRUE(writeBytes(tree + "/grüße.h", "#define GRUESSE 1\n"));
        // The length must be given: the data starts with a null byte, and a plain literal would
        // end there and leave an empty file.
        ASSERT_TRUE(writeBytes(tree + "/blob.bin", QByteArray("\x00\x01\xff\r\n\x00", 6)));
        ASSERT_TRUE(writeBytes(tree + "/sub/x.c", "int x;\n"));
        // The import is revision 1. The revision numbers used in the tests count on from it.
        RUN_OK({m_svn, "import", "-q", "-m", "start", tree, m_url + "/proj"});
        m_other = m_dir.filePath("other");
        RUN_OK({m_svn, "checkout", "-q", m_url + "/proj", m_other});
        // The name contains a space on purpose, so every command the provider runs in or on this
        // folder has to pass it as one argument.
        m_local = m_dir.filePath("wc one");

        ASSERT_NE(provider.get(), nullptr) << provider.error().toStdString();
        EXPECT_TRUE(provider->setProperty(SvnExecutable, m_svn));
        EXPECT_TRUE(provider->setProperty(URLKey, m_url));
        EXPECT_TRUE(provider->setProperty(LockKey, "Yes"));
    }

    // The IDE's order: databases for the login dialog, login, then the root mapping.
    void connect()
    {
        QStringList databases;
        ASSERT_TRUE(provider->getDatabases(databases));
        ASSERT_EQ(databases, QStringList{m_url});
        ASSERT_TRUE(provider->login("me", "secret", databases.first())) << lastError(provider.get()).toStdString();
        // Mapping a folder that does not exist yet checks it out, which is why the tests find
        // files there right after connect().
        ASSERT_TRUE(provider->setRootMappings(components(m_local), {"proj"})) << lastError(provider.get()).toStdString();
    }

    // Each call makes one new revision and leaves the local working copy alone, so the file is out
    // of date there until the provider fetches it.
    void commitInOther(const QString &file, const QByteArray &text)
    {
        ASSERT_TRUE(writeBytes(m_other + "/" + file, text));
        RUN_OK({m_svn, "commit", "-q", "-m", "other", m_other});
    }

    std::map<QString, ClientStatus> clientStatus()
    {
        std::map<QString, ClientStatus> result;
        // -v lists unchanged files too, and -u asks the repository, which adds the out-of-date
        // mark and the closing line with the revision.
        const Command run = RUN_OK({m_svn, "status", "-u", "-v"}, m_local);
        // The revision compared against stands in the output's last line, but the file lines need
        // it, so the output is read twice: first for this number, then for the files.
        QString against;
        for (const QString &line : run.text().split('\n'))
            if (line.startsWith("Status against revision:"))
                against = line.section(' ', -1);
        for (const QString &line : run.text().split('\n')) {
            if (line.size() < 10 || line.startsWith("Status against"))
                continue;
            ClientStatus s;
            s.columns = line.left(7);
            // The ninth column holds a star when the repository has something newer.
            s.old = line.at(8) == '*';
            // After the nine columns come working revision, last changed revision, author and
            // path. A line with fewer than four fields, such as that of a file without a working
            // revision, is left out of the result.
            const QStringList fields = line.mid(9).split(' ', Qt::SkipEmptyParts);
            if (fields.size() < 4)
                continue;
            s.working = fields.at(0);
            // the newest revision of a file out of date is the one the status was asked against
            s.lastChanged = s.old ? against : fields.at(1);
            // Everything from the fourth field on is the path, so a name with a space stays whole:
            // "1 1 me a b.txt" is stored under "a b.txt".
            result[line.mid(9).section(' ', 3, -1, QString::SectionSkipEmpty)] = s;
        }
        return result;
    }

    // Every state the provider reports equals the client's for the same file.
    void expectSameStatus(const QStringList &files)
    {
        // The provider keeps the status tables it has read. Without this it could answer from
        // before the test's last change, while the client is asked anew.
        provider->clearStatusCache();
        const auto client = clientStatus();
        for (const QString &file : files) {
            SCOPED_TRACE(file.toStdString());
            const auto found = client.find(file);
            ASSERT_NE(found, client.end());
            const ClientStatus &c = found->second;
            const Status s = statusOf(provider.get(), file.split('/'));
            EXPECT_TRUE(s.found) << lastError(provider.get()).toStdString();
            EXPECT_TRUE(s.controlled);
            // A missing file, shown as an exclamation mark, counts as modified as well as a
            // changed one.
            EXPECT_EQ(s.modified, c.columns.at(0) == 'M' || c.columns.at(0) == '!');
            // The sixth column tells about locks; K means that this working copy holds the lock.
            EXPECT_EQ(s.checkedOut, c.columns.at(5) == 'K');
            EXPECT_EQ(s.old, c.old);
            EXPECT_EQ(s.text, c.columns);
            EXPECT_EQ(s.local, c.working);
            EXPECT_EQ(s.repository, c.lastChanged);
        }
    }

    QString m_svn, m_repo, m_url, m_other, m_local;
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the provider is gone by the time the
    // temporary folder is removed.
    LoadedProvider provider{installedProvider("plimsy")};
};

TEST_F(PlimsyProvider, StatesEqualTheClientsWhileAnotherWorkingCopyCommits)
{
    connect();
    EXPECT_TRUE(QFile::exists(m_local + "/plain.c"));
    EXPECT_FALSE(QFile::exists(m_local + "/sub")); // the root's own files only
    const QStringList files{"plain.c", "a b.txt", "grüße.h", "blob.bin"};
    expectSameStatus(files);
    // Seven blank columns are the client's way of saying that nothing is changed, locked or
    // otherwise noteworthy.
    EXPECT_EQ(statusOf(provider.get(), {"plain.c"}).text, "       ");

    // Two commits, revisions 2 and 3. Together with the local edits they give every mix: plain.c
    // is only old, "a b.txt" only modified, "grüße.h" both, and blob.bin is missing.
    commitInOther("plain.c", "int plain = 2;\n");
    commitInOther("grüße.h", "#define GRUESSE 2\n");
    ASSERT_TRUE(writeBytes(m_local + "/a b.txt", "changed here\n"));
    ASSERT_TRUE(writeBytes(m_local + "/grüße.h", "#define GRUESSE 3\n"));
    ASSERT_TRUE(QFile::remove(m_local + "/blob.bin"));
    expectSameStatus(files);
    const Status old = statusOf(provider.get(), {"plain.c"});
    EXPECT_TRUE(old.old);
    EXPECT_FALSE(old.modified);
    EXPECT_TRUE(statusOf(provider.get(), {"blob.bin"}).modified); // missing

    // the missing folder comes with the file; keeping local changes makes a conflict
    ASSERT_TRUE(provider->getLatest({"sub", "x.c"}, true)) << lastError(provider.get()).toStdString();
    EXPECT_EQ(readBytes(m_local + "/sub/x.c"), "int x;\n");
    EXPECT_TRUE(provider->getLatest({"grüße.h"}, true));
    // With false the local file gives way to the repository's. plain.c has no local change, so it
    // simply moves on to the text of revision 2.
    EXPECT_TRUE(provider->getLatest({"plain.c"}, false));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "int plain = 2;\n");
    expectSameStatus({"plain.c", "a b.txt", "grüße.h", "sub/x.c"});
    // The header was changed on both sides and its local text was to be kept, so the client marks
    // it C for conflict.
    EXPECT_EQ(statusOf(provider.get(), {"grüße.h"}).text.at(0), 'C');

    // a file new in the repository shows as old in its folder's table
    ASSERT_TRUE(writeBytes(m_other + "/sub/new.c", "int n;\n"));
    RUN_OK({m_svn, "add", "-q", m_other + "/sub/new.c"});
    // This folder is unknown to the local working copy, in contrast to "sub", which was fetched
    // above. That is the difference between the two lookups that follow.
    ASSERT_TRUE(QDir().mkpath(m_other + "/far away"));
    ASSERT_TRUE(writeBytes(m_other + "/far away/f.c", "int f;\n"));
    RUN_OK({m_svn, "add", "-q", m_other + "/far away"});
    RUN_OK({m_svn, "commit", "-q", "-m", "new", m_other});
    // The table for "sub" may have been read before the commit, and new.c would not be in it.
    provider->clearStatusCache();
    const Status added = statusOf(provider.get(), {"sub", "new.c"});
    EXPECT_TRUE(added.found && added.controlled && added.old);
    EXPECT_FALSE(added.modified);
    // what no table holds but the repository has: "missing"
    const Status missing = statusOf(provider.get(), {"far away", "f.c"});
    EXPECT_TRUE(missing.found);
    EXPECT_TRUE(missing.controlled && missing.modified && missing.old);
    EXPECT_EQ(missing.text, "missing");
    // There is no working revision to show for a file that was never fetched; this fixed word is
    // what the provider puts in its place.
    EXPECT_EQ(missing.local, "fixme");
    // Known neither to the tables nor to the repository: here the query itself returns false,
    // whereas the SourceSafe provider answers true and not controlled.
    const Status unknown = statusOf(provider.get(), {"sub", "nowhere.c"});
    EXPECT_FALSE(unknown.found);
    EXPECT_FALSE(unknown.controlled);
}

TEST_F(PlimsyProvider, VersionsAreTheClientsBytesAndAFailedFetchWritesNothing)
{
    connect();
    // Makes revision 2, so that revision 1 and HEAD of this file differ and a fetch that ignored
    // the revision would be noticed. The text mixes CR LF with a missing last line break.
    commitInOther("a b.txt", "second\r\n\r\nthird");
    const struct
    {
        QString file, revision;
    } cases[] = {{"a b.txt", "1"}, {"a b.txt", "HEAD"}, {"blob.bin", "HEAD"}, {"grüße.h", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE((c.file + "@" + c.revision).toStdString());
        // The same target for all cases, so each fetch has to replace what the one before left
        // behind.
        const QString target = m_dir.filePath("version");
        ASSERT_TRUE(provider->getFileVersion(c.file.split('/'), c.revision, target)) << lastError(provider.get()).toStdString();
        // Compares the raw output, not decoded text, because line ends and the null bytes of
        // blob.bin must come through unchanged.
        EXPECT_EQ(readBytes(target), RUN_OK({m_svn, "cat", "-r", c.revision, m_url + "/proj/" + c.file}).out);
    }
    const QString kept = m_dir.filePath("kept");
    ASSERT_TRUE(writeBytes(kept, "mine"));
    // There is no revision 999. The fetch must fail without emptying the target first, and the
    // error's title is the client's subcommand.
    EXPECT_FALSE(provider->getFileVersion({"plain.c"}, "999", kept));
    EXPECT_EQ(readBytes(kept), "mine");
    QString title;
    EXPECT_FALSE(provider->getLastError(title).isEmpty());
    EXPECT_EQ(title, "cat");
}

TEST_F(PlimsyProvider, CheckOutLocksCheckInReachesTheLogAndAddBringsFolders)
{
    connect();
    ASSERT_TRUE(provider->isCheckOutSupported());
    ASSERT_TRUE(provider->checkOut({"plain.c"}, "editing", false)) << lastError(provider.get()).toStdString();
    expectSameStatus({"plain.c"});
    EXPECT_TRUE(statusOf(provider.get(), {"plain.c"}).checkedOut);
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "int plain = 3;\n"));
    // With false only the lock is given up; the edit made since stays in the file.
    ASSERT_TRUE(provider->undoCheckOut({"plain.c"}, false));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "int plain = 3;\n"); // kept
    EXPECT_FALSE(statusOf(provider.get(), {"plain.c"}).checkedOut);
    // undone over the change: the repository's text comes back and the lock goes
    ASSERT_TRUE(provider->checkOut({"plain.c"}, "editing", false)) << lastError(provider.get()).toStdString();
    ASSERT_TRUE(provider->undoCheckOut({"plain.c"}, true)) << lastError(provider.get()).toStdString();
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "int plain;\n");
    EXPECT_FALSE(statusOf(provider.get(), {"plain.c"}).checkedOut);
    // Without -v the client prints nothing for an unchanged file, so empty output means no change
    // and no lock is left.
    EXPECT_EQ(RUN_OK({m_svn, "status", m_local + "/plain.c"}).out, "");
    // changed again, as an editor saves it
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "int plain = 3;\n"));
    // The file was written behind the provider's back. Reading its status again lets the check-out
    // below see the change and replace it, as its last argument asks.
    ASSERT_TRUE(provider->refreshStatus({"plain.c"}));
    ASSERT_TRUE(provider->checkOut({"plain.c"}, "again", true)); // modified: the repository's version first
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "int plain;\n");
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "int plain = 4;\n"));
    ASSERT_TRUE(provider->checkIn({"plain.c"}, "from the IDE, grün")) << lastError(provider.get()).toStdString();
    // -l 1 limits the log to the newest entry, so the message must belong to this check-in. The
    // umlaut shows that the comment keeps its encoding on the way.
    EXPECT_TRUE(RUN_OK({m_svn, "log", "-l", "1", m_url + "/proj/plain.c"}).text().contains("from the IDE, grün"));
    expectSameStatus({"plain.c"});
    // The client releases the lock with the commit, so nothing has to be unlocked afterwards.
    EXPECT_FALSE(statusOf(provider.get(), {"plain.c"}).checkedOut);

    // a new file in a new folder: the folder goes in first
    ASSERT_TRUE(QDir().mkpath(m_local + "/neu dir"));
    ASSERT_TRUE(writeBytes(m_local + "/neu dir/new ä.txt", "new\n"));
    ASSERT_TRUE(provider->add({"neu dir", "new ä.txt"}, "added")) << lastError(provider.get()).toStdString();
    EXPECT_EQ(RUN_OK({m_svn, "ls", m_url + "/proj/neu dir"}).text(), "new ä.txt\n");
    expectSameStatus({"neu dir/new ä.txt"});

    // the browser's view equals the client's listing
    ASSERT_TRUE(provider->createDirectory({"proj"}, "made"));
    QStringList folders, files;
    ASSERT_TRUE(provider->listDirectories({"proj"}, folders));
    ASSERT_TRUE(provider->listFiles({"proj"}, files));
    QStringList expectedFolders, expectedFiles;
    // The client ends folder names with a slash, which is cut off here because the provider lists
    // bare names. The comparison below includes the order.
    for (const QString &line : RUN_OK({m_svn, "ls", m_url + "/proj"}).text().split('\n', Qt::SkipEmptyParts))
        (line.endsWith('/') ? expectedFolders : expectedFiles) << line.chopped(line.endsWith('/') ? 1 : 0);
    EXPECT_EQ(folders, expectedFolders);
    EXPECT_EQ(files, expectedFiles);
    EXPECT_TRUE(folders.contains("made"));
    // Marking a file as merged is not supported here and returns false; the SourceSafe provider
    // returns true for the same call.
    EXPECT_FALSE(provider->markMerged({"plain.c"}, "2"));
}

// Names the client would otherwise read as a peg revision or an option.
TEST_F(PlimsyProvider, NamesWithAtSignsOrLeadingDashesAreFiles)
{
    connect();
    for (const QString &file : {QString("icon@2x.png"), QString("-dash.c"), QString("at@dir/f.c")}) {
        SCOPED_TRACE(file.toStdString());
        const QStringList path = file.split('/');
        // Only "at@dir/f.c" needs a new folder; for the other two the path is the working copy
        // itself, and mkpath is content with a folder that exists.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_local + "/" + file).path()));
        ASSERT_TRUE(writeBytes(m_local + "/" + file, "first\n"));
        ASSERT_TRUE(provider->add(path, "added")) << lastError(provider.get()).toStdString();
        expectSameStatus({file});
        ASSERT_TRUE(provider->checkOut(path, "editing", false)) << lastError(provider.get()).toStdString();
        EXPECT_TRUE(statusOf(provider.get(), path).checkedOut);
        ASSERT_TRUE(writeBytes(m_local + "/" + file, "second\n"));
        ASSERT_TRUE(provider->checkIn(path, "changed")) << lastError(provider.get()).toStdString();
        expectSameStatus({file});
        const QString target = m_dir.filePath("version");
        const QString added = QString::number(statusOf(provider.get(), path).local.toInt() - 1);
        ASSERT_TRUE(provider->getFileVersion(path, added, target)) << lastError(provider.get()).toStdString();
        EXPECT_EQ(readBytes(target), "first\n");
        ASSERT_TRUE(writeBytes(m_local + "/" + file, "local\n"));
        ASSERT_TRUE(provider->getLatest(path, false)) << lastError(provider.get()).toStdString();
        EXPECT_EQ(readBytes(m_local + "/" + file), "second\n");
    }
}

// A local root named like a client option, from a solution's session: the client would read it as
// one and run the tunnel command it names.
TEST_F(PlimsyProvider, ALocalRootNamedLikeAnOptionRunsNoCommand)
{
    // the tunnel would run in the root's parent folder
    const QString marker = m_dir.filePath("pwned");
    const QString root = m_dir.filePath("--config-option=config:tunnels:evil=sh -c 'touch pwned'");
    // For an svn+evil URL the client looks up a tunnel called evil, which is what the root's name
    // would define. Only both together could create the marker, so its absence shows that the
    // refusal came in time.
    EXPECT_TRUE(provider->setProperty(URLKey, "svn+evil://host/repo"));
    EXPECT_FALSE(provider->setRootMappings(components(root), {"proj"}));
    EXPECT_FALSE(QFile::exists(marker));
    QString title;
    EXPECT_TRUE(provider->getLastError(title).contains("begins with \"-\"")) << lastError(provider.get()).toStdString();
    EXPECT_EQ(title, "checkout");
}

TEST_F(PlimsyProvider, FailuresReportTheClientAndLoseNothingLocal)
{
    connect();
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "precious\n"));
    ASSERT_TRUE(QDir().rename(m_repo, m_repo + ".gone"));
    EXPECT_FALSE(provider->getLatest({"plain.c"}, false));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "precious\n");
    QString title;
    EXPECT_FALSE(provider->getLastError(title).isEmpty());
    EXPECT_EQ(title, "update");
    EXPECT_FALSE(provider->checkIn({"plain.c"}, "lost?"));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "precious\n");
    // The lock cannot be dealt with and the undo fails. Although it was asked to discard the
    // change, the local text has to be intact afterwards.
    EXPECT_FALSE(provider->undoCheckOut({"plain.c"}, true));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "precious\n");
    // No file with .aside in its name may be left after the failures. Hidden is needed so that
    // names starting with a dot are listed too.
    EXPECT_EQ(QDir(m_local).entryList(QDir::Files | QDir::Hidden).filter(".aside"), QStringList());
    ASSERT_TRUE(QDir().rename(m_repo + ".gone", m_repo));

    // a plain folder inside another working copy is fetched into, not taken for one
    LoadedProvider nested{installedProvider("plimsy")};
    nested->setProperty(SvnExecutable, m_svn);
    nested->setProperty(URLKey, m_url);
    // m_other is a working copy and this folder lies inside it without being versioned, so a
    // client asked here could answer for the folders above.
    ASSERT_TRUE(QDir().mkpath(m_other + "/plain/proj"));
    ASSERT_TRUE(nested->setRootMappings(components(m_other + "/plain/proj"), {"proj"})) << lastError(nested.get()).toStdString();
    EXPECT_EQ(readBytes(m_other + "/plain/proj/plain.c"), "int plain;\n");
    EXPECT_TRUE(statusOf(nested.get(), {"plain.c"}).controlled);

    // the working copy's own mapping is found from the folder; a plain folder is none
    LoadedProvider second{installedProvider("plimsy")};
    // No repository URL is set for this provider, so the mapping it finds can come only from the
    // working copy itself.
    second->setProperty(SvnExecutable, m_svn);
    EXPECT_TRUE(second->findRootMappings(components(m_other)));
    QStringList local, repository;
    second->getRootMappings(local, repository);
    EXPECT_EQ(local, components(m_other));
    EXPECT_EQ(repository, QStringList{"proj"});
    EXPECT_FALSE(second->findRootMappings(components(m_dir.path())));

    // no client: the command's name and an empty text
    second->setProperty(SvnExecutable, m_dir.filePath("no-svn"));
    EXPECT_FALSE(second->login("me", "secret", m_url));
    EXPECT_EQ(second->getLastError(title), QString());
    EXPECT_EQ(title, "info");
    // This provider refuses a property it does not use, while the SourceSafe one accepts an
    // unknown name.
    EXPECT_FALSE(second->setProperty("Environment/Source Code Control/CVSRoot", "x"));
}

} // namespace

namespace {

// The provider in front of a client that records its runs, mapped to a working copy of its own.
class PlimsyArguments : public ::testing::Test
{
protected:
    void connect(const QString &password)
    {
        // The executable has to be set before login, because login already runs the client with
        // "info".
        provider->setProperty(SvnExecutable, client.path());
        ASSERT_TRUE(provider->login("me", password, "file:///r"));
        // A bare .svn folder is enough to make this look like a working copy, so the mapping runs
        // no checkout and the recorded runs start with the login's.
        ASSERT_TRUE(QDir().mkpath(wc + "/.svn"));
        ASSERT_TRUE(provider->setRootMappings(components(wc), {"proj"}));
    }

    RecordingClient client{"svn"};
    LoadedProvider provider{installedProvider("plimsy")};
    // Built from the client's folder, so it must stay declared after client: members are
    // initialised in the order of their declaration.
    const QString wc = client.folder() + "/wc";
};

TEST_F(PlimsyArguments, ThePasswordGoesThroughInputAndAddRunsWithoutCredentials)
{
    connect("s3cret word");
    provider->add({"f.c"}, "why");
    const QStringList runs = client.runs();
    // The checks below index the list, so a shorter one has to end the test here.
    ASSERT_GE(runs.size(), 3);
    // A run is recorded as its arguments, each followed by a bar, then "<" and the text it got on
    // standard input. The password may appear only behind the "<", since other processes can see a
    // command's arguments.
    EXPECT_EQ(runs.at(0), "info|--no-auth-cache|--non-interactive|--username|me|--password-from-stdin|--|file:///r| <s3cret word");
    // add works on the working copy alone, so it gets neither a user name nor a password, and its
    // input is empty.
    EXPECT_EQ(runs.at(1), "add|--depth|empty|--quiet|--|f.c| <");
    EXPECT_EQ(runs.at(2), "commit|--message|why|--no-auth-cache|--non-interactive|--username|me|--password-from-stdin|--|f.c| <s3cret word");
}

// Names that begin with "-" everywhere: the folder, the file, the repository folders. Every run
// puts its operands after "--"; a URL or local root that begins with "-" is refused unrun.
TEST_F(PlimsyArguments, EveryOperandFollowsDashesAndAnOptionLikeURLOrRootIsRefused)
{
    connect("pw");
    ASSERT_TRUE(QDir().mkpath(wc + "/-sub"));
    ASSERT_TRUE(provider->findRootMappings(components(wc)));
    ASSERT_TRUE(provider->setRootMappings(components(wc), {"proj"}));
    const QStringList file{"-sub", "-f.c"};
    // Results are not looked at from here to the listings: the recording client stands in for a
    // real one, and what counts is the argument list of each run.
    Status status = statusOf(provider.get(), file);
    provider->add(file, "-m");
    provider->refreshStatus(file);
    provider->getLatest(file, true);
    provider->getFileVersion(file, "1", client.folder() + "/version");
    // The comments look like options as well. They are values of --message, so they belong before
    // the dashes, unlike the names.
    provider->checkOut(file, "-c", false);
    provider->undoCheckOut(file, false);
    provider->checkIn(file, "-c");
    QStringList names;
    provider->listDirectories({"-top"}, names);
    provider->listFiles({"-top"}, names);
    provider->createDirectory({"-top"}, "-made");
    // a fresh folder: the mapping checks it out
    ASSERT_TRUE(provider->setRootMappings(components(client.folder() + "/fresh"), {"-proj"}));
    expectNamesAfterDashes(client, {"-sub", "-f.c", "-top", "-made", "-proj", "/wc"});

    // The refusals below must happen before the client is started. Comparing the number of runs at
    // the end shows that none of the three began one.
    const qsizetype before = client.runs().size();
    QString title;
    // The path as a whole is absolute and begins with a slash; it is the last folder's name that
    // begins with dashes, and that is enough to be refused.
    const QString evilRoot = client.folder() + "/--config-option=config:tunnels:evil=sh -c 'touch pwned'";
    EXPECT_FALSE(provider->setRootMappings(components(evilRoot), {"proj"}));
    EXPECT_TRUE(provider->getLastError(title).contains("begins with \"-\""));
    EXPECT_EQ(title, "checkout");
    EXPECT_FALSE(provider->login("me", "pw", "--config-option=config:tunnels:evil=x"));
    EXPECT_TRUE(provider->getLastError(title).startsWith("\"--config-option"));
    EXPECT_EQ(title, "info");
    provider->setProperty(URLKey, "-x");
    EXPECT_FALSE(provider->setRootMappings(components(client.folder() + "/other"), {}));
    EXPECT_EQ(client.runs().size(), before);
}

TEST(ProviderLibraries, ExportOnlyTheTwoFunctions)
{
    for (const char *name : {"tarrow", "plimsy", "morrick"}) {
        SCOPED_TRACE(name);
        const Command nm = RUN_OK({"nm", "-D", "--defined-only", installedProvider(name)});
        QStringList symbols;
        // nm prints address, type and name, so the third field onward is the symbol. The
        // comparison is exact, and any further exported symbol would fail it.
        for (const QString &line : nm.text().split('\n', Qt::SkipEmptyParts))
            symbols << line.section(' ', 2);
        EXPECT_EQ(symbols, (QStringList{"AllocateSourceCodeControlSystemInterface", "ReleaseSourceCodeControlSystemInterface"}));
        LoadedProvider provider{installedProvider(name)};
        ASSERT_NE(provider.get(), nullptr);
        // The outputs start filled, so a provider has to clear them and not merely leave them
        // alone when it has no error or mapping to report.
        QString title = "x";
        EXPECT_EQ(provider->getLastError(title), QString()); // nothing failed yet
        EXPECT_EQ(title, QString());
        QStringList local{"x"}, repository{"y"};
        EXPECT_TRUE(provider->getRootMappings(local, repository));
        EXPECT_TRUE(local.isEmpty() && repository.isEmpty());
        EXPECT_EQ(provider->isCheckOutSupported(), QLatin1String(name) == "morrick"); // SourceSafe always checks out
    }
    void *handle = dlopen(QFile::encodeName(installedProvider("plimsy")).constData(), RTLD_NOW);
    ASSERT_NE(handle, nullptr);
    // Calls the release function directly with a null interface. Nothing is compared: the test
    // passes if the call returns.
    reinterpret_cast<ReleaseSourceCodeControlSystemInterfaceFunction>(dlsym(handle, ReleaseSourceCodeControlSystemInterfaceName))(nullptr);
    dlclose(handle);
}

} // namespace
