#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class PackageArchive;
class QTemporaryFile;

// A master file of the installation that lists installed parts through "include" elements, and
// the package entries it registers (by the entry's last path component).
struct PackageMasterFile
{
    const char *folder;   // below the installation folder
    const char *fileName; // in that folder
    const char *rootTag;
    bool createOnInstall; // only the list of installed packages is made when missing
};

// The master file that registers the entry, in the order of the table; null for none.
const PackageMasterFile *packageMasterFileFor(const QString &entryName);
// Whether the entry names one of the master files themselves.
bool isPackageMasterFile(const QString &entryName);

// What the "kestrun_versions" attribute of a package description asks of the IDE: the variant
// and the version range "variant:min-max" (or one exact version).
struct PackageVersionCheck
{
    bool variantMismatch = false;
    bool versionMismatch = false;
    QString required; // the version part, for the message
};
PackageVersionCheck checkKestrunVersions(const QString &attribute, int variant, int major, int minor, int build);

// The questions an installation asks; the main window answers them with message boxes.
class PackageInstallerQuestions
{
public:
    enum Overwrite { Yes, No, Cancel };
    virtual ~PackageInstallerQuestions() = default;
    // A package for another variant or version: true goes on (OK), false cancels.
    virtual bool continueIncompatible(const QString &text) = 0;
    // The file exists and is dated later than the package's.
    virtual Overwrite overwriteNewer(const QString &target) = 0;
    // The file could not be written: true goes on with the next entry (OK), false fails.
    virtual bool continueAfterWriteFailure(const QString &target) = 0;
    // Adds or removes the entry's include in the master file; false fails the installation.
    virtual bool registerIndex(bool add, const PackageMasterFile &master, const QString &entryName) = 0;
};

// Installs and removes target-support packages (.vzq, plain or compressed archives whose entries
// are paths below the installation folder). Every entry name is checked before anything is
// written: a name that is absolute, leaves the folder, passes a link out of it or names a master
// file refuses the whole package, and so does a folder that could not be written. Entries are
// written whole or not at all, with their recorded time and read-only flag.
class PackageInstaller
{
public:
    enum Outcome { Done, Cancelled, Failed };

    PackageInstaller(const QString &installDir, PackageInstallerQuestions &questions);
    ~PackageInstaller();

    Outcome install(const QString &packageFile);
    // Deletes the files the package installed that are still as installed; the others are kept
    // and listed.
    Outcome remove(const QString &packageFile);

    // Why the last call failed; empty when it did not or the user chose to stop.
    QString error() const { return m_error; }
    QStringList keptFiles() const { return m_kept; }
    QStringList writtenFiles() const { return m_written; }

private:
    bool open(const QString &packageFile);
    bool checkNames();
    bool checkWritable();
    bool checkVersions();
    Outcome fail(const QString &text);

    QString m_installDir;
    PackageInstallerQuestions &m_questions;
    std::unique_ptr<PackageArchive> m_archive;
    std::unique_ptr<QTemporaryFile> m_plain;
    QString m_error;
    QStringList m_targets; // of the entries, in table order, once their names are checked
    QStringList m_kept;
    QStringList m_written;
};
