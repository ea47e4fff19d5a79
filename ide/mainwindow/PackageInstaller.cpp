/*
 * Installs the members of a package archive below the installation folder, or removes them again.
 * Opening the archive, checking the names and checking the folders all come before the first
 * member is written, and their order matters: checkNames needs the open archive and fills
 * m_targets, which checkWritable then reads by entry number. Decisions for the user and changes to
 * the installation's lists go out through m_questions. A run ends as Done, Cancelled or Failed,
 * with the files written or kept collected in m_written and m_kept.
 */
#include "ide/mainwindow/PackageInstaller.h"

#include "foundation/FileUtil.h"
#include "foundation/PackageArchive.h"
#include "foundation/ProductIdentity.h"
#include "foundation/XmlPP.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

namespace {

// packageMasterFileFor picks these rows by index, so their order must not change without it.
const PackageMasterFile masterFiles[] = {
    {"targets", "project_templates.xml", "projects", false},
    {"samples", "samples.xml", "examples", false},
    {"targets", "target_support.xml", "target_support", false},
    {"packages", "installed_packages.xml", "packages", true},
};

// Brings different spellings of a member name to one form, so that "samples\.\samples.xml"
// compares equal to "samples/samples.xml".
QString cleanEntryName(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(text);
}

// A version text: up to three components; an absent one is a wildcard (-1).
struct Version
{
    int part[3] = {-1, -1, -1};
};

Version parseVersion(const QString &text)
{
    Version v;
    const QStringList parts = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        // A component that is present but not a number counts as 0, not as a wildcard. "4.2" gives
        // 4, 2, -1.
        v.part[i] = ok ? n : 0;
    }
    return v;
}

// Compares the IDE's version with a bound up to the bound's first wildcard: <0 older, >0 newer.
int compareWithBound(const int ide[3], const Version &bound)
{
    // The first differing component decides. IDE 4.3.7 against the bound 4.3 is equal, as the
    // third component is a wildcard; against 4.2 it is newer, since 3 is above 2.
    for (int i = 0; i < 3; ++i) {
        if (bound.part[i] < 0)
            return 0;
        if (ide[i] != bound.part[i])
            return ide[i] < bound.part[i] ? -1 : 1;
    }
    return 0;
}

} // namespace

const PackageMasterFile *packageMasterFileFor(const QString &entryName)
{
    // Only the last part of the path counts, so an index file is recognised in whatever folder the
    // package puts it. Ordinary members give null.
    const QString last = QFileInfo(cleanEntryName(entryName)).fileName();
    if (last == QLatin1String("project_templates.xml") || last == QLatin1String("project_templates_zml.xml"))
        return &masterFiles[0];
    if (last == QLatin1String("samples.xml"))
        return &masterFiles[1];
    if (last == QLatin1String("target_support.xml"))
        return &masterFiles[2];
    if (last.endsWith(QLatin1String("_package.xml")))
        return &masterFiles[3];
    return nullptr;
}

// Compares the whole path, unlike packageMasterFileFor: "samples/samples.xml" is the
// installation's own list, while "samples/board/samples.xml" is just an index a package may bring.
bool isPackageMasterFile(const QString &entryName)
{
    const QString clean = cleanEntryName(entryName);
    for (const PackageMasterFile &m : masterFiles)
        if (clean == QLatin1String(m.folder) + QLatin1Char('/') + QLatin1String(m.fileName))
            return true;
    return false;
}

// The attribute reads as variant, colon, version range. For "2:4.1-4.3", IDE 4.3.7 of variant 2
// fits, because the upper bound names no build and so takes in all of 4.3; 4.4.0 is too new.
PackageVersionCheck checkKestrunVersions(const QString &attribute, int variant, int major, int minor, int build)
{
    PackageVersionCheck check;
    const QStringList parts = attribute.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString variantPart = parts.value(0);
    const QString rangePart = parts.value(1);
    if (!variantPart.isEmpty()) {
        bool ok = false;
        const uint wanted = variantPart.toUInt(&ok, 10);
        // A variant that is not a number sets no condition.
        check.variantMismatch = ok && wanted != uint(variant);
    }
    if (!rangePart.isEmpty()) {
        check.required = rangePart;
        const int ide[3] = {major, minor, build};
        // Empty parts are kept here on purpose of the open ranges: "4.2-" splits into "4.2" and an
        // empty upper end, which is then not tested.
        const QStringList range = rangePart.split(QLatin1Char('-'));
        if (range.size() == 1) {
            check.versionMismatch = compareWithBound(ide, parseVersion(range[0])) != 0;
        } else {
            const bool tooOld = !range[0].isEmpty() && compareWithBound(ide, parseVersion(range[0])) < 0;
            const bool tooNew = !range[1].isEmpty() && compareWithBound(ide, parseVersion(range[1])) > 0;
            check.versionMismatch = tooOld || tooNew;
        }
    }
    return check;
}

PackageInstaller::PackageInstaller(const QString &installDir, PackageInstallerQuestions &questions)
    : m_installDir(installDir), m_questions(questions)
{
}

PackageInstaller::~PackageInstaller() = default;

// An empty text leaves m_error empty; install passes one when a callback to m_questions has
// already answered no.
PackageInstaller::Outcome PackageInstaller::fail(const QString &text)
{
    m_error = text;
    if (m_archive)
        m_archive->close();
    return Failed;
}

bool PackageInstaller::open(const QString &packageFile)
{
    // The previous archive is dropped before the temporary file that may lie beneath it.
    m_archive = std::make_unique<PackageArchive>();
    m_plain.reset();
    QString archivePath = packageFile;
    if (!QFileInfo(packageFile).isFile()) {
        m_error = QStringLiteral("Cannot open the package file ") + packageFile;
        return false;
    }
    if (isPackageFile(packageFile)) {
        // Held as a member because QTemporaryFile deletes its file when it is destroyed, and
        // members are read long after this method returns.
        m_plain = std::make_unique<QTemporaryFile>();
        if (!m_plain->open()) {
            m_error = QStringLiteral("Cannot make a temporary file to unpack ") + packageFile;
            return false;
        }
        // Closing keeps both the file and its name, so the unpacked data can be written to it by
        // name.
        m_plain->close();
        if (!uncompressPackageFile(packageFile, m_plain->fileName())) {
            m_error = QStringLiteral("The package ") + packageFile + QStringLiteral(" is damaged and cannot be unpacked");
            return false;
        }
        archivePath = m_plain->fileName();
    }
    const int result = m_archive->read(archivePath);
    if (result == PackageArchive::BadHeader) {
        m_error = QStringLiteral("The file ") + packageFile + QStringLiteral(" is not a package");
        return false;
    }
    if (result != PackageArchive::Ok) {
        m_error = QStringLiteral("The package ") + packageFile +
                  QStringLiteral(" is damaged: its table of files does not fit the file");
        return false;
    }
    return true;
}

bool PackageInstaller::checkNames()
{
    m_targets.clear();
    for (int i = 0; i < m_archive->entryCount(); ++i) {
        const QString name = QFile::decodeName(m_archive->entry(i).name);
        QString target;
        if (!m_archive->memberTarget(i, m_installDir, false, target)) {
            m_error = m_archive->message();
            return false;
        }
        // One target is added for each entry, in entry order, so that m_targets.at(i) belongs to
        // entry i.
        m_targets.append(target);
        // The installation's lists are shared by all packages, so a member may not overwrite one;
        // index files are announced through registerIndex instead.
        if (isPackageMasterFile(name)) {
            m_error = QStringLiteral("The package member \"%1\" would replace a list of the installation and is refused.")
                          .arg(name);
            return false;
        }
    }
    return true;
}

bool PackageInstaller::checkWritable()
{
    // A set, so that a folder shared by many members is tested once.
    QSet<QString> folders;
    for (int i = 0; i < m_archive->entryCount(); ++i) {
        folders.insert(QFileInfo(m_targets.at(i)).absolutePath());
        // An index file also concerns one of the installation's lists, so the folder of that list
        // has to be writable even if no member goes there.
        if (const PackageMasterFile *master = packageMasterFileFor(QFile::decodeName(m_archive->entry(i).name)))
            folders.insert(m_installDir + QLatin1Char('/') + QLatin1String(master->folder));
    }
    for (const QString &folder : folders) {
        // The nearest folder that exists is where the first write goes.
        QString existing = folder;
        // If only /opt/k exists, /opt/k/a/b climbs to /opt/k, and that folder's permission
        // decides.
        while (!QFileInfo::exists(existing) && existing.contains(QLatin1Char('/')))
            existing = QFileInfo(existing).absolutePath();
        const QFileInfo info(existing);
        // What was found may also be a plain file, below which no folder can be made.
        if (!info.isDir() || !info.isWritable()) {
            m_error = QStringLiteral("Cannot install into ") + m_installDir + QStringLiteral(": ") + existing +
                      QStringLiteral(" is not writable");
            return false;
        }
    }
    return true;
}

bool PackageInstaller::checkVersions()
{
    for (int i = 0; i < m_archive->entryCount(); ++i) {
        if (!m_archive->entry(i).name.endsWith("_package.xml"))
            continue;
        QByteArray data;
        // A member that cannot be read is passed over here; install reads each member again and
        // fails when it reaches this one.
        if (!m_archive->memberData(i, data))
            continue;
        XmlPP pp;
        if (!pp.setContentProcessed(data, false))
            continue;
        const QDomNodeList packages = pp.document().elementsByTagName(QStringLiteral("package"));
        for (int p = 0; p < packages.count(); ++p) {
            const QString versions = packages.at(p).toElement().attribute(QStringLiteral("kestrun_versions"));
            if (versions.isEmpty())
                continue;
            const PackageVersionCheck check = checkKestrunVersions(
                versions, productVariant(), QString::fromLatin1(productVersion()).section(QLatin1Char('.'), 0, 0).toInt(),
                QString::fromLatin1(productMinorVersion()).toInt(), productBuildNumber());
            const QString advice = QStringLiteral(
                "<p>We recommend that you terminate the installation as it is unlikely that the package will function "
                "correctly.</p><p>Click <b>Cancel</b> to terminate the installation or <b>OK</b> to continue.</p>");
            // Variant and version are asked about separately, so one package element can raise two
            // questions; a refusal of either ends the installation as Cancelled.
            if (check.variantMismatch &&
                !m_questions.continueIncompatible(
                    QStringLiteral("<p>The package you are installing is incompatible with this variant of Ferrovane.</p>") +
                    advice))
                return false;
            // The required version is text from the package and goes into an HTML message, hence
            // the escaping.
            if (check.versionMismatch &&
                !m_questions.continueIncompatible(
                    QStringLiteral("<p>The package you are installing is incompatible with this version of Ferrovane - "
                                   "version ") +
                    check.required.toHtmlEscaped() + QStringLiteral(" is required.</p>") + advice))
                return false;
        }
    }
    return true;
}

PackageInstaller::Outcome PackageInstaller::install(const QString &packageFile)
{
    m_error.clear();
    m_kept.clear();
    m_written.clear();
    if (!open(packageFile) || !checkNames() || !checkWritable())
        return fail(m_error);
    // The user is asked only once the checks that need no answer have passed.
    if (!checkVersions()) {
        m_archive->close();
        return Cancelled;
    }
    for (int i = 0; i < m_archive->entryCount(); ++i) {
        const PackageEntry &entry = m_archive->entry(i);
        const QString name = QFile::decodeName(entry.name);
        QString target;
        if (!m_archive->memberTarget(i, m_installDir, true, target))
            return fail(m_archive->message());
        // The whole member is read before its file is touched: a cut archive writes nothing.
        QByteArray data;
        if (!m_archive->memberData(i, data))
            return fail(QStringLiteral("The package ") + packageFile + QStringLiteral(" is damaged: ") + name +
                        QStringLiteral(" cannot be read in full"));
        const QFileInfo info(target);
        const bool exists = info.exists();
        const int64_t existing = exists ? info.lastModified().toSecsSinceEpoch() : 0;
        // A missing or older file is written without asking, and one of the same time is left
        // alone. With an entry time of 1000, a file of 900 is replaced, one of 1000 stays, and one
        // of 1100 leads to the question below.
        bool write = !exists || existing < int64_t(entry.modificationTime);
        if (exists && existing > int64_t(entry.modificationTime)) {
            switch (m_questions.overwriteNewer(target)) {
            case PackageInstallerQuestions::Yes: write = true; break;
            case PackageInstallerQuestions::No: write = false; break;
            case PackageInstallerQuestions::Cancel:
                // Members written before this point stay in place and are listed in m_written.
                m_archive->close();
                return Cancelled;
            }
        }
        if (write) {
            // The old file stays until the new one is complete.
            if (writeFileWithTime(target, data.size(), data.constData(), entry.readOnly, entry.modificationTime))
                m_written.append(target);
            else if (!m_questions.continueAfterWriteFailure(target))
                return fail(QString());
        }
        // Outside the write branch, so an index file that was already up to date is registered as
        // well.
        if (const PackageMasterFile *master = packageMasterFileFor(name))
            if (!m_questions.registerIndex(true, *master, name))
                return fail(QString());
    }
    m_archive->close();
    return Done;
}

PackageInstaller::Outcome PackageInstaller::remove(const QString &packageFile)
{
    m_error.clear();
    m_kept.clear();
    m_written.clear();
    if (!open(packageFile) || !checkNames())
        return fail(m_error);
    for (int i = 0; i < m_archive->entryCount(); ++i) {
        const QString name = QFile::decodeName(m_archive->entry(i).name);
        QString target;
        if (!m_archive->memberTarget(i, m_installDir, false, target))
            return fail(m_archive->message());
        // A file that is already gone is no failure and does not appear in m_kept.
        if (QFileInfo(target).isFile()) {
            QByteArray data;
            QFile file(target);
            // The sizes are compared first, so a file of another length is not read at all.
            const bool same = m_archive->memberData(i, data) && file.open(QIODevice::ReadOnly) &&
                              file.size() == data.size() && file.readAll() == data;
            // Closed before the removal, since Windows does not delete a file that is held open
            // this way.
            file.close();
            // A file changed since it was installed is the user's now.
            if (!same || !removeFile(target))
                m_kept.append(target);
        }
        // The index is taken off its list only when its file is really gone; a changed index file
        // that was kept stays registered.
        if (const PackageMasterFile *master = packageMasterFileFor(name))
            if (!QFileInfo::exists(target))
                m_questions.registerIndex(false, *master, name);
    }
    m_archive->close();
    // Done does not mean that every file went: those left behind are in m_kept.
    return Done;
}
