// The SourceSafe provider over a double of the automation objects: an in-memory database whose
// objects count their references and record the calls made on them.
#include "plugins/morrick/Morrick.h"

#include "ProviderHarness.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

using namespace vss;

// The high bit marks an HRESULT as an error, so failed() is true for it. systemMessage below has a
// text for this code and none for other codes, which is how the tests recognise it.
constexpr HResult Fail = static_cast<HResult>(0x80004005U);
// Doubles constructed and not yet released. Counted raises it in the constructor and lowers it in
// Release, SetUp zeroes it, and TearDown expects zero again, so one forgotten Release in the
// provider fails the test that caused it.
int liveObjects = 0;

// Gives each automation interface the same lifetime rule: an object starts with one reference held
// by whoever received it, and the first Release deletes it. Objects must therefore come from new,
// and nothing may use one after its Release.
template <typename Base> class Counted : public Base
{
public:
    Counted() { ++liveObjects; }
    void Release() override
    {
        --liveObjects;
        delete this;
    }
};

struct FakeCheckoutData
{
    QByteArray folder;
    long version;
};

class FakeCheckout : public Counted<IVSSCheckout>
{
public:
    explicit FakeCheckout(FakeCheckoutData d) : m_d(std::move(d)) {}
    // The getters here use the comma operator: the assignment to the out parameter runs first,
    // then Ok becomes the value returned. Assignment binds tighter than the comma, so no
    // parentheses are needed.
    HResult get_LocalSpec(QByteArray &folder) override { return folder = m_d.folder, Ok; }
    HResult get_VersionNumber(long &version) override { return version = m_d.version, Ok; }

private:
    FakeCheckoutData m_d;
};

class FakeCheckouts : public Counted<IVSSCheckouts>
{
public:
    // The list is a copy taken when get_Checkouts is called, so later changes to the store's entry
    // do not reach a collection that was already handed out.
    explicit FakeCheckouts(std::vector<FakeCheckoutData> list) : m_list(std::move(list)) {}
    HResult get_Count(long &count) override { return count = long(m_list.size()), Ok; }
    // Automation collections count from 1. With two checkouts, index 1 gives m_list[0] and index 2
    // gives m_list[1], while 0 and 3 return Fail and leave the out parameter as it was.
    HResult get_Item(long index, IVSSCheckout *&checkout) override
    {
        if (index < 1 || index > long(m_list.size()))
            return Fail;
        // A new object for every call, so the caller owes one Release per item and not just one
        // for the collection.
        checkout = new FakeCheckout(m_list[index - 1]);
        return Ok;
    }

private:
    std::vector<FakeCheckoutData> m_list;
};

// What the database holds for one path; items handed out read and write it.
struct Entry
{
    // 0 is a folder and 1 a file. NewSubproject and the tree in SetUp write 0 for folders; the
    // default suits files.
    int type = 1;
    QByteArray name;
    // The working folder set on this very item. SetUp gives one to the root only, so the provider
    // has to derive the folder of "$/docs" from C:\work.
    QByteArray localSpec;
    bool different = false;
    long version = 1;
    // The status cases use 0 for not checked out, 1 for checked out by somebody else and 2 for
    // checked out by the user. It is independent of the list below, so a case can pair a state
    // with any list.
    long checkedOut = 0;
    std::vector<FakeCheckoutData> checkouts;
    std::vector<QByteArray> children; // paths
};

struct FakeStore
{
    // Keyed by full path, such as "$/docs/a b.txt". References into a std::map survive insertions,
    // so a test may keep an Entry reference while the provider adds folders.
    std::map<QByteArray, Entry> entries;
    QStringList calls;
    // What record() answers. It governs Get, Checkout, Checkin, UndoCheckout, Add and
    // NewSubproject; looking up an item, a version or a property does not consult it, so a test
    // can fail the operation and leave the lookup working.
    HResult callResult = Ok;
};

// Items create collections and collections create items, so one of the two must be declared ahead.
// FakeItems::get_Item is defined further down, where FakeItem is complete and can be constructed.
class FakeItem;

class FakeItems : public Counted<IVSSItems>
{
public:
    FakeItems(FakeStore &store, std::vector<QByteArray> paths) : m_store(store), m_paths(std::move(paths)) {}
    HResult get_Count(long &count) override { return count = long(m_paths.size()), Ok; }
    HResult get_Item(long index, IVSSItem *&item) override;

private:
    FakeStore &m_store;
    std::vector<QByteArray> m_paths;
};

class FakeItem : public Counted<IVSSItem>
{
public:
    FakeItem(FakeStore &store, QByteArray path) : m_store(store), m_path(std::move(path)) {}
    // Looks the entry up on each call, so an item sees changes a test makes after it was handed
    // out. operator[] creates a default entry for an unknown path, such as the one of a versioned
    // item, instead of failing.
    Entry &e() { return m_store.entries[m_path]; }
    // Logs before it answers, so a call that is made to fail still shows up in the list of calls.
    HResult record(const QString &call)
    {
        m_store.calls << call;
        return m_store.callResult;
    }
    HResult get_LocalSpec(QByteArray &folder) override { return folder = e().localSpec, Ok; }
    // The answer comes from the entry and no file is read. Logging the local path is what lets a
    // test check which file the provider asked about.
    HResult get_IsDifferent(const QByteArray &local, bool &different) override
    {
        m_store.calls << "IsDifferent " + QString::fromLatin1(local);
        return different = e().different, Ok;
    }
    HResult get_VersionNumber(long &version) override { return version = e().version, Ok; }
    HResult get_IsCheckedOut(long &state) override { return state = e().checkedOut, Ok; }
    HResult get_Checkouts(IVSSCheckouts *&checkouts) override { return checkouts = new FakeCheckouts(e().checkouts), Ok; }
    // Writes nothing to the local path, so a test that needs a fetched file has to put it there
    // itself. The two strings go through one arg() call, which fills both places in a single pass;
    // a percent sign and digit inside a path is not replaced again.
    HResult Get(QByteArray &local, long flags) override
    {
        return record(QString("Get %1 %2 %3").arg(QString::fromLatin1(m_path), QString::fromLatin1(local)).arg(flags));
    }
    HResult get_Version(long version, IVSSItem *&item) override
    {
        m_store.calls << QString("Version %1").arg(version);
        // The suffix makes the later Get recognisable: version 3 of "$/docs/a b.txt" is logged as
        // "$/docs/a b.txt;3". The number is not checked against the entry, so version 0 yields an
        // item too.
        item = new FakeItem(m_store, m_path + ";" + QByteArray::number(version));
        return Ok;
    }
    HResult Checkout(const QByteArray &comment, const QByteArray &local, long flags) override
    {
        // Flags are logged in base 16 here and in UndoCheckout, but in decimal in Get, Checkin and
        // Add. Expected strings must follow suit: "18000000" is hexadecimal, "256" is not.
        return record(QString("Checkout %1 %2 %3").arg(QString::fromLatin1(comment), QString::fromLatin1(local)).arg(flags, 0, 16));
    }
    HResult Checkin(const QByteArray &comment, const QByteArray &local, long flags) override
    {
        return record(QString("Checkin %1 %2 %3").arg(QString::fromLatin1(comment), QString::fromLatin1(local)).arg(flags));
    }
    HResult UndoCheckout(const QByteArray &local, long flags) override
    {
        return record(QString("UndoCheckout %1 %2").arg(QString::fromLatin1(local)).arg(flags, 0, 16));
    }
    HResult Add(const QByteArray &local, const QByteArray &comment, long flags, IVSSItem *&item) override
    {
        const HResult r = record(QString("Add %1 %2 %3 %4").arg(QString::fromLatin1(m_path), QString::fromLatin1(local),
                                                                QString::fromLatin1(comment)).arg(flags));
        // The new item counts as a live object, so the provider must release it even if it has no
        // use for it. On failure the pointer is null and there is nothing to release.
        item = failed(r) ? nullptr : new FakeItem(m_store, m_path + "/added");
        return r;
    }
    HResult NewSubproject(const QByteArray &name, const QByteArray &comment, IVSSItem *&item) override
    {
        // The root path already ends in a slash and others do not: "$/" with "new dir" gives
        // "$/new dir", and that with "deeper" gives "$/new dir/deeper".
        const QByteArray path = (m_path.endsWith('/') ? m_path : m_path + "/") + name;
        const HResult r = record(QString("NewSubproject %1 %2 %3").arg(QString::fromLatin1(m_path), QString::fromLatin1(name),
                                                                      QString::fromLatin1(comment)));
        if (failed(r))
            return item = nullptr, r;
        // Creates the entry, so that get_VSSItem finds the folder from now on. The parent's
        // children are not extended, so a listing of the parent would not show it.
        m_store.entries[path].type = 0;
        item = new FakeItem(m_store, path);
        return Ok;
    }
    HResult get_Items(bool, IVSSItems *&items) override { return items = new FakeItems(m_store, e().children), Ok; }
    HResult get_Type(int &type) override { return type = e().type, Ok; }
    HResult get_Name(QByteArray &name) override { return name = e().name, Ok; }

private:
    FakeStore &m_store;
    QByteArray m_path;
};

HResult FakeItems::get_Item(long index, IVSSItem *&item)
{
    if (index < 1 || index > long(m_paths.size()))
        return Fail;
    item = new FakeItem(m_store, m_paths[index - 1]);
    return Ok;
}

class FakeDatabase : public Counted<IVSSDatabase>
{
public:
    FakeDatabase(FakeStore &store, HResult openResult) : m_store(store), m_openResult(openResult) {}
    HResult Open(const QByteArray &database, const QByteArray &user, const QByteArray &password) override
    {
        m_store.calls << QString("Open %1 %2 %3").arg(QString::fromLatin1(database), QString::fromLatin1(user),
                                                     QString::fromLatin1(password));
        return m_openResult;
    }
    HResult get_VSSItem(const QByteArray &path, bool, IVSSItem *&item) override
    {
        m_store.calls << "VSSItem " + QString::fromLatin1(path);
        // Uses count and not operator[], since a lookup must not create the entry it fails to
        // find. An unknown path gives Fail and a null item.
        if (!m_store.entries.count(path))
            return item = nullptr, Fail;
        item = new FakeItem(m_store, path);
        return Ok;
    }
    HResult Close() override
    {
        m_store.calls << "Close";
        return Ok;
    }

private:
    FakeStore &m_store;
    HResult m_openResult;
};

class FakePlatform : public Platform
{
public:
    explicit FakePlatform(FakeStore &store) : m_store(store) {}
    // Stands for an installation whose newest library is 5.newestMinor. With 1, a request for 5.2
    // fails and one for 5.1 succeeds; with 0, both fail. The error differs from Fail, so
    // systemMessage has no text for it.
    HResult loadTypeLibrary(int major, int minor) override
    {
        return major == 5 && minor <= newestMinor ? Ok : static_cast<HResult>(0x8002801DU);
    }
    HResult createDatabase(bool newer, IVSSDatabase *&database) override
    {
        m_store.calls << QString("CreateDatabase %1").arg(newer ? "5.2" : "5.1");
        // The open result is copied into the database here, so a test has to set openResult before
        // it calls login.
        database = new FakeDatabase(m_store, openResult);
        return Ok;
    }
    // False means there is no error information, and the provider then falls back on
    // systemMessage. With errorInfo left empty, a failed lookup therefore reads "Unspecified
    // error".
    bool errorDescription(QByteArray &description) override
    {
        if (errorInfo.isEmpty())
            return false;
        description = errorInfo;
        return true;
    }
    QByteArray systemMessage(HResult result) override { return result == Fail ? "Unspecified error" : QByteArray(); }
    bool registeredDatabases(QList<QByteArray> &values) override
    {
        // Filled in even when the key is reported as absent, so a provider that ignores the return
        // value would pick up databases it should not see.
        values = registered;
        return keyExists;
    }

    int newestMinor = 2;
    HResult openResult = Ok;
    QByteArray errorInfo;
    QList<QByteArray> registered;
    bool keyExists = true;

private:
    FakeStore &m_store;
};

class MorrickProvider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        liveObjects = 0;
        // These initialisers are positional and follow the order of Entry's fields: type, name,
        // localSpec, different, version, checkedOut, checkouts, children. Reordering the struct
        // would silently shift values or stop the build.
        store.entries["$/"] = Entry{0, "$", "C:\\work", false, 1, 0, {}, {"$/docs", "$/readme.txt"}};
        store.entries["$/docs"] = Entry{0, "docs", "", false, 1, 0, {}, {"$/docs/a b.txt"}};
        store.entries["$/docs/a b.txt"] = Entry{1, "a b.txt", "", false, 5, 0, {}, {}};
        store.entries["$/readme.txt"] = Entry{1, "readme.txt", "", true, 2, 0, {}, {}};
        provider = std::make_unique<Morrick>(platform);
    }
    void TearDown() override
    {
        // A logged-in provider still holds its database object, so it has to be destroyed before
        // the count is read.
        provider.reset();
        EXPECT_EQ(liveObjects, 0); // every object handed out was released
    }
    // Maps C:\work to the root project, which is where the expected local paths come from. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void connect()
    {
        ASSERT_TRUE(provider->login("me", "pw", "D:\\vss\\srcsafe.ini"));
        ASSERT_TRUE(provider->setRootMappings({"C:", "work"}, {"$"}));
    }
    QString title()
    {
        QString t;
        provider->getLastError(t);
        return t;
    }

    // Members are destroyed in reverse order, so the provider goes before the platform and the
    // platform before the store it refers to. Keep this order.
    FakeStore store;
    FakePlatform platform{store};
    std::unique_ptr<Morrick> provider;
};

TEST_F(MorrickProvider, StatusComesFromTheDatabaseOnEveryQuery)
{
    connect();
    Entry &file = store.entries["$/docs/a b.txt"];
    // State 2 alone makes a file checked out; state 1 does not, even with a matching folder. The
    // checkout whose folder equals C:\work\docs supplies the local version: 3 is below the entry's
    // 5, hence "old", while 5 is not. "c:\work\docs" does not match, so local stays untouched and
    // old is false.
    const struct
    {
        const char *name;
        long checkedOut;
        std::vector<FakeCheckoutData> checkouts;
        bool checkedOutOut, old;
        QString text, local;
    } cases[] = {
        {"not checked out", 0, {}, false, false, "", "untouched"},
        {"checked out by another user", 1, {{"C:\\work\\docs", 3}}, false, false, "", "untouched"},
        {"to the user at 3 of 5", 2, {{"C:\\elsewhere", 1}, {"C:\\work\\docs", 3}}, true, true, "checked out (old)", "3"},
        {"to the user at the newest", 2, {{"C:\\work\\docs", 5}}, true, false, "checked out", "5"},
        {"to the user in another folder", 2, {{"c:\\work\\docs", 3}}, true, false, "checked out", "untouched"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        file.checkedOut = c.checkedOut;
        file.checkouts = c.checkouts;
        // The outputs start with values opposite to, or unlike, the expected ones, so a field the
        // provider forgets to write is noticed. local is the exception: "untouched" is the
        // expected result where no checkout matches.
        bool controlled = false, checkedOut = false, modified = true, old = true;
        QString text = "x", local = "untouched", repository;
        EXPECT_TRUE(provider->getStatus({"docs", "a b.txt"}, controlled, checkedOut, modified, old, text, local, repository));
        EXPECT_TRUE(controlled);
        EXPECT_FALSE(modified);
        EXPECT_EQ(checkedOut, c.checkedOutOut);
        EXPECT_EQ(old, c.old);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(local, c.local);
        EXPECT_EQ(repository, "5");
    }
    // The docs folder has no working folder of its own, so this path proves that it was built from
    // the root's.
    EXPECT_TRUE(store.calls.contains("IsDifferent C:\\work\\docs\\a b.txt"));
    EXPECT_TRUE(statusOf(provider.get(), {"readme.txt"}).modified);

    // a file the database does not know: true, not controlled, the rest as it was
    bool controlled = true, checkedOut = true, modified = true, old = true;
    QString text = "t", local = "l", repository = "r";
    EXPECT_TRUE(provider->getStatus({"gone.c"}, controlled, checkedOut, modified, old, text, local, repository));
    EXPECT_FALSE(controlled);
    EXPECT_TRUE(checkedOut && modified && old);
    EXPECT_EQ(text + local + repository, "tlr");
    EXPECT_EQ(title(), "GetVSSItem");
    QString t;
    EXPECT_EQ(provider->getLastError(t), "Unspecified error");
    bool known = true;
    EXPECT_TRUE(provider->isInRepository({"gone.c"}, known));
    EXPECT_FALSE(known);
    EXPECT_TRUE(provider->isInRepository({"readme.txt"}, known));
    EXPECT_TRUE(known);
}

TEST_F(MorrickProvider, FileOperationsPassTheirFlagsAndLocalPaths)
{
    // "yes" in lower case expects exactly the calls of an unset property, so the value is compared
    // with its letter case. getLatest receives the negated flag, because its second argument asks
    // to keep local changes where the others ask to replace them: true gives 256, false gives 128.
    const struct
    {
        const char *exclusive;
        bool replace;
        QString checkout, undo, get;
    } cases[] = {
        {"Yes", false, "Checkout why C:\\work\\readme.txt 18000000", "UndoCheckout C:\\work\\readme.txt c0000",
         "Get $/readme.txt C:\\work\\readme.txt 256"},
        {"yes", true, "Checkout why C:\\work\\readme.txt 24000000", "UndoCheckout C:\\work\\readme.txt 40000",
         "Get $/readme.txt C:\\work\\readme.txt 128"},
        {nullptr, true, "Checkout why C:\\work\\readme.txt 24000000", "UndoCheckout C:\\work\\readme.txt 40000",
         "Get $/readme.txt C:\\work\\readme.txt 128"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exclusive ? c.exclusive : "unset");
        // A new provider for each case, so that a property set in one does not carry over into the
        // next.
        provider = std::make_unique<Morrick>(platform);
        if (c.exclusive) {
            EXPECT_TRUE(provider->setProperty("Environment/Source Code Control/VSSCheckoutExclusive", c.exclusive));
        }
        EXPECT_TRUE(provider->setProperty("Environment/Source Code Control/Other", "x"));
        connect();
        // Drops the calls made by login and mapping. The comparison below is exact and in order,
        // and so also shows that each operation looks its item up afresh.
        store.calls.clear();
        EXPECT_TRUE(provider->checkOut({"readme.txt"}, "why", c.replace));
        EXPECT_TRUE(provider->undoCheckOut({"readme.txt"}, c.replace));
        EXPECT_TRUE(provider->getLatest({"readme.txt"}, !c.replace));
        EXPECT_TRUE(provider->checkIn({"readme.txt"}, "done"));
        EXPECT_EQ(store.calls, (QStringList{"VSSItem $/readme.txt", c.checkout, "VSSItem $/readme.txt", c.undo,
                                            "VSSItem $/readme.txt", c.get, "VSSItem $/readme.txt",
                                            "Checkin done C:\\work\\readme.txt 0"}));
    }
    // the automation call's own error information is the text
    store.callResult = Fail;
    // The provider left by the last case is still connected and serves here. Lookups still work,
    // so the title names the operation that failed; "nothing.txt" has no entry and stops earlier,
    // at GetVSSItem.
    platform.errorInfo = "File is checked out by another user.";
    const struct
    {
        std::function<bool()> call;
        const char *title;
    } failures[] = {
        {[&] { return provider->checkOut({"readme.txt"}, "", false); }, "VSSCheckout"},
        {[&] { return provider->undoCheckOut({"readme.txt"}, false); }, "VSSUndoCheckout"},
        {[&] { return provider->checkIn({"readme.txt"}, ""); }, "VSSCheckin"},
        {[&] { return provider->getLatest({"readme.txt"}, false); }, "Get"},
        {[&] { return provider->checkIn({"nothing.txt"}, ""); }, "GetVSSItem"},
    };
    for (const auto &f : failures) {
        EXPECT_FALSE(f.call()) << f.title;
        QString t;
        EXPECT_EQ(provider->getLastError(t), "File is checked out by another user.");
        EXPECT_EQ(t, f.title);
    }
}

TEST_F(MorrickProvider, VersionsAreFetchedToTheGivenFile)
{
    connect();
    QTemporaryDir dir;
    const QString target = dir.filePath("version.txt");
    // The double's Get creates no file, so the target is put there first. The provider checks for
    // it after the fetch, as the absent file below shows.
    ASSERT_TRUE(writeBytes(target, "v3"));
    store.calls.clear();
    EXPECT_TRUE(provider->getFileVersion({"docs", "a b.txt"}, "3", target));
    // Text that is not a number turns into version 0 and is still passed on, not refused.
    EXPECT_TRUE(provider->getFileVersion({"docs", "a b.txt"}, "three", target));
    EXPECT_EQ(store.calls.filter("Version"), (QStringList{"Version 3", "Version 0"}));
    EXPECT_TRUE(store.calls.contains("Get $/docs/a b.txt;3 " + target + " 0"));
    // nothing written where the version should be
    EXPECT_FALSE(provider->getFileVersion({"docs", "a b.txt"}, "3", dir.filePath("absent.txt")));
    QString t;
    EXPECT_EQ(provider->getLastError(t), "Failed to write file " + dir.filePath("absent.txt"));
    EXPECT_EQ(t, "getTo");
}

TEST_F(MorrickProvider, LoginChoosesTheTypeLibraryAndLogoutClosesOnlyTheNewerDatabase)
{
    const struct
    {
        int newestMinor;
        HResult open;
        bool ok;
        QStringList calls;
    } cases[] = {
        {2, Ok, true, {"CreateDatabase 5.2", "Open D:\\vss\\srcsafe.ini me pw", "Close"}},
        {1, Ok, true, {"CreateDatabase 5.1", "Open D:\\vss\\srcsafe.ini me pw"}},
        {0, Ok, false, {}},
        {2, Fail, false, {"CreateDatabase 5.2", "Open D:\\vss\\srcsafe.ini me pw"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.newestMinor);
        // The previous provider is destroyed by this assignment, before the calls are cleared, so
        // whatever it does on the way out does not get into this case's list.
        provider = std::make_unique<Morrick>(platform);
        platform.newestMinor = c.newestMinor;
        platform.openResult = c.open;
        store.calls.clear();
        EXPECT_EQ(provider->login("me", "pw", "D:\\vss\\srcsafe.ini"), c.ok);
        EXPECT_EQ(liveObjects, c.ok ? 1 : 0); // a refused login keeps no database
        // Logging out succeeds after a refused login as well, and it leaves the login's error
        // title in place for the check below.
        EXPECT_TRUE(provider->logout());
        EXPECT_EQ(store.calls, c.calls);
        EXPECT_EQ(title(), c.ok ? QString() : QString("VSS Login"));
    }
    // The last case was refused, so the provider has no database here. One bool and one string
    // serve for several out parameters because only controlled matters.
    bool controlled = true, b = false;
    QString s;
    EXPECT_TRUE(provider->getStatus({"readme.txt"}, controlled, b, b, b, s, s, s)); // no database: not controlled
    EXPECT_FALSE(controlled);
}

TEST_F(MorrickProvider, RootMappingBrowsingAndNewFolders)
{
    connect();
    // the root's working folder is C:\work: folders at or below it map to it, letter case counts
    const struct
    {
        QStringList folder;
        bool found;
    } roots[] = {{{"C:", "work", "proj"}, true}, {{"C:", "work"}, true}, {{"c:", "work", "proj"}, false}, {{"C:"}, false}};
    for (const auto &r : roots) {
        SCOPED_TRACE(r.folder.join("\\").toStdString());
        // A provider of its own for each folder, so that a mapping found for one is not still set
        // when the next is expected to find none.
        Morrick fresh(platform);
        ASSERT_TRUE(fresh.login("me", "pw", "db"));
        EXPECT_EQ(fresh.findRootMappings(r.folder), r.found);
        QStringList local, repository;
        fresh.getRootMappings(local, repository);
        // The mapping is that of the project's working folder, not of the folder asked about:
        // C:\work\proj gives C:\work and "$".
        EXPECT_EQ(local, r.found ? QStringList({"C:", "work"}) : QStringList());
        EXPECT_EQ(repository, r.found ? QStringList{"$"} : QStringList());
    }

    // Listings replace the caller's list, so "stale" must be gone afterwards. An unknown folder
    // likewise gives true with an empty list, not an error.
    QStringList names{"stale"};
    EXPECT_TRUE(provider->listDirectories({"$"}, names));
    EXPECT_EQ(names, QStringList{"docs"});
    EXPECT_TRUE(provider->listFiles({"$"}, names));
    EXPECT_EQ(names, QStringList{"readme.txt"});
    EXPECT_TRUE(provider->listFiles({"$", "docs"}, names));
    EXPECT_EQ(names, QStringList{"a b.txt"});
    EXPECT_TRUE(provider->listFiles({"$", "nowhere"}, names));
    EXPECT_TRUE(names.isEmpty());
    QString root;
    EXPECT_TRUE(provider->getRootName(root));
    EXPECT_EQ(root, "$");

    store.calls.clear();
    // Neither folder exists, so both are created from the top down, each with the comment of the
    // add, and the file is then added to the deepest one.
    EXPECT_TRUE(provider->add({"new dir", "deeper", "f.c"}, "adding"));
    EXPECT_EQ(store.calls.filter(QRegularExpression("^(NewSubproject|Add)")),
              (QStringList{"NewSubproject $/ new dir adding", "NewSubproject $/new dir deeper adding",
                           "Add $/new dir/deeper C:\\work\\new dir\\deeper\\f.c adding 0"}));
    EXPECT_TRUE(provider->createDirectory({"$", "docs"}, "made"));
    EXPECT_TRUE(store.calls.contains("NewSubproject $/docs made Created"));
    EXPECT_FALSE(provider->createDirectory({"$", "nowhere"}, "made"));
    // The title starts with a lower-case g here, unlike the "GetVSSItem" of the file operations;
    // the tests hold on to both spellings.
    EXPECT_EQ(title(), "getVSSItem");
    EXPECT_TRUE(provider->markMerged({"readme.txt"}, "2"));
    EXPECT_TRUE(provider->isCheckOutSupported());
    EXPECT_TRUE(provider->reservedTrue({}, {}));
    EXPECT_FALSE(provider->reservedFalse({}));
}

TEST_F(MorrickProvider, RegisteredDatabasesGiveTheirIniFiles)
{
    // The explicit length keeps the bytes behind the null: six for D:\vss, one null and four for
    // "junk" make 11. The provider is expected to skip the empty value and to cut this one at the
    // null.
    platform.registered = {QByteArray(), QByteArray("D:\\vss\0junk", 11), "E:\\Sammlung"};
    // Databases are appended to the caller's list, which is why "kept" stays in front.
    QStringList databases{"kept"};
    EXPECT_TRUE(provider->getDatabases(databases));
    EXPECT_EQ(databases, (QStringList{"kept", "D:\\vss\\srcsafe.ini", "E:\\Sammlung\\srcsafe.ini"}));
    // The registered values are still there, so a size that stays at 3 shows that nothing is read
    // when the key is missing.
    platform.keyExists = false;
    EXPECT_TRUE(provider->getDatabases(databases));
    EXPECT_EQ(databases.size(), 3);
}

// The installed library on this system, where SourceSafe is not there.
TEST(MorrickLibrary, LoginFailsWithTheReasonAndNothingElseBreaks)
{
    LoadedProvider provider{installedProvider("morrick")};
    ASSERT_NE(provider.get(), nullptr) << provider.error().toStdString();
    QStringList databases;
    EXPECT_TRUE(provider->getDatabases(databases));
    EXPECT_TRUE(databases.isEmpty());
    EXPECT_FALSE(provider->login("me", "pw", "D:\\vss\\srcsafe.ini"));
    QString title;
    EXPECT_EQ(provider->getLastError(title), "SourceSafe is not installed on this system.");
    EXPECT_EQ(title, "VSS Login");
    // Without a database the status query still succeeds and reports the file as not controlled,
    // whereas an operation such as checkIn fails.
    const Status s = statusOf(provider.get(), {"f.c"});
    EXPECT_TRUE(s.found);
    EXPECT_FALSE(s.controlled);
    EXPECT_FALSE(provider->checkIn({"f.c"}, "x"));
}

} // namespace
