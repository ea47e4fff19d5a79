#pragma once

// Loads an installed provider library the way the IDE does and runs the real clients beside it.

#include "plugins/SourceCodeControlSystemProviderInterface.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>

#include <dlfcn.h>
#include <gtest/gtest.h>

struct Command
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString text() const { return QString::fromUtf8(out); }
};

inline Command runCommand(const QStringList &arguments, const QString &folder = QString(), const QByteArray &input = {},
                          const QStringList &environment = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const QString &kv : environment)
        env.insert(kv.section('=', 0, 0), kv.section('=', 1));
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(arguments.first(), arguments.mid(1));
    Command run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A command that must succeed for the test to go on.
#define RUN_OK(...)                                                                                                 \
    [&] {                                                                                                          \
        Command c_ = runCommand(__VA_ARGS__);                                                                       \
        EXPECT_EQ(c_.exitCode, 0) << c_.err.toStdString();                                                         \
        return c_;                                                                                                 \
    }()

inline QString installedProvider(const char *name) { return QStringLiteral(KESTRUN_STAGE_DIR "/bin/") + QLatin1String(name) + ".so"; }

// The provider library, loaded and its object made through the exports, given back at the end.
class LoadedProvider
{
public:
    explicit LoadedProvider(const QString &library)
    {
        m_handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            m_error = QString::fromUtf8(dlerror());
            return;
        }
        auto allocate = reinterpret_cast<AllocateSourceCodeControlSystemInterfaceFunction>(
            dlsym(m_handle, AllocateSourceCodeControlSystemInterfaceName));
        m_release = reinterpret_cast<ReleaseSourceCodeControlSystemInterfaceFunction>(
            dlsym(m_handle, ReleaseSourceCodeControlSystemInterfaceName));
        if (allocate && m_release)
            m_provider = allocate();
    }
    ~LoadedProvider()
    {
        if (m_release)
            m_release(m_provider);
        if (m_handle)
            dlclose(m_handle);
    }
    LoadedProvider(const LoadedProvider &) = delete;
    LoadedProvider &operator=(const LoadedProvider &) = delete;

    SourceCodeControlSystemProviderInterface *operator->() const { return m_provider; }
    SourceCodeControlSystemProviderInterface *get() const { return m_provider; }
    QString error() const { return m_error; }

private:
    void *m_handle = nullptr;
    ReleaseSourceCodeControlSystemInterfaceFunction m_release = nullptr;
    SourceCodeControlSystemProviderInterface *m_provider = nullptr;
    QString m_error;
};

struct Status
{
    bool found = false;
    bool controlled = true, checkedOut = true, modified = true, old = true;
    QString text, local, repository;
};

inline Status statusOf(SourceCodeControlSystemProviderInterface *provider, const QStringList &file)
{
    Status s;
    s.found = provider->getStatus(file, s.controlled, s.checkedOut, s.modified, s.old, s.text, s.local, s.repository);
    return s;
}

inline QString lastError(SourceCodeControlSystemProviderInterface *provider)
{
    QString title;
    const QString text = provider->getLastError(title);
    return title + QStringLiteral(": ") + text;
}

// An absolute folder as the component list the IDE hands over.
inline QStringList components(const QString &folder) { return folder.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

inline bool writeBytes(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A stand-in client that records each run as one line: every argument followed by "|", then " <"
// and what came on its input. It succeeds without output.
class RecordingClient
{
public:
    explicit RecordingClient(const char *name)
    {
        m_client = m_dir.filePath(QLatin1String(name));
        m_log = m_dir.filePath(QStringLiteral("log"));
        writeBytes(m_client, "#!/bin/sh\nprintf '%s|' \"$@\" >> \"$RECORDED_RUNS\"; printf ' <' >> \"$RECORDED_RUNS\"; "
                             "cat >> \"$RECORDED_RUNS\"; echo >> \"$RECORDED_RUNS\"\n");
        QFile::setPermissions(m_client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("RECORDED_RUNS", QFile::encodeName(m_log));
    }
    ~RecordingClient() { qunsetenv("RECORDED_RUNS"); }
    RecordingClient(const RecordingClient &) = delete;
    RecordingClient &operator=(const RecordingClient &) = delete;

    QString path() const { return m_client; }
    QString folder() const { return m_dir.path(); }
    QStringList runs() const { return QString::fromUtf8(readBytes(m_log)).split('\n', Qt::SkipEmptyParts); }
    // Each run's arguments, its input left out.
    QList<QStringList> arguments() const
    {
        QList<QStringList> result;
        for (const QString &run : runs())
            result << run.section(QStringLiteral(" <"), 0, 0).split('|', Qt::SkipEmptyParts);
        return result;
    }

private:
    QTemporaryDir m_dir;
    QString m_client, m_log;
};

// Every argument of a recorded run that holds one of the names comes after "--": the client reads
// none of them as an option, whatever it begins with.
inline void expectNamesAfterDashes(const RecordingClient &client, const QStringList &names)
{
    int named = 0;
    for (const QStringList &run : client.arguments()) {
        const qsizetype dashes = run.indexOf(QStringLiteral("--"));
        for (qsizetype i = 0; i < run.size(); ++i) {
            for (const QString &name : names) {
                if (!run.at(i).contains(name))
                    continue;
                ++named;
                EXPECT_TRUE(dashes >= 0 && dashes < i) << run.join(' ').toStdString();
            }
        }
    }
    EXPECT_GT(named, 0);
}

// One client's repository holding a tree as "proj", with what the plug-in needs to reach it.
struct ClientRepository
{
    QString library; // "plimsy" or "tarrow"
    QString client;  // the client program
    QString root;    // the repository URL or the CVS root

    bool subversion() const { return library == "plimsy"; }
    static std::optional<ClientRepository> make(const QString &library, const QString &folder, const QString &tree)
    {
        ClientRepository r{library, QStandardPaths::findExecutable(library == "plimsy" ? "svn" : "cvs"), folder};
        if (r.client.isEmpty() || (r.subversion() && QStandardPaths::findExecutable("svnadmin").isEmpty()))
            return std::nullopt;
        QDir().mkpath(QFileInfo(folder).path());
        if (r.subversion()) {
            RUN_OK({"svnadmin", "create", folder});
            r.root = "file://" + folder;
            RUN_OK({r.client, "import", "-q", "-m", "start", tree, r.root + "/proj"});
        } else {
            RUN_OK({r.client, "-d", folder, "init"});
            RUN_OK({r.client, "-Q", "-d", folder, "import", "-m", "start", "proj", "vendor", "start"}, tree);
        }
        return r;
    }
    void checkout(const QString &folder) const
    {
        if (subversion())
            RUN_OK({client, "checkout", "-q", root + "/proj", folder});
        else
            RUN_OK({client, "-Q", "-d", root, "checkout", "-d", QFileInfo(folder).fileName(), "proj"},
                   QFileInfo(folder).path());
    }
    void commit(const QString &folder) const
    {
        if (subversion())
            RUN_OK({client, "commit", "-q", "-m", "from elsewhere", folder});
        else
            RUN_OK({client, "-Q", "-d", root, "commit", "-m", "from elsewhere"}, folder);
    }
    void update(const QString &folder) const
    {
        if (subversion())
            RUN_OK({client, "update", "-q", folder});
        else
            RUN_OK({client, "-Q", "-d", root, "update"}, folder);
    }
    // The repository's latest text of a file of "proj", and its log.
    QByteArray latest(const QString &name, const QString &workingCopy) const
    {
        if (subversion())
            return RUN_OK({client, "cat", root + "/proj/" + name}).out;
        return RUN_OK({client, "-d", root, "-Q", "update", "-p", name}, workingCopy).out;
    }
    QString log(const QString &name, const QString &workingCopy) const
    {
        if (subversion())
            return RUN_OK({client, "log", root + "/proj/" + name}).text();
        return RUN_OK({client, "-d", root, "log", name}, workingCopy).text();
    }
    // The plug-in's client and repository settings, as the options dialog hands them over.
    QList<std::pair<QString, QString>> settings(const QString &root) const
    {
        const QString prefix = "Environment/Source Code Control/";
        if (subversion())
            return {{prefix + "SVNExecutable", client}, {prefix + "SVNRepositoryURL", root}};
        return {{prefix + "CVSExecutable", client}, {prefix + "CVSRoot", root}};
    }
};
