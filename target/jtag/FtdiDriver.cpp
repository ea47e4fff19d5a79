#include "target/jtag/FtdiDriver.h"

#include "foundation/FileUtil.h"

#include <QFileInfo>
#include <QLibrary>

#include <memory>

namespace {

const FtdiDriverTable *installedDriver = nullptr;

const FtdiDriverTable *environmentDriver()
{
    QString path = qEnvironmentVariable("KESTRUN_FTDI_DRIVER");
    if (path.isEmpty())
        path = QFileInfo(executablePath()).absolutePath() + QStringLiteral("/ftdidriver.so");
    // Loaded once and kept for the life of the process.
    static std::unique_ptr<QLibrary> library;
    static const FtdiDriverTable *table = nullptr;
    if (!library || library->fileName() != path) {
        library = std::make_unique<QLibrary>(path);
        auto entry = reinterpret_cast<FtdiDriverEntry>(library->resolve("kestrunFtdiDriver"));
        table = entry ? entry() : nullptr;
    }
    return table;
}

} // namespace

const FtdiDriverTable *ftdiDriver()
{
    return installedDriver ? installedDriver : environmentDriver();
}

void setFtdiDriver(const FtdiDriverTable *table)
{
    installedDriver = table;
}
