#pragma once

#include "editors/codeedit/CodeEditStandardParser.h"

// The languages defined by their keyword list on the standard scanner.

class CodeEditCParser : public CodeEditStandardParser
{
public:
    CodeEditCParser();
};

class CodeEditJavaParser : public CodeEditStandardParser
{
public:
    CodeEditJavaParser();
};

class CodeEditJavaScriptParser : public CodeEditStandardParser
{
public:
    CodeEditJavaScriptParser();
};

class CodeEditBatchParser : public CodeEditStandardParser
{
public:
    CodeEditBatchParser();
};

// STAPL has a scanner of its own: apostrophe comments, strings without escapes and numbers that run
// over spaces and hexadecimal digits. Line state 1: the scan is inside a number (kept across lines).
class CodeEditSTAPLParser : public CodeEditStandardParser
{
public:
    CodeEditSTAPLParser();
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;
};
