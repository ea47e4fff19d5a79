/*
 * Carries text between Qt strings and the char pointers of the XML model: decodeXmlText on
 * reading, poolText on writing.
 */
#include "project/SolutionText.h"

#include "foundation/Pool.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstring>

QString decodeXmlText(const char *text)
{
    if (!text)
        return QString();
    const QByteArrayView bytes(text, qsizetype(std::strlen(text)));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy and runs on conversion to QString, so hasError() tells something only after
    // this line.
    QString result = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return result;
}

const char *poolText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return poolStringCopy(utf8.constData(), unsigned(utf8.size()));
}
