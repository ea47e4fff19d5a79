/*
 * Converts disassembly ranges to document names and back, and holds the global debugger pointer.
 */
#include "debugger/core/SymbolicDebuggerInterface.h"

#include <cstdio>

SymbolicDebuggerInterface *theDebugger = nullptr;

QString SymbolicDebuggerInterface::disassemblyRangeName(std::uint32_t start, std::uint32_t end,
                                                        const QString &instructionSet)
{
    QString name = QStringLiteral("0x%1-0x%2").arg(start, 0, 16).arg(end, 0, 16);
    // Null means no name; an empty string still adds the blank.
    if (!instructionSet.isNull())
        name += QLatin1Char(' ') + instructionSet;
    return name;
}

QString SymbolicDebuggerInterface::parseDisassemblyRangeName(const QString &name, std::uint32_t &start,
                                                             std::uint32_t &end)
{
    const QByteArray text = name.toLatin1();
    unsigned int s = 0, e = 0;
    // Both numbers must parse, otherwise start and end keep the caller's values. "0x1000-0x11ff
    // ARM" gives 0x1000, 0x11ff and returns "ARM".
    if (std::sscanf(text.constData(), "0x%x-0x%x", &s, &e) == 2) {
        start = s;
        end = e;
    }
    const int blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : name.mid(blank + 1);
}
