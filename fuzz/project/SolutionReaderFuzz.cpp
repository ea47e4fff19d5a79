// Solution files from outside: any bytes must give a solution or a SolutionLoadError, never a crash,
// a hang or a leak. A file that loads is written back and read once more.

#include "project/ProjectSystem.h"

#include "foundation/PropertyValueList.h"
#include "fuzz/ScratchFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

class FuzzProjectSystem : public ProjectSystem
{
public:
    FuzzProjectSystem() : ProjectSystem({QStringLiteral("C")}, {QStringLiteral("Executable")}) {}
    ~FuzzProjectSystem() override { closeSolution(); }
    PropertyValueList *elementProperties(ProjectElement *, const QString &) override
    {
        return new PropertyValueList(true);
    }
    QString getFileType(ProjectElement *) override { return QString(); }
    QString objectFileExtension() override { return QStringLiteral(".o"); }
    QString libraryFileExtension() override { return QStringLiteral(".a"); }
    QString executableFileExtension() override { return QStringLiteral(".elf"); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = QString::fromStdString(fuzzScratchFolder());
    static FuzzProjectSystem system;
    const QString path = folder + QStringLiteral("/input.vzp");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        system.openSolution(path);
        const QString copy = folder + QStringLiteral("/copy.vzp");
        if (system.saveSolutionAs(system.root(), copy))
            system.openSolution(copy);
        for (const QString &configuration : system.getConfigurationNames(system.root(), 7))
            system.getBuildOrder(system.root(), configuration);
    } catch (const SolutionLoadError &) {
    }
    system.closeSolution();
    return 0;
}
