/*
 * Carries out source control requests by driving SourceSafe's automation objects. login() opens a
 * database and keeps it in m_database, and the calls that need a database test that pointer before
 * use. setRootMappings() or findRootMappings() sets the two roots from which a file's component
 * list is turned into a database path with slashes and a local path with backslashes. A typical
 * operation looks the item up, makes one call on it and, on a failure code, records a title and
 * text for getLastError(). Objects obtained on the way are released when their holder goes out of
 * scope.
 */
#include "plugins/morrick/Morrick.h"

#include <QFile>

using namespace vss;

namespace {

const QLatin1String ExclusiveKey("Environment/Source Code Control/VSSCheckoutExclusive");

constexpr long GetReplace = 128;
constexpr long GetMerge = 256;
constexpr long CheckOutExclusive = 0x10000000;
constexpr long CheckOutShared = 0x20000000;
constexpr long CheckOutFetch = 0x4000000;
constexpr long CheckOutLeaveLocal = 0x8000000;
constexpr long UndoReplaceLocal = 0x40000;
constexpr long UndoLeaveLocal = 0xc0000;
constexpr long CheckedOutToMe = 2;
constexpr int FolderType = 0;
constexpr int FileType = 1;

// Releases an automation object at the end of the scope.
template <typename T> class Held
{
public:
    Held() = default;
    ~Held() { reset(); }
    // Not copyable: two holders of one pointer would both call Release on it.
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    // Gives the pointer itself for a call to fill. What was held is released first, so a holder
    // can be used again and the callee starts from null. Whatever is stored through it must be the
    // caller's to release, because the holder will do that.
    T *&out()
    {
        reset();
        return m_object;
    }
    T *get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Leaves null behind, so a second call, or the destructor after it, releases nothing twice.
    void reset()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

private:
    T *m_object = nullptr;
};

QByteArray text8(const QString &text) { return text.toLatin1(); }
QString fromText8(const QByteArray &text) { return QString::fromLatin1(text); }

} // namespace

Morrick::Morrick(Platform &platform) : m_platform(platform) {}

Morrick::~Morrick()
{
    if (m_database)
        m_database->Release();
}

// Fills what getLastError() returns. The thread's error description is preferred, then the
// system's message for the code, then a fixed text. Call it right after the failing call, before
// another one can replace the thread's error information.
void Morrick::recordComError(HResult result, const QString &title)
{
    m_lastErrorTitle = title;
    QByteArray description;
    if (m_platform.errorDescription(description)) {
        m_lastErrorText = fromText8(description);
        return;
    }
    const QByteArray message = m_platform.systemMessage(result);
    m_lastErrorText = message.isEmpty() ? QStringLiteral("unknown error") : fromText8(message);
}

// With the root {"$"} and the file {"src", "a.cpp"} this gives $/src/a.cpp.
QByteArray Morrick::itemPathOf(const QStringList &file) const
{
    return text8(m_repositoryRoot.join(QLatin1Char('/')) + QLatin1Char('/') + file.join(QLatin1Char('/')));
}

QByteArray Morrick::localPathOf(const QStringList &file) const
{
    return text8(m_localRoot.join(QLatin1Char('\\')) + QLatin1Char('\\') + file.join(QLatin1Char('\\')));
}

// Leaves out the last component, the file name: with the root C:\work, {"src", "a.cpp"} gives
// C:\work\src and {"a.cpp"} gives C:\work. checkOutVersionOf() compares this text with the folder
// of a check-out.
QByteArray Morrick::localFolderOf(const QStringList &file) const
{
    QString folder = m_localRoot.join(QLatin1Char('\\'));
    for (qsizetype i = 0; i + 1 < file.size(); ++i)
        folder += QLatin1Char('\\') + file.at(i);
    return text8(folder);
}

bool Morrick::lookUpItem(const QStringList &file, IVSSItem *&item)
{
    item = nullptr;
    if (!m_database) {
        m_lastErrorTitle = QStringLiteral("GetVSSItem");
        m_lastErrorText = QStringLiteral("Not logged in to a SourceSafe database.");
        return false;
    }
    const HResult result = m_database->get_VSSItem(itemPathOf(file), false, item);
    // A success code without an item counts as a failure too, so callers may use the pointer
    // without testing it.
    if (failed(result) || !item) {
        item = nullptr;
        recordComError(result, QStringLiteral("GetVSSItem"));
        return false;
    }
    return true;
}

bool Morrick::setProperty(const QString &key, const QString &value)
{
    // Only the exact text Yes turns exclusive check-outs on; another text turns them off. Other
    // keys are ignored, and the result is true for them as well.
    if (key == ExclusiveKey)
        m_exclusiveCheckOut = value == QLatin1String("Yes");
    return true;
}

bool Morrick::getDatabases(QStringList &databases)
{
    QList<QByteArray> values;
    // A key that cannot be opened means no databases, not an error.
    if (!m_platform.registeredDatabases(values))
        return true;
    for (const QByteArray &data : std::as_const(values)) {
        // The data may carry a terminating zero. The text is cut there so that the file name joins
        // on directly: D:\vss and a zero give D:\vss\srcsafe.ini.
        const qsizetype end = data.indexOf('\0');
        const QByteArray text = end < 0 ? data : data.left(end);
        if (!data.isEmpty())
            databases.append(fromText8(text) + QStringLiteral("\\srcsafe.ini"));
    }
    return true;
}

bool Morrick::login(const QString &user, const QString &password, const QString &database)
{
    const QString title = QStringLiteral("VSS Login");
    // Ends a session that is still open. This has to come before the type library is loaded,
    // because logout() needs m_newerTypeLibrary as it was for the old database, and before
    // m_database is overwritten, which would lose the old object.
    logout();
    // Version 5.2 is tried first, then 5.1. The one that loads decides which interface
    // createDatabase() is asked for and whether logout() may call Close().
    HResult result = m_platform.loadTypeLibrary(5, 2);
    if (!failed(result)) {
        m_newerTypeLibrary = true;
    } else {
        result = m_platform.loadTypeLibrary(5, 1);
        if (failed(result)) {
            recordComError(result, title);
            return false;
        }
        m_newerTypeLibrary = false;
    }
    IVSSDatabase *made = nullptr;
    result = m_platform.createDatabase(m_newerTypeLibrary, made);
    if (failed(result) || !made) {
        recordComError(result, title);
        return false;
    }
    result = made->Open(text8(database), text8(user), text8(password));
    if (failed(result)) {
        // Recorded before the Release, which could disturb the thread's error information.
        recordComError(result, title);
        made->Release();
        return false;
    }
    // Set only after Open has succeeded, since the other methods take a non-null m_database as
    // being logged in.
    m_database = made;
    return true;
}

bool Morrick::logout()
{
    if (m_database) {
        // Close belongs to the newer library's interface only; with the older one the Release has
        // to do.
        if (m_newerTypeLibrary)
            m_database->Close();
        m_database->Release();
        m_database = nullptr;
    }
    return true;
}

bool Morrick::setRootMappings(const QStringList &localRoot, const QStringList &repositoryRoot)
{
    m_localRoot = localRoot;
    m_repositoryRoot = repositoryRoot;
    return true;
}

// Derives the mapping from the local folder SourceSafe holds for the root project. localFolder
// must be that folder or lie below it: if it is C:\work, then {"C:", "work", "app"} maps C:\work
// to $, while {"C:", "other"} returns false. The comparison is case-sensitive. A mismatch records
// no error and leaves the roots as they were.
bool Morrick::findRootMappings(const QStringList &localFolder)
{
    Held<IVSSItem> root;
    // Without a login, -1 serves as the failure code, so the test below covers both cases.
    HResult result = m_database ? m_database->get_VSSItem("$/", false, root.out()) : -1;
    if (failed(result) || !root) {
        recordComError(result, QStringLiteral("GetVSSItem"));
        return false;
    }
    QByteArray spec;
    result = root->get_LocalSpec(spec);
    if (failed(result)) {
        recordComError(result, QStringLiteral("GetLocalSpec"));
        return false;
    }
    const QStringList parts = fromText8(spec).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i >= localFolder.size() || localFolder.at(i) != parts.at(i))
            return false;
    }
    m_localRoot = parts;
    m_repositoryRoot = QStringList{QStringLiteral("$")};
    return true;
}

bool Morrick::getRootMappings(QStringList &localRoot, QStringList &repositoryRoot)
{
    localRoot = m_localRoot;
    repositoryRoot = m_repositoryRoot;
    return true;
}

bool Morrick::isCheckOutSupported() { return true; }

bool Morrick::clearStatusCache() { return true; }

// Finds the version at which the file was checked out into this working folder. One file can have
// several check-outs, so the records are searched for the one whose folder is exactly
// localFolderOf(file). When the result is false, version is unchanged.
bool Morrick::checkOutVersionOf(IVSSItem *item, const QStringList &file, long &version)
{
    const QByteArray folder = localFolderOf(file);
    Held<IVSSCheckouts> checkouts;
    long count = 0;
    if (failed(item->get_Checkouts(checkouts.out())) || !checkouts || failed(checkouts->get_Count(count)) || count <= 0)
        return false;
    for (long i = 1; i <= count; ++i) {
        Held<IVSSCheckout> checkout;
        // An unreadable record is passed over, so that a match after it is still found.
        if (failed(checkouts->get_Item(i, checkout.out())) || !checkout)
            continue;
        QByteArray spec;
        if (!failed(checkout->get_LocalSpec(spec)) && spec == folder) {
            long v = 0;
            if (failed(checkout->get_VersionNumber(v)))
                return false;
            version = v;
            return true;
        }
    }
    return false;
}

// Asks SourceSafe on each call. A failed lookup is reported as an uncontrolled file with the
// result true; the other outputs then keep the caller's values, and the lookup's error stays
// recorded.
bool Morrick::getStatus(const QStringList &relativePath, bool &controlled, bool &checkedOut, bool &modified, bool &old,
                        QString &statusText, QString &localVersion, QString &repositoryVersion)
{
    Held<IVSSItem> item;
    if (!lookUpItem(relativePath, item.out())) {
        controlled = false;
        return true;
    }
    bool different = false;
    // If the comparison fails, modified keeps the value the caller passed in.
    if (!failed(item->get_IsDifferent(localPathOf(relativePath), different)))
        modified = different;
    long newest = 0;
    const bool haveNewest = !failed(item->get_VersionNumber(newest));
    if (haveNewest)
        repositoryVersion = QString::number(newest);
    checkedOut = false;
    old = false;
    long state = 0;
    // Only the user's own check-out is looked at, so old stays false for other files. With newest
    // 7 and a check-out at version 5, localVersion becomes "5", old becomes true and the text
    // reads checked out (old).
    if (!failed(item->get_IsCheckedOut(state)) && state == CheckedOutToMe) {
        long version = 0;
        if (checkOutVersionOf(item.get(), relativePath, version)) {
            localVersion = QString::number(version);
            old = haveNewest && newest > version;
        }
        checkedOut = true;
    }
    statusText = checkedOut && old ? QStringLiteral("checked out (old)")
                 : checkedOut      ? QStringLiteral("checked out")
                                   : QString();
    controlled = true;
    return true;
}

// Walks down from the repository root, creates the projects that cannot be found and adds the file
// to the last one. For {"src", "ui", "a.cpp"} under $ it goes through $/src and $/src/ui. Projects
// created before a later failure are not removed.
bool Morrick::add(const QStringList &relativePath, const QString &comment)
{
    QString path = m_repositoryRoot.join(QLatin1Char('/'));
    // The root alone is written with its slash. A deeper root such as $/lib has none at its end,
    // which is why the loop adds a slash only where it is missing.
    if (path == QLatin1String("$"))
        path = QStringLiteral("$/");
    if (!m_database) {
        recordComError(-1, QStringLiteral("VSSItem"));
        return false;
    }
    Held<IVSSItem> parent;
    HResult result = m_database->get_VSSItem(text8(path), false, parent.out());
    if (failed(result) || !parent) {
        recordComError(result, QStringLiteral("VSSItem"));
        return false;
    }
    for (qsizetype i = 0; i + 1 < relativePath.size(); ++i) {
        const QString &component = relativePath.at(i);
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        path += component;
        IVSSItem *folder = nullptr;
        if (failed(m_database->get_VSSItem(text8(path), false, folder)) || !folder) {
            folder = nullptr;
            result = parent->NewSubproject(text8(component), text8(comment), folder);
            if (failed(result) || !folder) {
                recordComError(result, QStringLiteral("NewSubproject"));
                return false;
            }
        }
        // The old parent is released only here, after NewSubproject() has been called on it. The
        // holder now owns folder, whether it was found or created.
        parent.out() = folder;
    }
    Held<IVSSItem> added;
    result = parent->Add(localPathOf(relativePath), text8(comment), 0, added.out());
    if (failed(result)) {
        recordComError(result, QStringLiteral("VSSAdd"));
        return false;
    }
    return true;
}

bool Morrick::refreshStatus(const QStringList &) { return true; }

bool Morrick::getLatest(const QStringList &relativePath, bool leaveLocalChanges)
{
    Held<IVSSItem> item;
    if (!lookUpItem(relativePath, item.out()))
        return false;
    // A named variable is needed, because Get takes the path by non-const reference.
    QByteArray local = localPathOf(relativePath);
    const HResult result = item->Get(local, leaveLocalChanges ? GetMerge : GetReplace);
    if (failed(result)) {
        recordComError(result, QStringLiteral("Get"));
        return false;
    }
    return true;
}

bool Morrick::getFileVersion(const QStringList &relativePath, const QString &revision, const QString &localFile)
{
    Held<IVSSItem> item;
    if (!lookUpItem(relativePath, item.out()))
        return false;
    bool number = false;
    long version = revision.toLong(&number);
    // Text that is no whole number, the empty one included, asks for version 0.
    if (!number)
        version = 0;
    Held<IVSSItem> versioned;
    HResult result = item->get_Version(version, versioned.out());
    if (failed(result) || !versioned) {
        recordComError(result, QStringLiteral("Get"));
        return false;
    }
    item.reset();
    QByteArray local = text8(localFile);
    result = versioned->Get(local, 0);
    versioned.reset();
    if (failed(result)) {
        recordComError(result, QStringLiteral("Get"));
        return false;
    }
    // Opened only to confirm that the file is there and readable; nothing is read from it.
    QFile written(localFile);
    if (!written.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_lastErrorTitle = QStringLiteral("getTo");
        m_lastErrorText = QStringLiteral("Failed to write file ") + localFile;
        return false;
    }
    return true;
}

bool Morrick::checkOut(const QStringList &relativePath, const QString &comment, bool replaceLocalCopy)
{
    Held<IVSSItem> item;
    if (!lookUpItem(relativePath, item.out()))
        return false;
    // Takes one flag from each pair: the first follows the provider's setting, the second the
    // caller's wish for this file.
    const long flags = (m_exclusiveCheckOut ? CheckOutExclusive : CheckOutShared) |
                       (replaceLocalCopy ? CheckOutFetch : CheckOutLeaveLocal);
    const HResult result = item->Checkout(text8(comment), localPathOf(relativePath), flags);
    if (failed(result)) {
        recordComError(result, QStringLiteral("VSSCheckout"));
        return false;
    }
    return true;
}

bool Morrick::undoCheckOut(const QStringList &relativePath, bool replaceLocalCopy)
{
    Held<IVSSItem> item;
    if (!lookUpItem(relativePath, item.out()))
        return false;
    const HResult result = item->UndoCheckout(localPathOf(relativePath), replaceLocalCopy ? UndoReplaceLocal : UndoLeaveLocal);
    if (failed(result)) {
        recordComError(result, QStringLiteral("VSSUndoCheckout"));
        return false;
    }
    return true;
}

bool Morrick::checkIn(const QStringList &relativePath, const QString &comment)
{
    Held<IVSSItem> item;
    if (!lookUpItem(relativePath, item.out()))
        return false;
    const HResult result = item->Checkin(text8(comment), localPathOf(relativePath), 0);
    if (failed(result)) {
        recordComError(result, QStringLiteral("VSSCheckin"));
        return false;
    }
    return true;
}

bool Morrick::markMerged(const QStringList &, const QString &) { return true; }

bool Morrick::getRootName(QString &name)
{
    name = QStringLiteral("$");
    return true;
}

bool Morrick::refreshDirectory(const QStringList &) { return true; }

// Serves both listDirectories() and listFiles(). A failure gives an empty or shorter list, still
// with the result true and no error recorded.
bool Morrick::listChildren(const QStringList &folder, bool wantFolders, QStringList &names)
{
    names.clear();
    // A single component is taken as the root and becomes $/, while {"$", "src"} becomes $/src.
    const QString path = folder.size() == 1 ? QStringLiteral("$/") : folder.join(QLatin1Char('/'));
    Held<IVSSItem> item;
    if (!m_database || failed(m_database->get_VSSItem(text8(path), false, item.out())) || !item)
        return true;
    Held<IVSSItems> children;
    long count = 0;
    if (failed(item->get_Items(false, children.out())) || !children || failed(children->get_Count(count)))
        return true;
    // The collection counts from 1, so count itself is the last valid index.
    for (long i = 1; i <= count; ++i) {
        Held<IVSSItem> child;
        if (failed(children->get_Item(i, child.out())) || !child)
            continue;
        int type = -1;
        if (failed(child->get_Type(type)) || type != (wantFolders ? FolderType : FileType))
            continue;
        QByteArray name;
        if (!failed(child->get_Name(name)))
            names.append(fromText8(name));
    }
    return true;
}

bool Morrick::listDirectories(const QStringList &folder, QStringList &names) { return listChildren(folder, true, names); }

bool Morrick::listFiles(const QStringList &folder, QStringList &names) { return listChildren(folder, false, names); }

bool Morrick::createDirectory(const QStringList &parentFolder, const QString &name)
{
    Held<IVSSItem> parent;
    HResult result = m_database ? m_database->get_VSSItem(text8(parentFolder.join(QLatin1Char('/'))), false, parent.out()) : -1;
    if (failed(result) || !parent) {
        recordComError(result, QStringLiteral("getVSSItem"));
        return false;
    }
    Held<IVSSItem> made;
    result = parent->NewSubproject(text8(name), "Created", made.out());
    if (failed(result)) {
        recordComError(result, QStringLiteral("NewSubProject"));
        return false;
    }
    return true;
}

QString Morrick::getLastError(QString &title)
{
    title = m_lastErrorTitle;
    return m_lastErrorText;
}

// A failed lookup of whatever kind, a missing login included, reads as not controlled; the call
// itself still returns true.
bool Morrick::isInRepository(const QStringList &relativePath, bool &controlled)
{
    Held<IVSSItem> item;
    controlled = lookUpItem(relativePath, item.out());
    return true;
}

bool Morrick::reservedTrue(const QStringList &, const QString &) { return true; }

bool Morrick::reservedFalse(const QStringList &) { return false; }
