#pragma once

#include <QSet>
#include <QString>

#include <string>
#include <vector>

class MemoryMap;
class MemoryMapElement;

// The C header of a memory map: one access macro per register, optional base and offset macros, and
// mask and bit-number macros per bit field. Register sizes and bit fields that a 32-bit register
// cannot hold are errors; symbols defined twice are warnings and are written again.
class RegisterHeader
{
public:
    RegisterHeader(bool regBaseOffsets, bool noBitFields);

    // The whole header of the map: the title line pair when a target name is given, the notice, the
    // include guard named after outputFile, the definitions and the end of the guard.
    void write(const MemoryMap &map, const QString &outputFile, const QString &targetName = QString());
    // The definitions of element and of its following siblings.
    void writeElements(const MemoryMapElement *element);

    const std::string &text() const { return m_text; }
    // Registers written so far; a header without any holds nothing a program can use.
    int registerCount() const { return m_registerCount; }
    // Warnings and errors in the order met, one line each, without the program name.
    const std::vector<std::string> &messages() const { return m_messages; }
    int errorCount() const { return m_errorCount; }

    // The output file's name without its folder and without every extension.
    static std::string guardName(const QString &outputFile);

private:
    void line(const std::string &text);
    void warnIfSeen(QSet<QString> &seen, const std::string &symbol);
    void fail(const std::string &message);
    void writeRegister(const MemoryMapElement *reg);
    void writeBitFields(const MemoryMapElement *reg);

    bool m_regBaseOffsets;
    bool m_noBitFields;
    std::string m_text;
    int m_registerCount = 0;
    std::vector<std::string> m_messages;
    int m_errorCount = 0;
    QSet<QString> m_registerNames;
    QSet<QString> m_bitFieldSymbols;
};
