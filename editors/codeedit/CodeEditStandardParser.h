#pragma once

#include "editors/codeedit/CodeEditParser.h"

class CodeEditScan;

// The scanner of the C-like languages: block and line comments, quoted literals with backslash
// escapes, number-sign directives, numbers, punctuation and words coloured from the lists. Line
// states: 0 none, 1 inside a block comment, 34 or 39 inside a literal continued by a final backslash.
class CodeEditStandardParser : public CodeEditParser
{
public:
    using CodeEditParser::parseLine;
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;

    // The block-comment and literal steps, shared with the scanners that work alike. Each returns
    // true when the line ended inside the construct (the output is then not yet terminated).
    static bool scanBlockComment(CodeEditScan &s, int &state);
    static bool scanLiteral(CodeEditScan &s, int &state);
};
