// Feeds any bytes to the text-file reader and the line store: decoding and encoding again gives
// the same bytes (also for bytes that are not valid in the encoding), and edits made of the input
// keep the store's lines and the text it returns consistent.
#include "editors/codeedit/CodeEditTextFile.h"
#include "editors/codeedit/QCodeBuffer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &encoding : {QString(), QStringLiteral("ISO-8859-1")}) {
        const TextFileContent content = decodeText(bytes, encoding);
        if (content.lines.isEmpty())
            std::abort();
        QString written = content.encoding;
        // Mixed line ends are written as the dominant one; a single kind comes back unchanged.
        if (!content.mixedLineEnds && encodeText(content.lines, written, content.lineEnd) != bytes)
            std::abort();
    }

    // Edits: the text is inserted and removed again at positions taken from the bytes.
    QCodeBuffer buffer;
    const TextFileContent content = decodeText(bytes, QString());
    for (const QString &line : content.lines)
        buffer.append(line);
    const QString before = buffer.text(QCodeBufferPosition(0, 0), QCodeBufferPosition(buffer.lineCount(), 0));
    const int line = size ? data[0] % buffer.lineCount() : 0;
    const int column = size > 1 ? data[1] % (buffer.lineLength(line) + 1) : 0;
    const QString inserted = QString::fromLatin1(bytes.left(64));
    const QCodeBufferPosition end = buffer.insert(QCodeBufferPosition(line, column), inserted);
    if (!inserted.contains(QLatin1Char('\r')) && buffer.text(QCodeBufferPosition(line, column), end) != inserted)
        std::abort();
    buffer.remove(QCodeBufferPosition(line, column), end);
    const QString after = buffer.text(QCodeBufferPosition(0, 0), QCodeBufferPosition(buffer.lineCount(), 0));
    if (!inserted.contains(QLatin1Char('\r')) && after != before)
        std::abort();
    buffer.updateStates();
    return 0;
}
