#include "install/InstallRemover.h"

#include "install/engine/InstallMacros.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <vector>

#include <fcntl.h>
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
    const QByteArray bytes = in.readAll();
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (out < 0)
        return false;
    bool ok = true;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(out, bytes.constData() + done, size_t(bytes.size() - done));
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    return ::close(out) == 0 && ok;
}

} // namespace

void startRemover(const QStringList &paths, const QStringList &keptFolders)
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
