#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

// The part of SourceSafe's automation objects that the provider uses, under their own method names.
// Texts cross as 8-bit text; every call answers a result code, negative on failure; every object
// handed out is the caller's to Release.
namespace vss {

using HResult = std::int32_t;
constexpr HResult Ok = 0;
constexpr bool failed(HResult result) { return result < 0; }

class Object
{
public:
    virtual void Release() = 0;

protected:
    virtual ~Object() = default;
};

class IVSSCheckout : public Object
{
public:
    virtual HResult get_LocalSpec(QByteArray &folder) = 0;
    virtual HResult get_VersionNumber(long &version) = 0;
};

class IVSSCheckouts : public Object
{
public:
    virtual HResult get_Count(long &count) = 0;
    virtual HResult get_Item(long index, IVSSCheckout *&checkout) = 0; // index from 1
};

class IVSSItem;

class IVSSItems : public Object
{
public:
    virtual HResult get_Count(long &count) = 0;
    virtual HResult get_Item(long index, IVSSItem *&item) = 0; // index from 1
};

class IVSSItem : public Object
{
public:
    virtual HResult get_LocalSpec(QByteArray &folder) = 0;
    virtual HResult get_IsDifferent(const QByteArray &localPath, bool &different) = 0;
    virtual HResult get_VersionNumber(long &version) = 0;
    virtual HResult get_IsCheckedOut(long &state) = 0; // 2: to the logged-in user
    virtual HResult get_Checkouts(IVSSCheckouts *&checkouts) = 0;
    virtual HResult Get(QByteArray &localPath, long flags) = 0;
    virtual HResult get_Version(long version, IVSSItem *&item) = 0;
    virtual HResult Checkout(const QByteArray &comment, const QByteArray &localPath, long flags) = 0;
    virtual HResult Checkin(const QByteArray &comment, const QByteArray &localPath, long flags) = 0;
    virtual HResult UndoCheckout(const QByteArray &localPath, long flags) = 0;
    virtual HResult Add(const QByteArray &localPath, const QByteArray &comment, long flags, IVSSItem *&item) = 0;
    virtual HResult NewSubproject(const QByteArray &name, const QByteArray &comment, IVSSItem *&item) = 0;
    virtual HResult get_Items(bool includeDeleted, IVSSItems *&items) = 0;
    virtual HResult get_Type(int &type) = 0; // 0 folder (project), 1 file
    virtual HResult get_Name(QByteArray &name) = 0;
};

class IVSSDatabase : public Object
{
public:
    virtual HResult Open(const QByteArray &database, const QByteArray &user, const QByteArray &password) = 0;
    virtual HResult get_VSSItem(const QByteArray &path, bool deleted, IVSSItem *&item) = 0;
    // The newer type library's interface only.
    virtual HResult Close() = 0;
};

// What the platform provides around the objects: the type library, the database class, the error
// information and the registered databases.
class Platform
{
public:
    virtual ~Platform() = default;
    virtual HResult loadTypeLibrary(int major, int minor) = 0;
    virtual HResult createDatabase(bool newerInterface, IVSSDatabase *&database) = 0;
    // The thread's error information, when there is any.
    virtual bool errorDescription(QByteArray &description) = 0;
    // The system's message for a result code; empty when it has none.
    virtual QByteArray systemMessage(HResult result) = 0;
    // The data of every value of the registered databases key; false when the key cannot be opened.
    virtual bool registeredDatabases(QList<QByteArray> &values) = 0;
};

// This system's platform: SourceSafe is not there, no type library is registered.
Platform &systemPlatform();

} // namespace vss
