#include "install/InstallItems.h"

#include "install/engine/InstallCore.h"
#include "install/engine/InstallFileItems.h"
#include "install/engine/InstallMacros.h"
#include "install/engine/InstallSystem.h"

#include "foundation/FileUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The program of a verb's command line: its first word, quoted or not.
QString commandProgram(const QString &command)
{
    const QString text = command.trimmed();
    if (text.startsWith(QLatin1Char('"')))
        return text.mid(1, text.indexOf(QLatin1Char('"'), 1) - 1);
    return text.section(QLatin1Char(' '), 0, 0);
}

bool sameProgramFile(const QString &first, const QString &second)
{
    const QString a = QFileInfo(first).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(first).absoluteFilePath()) == QDir::cleanPath(QFileInfo(second).absoluteFilePath())
           || (!a.isEmpty() && a == QFileInfo(second).canonicalFilePath());
}

} // namespace

InstallShortcutConfigurationItem::InstallShortcutConfigurationItem(int allUsers, int folder, const QString &linkName,
                                                                   const QString &target,
                                                                   const QString &workingDirectory,
                                                                   const QString &arguments,
                                                                   InstallConfigurationItem *parent,
                                                                   const QString &name, const QString &description,
                                                                   int level, bool visible)
    : InstallConfigurationItem(parent, name, description, level, visible, AllPlatforms)
    , m_allUsers(allUsers)
    , m_folder(folder)
    , m_linkName(linkName)
    , m_target(target)
    , m_workingDirectory(workingDirectory)
    , m_arguments(arguments)
{
}

QString InstallShortcutConfigurationItem::linkPath() const
{
    const QString path = expandMacros(m_linkName) + QStringLiteral(".desktop");
    if (m_folder == 1)
        return startMenuFolder(m_allUsers == 1) + QLatin1Char('/') + path;
    if (m_folder == 2)
        return programsFolder(m_allUsers == 1) + QLatin1Char('/') + path;
    return path;
}

void InstallShortcutConfigurationItem::installItem()
{
    const QString link = linkPath();
    if (!makeOwnFolder(QFileInfo(link).absolutePath()))
        throw InstallException(QStringLiteral("Cannot create shortcut to ") + m_linkName);
    DesktopEntry entry;
    entry.target = expandMacros(m_target);
    entry.workingFolder = expandMacros(m_workingDirectory);
    entry.arguments = expandMacros(m_arguments);
    entry.description = name();
    if (!createShortcut(link, entry))
        throw InstallException(QStringLiteral("Cannot create shortcut to ") + m_linkName);
}

void InstallShortcutConfigurationItem::uninstallItem()
{
    const QString link = linkPath();
    QFile::remove(link);
    pruneEmptyFolders(QFileInfo(link).absolutePath());
}

void InstallShortcutConfigurationItem::checkItemInstalled()
{
    setInstalled(QFileInfo::exists(linkPath()) ? fullyInstalled : notInstalled);
}

InstallNTDriverConfigurationItem::InstallNTDriverConfigurationItem(const QString &sourceFile,
                                                                   const QString &serviceName,
                                                                   const QString &displayName, int serviceType,
                                                                   int startAfterCreate,
                                                                   InstallConfigurationItem *parent,
                                                                   const QString &name, const QString &description,
                                                                   int level, bool visible, int platformMask)
    : InstallConfigurationItem(parent, name, description, level, visible, platformMask)
    , m_sourceFile(sourceFile)
    , m_serviceName(serviceName)
    , m_displayName(displayName)
    , m_serviceType(serviceType)
    , m_startAfterCreate(startAfterCreate)
{
}

void InstallNTDriverConfigurationItem::setServiceFiles(const QString &unitTemplate, const QString &rule)
{
    m_unitTemplate = unitTemplate;
    m_rule = rule;
}

void InstallNTDriverConfigurationItem::installItem()
{
    // The service runs the installed program where it is; nothing is copied into a system folder.
    const QString program = expandMacros(m_sourceFile);
    const QString service = expandMacros(m_serviceName);
    m_alreadyInstalled = true;
    const QString existing = serviceBinaryPath(service);
    // A service that runs this very program is the one this installation made (setup run again over
    // it): it stays ours, so the removal takes it away with the program instead of leaving it dangling.
    if (!existing.isEmpty() && !sameProgramFile(existing, program)) {
        if (!filesIdentical(program, existing)) {
            const int answer = askMessage(
                QStringLiteral("Driver already installed"),
                QStringLiteral("A driver named ") + service
                    + QStringLiteral(" has already been installed.<p>Do you want to replace this driver? Click No to "
                                     "leave the existing driver installed or click Yes to replace the existing "
                                     "driver."),
                InstallButton::Yes | InstallButton::No, InstallButton::No);
            if (answer == InstallButton::Yes) {
                deleteService(service, expandMacros(m_rule));
                m_alreadyInstalled = false;
            }
        }
    } else {
        m_alreadyInstalled = false;
    }
    if (!m_alreadyInstalled)
        createService(program, service, expandMacros(m_displayName), m_startAfterCreate != 0,
                      expandMacros(m_unitTemplate), expandMacros(m_rule));
}

void InstallNTDriverConfigurationItem::uninstallItem()
{
    if (m_alreadyInstalled)
        return;
    deleteService(expandMacros(m_serviceName), expandMacros(m_rule));
}

void InstallNTDriverConfigurationItem::checkItemInstalled()
{
    setInstalled(isServiceRunning(expandMacros(m_serviceName)) ? fullyInstalled : notInstalled);
}

InstallFileAssociationConfigurationItem::InstallFileAssociationConfigurationItem(
    int allUsers, const QString &extension, const QString &fileTypeName, const QString &associationName,
    InstallConfigurationItem *parent, const QString &name, const QString &description, int level, bool visible,
    int platformMask)
    : InstallConfigurationItem(parent, name, description, level, visible, platformMask)
    , m_allUsers(allUsers)
    , m_extension(extension)
    , m_fileTypeName(fileTypeName)
    , m_associationName(associationName)
{
}

QString InstallFileAssociationConfigurationItem::mimeType() const
{
    return mimeTypeForClass(expandMacros(m_associationName));
}

QString InstallFileAssociationConfigurationItem::desktopId() const
{
    return desktopIdForClass(expandMacros(m_associationName));
}

QString InstallFileAssociationConfigurationItem::desktopFile() const
{
    return programsFolder(allUsers()) + QLatin1Char('/') + desktopId();
}

void InstallFileAssociationConfigurationItem::installItem()
{
    const QString className = expandMacros(m_associationName);
    const QString type = mimeType();
    m_lastAssociationName = defaultApplication(type);
    if (m_lastAssociationName == desktopId())
        m_lastAssociationName.clear();
    installMimePackage(allUsers(), className, expandMacros(m_fileTypeName), m_extension);
    // One verb opens the files: the first.
    DesktopEntry entry;
    entry.hidden = true;
    entry.mimeTypes = {type};
    entry.description = expandMacros(m_fileTypeName);
    if (!m_verbs.isEmpty()) {
        const QString command = expandMacros(m_verbs.first().command);
        // The desktop tools take the first blank-separated word of Exec= for the program, quotes or not,
        // and the installation folder has blanks: env stands in front of the quoted program.
        const QString program = commandProgram(command);
        entry.target = QStringLiteral("env");
        entry.arguments = desktopExecText(program, QString()) + QStringLiteral(" %f");
        entry.workingFolder = QFileInfo(program).absolutePath();
    }
    const QString file = desktopFile();
    if (!makeOwnFolder(QFileInfo(file).absolutePath()))
        throw InstallException(QStringLiteral("Cannot create folder ") + QFileInfo(file).absolutePath());
    createShortcut(file, entry);
    setDefaultApplication(desktopId(), type);
}

bool InstallFileAssociationConfigurationItem::writeTypeAhead()
{
    const QString className = expandMacros(m_associationName);
    m_typeWasThere = QFileInfo::exists(mimePackageFile(allUsers(), className));
    try {
        installMimePackage(allUsers(), className, expandMacros(m_fileTypeName), m_extension, true);
    } catch (const InstallException &) {
        return false;
    }
    return true;
}

void InstallFileAssociationConfigurationItem::takeBackTypeWrittenAhead()
{
    if (installed() == fullyInstalled || m_typeWasThere)
        return;
    removeMimePackage(allUsers(), expandMacros(m_associationName));
}

void InstallFileAssociationConfigurationItem::uninstallItem()
{
    const QString className = expandMacros(m_associationName);
    const QString type = mimeType();
    const QString file = desktopFile();
    const QString current = defaultApplication(type);
    if (QFileInfo::exists(file))
        QFile::remove(file);
    removeMimePackage(allUsers(), className);
    // The previous default comes back when it is still there (the user's list names it after this
    // entry since the installation); a default another program took since stays.
    if (current == desktopId()) {
        clearDefaultApplication(desktopId(), type);
        if (!m_lastAssociationName.isEmpty() && desktopEntryInstalled(m_lastAssociationName)
            && defaultApplication(type) != m_lastAssociationName)
            setDefaultApplication(m_lastAssociationName, type);
    }
    pruneEmptyFolders(QFileInfo(file).absolutePath());
}

void InstallFileAssociationConfigurationItem::checkItemInstalled()
{
    setInstalled(QFileInfo::exists(desktopFile()) ? fullyInstalled : notInstalled);
}

bool filesIdentical(const QString &first, const QString &second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (!a.exists() || !b.exists() || a.size() != b.size())
        return false;
    QFile f(first);
    QFile g(second);
    if (!f.open(QIODevice::ReadOnly) || !g.open(QIODevice::ReadOnly))
        return false;
    if (f.atEnd())
        return true;
    for (;;) {
        const QByteArray x = f.read(1024);
        const QByteArray y = g.read(1024);
        if (x != y)
            return false;
        if (f.atEnd())
            return true;
    }
}
