#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <utility>

// An ELF file's code and data sizes as the tool chain's readelf lists its sections: code, the
// sections holding instructions; data, the other allocated or writable ones (only sections with
// contents in the file or zeroed at start-up count). {0, 0} when readelf cannot read it.
inline std::pair<unsigned, unsigned> readelfSectionSizes(const QString &elf)
{
    QProcess readelf;
    readelf.start(QStringLiteral("arm-none-eabi-readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), elf});
    if (!readelf.waitForFinished(60000))
        return {0, 0};
    // "  [ 1] .text  PROGBITS  00000000 000034 000010 00  AX  0   0  4"
    static const QRegularExpression row(QStringLiteral("^\\s*\\[\\s*\\d+\\]\\s+\\S+\\s+(\\S+)\\s+[0-9a-f]+\\s+[0-9a-f]+\\s+([0-9a-f]+)"
                                                       "\\s+[0-9a-f]+\\s+([A-Za-z]*)\\s+\\d+\\s+\\d+\\s+\\d+\\s*$"),
                                        QRegularExpression::MultilineOption);
    unsigned code = 0, data = 0;
    for (auto it = row.globalMatch(QString::fromLocal8Bit(readelf.readAllStandardOutput())); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) != QLatin1String("PROGBITS") && m.captured(1) != QLatin1String("NOBITS"))
            continue;
        const unsigned size = m.captured(2).toUInt(nullptr, 16);
        if (m.captured(3).contains(QLatin1Char('X')))
            code += size;
        else if (m.captured(3).contains(QLatin1Char('W')) || m.captured(3).contains(QLatin1Char('A')))
            data += size;
    }
    return {code, data};
}
