// The CVS provider, loaded from the installation, against the real client on a local repository
// (and behind a password server on the loopback), with a second working copy committing beside it.
#include "ProviderHarness.h"

#include "MissingTool.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

namespace {

const QString CvsExecutable = "Environment/Source Code Control/CVSExecutable";
const QString RootKey = "Environment/Source Code Control/CVSRoot";
const QString LoginKey = "Environment/Source Code Control/CVSLoginRequired";
const QString EditKey = "Environment/Source Code Control/CVSEditSupported";

class TarrowProvider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cvs = QStandardPaths::findExecutable("cvs");
        if (m_cvs.isEmpty())
            KESTRUN_MISSING_TOOL() << "cvs is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_repo = m_dir.filePath("repo");
        RUN_OK({m_cvs, "-d", m_repo, "init"});
        const QString tree = m_dir.filePath("tree");
        ASSERT_TRUE(QDir().mkpath(tree + "/sub"));
        ASSERT_TRUE(writeBytes(tree + "/plain.c", "int plain;\n"));
        ASSERT_TRUE(writeBytes(tree + "/a b.txt", "line one\nline two\n"));
        ASSERT_TRUE(writeBytes(tree + "/grüße.h", "#define GRUESSE 1\n"));
        ASSERT_TRUE(writeBytes(tree + "/crlf.txt", "one\r\ntwo")); // CR LF, no last break
        ASSERT_TRUE(writeBytes(tree + "/sub/x.c", "int x;\n"));
        RUN_OK({m_cvs, "-Q", "-d", m_repo, "import", "-m", "start", "proj", "vendor", "start"}, tree);
        m_other = m_dir.filePath("other");
        RUN_OK({m_cvs, "-Q", "-d", m_repo, "checkout", "-d", "other", "proj"}, m_dir.path());
        m_local = m_dir.filePath("wc one");

        ASSERT_NE(provider.get(), nullptr) << provider.error().toStdString();
        EXPECT_TRUE(provider->setProperty(CvsExecutable, m_cvs));
        EXPECT_TRUE(provider->setProperty(RootKey, m_repo));
        EXPECT_TRUE(provider->setProperty(EditKey, "Yes"));
        EXPECT_TRUE(provider->setProperty(LoginKey, "yes")); // not "Yes": no login run
    }

    void connect()
    {
        QStringList databases;
        ASSERT_TRUE(provider->getDatabases(databases));
        ASSERT_EQ(databases, QStringList{m_repo});
        ASSERT_TRUE(provider->login("me", "secret", databases.first()));
        ASSERT_TRUE(provider->setRootMappings(components(m_local), {"proj"})) << lastError(provider.get()).toStdString();
    }

    Command cvs(const QStringList &arguments, const QString &folder)
    {
        return RUN_OK(QStringList{m_cvs, "-d", m_repo} + arguments, folder);
    }

    void commitInOther(const QString &file, const QByteArray &text)
    {
        ASSERT_TRUE(writeBytes(m_other + "/" + file, text));
        cvs({"-Q", "commit", "-m", "other"}, m_other);
    }

    // Every state the provider reports equals the client's "status" of the same file.
    void expectSameStatus(const QStringList &files)
    {
        provider->clearStatusCache();
        static const QRegularExpression fileLine("File: (.*\\S)\\s+Status: (.*)$");
        for (const QString &file : files) {
            SCOPED_TRACE(file.toStdString());
            const QString folder = QFileInfo(m_local + "/" + file).path();
            const QStringList lines = cvs({"status", "--", QFileInfo(file).fileName()}, folder).text().split('\n');
            QString state, working, repository;
            for (const QString &line : lines) {
                if (const auto m = fileLine.match(line); m.hasMatch())
                    state = m.captured(2);
                if (line.contains("Working revision:\t"))
                    working = line.section('\t', 1, 1);
                if (line.contains("Repository revision:\t"))
                    repository = line.section('\t', 1, 1);
            }
            const Status s = statusOf(provider.get(), file.split('/'));
            EXPECT_TRUE(s.found) << lastError(provider.get()).toStdString();
            EXPECT_EQ(s.text, state);
            EXPECT_EQ(s.modified, state == "Locally Modified" || state == "Needs Merge" || state.startsWith("File had conflicts") ||
                                      state == "Unresolved Conflict");
            EXPECT_EQ(s.old, state == "Needs Merge" || state == "Needs Patch" || state == "Needs Checkout");
            EXPECT_EQ(s.local, working);
            EXPECT_EQ(s.repository, repository);
            // the client names the folder "edit" ran in: the provider runs it at the root
            const bool edited = cvs({"editors", "--", QFileInfo(file).fileName()}, folder).text().contains(m_local);
            EXPECT_EQ(s.checkedOut, edited);
        }
    }

    QString m_cvs, m_repo, m_other, m_local;
    QTemporaryDir m_dir;
    LoadedProvider provider{installedProvider("tarrow")};
};

TEST_F(TarrowProvider, StatesEqualTheClientsWhileAnotherWorkingCopyCommits)
{
    connect();
    EXPECT_TRUE(QFile::exists(m_local + "/plain.c"));
    EXPECT_FALSE(QFile::exists(m_local + "/sub")); // the root's own files only
    const QStringList files{"plain.c", "a b.txt", "grüße.h", "crlf.txt"};
    expectSameStatus(files);
    EXPECT_EQ(statusOf(provider.get(), {"plain.c"}).text, "Up-to-date");

    commitInOther("plain.c", "int plain = 2;\n");
    commitInOther("grüße.h", "#define GRUESSE 2\n");
    ASSERT_TRUE(writeBytes(m_local + "/a b.txt", "changed here\n"));
    ASSERT_TRUE(writeBytes(m_local + "/grüße.h", "#define GRUESSE 3\n"));
    expectSameStatus(files);
    EXPECT_EQ(statusOf(provider.get(), {"plain.c"}).text, "Needs Patch");
    EXPECT_EQ(statusOf(provider.get(), {"grüße.h"}).text, "Needs Merge");

    ASSERT_TRUE(provider->getLatest({"sub", "x.c"}, true)) << lastError(provider.get()).toStdString();
    EXPECT_EQ(readBytes(m_local + "/sub/x.c"), "int x;\n");
    EXPECT_TRUE(provider->getLatest({"grüße.h"}, true)); // the same line on both sides: a conflict
    EXPECT_TRUE(provider->getLatest({"plain.c"}, false));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "int plain = 2;\n");
    expectSameStatus({"plain.c", "a b.txt", "grüße.h", "sub/x.c"});
    EXPECT_EQ(statusOf(provider.get(), {"grüße.h"}).text, "Unresolved Conflict");

    // what no local folder holds but the repository has: "missing", with the repository's revision
    ASSERT_TRUE(QDir().mkpath(m_other + "/far away"));
    cvs({"-Q", "add", "far away"}, m_other);
    ASSERT_TRUE(writeBytes(m_other + "/far away/f.c", "int f;\n"));
    cvs({"-Q", "add", "f.c"}, m_other + "/far away");
    cvs({"-Q", "commit", "-m", "far"}, m_other + "/far away");
    const Status missing = statusOf(provider.get(), {"far away", "f.c"});
    EXPECT_TRUE(missing.found) << lastError(provider.get()).toStdString();
    EXPECT_TRUE(missing.controlled && missing.modified && missing.old);
    EXPECT_EQ(missing.text, "missing");
    EXPECT_EQ(missing.local, "1.1");
    const Status unknown = statusOf(provider.get(), {"far away", "nowhere.c"});
    EXPECT_FALSE(unknown.found);
    EXPECT_FALSE(unknown.controlled);
}

TEST_F(TarrowProvider, VersionsAreTheClientsBytesAndAFailedFetchWritesNothing)
{
    connect();
    commitInOther("crlf.txt", "second\r\n\r\nthird");
    const struct
    {
        QString file, revision;
    } cases[] = {{"crlf.txt", "1.1"}, {"crlf.txt", "1.2"}, {"grüße.h", "1.1"}, {"a b.txt", "HEAD"}};
    for (const auto &c : cases) {
        SCOPED_TRACE((c.file + "@" + c.revision).toStdString());
        const QString target = m_dir.filePath("version");
        ASSERT_TRUE(provider->getFileVersion(c.file.split('/'), c.revision, target)) << lastError(provider.get()).toStdString();
        EXPECT_EQ(readBytes(target), cvs({"-Q", "update", "-p", "-r", c.revision, c.file}, m_local).out);
    }
    const QString kept = m_dir.filePath("kept");
    ASSERT_TRUE(writeBytes(kept, "mine"));
    for (const QStringList &file : {QStringList{"plain.c"}, QStringList{"none.c"}}) {
        EXPECT_FALSE(provider->getFileVersion(file, "9.9", kept)); // the client itself ends well here
        EXPECT_EQ(readBytes(kept), "mine");
        QString title;
        EXPECT_FALSE(provider->getLastError(title).isEmpty());
        EXPECT_EQ(title, "update");
    }
}

TEST_F(TarrowProvider, EditsCheckInsAndNewFoldersReachTheRepository)
{
    connect();
    ASSERT_TRUE(provider->isCheckOutSupported());
    ASSERT_TRUE(provider->checkOut({"plain.c"}, "editing", false)) << lastError(provider.get()).toStdString();
    expectSameStatus({"plain.c"});
    EXPECT_TRUE(statusOf(provider.get(), {"plain.c"}).checkedOut);
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "int plain = 3;\n"));
    ASSERT_TRUE(provider->undoCheckOut({"plain.c"}, false)) << lastError(provider.get()).toStdString();
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "int plain = 3;\n"); // kept
    EXPECT_FALSE(QFile::exists(m_local + "/plain.c_undoCheckout_leave"));
    expectSameStatus({"plain.c"});
    ASSERT_TRUE(provider->checkOut({"plain.c"}, "again", true)); // modified: the repository's version first
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "int plain;\n");
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "int plain = 4;\n"));
    ASSERT_TRUE(provider->checkIn({"plain.c"}, "from the IDE, grün")) << lastError(provider.get()).toStdString();
    EXPECT_TRUE(cvs({"log", "-r1.2", "plain.c"}, m_local).text().contains("from the IDE, grün"));
    expectSameStatus({"plain.c"});
    ASSERT_TRUE(provider->checkOut({"a b.txt"}, "", false));
    ASSERT_TRUE(writeBytes(m_local + "/a b.txt", "local\n"));
    ASSERT_TRUE(provider->undoCheckOut({"a b.txt"}, true));
    EXPECT_EQ(readBytes(m_local + "/a b.txt"), "line one\nline two\n");
    expectSameStatus({"a b.txt"});

    ASSERT_TRUE(QDir().mkpath(m_local + "/neu dir"));
    ASSERT_TRUE(writeBytes(m_local + "/neu dir/new ä.txt", "new\n"));
    ASSERT_TRUE(provider->add({"neu dir", "new ä.txt"}, "added")) << lastError(provider.get()).toStdString();
    EXPECT_TRUE(cvs({"-q", "rls", "-e", "proj/neu dir"}, QString()).text().startsWith("/new ä.txt/1.1/"));
    expectSameStatus({"neu dir/new ä.txt"});

    ASSERT_TRUE(provider->createDirectory({"proj"}, "made")) << lastError(provider.get()).toStdString();
    QStringList folders, files;
    ASSERT_TRUE(provider->listDirectories({"proj"}, folders));
    ASSERT_TRUE(provider->listFiles({"proj"}, files));
    QStringList expectedFolders, expectedFiles;
    for (const QString &line : cvs({"-q", "rls", "-e", "proj"}, QString()).text().split('\n', Qt::SkipEmptyParts))
        (line.startsWith('D') ? expectedFolders : expectedFiles) << line.split('/', Qt::SkipEmptyParts).value(line.startsWith('D') ? 1 : 0);
    EXPECT_EQ(folders, expectedFolders);
    EXPECT_EQ(files, expectedFiles);
    EXPECT_TRUE(folders.contains("made"));
    QString root;
    EXPECT_TRUE(provider->getRootName(root));
    EXPECT_EQ(root, ".");
    EXPECT_FALSE(provider->markMerged({"plain.c"}, "1.2"));
}

// A name the client would otherwise read as an option; a file of a sub-folder checked out.
TEST_F(TarrowProvider, NamesWithLeadingDashesAndSubFolderFilesCheckOut)
{
    connect();
    for (const QString &file : {QString("-dash.c"), QString("-dir/f.c")}) {
        SCOPED_TRACE(file.toStdString());
        const QStringList path = file.split('/');
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_local + "/" + file).path()));
        ASSERT_TRUE(writeBytes(m_local + "/" + file, "first\n"));
        ASSERT_TRUE(provider->add(path, "added")) << lastError(provider.get()).toStdString();
        expectSameStatus({file});
        ASSERT_TRUE(provider->checkOut(path, "editing", false)) << lastError(provider.get()).toStdString();
        EXPECT_TRUE(statusOf(provider.get(), path).checkedOut);
        expectSameStatus({file});
        ASSERT_TRUE(writeBytes(m_local + "/" + file, "second\n"));
        ASSERT_TRUE(provider->checkIn(path, "changed")) << lastError(provider.get()).toStdString();
        expectSameStatus({file});
        const QString target = m_dir.filePath("version");
        ASSERT_TRUE(provider->getFileVersion(path, "1.1", target)) << lastError(provider.get()).toStdString();
        EXPECT_EQ(readBytes(target), "first\n");
        ASSERT_TRUE(writeBytes(m_local + "/" + file, "local\n"));
        ASSERT_TRUE(provider->getLatest(path, false)) << lastError(provider.get()).toStdString();
        EXPECT_EQ(readBytes(m_local + "/" + file), "second\n");
    }
}

TEST_F(TarrowProvider, FailuresReportTheClientAndLoseNothingLocal)
{
    connect();
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "precious\n"));
    ASSERT_TRUE(QDir().rename(m_repo, m_repo + ".gone"));
    EXPECT_FALSE(provider->checkIn({"plain.c"}, "lost?"));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "precious\n");
    QString title;
    EXPECT_FALSE(provider->getLastError(title).isEmpty());
    EXPECT_EQ(title, "commit");
    EXPECT_FALSE(provider->getLatest({"plain.c"}, false));
    EXPECT_EQ(readBytes(m_local + "/plain.c"), "precious\n");
    ASSERT_TRUE(QDir().rename(m_repo + ".gone", m_repo));

    LoadedProvider second{installedProvider("tarrow")};
    second->setProperty(CvsExecutable, m_cvs);
    EXPECT_TRUE(second->findRootMappings(components(m_other)));
    QStringList local, repository;
    second->getRootMappings(local, repository);
    EXPECT_EQ(local, components(m_other));
    EXPECT_EQ(repository, QStringList{"proj"});
    EXPECT_FALSE(second->findRootMappings(components(m_dir.path())));
    second->setProperty(RootKey, m_repo);
    EXPECT_FALSE(second->setRootMappings(components(m_dir.filePath("wc two")), {"nothing here"}));
    EXPECT_EQ(second->getLastError(title).isEmpty(), false);
    EXPECT_EQ(title, "cvs checkout -l nothing here");

    second->setProperty(CvsExecutable, m_dir.filePath("no-cvs"));
    EXPECT_FALSE(second->listFiles({"proj"}, local));
    EXPECT_EQ(second->getLastError(title), QString());
    EXPECT_EQ(title, "rls");
    EXPECT_FALSE(second->setProperty("Environment/Source Code Control/SVNRepositoryURL", "x"));
}

// Names that begin with "-" everywhere: the folder, the file, the repository folders. Every run
// puts its operands after "--"; a module or local root that begins with "-" is refused unrun.
TEST(TarrowArguments, EveryOperandFollowsDashesAndAnOptionLikeModuleOrRootIsRefused)
{
    RecordingClient client("cvs");
    LoadedProvider provider{installedProvider("tarrow")};
    provider->setProperty(CvsExecutable, client.path());
    provider->setProperty(EditKey, "Yes");
    ASSERT_TRUE(provider->login("me", "pw", "/r"));
    const QString wc = client.folder() + "/wc";
    ASSERT_TRUE(QDir().mkpath(wc + "/-sub/CVS"));
    ASSERT_TRUE(QDir().mkpath(wc + "/CVS"));
    ASSERT_TRUE(provider->setRootMappings(components(client.folder() + "/fresh"), {"top", "-proj"}));
    ASSERT_TRUE(provider->setRootMappings(components(wc), {"top", "-proj"}));
    ASSERT_TRUE(writeBytes(wc + "/CVS/Repository", "top/-proj\n"));
    const QStringList file{"-sub", "-f.c"};
    Status status = statusOf(provider.get(), file);
    provider->add(file, "-m");
    ASSERT_TRUE(writeBytes(wc + "/-sub/CVS/Repository", "top/-proj/-sub\n"));
    provider->clearStatusCache();
    status = statusOf(provider.get(), file);
    provider->refreshStatus(file);
    provider->getLatest(file, false);
    provider->getFileVersion(file, "1.1", client.folder() + "/version");
    provider->checkOut(file, "-c", false);
    provider->undoCheckOut(file, true);
    provider->checkIn(file, "-c");
    QStringList names;
    provider->listDirectories({"-top"}, names);
    provider->listFiles({"-top"}, names);
    provider->createDirectory({"-top"}, "-made");
    expectNamesAfterDashes(client, {"-sub", "-f.c", "-top", "-made", "-proj"});

    const qsizetype before = client.runs().size();
    QString title;
    EXPECT_FALSE(provider->createDirectory({}, "-kb"));
    EXPECT_TRUE(provider->getLastError(title).contains("begins with \"-\""));
    EXPECT_EQ(title, "import");
    EXPECT_FALSE(provider->setRootMappings(components(client.folder() + "/-d"), {"proj"}));
    provider->getLastError(title);
    EXPECT_EQ(title, "cvs checkout -l proj");
    EXPECT_FALSE(provider->setRootMappings(components(client.folder() + "/fresh"), {"-proj"}));
    EXPECT_EQ(client.runs().size(), before);
}

// A password server on the loopback, one client connection per run, its users in the repository's
// own password file.
TEST_F(TarrowProvider, LoginThroughThePasswordServer)
{
    if (QStandardPaths::findExecutable("socat").isEmpty())
        KESTRUN_MISSING_TOOL() << "socat is not installed";
    if (getuid() != 0)
        GTEST_SKIP() << "the password server runs as another user only when started by root";
    const QString hash = RUN_OK({"python3", "-W", "ignore", "-c", "import crypt; print(crypt.crypt('pass word!', 'ab'))"}).text().trimmed();
    ASSERT_TRUE(writeBytes(m_repo + "/CVSROOT/passwd", ("me:" + hash + ":nobody\n").toUtf8()));
    QFile config(m_repo + "/CVSROOT/config");
    ASSERT_TRUE(config.open(QIODevice::Append));
    config.write("SystemAuth=no\n");
    config.close();
    RUN_OK({"chmod", "-R", "a+rwX", m_dir.path()});
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess server;
    server.start("socat", {QString("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(port),
                           // the server on the socket itself, so that its refusal reaches the client
                           QString("EXEC:%1 -f --allow-root=%2 pserver,nofork").arg(m_cvs, m_repo)});
    ASSERT_TRUE(server.waitForStarted());
    const QString root = QString(":pserver:127.0.0.1:%1%2").arg(port).arg(m_repo);
    provider->setProperty(LoginKey, "Yes");
    for (int i = 0; i < 100 && !provider->login("me", "not it", root); ++i) {
        QString title;
        if (provider->getLastError(title).contains("rejected"))
            break;
        QThread::msleep(50); // until the server listens
    }
    QString title;
    EXPECT_FALSE(provider->login("me", "not it", root));
    EXPECT_TRUE(provider->getLastError(title).contains("rejected access")) << provider->getLastError(title).toStdString();
    EXPECT_EQ(title, "cvs login");
    ASSERT_TRUE(provider->login("me", "pass word!", root)) << lastError(provider.get()).toStdString();
    QStringList files;
    ASSERT_TRUE(provider->listFiles({"proj"}, files)) << lastError(provider.get()).toStdString();
    EXPECT_TRUE(files.contains("grüße.h"));
    ASSERT_TRUE(provider->setRootMappings(components(m_local), {"proj"})) << lastError(provider.get()).toStdString();
    ASSERT_TRUE(writeBytes(m_local + "/plain.c", "int served;\n"));
    ASSERT_TRUE(provider->checkIn({"plain.c"}, "through the server")) << lastError(provider.get()).toStdString();
    EXPECT_TRUE(cvs({"log", "-r1.2", "plain.c"}, m_other).text().contains("through the server"));
    // after logout the server no longer knows us
    EXPECT_TRUE(provider->logout());
    EXPECT_FALSE(provider->listFiles({"proj"}, files));
    server.kill();
    server.waitForFinished();
}

} // namespace
