// The connection to a provider without its dialogs: the dialogs are answered by the test, the
// provider records what it is asked.
#include "ide/windows/sourcecontrol/SourceCodeControlConnection.h"

#include "StubProvider.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

class RecordingProvider : public StubProvider
{
public:
    RecordingProvider()
    {
        errorTitle = "cvs login";
        errorText = "rejected";
    }
    QStringList calls;
    QString goodPassword = "right";
    QStringList mappedLocal, mappedRepository;
    bool found = false;
    bool controlled = true, checkedOut = false, old = false;
    QStringList offered{"db1", "db2"};
    bool workingCopyFound = false;
    int rootLevelsUp = 1; // where the found working copy's root lies above the folder asked

    // a working copy's repository comes first, as the delivered providers list it
    bool getDatabases(QStringList &databases) override
    {
        if (workingCopyFound)
            databases << "wcdb";
        databases << offered;
        return true;
    }
    bool login(const QString &user, const QString &password, const QString &database) override
    {
        calls << "login " + user + " " + password + " " + database;
        return password == goodPassword;
    }
    bool logout() override
    {
        calls << "logout";
        return true;
    }
    bool setRootMappings(const QStringList &local, const QStringList &repository) override
    {
        calls << "setRootMappings " + local.join('|') + " " + repository.join('|');
        mappedLocal = local;
        mappedRepository = repository;
        return true;
    }
    bool findRootMappings(const QStringList &local) override
    {
        calls << "findRootMappings " + local.join('|');
        workingCopyFound = found;
        if (found) {
            mappedLocal = local.mid(0, local.size() - rootLevelsUp);
            mappedRepository = {"repo", "top"};
        }
        return found;
    }
    bool getRootMappings(QStringList &local, QStringList &repository) override
    {
        local = mappedLocal;
        repository = mappedRepository;
        return true;
    }
    bool isCheckOutSupported() override { return true; }
    bool clearStatusCache() override
    {
        calls << "clearStatusCache";
        return true;
    }
    bool getStatus(const QStringList &file, bool &c, bool &co, bool &modified, bool &o, QString &text, QString &local,
                   QString &remote) override
    {
        calls << "getStatus " + file.join('|');
        c = controlled;
        co = checkedOut;
        modified = true;
        o = old;
        text = "Locally Modified";
        local = "1.1";
        remote = "1.2";
        return controlled;
    }
};

class Connection : public ::testing::Test
{
protected:
    SourceCodeControlConnection::Hooks hooks()
    {
        SourceCodeControlConnection::Hooks h;
        h.askLogin = [this](const SourceCodeControlLogin &shown, const QStringList &databases) -> std::optional<SourceCodeControlLogin> {
            asked << shown.user + " " + shown.password + " " + shown.database + " [" + databases.join(',') + "]";
            if (logins.empty())
                return std::nullopt;
            const SourceCodeControlLogin next = logins.front();
            logins.pop_front();
            return next;
        };
        h.askRoots = [this](const QString &local, const QString &repository) -> std::optional<std::pair<QString, QString>> {
            asked << "roots " + local + " " + repository;
            return roots;
        };
        h.showError = [this](const QString &title, const QString &text) { asked << "error " + title + ": " + text; };
        h.refresh = [this] { ++refreshes; };
        h.confirmSessionLogin = [this](const QString &database, const QString &local, const QString &repository) {
            asked << "confirm " + database + " " + local + " " + repository;
            return confirmSession;
        };
        h.providerName = [this] { return providerName; };
        return h;
    }

    RecordingProvider recorder;
    SourceCodeControlSystemProviderInterface *provider = &recorder;
    QStringList asked;
    std::deque<SourceCodeControlLogin> logins;
    std::optional<std::pair<QString, QString>> roots = std::make_pair(QString("/work/proj"), QString("repo/proj"));
    int refreshes = 0;
    bool confirmSession = true;
    QString providerName = "CVS";
    SourceCodeControlConnection connection{provider, hooks()};
};

TEST_F(Connection, AFailedLoginAsksAgainWithTheEntriesKeptAndCancellingLeavesItClosed)
{
    logins = {{"me", "wrong", "db2"}};
    connection.open(QString());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(asked, (QStringList{"   [db1,db2]", "error cvs login: rejected", "me wrong db2 [db1,db2]"}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(connection.user(), QString());

    logins = {{"me", "wrong", "db2"}, {"me", "right", "db2"}};
    asked.clear();
    connection.open(QString());
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.user(), "me");
    EXPECT_EQ(connection.database(), "db2");
    EXPECT_EQ(recorder.calls.filter("setRootMappings"), QStringList{"setRootMappings work|proj repo|proj"});
    EXPECT_EQ(asked.last(), "roots  "); // no solution: nothing to start from

    // cancelling the roots while open logs out
    roots.reset();
    logins = {{"me", "right", "db2"}};
    connection.open(QString());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(recorder.calls.last(), "clearStatusCache");
    EXPECT_TRUE(recorder.calls.contains("logout"));
}

// The working copy is read before the login, which offers its repository.
TEST_F(Connection, TheSolutionsWorkingCopyGivesTheDatabaseAndTheRootsToConfirm)
{
    recorder.found = true;
    logins = {{"me", "right", "db1"}};
    roots.reset();
    connection.open("/work/proj/sub");
    EXPECT_EQ(recorder.calls.at(0), "findRootMappings work|proj|sub");
    EXPECT_EQ(recorder.calls.at(1), "login me right db1");
    EXPECT_EQ(asked, (QStringList{"  wcdb [wcdb,db1,db2]", "roots /work/proj repo/top"}));
}

// What the login dialog shows first: the database typed last, until the provider offers other
// databases (its settings changed) or another provider is loaded; the roots of one solution are
// not offered for another.
TEST_F(Connection, TheLoginAndTheRootsFollowTheProviderItsSettingsAndTheSolution)
{
    logins = {{"me", "right", "typed"}};
    connection.open("/work/a");
    ASSERT_TRUE(connection.isOpen());
    EXPECT_EQ(asked.last(), "roots /work/a ");
    connection.close();

    asked.clear();
    roots.reset();
    logins = {{"me", "right", "typed"}};
    connection.open("/work/a");
    EXPECT_EQ(asked, (QStringList{"me right typed [db1,db2]", "roots /work/proj repo/proj"}));

    // the setting the provider offers changed
    asked.clear();
    recorder.offered = {"db3"};
    connection.open("/work/a");
    EXPECT_EQ(asked, (QStringList{"me right  [db3]"}));

    // another solution: its own folder, not the first one's roots
    asked.clear();
    logins = {{"me", "right", "db3"}};
    connection.open("/work/b");
    EXPECT_EQ(asked.last(), "roots /work/b ");

    // another provider: neither the database nor the roots of the first
    asked.clear();
    logins = {{"me", "right", "db3"}};
    roots = std::make_pair(QString("/work/b"), QString("repo/b"));
    connection.open("/work/b");
    ASSERT_TRUE(connection.isOpen());
    providerName = "Subversion";
    asked.clear();
    connection.open("/work/b");
    EXPECT_EQ(asked, (QStringList{"me right  [db3]"}));
    EXPECT_EQ(connection.localRoot(), "/work/b");
    EXPECT_EQ(connection.repositoryRoot(), QString());
}

// A session's login that would map a folder the user did not choose in this run is asked about;
// no keeps the folder and the repository unused. A folder that already is a working copy of the
// root, or one chosen in this run, needs no question.
TEST_F(Connection, ASessionsFolderNotChosenHereIsAskedAboutAndNoRunsNothing)
{
    QDomDocument document;
    QDomElement window = document.createElement("ProjectWindow");
    QDomElement login = document.createElement(SourceCodeControlLoginElement);
    login.setAttribute("provider", "CVS");
    login.setAttribute("database", ":ext:host:/cvs");
    login.setAttribute("user", "me");
    login.setAttribute("localRoot", "/work/--elsewhere");
    login.setAttribute("repositoryRoot", "repo/top");
    window.appendChild(login);
    recorder.goodPassword = "";

    confirmSession = false;
    connection.loadSession(window, "CVS", "/work/sol");
    EXPECT_EQ(asked, QStringList{"confirm :ext:host:/cvs /work/--elsewhere repo/top"});
    EXPECT_TRUE(recorder.calls.filter("login").isEmpty());
    EXPECT_TRUE(recorder.calls.filter("setRootMappings").isEmpty());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(connection.localRoot(), QString());
    EXPECT_EQ(connection.database(), QString());

    confirmSession = true;
    asked.clear();
    connection.loadSession(window, "CVS", "/work/sol");
    EXPECT_EQ(asked, QStringList{"confirm :ext:host:/cvs /work/--elsewhere repo/top"});
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(recorder.calls.filter("setRootMappings"), QStringList{"setRootMappings work|--elsewhere repo|top"});

    // confirmed once, the folder counts as chosen in this run
    connection.close();
    asked.clear();
    connection.loadSession(window, "CVS", "/work/sol");
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_TRUE(connection.isOpen());

    // already a working copy of the session's repository folder
    RecordingProvider second;
    second.goodPassword = "";
    second.found = true;
    second.rootLevelsUp = 0;
    SourceCodeControlSystemProviderInterface *secondProvider = &second;
    login.setAttribute("localRoot", "/work/wc/sub");
    login.setAttribute("repositoryRoot", "repo/top");
    SourceCodeControlConnection fresh(secondProvider, hooks());
    asked.clear();
    fresh.loadSession(window, "CVS", "/work/sol");
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    EXPECT_TRUE(fresh.isOpen());
}

TEST_F(Connection, AFilesStatusComesFromItsPathBelowTheLocalRoot)
{
    logins = {{"me", "right", "db1"}};
    roots = std::make_pair(QString("/Work/Proj"), QString("repo/proj"));
    connection.open(QString());
    ASSERT_TRUE(connection.isOpen());
    const struct
    {
        bool controlled, checkedOut, old;
        const char *text;
    } cases[] = {
        {false, false, false, "Not Controlled"}, {true, false, false, "Controlled"}, {true, false, true, "Old"},
        {true, true, false, "Checked Out"},      {true, true, true, "Checked Out and Old"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        recorder.controlled = c.controlled;
        recorder.checkedOut = c.checkedOut;
        recorder.old = c.old;
        const SourceCodeControlFileStatus s = connection.fileStatus("/work/proj/src/main.c");
        EXPECT_EQ(s.state, c.controlled ? SourceCodeControlFileState::Controlled : SourceCodeControlFileState::NotControlled);
        EXPECT_EQ(s.statusText, c.text);
        EXPECT_EQ(s.relativePathComponents, (QStringList{"src", "main.c"}));
        EXPECT_EQ(s.repositoryPath, "repo/proj/src/main.c");
        EXPECT_TRUE(s.different);
    }
    EXPECT_EQ(connection.fileStatus("/work/other/main.c").state, SourceCodeControlFileState::None);
    EXPECT_EQ(connection.fileStatus("/work").state, SourceCodeControlFileState::None);
    connection.close();
    EXPECT_EQ(connection.fileStatus("/work/proj/src/main.c").state, SourceCodeControlFileState::Unknown);
}

TEST_F(Connection, TheSessionKeepsTheLoginButNeverThePassword)
{
    QDomDocument document;
    QDomElement window = document.createElement("ProjectWindow");
    connection.saveSession(document, window, "CVS");
    EXPECT_TRUE(window.firstChildElement().isNull()); // closed: nothing

    logins = {{"me", "right", "db2"}};
    connection.open(QString());
    connection.saveSession(document, window, "CVS");
    const QDomElement login = window.firstChildElement(SourceCodeControlLoginElement);
    ASSERT_FALSE(login.isNull());
    EXPECT_EQ(login.attribute("provider"), "CVS");
    EXPECT_EQ(login.attribute("user"), "me");
    EXPECT_EQ(login.attribute("database"), "db2");
    EXPECT_EQ(login.attribute("localRoot"), "/work/proj");
    EXPECT_EQ(login.attribute("repositoryRoot"), "repo/proj");
    EXPECT_FALSE(login.hasAttribute("password"));
    EXPECT_FALSE(document.toString().contains("right"));

    // read back in a new window: the provider refuses the empty password, so the dialogs come
    // filled with the session's login and roots
    login.toElement().setAttribute("password", "0123456789ABCDEF"); // from an earlier version: not read
    RecordingProvider second;
    SourceCodeControlSystemProviderInterface *secondProvider = &second;
    asked.clear();
    logins = {{"me", "right", "db2"}};
    SourceCodeControlConnection restored(secondProvider, hooks());
    restored.loadSession(window, "CVS", QString());
    EXPECT_EQ(second.calls.filter("login").first(), "login me  db2");
    EXPECT_EQ(asked, (QStringList{"confirm db2 /work/proj repo/proj", "me  db2 [db1,db2]", "roots /work/proj repo/proj"}));
    EXPECT_TRUE(restored.isOpen());

    // another provider's login gives the user and the roots, not the database
    asked.clear();
    second.calls.clear();
    SourceCodeControlConnection other(secondProvider, hooks());
    other.loadSession(window, "Subversion", QString());
    EXPECT_EQ(asked, QStringList{"me   [db1,db2]"}); // cancelled
    EXPECT_FALSE(second.calls.contains("login me  db2"));
    EXPECT_EQ(other.user(), "me");
    EXPECT_EQ(other.localRoot(), "/work/proj");
    EXPECT_EQ(other.repositoryRoot(), "repo/proj");
    EXPECT_EQ(other.database(), QString());
    EXPECT_FALSE(other.isOpen());
    // no element: nothing either
    asked.clear();
    QDomElement empty = document.createElement("ProjectWindow");
    other.loadSession(empty, "CVS", QString());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(Connection, AStoredLoginConnectsWithoutAskingWhenNoPasswordIsNeededOrOneWasTypedInThisRun)
{
    QDomDocument document;
    const auto session = [&](const QString &user) {
        QDomElement window = document.createElement("ProjectWindow");
        QDomElement login = document.createElement(SourceCodeControlLoginElement);
        login.setAttribute("provider", "CVS");
        login.setAttribute("database", "db2");
        login.setAttribute("user", user);
        login.setAttribute("localRoot", "/work/proj");
        login.setAttribute("repositoryRoot", "repo/proj");
        window.appendChild(login);
        return window;
    };

    recorder.goodPassword = "";
    connection.loadSession(session("me"), "CVS", QString());
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(asked, QStringList{"confirm db2 /work/proj repo/proj"}); // the folder, not the login
    EXPECT_EQ(recorder.calls.mid(1, 2), (QStringList{"login me  db2", "setRootMappings work|proj repo|proj"}));
    EXPECT_EQ(refreshes, 1);

    // the password typed earlier in this run serves the same user and database, not another user
    recorder.goodPassword = "right";
    connection.close();
    logins = {{"me", "right", "db2"}};
    roots = std::make_pair(QString("/work/proj"), QString("repo/proj"));
    connection.open(QString());
    connection.close();
    asked.clear();
    connection.loadSession(session("me"), "CVS", QString());
    EXPECT_TRUE(connection.isOpen());
    EXPECT_TRUE(asked.isEmpty()) << asked.join('\n').toStdString();
    connection.close();
    connection.loadSession(session("you"), "CVS", QString());
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(asked, QStringList{"you  db2 [db1,db2]"});

    // an empty user shows the dialog without trying to log in
    recorder.calls.clear();
    asked.clear();
    connection.loadSession(session(""), "CVS", QString());
    EXPECT_EQ(asked, QStringList{"  db2 [db1,db2]"});
    EXPECT_TRUE(recorder.calls.filter("login").isEmpty());
}

TEST(PathBelowRoot, ComponentsCompareWithoutLetterCase)
{
    const struct
    {
        QStringList root, path;
        bool below;
        QStringList rest;
    } cases[] = {
        {{"C:", "Work"}, {"c:", "work", "src", "main.c"}, true, {"src", "main.c"}},
        {{"C:\\Work"}, {"C:", "Work", "main.c"}, false, {}},
        {{"a", "b", "c"}, {"a", "b"}, false, {}},
        {{}, {"a"}, true, {"a"}},
    };
    for (const auto &c : cases) {
        QStringList rest;
        EXPECT_EQ(pathBelowRoot(c.root, c.path, rest), c.below) << c.root.join('/').toStdString();
        EXPECT_EQ(rest, c.rest);
    }
}

} // namespace
