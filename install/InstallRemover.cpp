#include "install/InstallRemover.h"

#include "install/engine/InstallMacros.h"
#include "install/engine/InstallSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <vector>

#include <unistd.h>

QByteArray removerIdentificationBlock()
{
    QByteArray block("Tellwyn Associates UnInstaller");
    block.resize(32, '\0');
    block.append("\x01\x00\x00\x00\x03\x00\x00\x00", 8);
    return block;
}

bool isRemoverFile(const QString &path, const QByteArray &block)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    if (content.size() < 40 || block.size() < 40)
        return false;
    const QByteArray name = block.left(32);
    const qsizetype at = content.indexOf(name);
    if (at < 0 || at + 40 > content.size())
        return false;
    return content.mid(at + 32, 8) == block.mid(32, 8);
}

namespace {

// The private copy is started at once and deletes itself: it is written without a flush to the disk.
bool copyRemover(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return writeOwnFile(target, in.readAll())
        && QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

void startRemover(const QStringList &paths, const QStringList &files, const QStringList &keptFolders)
{
    // A private folder of its own every time: nothing another user left in the temporary folder is run.
    QByteArray pattern = QFile::encodeName(expandMacros(QStringLiteral("$(TmpDir)")) + QStringLiteral("/brandle-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return;
    const QString folder = QFile::decodeName(pattern);
    const QString remover = folder + QStringLiteral("/brandle");
    if (!copyRemover(expandMacros(QStringLiteral("$(InstallerDir)/brandle")), remover)
        || !isRemoverFile(remover, removerIdentificationBlock())) {
        QFile::remove(remover);
        QDir().rmdir(folder);
        return;
    }
    std::vector<QByteArray> arguments{QFile::encodeName(remover)};
    for (const QString &path : paths)
        arguments.push_back(QFile::encodeName(nativePath(expandMacros(path))));
    for (const QString &file : files)
        arguments.push_back(QFile::encodeName(file));
    std::vector<char *> vector;
    for (QByteArray &argument : arguments)
        vector.push_back(argument.data());
    vector.push_back(nullptr);
    QStringList kept;
    for (const QString &k : keptFolders)
        kept.append(nativePath(k));
    qputenv("KESTRUN_REMOVER_KEEP", QFile::encodeName(kept.join(QLatin1Char(':'))));
    if (!changeDir(folder))
        return;
    execv(vector.front(), vector.data());
    // Still here: the installer ends normally and its files stay.
}
