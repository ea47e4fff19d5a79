// Runs the preprocessor over arbitrary bytes stored as a file in a scratch folder, beside a second
// file that it may include (and that may include it back).
#include "foundation/XMLPP2.h"
#include "fuzz/ScratchFolder.h"

#include <QDir>
#include <QFile>

#include <cstdint>

namespace {

class QuietPP2 : public XMLPP2
{
public:
    // a small copy limit: the limit itself is reached quickly, and every copy costs the run
    QuietPP2() : XMLPP2(false) { loopCopyLimit = 500; }
    void reportError(const QString &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = QString::fromStdString(fuzzScratchFolder());
    const QString main = folder + "/main.xml";
    const QString other = folder + "/other.xml";
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The second half, when there is a separator, is the include file.
    const qsizetype split = bytes.indexOf("\n--\n");
    QFile f(main);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(split >= 0 ? bytes.left(split) : bytes);
    f.close();
    QFile g(other);
    g.open(QIODevice::WriteOnly | QIODevice::Truncate);
    g.write(split >= 0 ? bytes.mid(split + 4) : QByteArray("<other><include filename=\"main.xml\"/></other>"));
    g.close();
    for (bool expand : {false, true}) {
        QuietPP2 doc;
        if (doc.load(QFile::encodeName(main).constData(), "A=1;B=$(A)", expand))
            doc.toText(2);
    }
    return 0;
}
