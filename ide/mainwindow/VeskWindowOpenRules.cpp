#include "ide/mainwindow/VeskWindowOpenRules.h"

#include "editors/codeedit/CodeEditTextFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// One bit per byte value that plain text may hold.
struct PlainByteTable
{
    bool plain[256] = {};
    constexpr PlainByteTable()
    {
        for (int c = 0x09; c <= 0x0D; ++c)
            plain[c] = true;
        for (int c = 0x20; c <= 0x7E; ++c)
            plain[c] = true;
        plain[0x1A] = true;
    }
};

constexpr PlainByteTable plainBytes;

bool allPlain(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (!plainBytes.plain[static_cast<unsigned char>(data[i])])
            return false;
    return true;
}

} // namespace

bool isPlainTextBytes(const QByteArray &bytes)
{
    return allPlain(bytes.constData(), bytes.size());
}

bool isPlainTextFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n <= 0)
            return true;
        if (!allPlain(chunk, n))
            return false;
    }
}

bool textRoundTrips(const QByteArray &bytes, const QString &encodingName)
{
    const TextFileContent content = decodeText(bytes, encodingName);
    if (content.mixedLineEnds)
        return false;
    QString encoding = content.encoding;
    return encodeText(content.lines, encoding, content.lineEnd) == bytes;
}

QStringList partnerFileCandidates(const Path &file)
{
    const QString name = file.fileName();
    const int lastDot = name.lastIndexOf(QLatin1Char('.'));
    if (lastDot < 0)
        return {};
    const QString extension = name.mid(lastDot + 1).toLower();
    const QString base = name.left(name.indexOf(QLatin1Char('.')));
    static const QStringList headers{"h", "hpp", "i", "inc"};
    static const QStringList sources{"c", "cpp", "s", "asm"};
    QStringList partners;
    if (headers.contains(extension))
        partners = QStringList{"c", "cpp", "s", "asm"};
    else if (sources.contains(extension))
        partners = QStringList{"h", "hpp"};
    const QString folder = pathFolder(file.path());
    QStringList candidates;
    for (const QString &ext : std::as_const(partners))
        candidates << folder + QLatin1Char('/') + base + QLatin1Char('.') + ext;
    return candidates;
}

int nextUntitledTextNumber()
{
    static int counter = 0;
    return ++counter;
}

int nextUntitledBinaryNumber()
{
    static int counter = 0;
    return ++counter;
}
