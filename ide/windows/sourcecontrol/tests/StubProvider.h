/*
 * Answers each source control call with a constant and leaves the arguments as they came, so a
 * test sees only what its own override does. The exception is getLastError, which hands out the
 * two public strings a test can fill beforehand. No call changes any state, so the calls may come
 * in whatever order.
 */
#pragma once

// A provider that does nothing and says it succeeded (it finds no working copy, knows no file and
// does not check out): the tests' providers derive from it and override what they look at.

#include "plugins/SourceCodeControlSystemProviderInterface.h"

class StubProvider : public SourceCodeControlSystemProviderInterface
{
public:
    bool setProperty(const QString &, const QString &) override { return true; }
    // True comes with the list untouched: a caller that passes an empty list gets an empty list
    // back, not an error.
    bool getDatabases(QStringList &) override { return true; }
    bool login(const QString &, const QString &, const QString &) override { return true; }
    bool logout() override { return true; }
    bool setRootMappings(const QStringList &, const QStringList &) override { return true; }
    bool findRootMappings(const QStringList &) override { return false; }
    bool getRootMappings(QStringList &, QStringList &) override { return true; }
    bool isCheckOutSupported() override { return false; }
    bool clearStatusCache() override { return true; }
    // The flags and strings keep the values they had before the call, so with false they say
    // nothing about the file.
    bool getStatus(const QStringList &, bool &, bool &, bool &, bool &, QString &, QString &, QString &) override { return false; }
    bool add(const QStringList &, const QString &) override { return true; }
    bool refreshStatus(const QStringList &) override { return true; }
    bool getLatest(const QStringList &, bool) override { return true; }
    bool getFileVersion(const QStringList &, const QString &, const QString &) override { return true; }
    bool checkOut(const QStringList &, const QString &, bool) override { return true; }
    bool undoCheckOut(const QStringList &, bool) override { return true; }
    bool checkIn(const QStringList &, const QString &) override { return true; }
    // Unlike add or checkIn this reports failure; a test that needs the call to succeed overrides
    // it.
    bool markMerged(const QStringList &, const QString &) override { return false; }
    bool getRootName(QString &) override { return true; }
    bool refreshDirectory(const QStringList &) override { return true; }
    bool listDirectories(const QStringList &, QStringList &) override { return true; }
    bool listFiles(const QStringList &, QStringList &) override { return true; }
    bool createDirectory(const QStringList &, const QString &) override { return true; }
    QString getLastError(QString &title) override
    {
        title = errorTitle;
        return errorText;
    }

    // What getLastError says.
    QString errorTitle, errorText;
};
