#include "editors/codeedit/CodeEditTextFile.h"

#include "foundation/FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstring>

namespace {

QString canonicalEncodingName(const QString &name, QStringConverter::Encoding fallback)
{
    if (!name.isEmpty())
        return name;
    return QString::fromLatin1(QStringConverter::nameForEncoding(fallback));
}

QString writingTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isSymLink())
        return fileName;
    // Follow the link (also a dangling one) so the link itself stays.
    QString target = info.symLinkTarget();
    return target.isEmpty() ? fileName : target;
}

} // namespace

namespace {

bool systemIsUtf8()
{
    static const bool utf8 = [] {
        QStringEncoder e(QStringConverter::System);
        return e.encode(QString(QChar(0xE9))) == QByteArray("\xc3\xa9");
    }();
    return utf8;
}

// UTF-8 with line feeds only, the common case: each line is decoded from its bytes, without the
// whole text in between. False when a byte is not valid UTF-8 (the general path then decides).
bool decodeUtf8Lines(const QByteArray &bytes, TextLineSink &lines)
{
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    lines.reserve(bytes.count('\n') + 1);
    const char *d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (;;) {
        const void *hit = start < n ? memchr(d + start, '\n', size_t(n - start)) : nullptr;
        const qsizetype end = hit ? static_cast<const char *>(hit) - d : n;
        lines.append(decoder.decode(QByteArrayView(d + start, end - start)));
        if (!hit)
            break;
        start = end + 1;
    }
    if (decoder.hasError()) {
        lines.clear();
        return false;
    }
    return true;
}

} // namespace

TextFileContent decodeText(const QByteArray &bytes, const QString &encodingName, TextLineSink &lines)
{
    TextFileContent content;
    content.size = bytes.size();
    if (encodingName.isEmpty() && systemIsUtf8() && !bytes.contains('\r') && decodeUtf8Lines(bytes, lines)) {
        content.encoding = canonicalEncodingName(QString(), QStringConverter::System);
        return content;
    }
    QString text;
    bool decoded = false;
    if (!encodingName.isEmpty()) {
        QStringDecoder decoder(encodingName.toLatin1().constData(), QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        if (decoder.isValid()) {
            text = decoder.decode(bytes);
            decoded = !decoder.hasError();
            content.encoding = encodingName;
            if (!decoded)
                content.latin1Fallback = true;
        }
    }
    if (!decoded && !content.latin1Fallback) {
        QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        decoded = !decoder.hasError();
        content.encoding = canonicalEncodingName(QString(), QStringConverter::System);
        if (!decoded)
            content.latin1Fallback = true;
    }
    if (content.latin1Fallback) {
        text = QString::fromLatin1(bytes);
        content.encoding = QStringLiteral("ISO-8859-1");
    }

    int lf = 0, crlf = 0, cr = 0;
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    lines.reserve(bytes.count('\n') + 1);
    if (!text.contains(QLatin1Char('\r'))) {
        // Line feeds only: the search for them is the fast one.
        for (qsizetype i; (i = text.indexOf(QLatin1Char('\n'), start)) >= 0; start = i + 1) {
            lines.append(QString(d + start, i - start));
            ++lf;
        }
        lines.append(QString(d + start, n - start));
        return content;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u'\n') {
            ++lf;
        } else if (c == u'\r') {
            if (i + 1 < n && d[i + 1].unicode() == u'\n')
                ++crlf;
            else
                ++cr;
        } else {
            continue;
        }
        lines.append(QString(d + start, i - start));
        if (c == u'\r' && i + 1 < n && d[i + 1].unicode() == u'\n')
            ++i;
        start = i + 1;
    }
    lines.append(QString(d + start, n - start));
    // The most used terminator, LF on a tie or with none.
    content.lineEnd = LineEnd::LF;
    if (crlf > lf && crlf >= cr)
        content.lineEnd = LineEnd::CRLF;
    else if (cr > lf && cr > crlf)
        content.lineEnd = LineEnd::CR;
    content.mixedLineEnds = (lf > 0) + (crlf > 0) + (cr > 0) > 1;
    return content;
}

namespace {

class ListSink : public TextLineSink
{
public:
    explicit ListSink(QStringList &lines) : m_lines(lines) {}
    void reserve(qsizetype n) override { m_lines.reserve(n); }
    void append(QString &&line) override { m_lines.append(std::move(line)); }
    void clear() override { m_lines.clear(); }

private:
    QStringList &m_lines;
};

} // namespace

TextFileContent decodeText(const QByteArray &bytes, const QString &encodingName)
{
    QStringList lines;
    ListSink sink(lines);
    TextFileContent content = decodeText(bytes, encodingName, sink);
    content.lines = std::move(lines);
    return content;
}

bool readTextFile(const QString &fileName, const QString &encodingName, TextFileContent &content, QString &error)
{
    QStringList lines;
    ListSink sink(lines);
    if (!readTextFile(fileName, encodingName, content, error, sink))
        return false;
    content.lines = std::move(lines);
    return true;
}

bool readTextFile(const QString &fileName, const QString &encodingName, TextFileContent &content, QString &error,
                  TextLineSink &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Can't open %1 for reading").arg(fileName);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("Can't open %1 for reading").arg(fileName);
        return false;
    }
    content = decodeText(bytes, encodingName, lines);
    return true;
}

QByteArray encodeText(const QStringList &lines, QString &encoding, LineEnd lineEnd)
{
    const QLatin1StringView separator = lineEnd == LineEnd::CRLF ? QLatin1StringView("\r\n")
                                        : lineEnd == LineEnd::CR ? QLatin1StringView("\r")
                                                                 : QLatin1StringView("\n");
    const QString text = lines.join(separator);
    if (!encoding.isEmpty()) {
        QStringEncoder encoder(encoding.toLatin1().constData(), QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        if (encoder.isValid()) {
            QByteArray bytes = encoder.encode(text);
            // Some encoders put "?" for what they cannot hold without saying so.
            QStringDecoder check(encoding.toLatin1().constData(),
                                 QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
            if (!encoder.hasError() && QString(check.decode(bytes)) == text)
                return bytes;
        }
    }
    encoding = QStringLiteral("UTF-8");
    return text.toUtf8();
}

QString backupPath(int generation, const QString &fileName)
{
    if (generation <= 1)
        return fileName + QStringLiteral(".bak");
    return fileName + QStringLiteral(".bak.") + QString::number(generation);
}

void backupFileCopies(const QString &fileName, int depth)
{
    if (depth <= 0 || !QFileInfo::exists(fileName))
        return;
    QFile::remove(backupPath(depth, fileName));
    for (int n = depth - 1; n >= 1; --n)
        if (QFileInfo::exists(backupPath(n, fileName)))
            QFile::rename(backupPath(n, fileName), backupPath(n + 1, fileName));
    copyFile(fileName, backupPath(1, fileName));
}

bool writeTextFileAtomic(const QString &fileName, const QByteArray &bytes, int backupDepth, QString &error)
{
    error = QStringLiteral("Can't open %1 for writing").arg(fileName);
    const QString target = writingTarget(fileName);
    const QFileInfo existing(target);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (existing.exists())
        file.setPermissions(existing.permissions());
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    backupFileCopies(fileName, backupDepth);
    if (!commitSaveFile(file))
        return false;
    error.clear();
    return true;
}
