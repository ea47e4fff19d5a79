#pragma once

#include "editors/codeedit/CodeEditParser.h"

// Languages with scanners of their own.

// Assembly: the word after the first run of white space is the mnemonic (class 3), register names
// are class 8, ';' and '//' start comments, a line beginning with '#' is a preprocessor line. Line
// states as the standard scanner's (1 block comment, 34 and 39 continued literals).
class CodeEditAssemblyParser : public CodeEditParser
{
public:
    CodeEditAssemblyParser();
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;

private:
    QStringList m_registers;
    CodeEditWordTable m_registerTable;
};

// Serial Vector Format: command words class 3 and parameter words class 6 in any letter case, other
// words and numbers class 1; '!' and '//' start comments. No line state.
class CodeEditSVFParser : public CodeEditParser
{
public:
    CodeEditSVFParser();
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;

private:
    QStringList m_commands;
    QStringList m_parameters;
    CodeEditWordTable m_table;
};

// VHDL: lower-case keywords, '--' comments, literals, and the apostrophe after a word as an
// attribute mark. Line states 34 and 39: a literal continued by a final backslash.
class CodeEditVHDLParser : public CodeEditParser
{
public:
    CodeEditVHDLParser();
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;

private:
    CodeEditWordTable m_table;
};

// XML: tag brackets class 3, names and attributes class 5, attribute values class 1, comments class
// 2. Line states: 0 text, 1 comment, 2 tag, 3 processing instruction, 4 attribute value.
class CodeEditXMLParser : public CodeEditParser
{
public:
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;
    QString delimiters() const override;
};
