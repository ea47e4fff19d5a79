#include "install/engine/InstallMacros.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QtGlobal>

namespace {

struct MacroEntry
{
    QString value;
    MacroKind kind = MacroKind::Text;
    bool literal = false;
};

// More passes than any chain of references in the installer's table needs.
constexpr int MaxExpansionPasses = 64;

// Stands for the "$" of a literal value's "$(" while the passes run.
constexpr char16_t LiteralDollar = u'\uE000';

QMap<QString, MacroEntry> &macroTable()
{
    static QMap<QString, MacroEntry> table;
    return table;
}

QString macroText(const MacroEntry &entry)
{
    QString text = entry.kind == MacroKind::Folder ? nativePath(entry.value) : entry.value;
    if (entry.literal)
        text.replace(QLatin1Char('$'), QChar(LiteralDollar));
    return text;
}

} // namespace

void setMacro(const QString &name, const QString &value)
{
    MacroEntry &entry = macroTable()[name];
    entry.value = value;
    entry.literal = false;
}

void setLiteralMacro(const QString &name, const QString &value)
{
    MacroEntry &entry = macroTable()[name];
    entry.value = value;
    entry.literal = true;
}

void setMacroKind(const QString &name, MacroKind kind)
{
    macroTable()[name].kind = kind;
}

QString macroValue(const QString &name)
{
    return macroTable()[name].value;
}

QString expandMacros(const QString &text, bool *cycle)
{
    if (cycle)
        *cycle = false;
    QString result = text;
    // A "$" of the text itself that is already the stand-in character stays what it was.
    bool settled = false;
    for (int pass = 0; pass < MaxExpansionPasses && !settled; ++pass) {
        const QString before = result;
        for (auto it = macroTable().cbegin(); it != macroTable().cend(); ++it) {
            const QString reference = QStringLiteral("$(") + it.key() + QLatin1Char(')');
            if (result.contains(reference))
                result.replace(reference, macroText(it.value()));
        }
        settled = result == before;
    }
    if (!settled) {
        if (cycle)
            *cycle = true;
        qWarning("%s", qPrintable(QStringLiteral("Macro references do not settle (a cycle) in: ") + text));
    }
    result.replace(QChar(LiteralDollar), QLatin1Char('$'));
    return result;
}

QString qtLibraryName()
{
    // The toolkit library this installer runs on, named as the shared object the loader maps.
    return QStringLiteral("libQt6Core.so.") + QString::number(QT_VERSION_MAJOR);
}

void initInstallerMacros(const QString &company, const QString &product, const QString &version,
                         const QString &sourceFolder, const QString &destinationFolder, const QString &programFolder,
                         const QString &installerFolder, const QString &productKey, const QString &programPath)
{
    setMacro(QStringLiteral("Company"), company);
    setMacro(QStringLiteral("Product"), product);
    setMacro(QStringLiteral("Version"), version);
    setMacro(QStringLiteral("SrcDir"), sourceFolder);
    setMacro(QStringLiteral("DestDir"), destinationFolder);
    setMacro(QStringLiteral("ProgramFolderDir"), programFolder);
    setMacro(QStringLiteral("InstallerDir"), installerFolder);
    setMacro(QStringLiteral("ProductRegKey"), productKey);
    setMacro(QStringLiteral("QtDllName"), qtLibraryName());
    // Folders of the system are what they are: never expanded further.
    setLiteralMacro(QStringLiteral("SrcInstallerDir"), QFileInfo(programPath).absolutePath());
    setMacroKind(QStringLiteral("SrcInstallerDir"), MacroKind::Folder);
    setLiteralMacro(QStringLiteral("CurrentDir"), QDir::currentPath());
    setLiteralMacro(QStringLiteral("OSRootDir"), systemDriveDir());
    setLiteralMacro(QStringLiteral("OSDir"), windowsDir());
    setLiteralMacro(QStringLiteral("HomeDir"), QDir::homePath());
    setLiteralMacro(QStringLiteral("TmpDir"), tempDir());
}

void clearInstallerMacros()
{
    macroTable().clear();
}
