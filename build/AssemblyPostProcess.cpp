/*
 * Edits assembly text line by line, either to append Thumb veneers for indirect calls or to move
 * the default sections to other names. Each path-based method reads the whole file into a list of
 * lines, hands it to the matching text method and writes the result back to the same path. The
 * text methods touch no file and keep no state between calls. A failed read returns before the
 * write, so the file stays as it was.
 */
#include "build/AssemblyPostProcess.h"

#include "foundation/FileUtil.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <iterator>

namespace {

// Veneer registers in the order their veneers are written.
constexpr const char *veneerRegisters[] = {"fp", "ip", "lr", "r0", "r1", "r2", "r3", "r4",
                                           "r5", "r6", "r7", "r8", "r9", "sl", "sp"};

// Appends to lines without clearing it, so callers pass an empty list. Line ends are dropped here
// and the text methods put a newline after each line, so a last line without one gains it.
bool readLines(const QString &path, QStringList &lines, QString &message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        message = QStringLiteral("cannot read assembly file: ") + path;
        return false;
    }
    // Latin-1 maps every byte to one character and back, so untouched lines keep their bytes.
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Latin1);
    QString line;
    while (stream.readLineInto(&line))
        lines.append(line);
    return true;
}

bool writeText(const QString &path, const QString &text, QString &message)
{
    if (writeFileAtomically(path, text.toLatin1()))
        return true;
    message = QStringLiteral("cannot write assembly file: ") + path;
    return false;
}

QString sectionLine(const QString &name, const QString &rest)
{
    return QStringLiteral("\t.section\t") + name + rest;
}

} // namespace

QString AssemblyPostProcess::addCallViaVeneersToText(const QStringList &lines)
{
    unsigned mask = 0;
    QString out;
    for (const QString &line : lines) {
        const QString s = line.simplified();
        if (s.startsWith(QLatin1String("bl _call_via_"))) {
            // The simplified prefix is 13 characters long: a tabbed "bl _call_via_r3" leaves "r3",
            // which is entry 6 and sets bit 6. Repeated calls set the same bit, so a register gets
            // one veneer at most.
            const QString reg = s.mid(13);
            for (unsigned i = 0; i < std::size(veneerRegisters); ++i)
                if (reg == QLatin1String(veneerRegisters[i]))
                    mask |= 1u << i;
        }
        out += line + QLatin1Char('\n');
    }
    for (unsigned i = 0; i < std::size(veneerRegisters); ++i) {
        if (!(mask & (1u << i)))
            continue;
        const QString reg = QLatin1String(veneerRegisters[i]);
        // The veneer selects .text itself because the file may end in another section.
        out += QStringLiteral("  .text\n  .thumb_func\n  .align 2\n_call_via_") + reg
            + QStringLiteral(":\n  bx ") + reg + QStringLiteral("\n  nop\n");
    }
    return out;
}

QString AssemblyPostProcess::renameDefaultSectionsInText(const QStringList &lines,
                                                         const SectionNames &names)
{
    // A bare directive has no flags to carry over, so they are written out with the new name.
    static const QString codeFlags = QStringLiteral(",\"ax\",%progbits");
    static const QString dataFlags = QStringLiteral(",\"aw\",%progbits");
    static const QString zeroedFlags = QStringLiteral(",\"aw\",%nobits");
    static const QString constFlags = QStringLiteral(",\"a\",%progbits");

    QString out;
    for (const QString &line : lines) {
        const QString s = line.simplified();
        QString result = line;
        if (s == QLatin1String(".text")) {
            if (!names.code.isEmpty())
                result = sectionLine(names.code, codeFlags);
        } else if (s == QLatin1String(".data")) {
            if (!names.data.isEmpty())
                result = sectionLine(names.data, dataFlags);
        } else if (s == QLatin1String(".bss")) {
            if (!names.zeroed.isEmpty())
                result = sectionLine(names.zeroed, zeroedFlags);
        } else if (s == QLatin1String(".section .rodata")) {
            // This exact test must come before the .rodata prefix test below, which would match
            // too and add no flags.
            if (!names.constant.isEmpty())
                result = sectionLine(names.constant, constFlags);
        } else if (s.startsWith(QLatin1String(".section .text"))) {
            // The matched prefix is 14 characters, so with the code name FAST the line .section
            // .text.main,"ax",%progbits becomes .section FAST.main,"ax",%progbits: suffix and
            // flags stay.
            if (!names.code.isEmpty())
                result = sectionLine(names.code, s.mid(14));
        } else if (s.startsWith(QLatin1String(".section .data"))) {
            if (!names.data.isEmpty())
                result = sectionLine(names.data, s.mid(14));
        } else if (s.startsWith(QLatin1String(".section .bss"))) {
            if (!names.zeroed.isEmpty())
                result = sectionLine(names.zeroed, s.mid(13));
        } else if (s.startsWith(QLatin1String(".section .rodata")) && !names.constant.isEmpty()) {
            result = sectionLine(names.constant, s.mid(16));
        }
        out += result + QLatin1Char('\n');
    }
    return out;
}

bool AssemblyPostProcess::addCallViaVeneers(const QString &path, QString &message)
{
    QStringList lines;
    if (!readLines(path, lines, message))
        return false;
    return writeText(path, addCallViaVeneersToText(lines), message);
}

bool AssemblyPostProcess::renameDefaultSections(const QString &path, const SectionNames &names,
                                                QString &message)
{
    if (!names.any())
        return true;
    QStringList lines;
    if (!readLines(path, lines, message))
        return false;
    return writeText(path, renameDefaultSectionsInText(lines, names), message);
}
