// Runs the DOM preprocessor over arbitrary bytes, from memory and from a file that may include
// itself.
#include "foundation/XmlPP.h"
#include "fuzz/ScratchFolder.h"

#include <QFile>

#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    static const QString folder = QString::fromStdString(fuzzScratchFolder());
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        XmlPP pp;
        if (pp.setContentProcessed(bytes, true))
            pp.document().toByteArray(1);
    }
    const QString main = folder + "/main.xml";
    QFile f(main);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    XmlPP pp;
    pp.load(main, QStringLiteral("A=1"), true);
    return 0;
}
