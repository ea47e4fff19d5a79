#include "editors/codeedit/CodeEditLanguageParsers.h"

#include "editors/codeedit/CodeEditScan.h"
#include "editors/codeedit/CodeEditStandardParser.h"

using namespace CodeEditChars;

CodeEditAssemblyParser::CodeEditAssemblyParser()
{
    for (int i = 0; i < 16; ++i)
        m_registers << QStringLiteral("r%1").arg(i) << QStringLiteral("R%1").arg(i);
    m_registers << "sr" << "SR" << "pc" << "PC" << "sp" << "SP";
    m_registerTable.add(m_registers, 8);
}

char16_t *CodeEditAssemblyParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    CodeEditScan s(line, line ? length : 0, out);
    if (s.atEnd())
        return s.finish();
    int state = m_state;
    if (state != 1 && state != '"' && state != '\'')
        state = 0;
    if (state == 0 && *s.p == '#') {
        s.mark(6);
        s.copyRest();
        m_state = state;
        return s.finish();
    }
    int runs = 0;
    while (!s.atEnd()) {
        const char16_t c = *s.p;
        if (state == 1 || (c == '/' && s.at('*', 1))) {
            if (CodeEditStandardParser::scanBlockComment(s, state))
                break;
        } else if (state == '"' || state == '\'' || c == '"' || c == '\'') {
            if (CodeEditStandardParser::scanLiteral(s, state))
                break;
        } else if (c == ';' || (c == '/' && s.at('/', 1))) {
            s.markIfNot(2);
            s.copyRest();
            state = 0;
        } else if (isLetter(c) || c == '.') {
            const char16_t *w = s.p;
            while (s.p < s.end && (isLetterOrDigit(*s.p) || *s.p == '_' || *s.p == '.' || *s.p == '$' || *s.p == '@'))
                ++s.p;
            const qsizetype n = s.p - w;
            s.p = w;
            s.markIfNot(runs == 1 ? 3 : m_registerTable.find(w, n) == 8 ? 8 : 0);
            s.copy(n);
        } else if (isDigit(c) || (c == '$' && s.end - s.p > 1 && isHexDigit(s.p[1]))) {
            s.markIfNot(1);
            s.copy();
            s.copyWhile(isLetterOrDigit);
        } else if (isPunctuation(c)) {
            s.markIfNot(7);
            s.copy();
        } else if (isSpace(c)) {
            ++runs;
            s.copyWhile(isSpace);
        } else {
            s.markIfNot(0);
            s.copy();
        }
    }
    m_state = state;
    return s.finish();
}

CodeEditSVFParser::CodeEditSVFParser()
{
    m_commands << "enddr" << "endir" << "frequency" << "hdr" << "hir" << "pio" << "piomap" << "runtest"
               << "sdr" << "sir" << "state" << "tdr" << "tir" << "trst" << "tdi" << "tdo" << "mask"
               << "smask" << "endstate" << "maximum";
    m_parameters << "reset" << "idle" << "drselect" << "drcapture" << "drshift" << "drpause"
                 << "drexit1" << "drexit2" << "drupdate" << "irselect" << "ircapture" << "irshift"
                 << "irpause" << "irexit1" << "irexit2" << "irupdate" << "hz" << "in" << "out"
                 << "tck" << "inout" << "sec" << "on" << "off" << "z" << "absent";
    m_table.add(m_commands, 3);
    m_table.add(m_parameters, 6);
}

char16_t *CodeEditSVFParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    CodeEditScan s(line, line ? length : 0, out);
    while (!s.atEnd()) {
        const char16_t c = *s.p;
        if (c == '!' || (c == '/' && s.at('/', 1))) {
            s.markIfNot(2);
            s.copyRest();
        } else if (isLetterOrDigit(c)) {
            const char16_t *w = s.p;
            while (s.p < s.end && (isLetterOrDigit(*s.p) || *s.p == '_'))
                ++s.p;
            const qsizetype n = s.p - w;
            s.p = w;
            const int k = m_table.findLowerCase(w, n);
            s.markIfNot(k < 0 ? 1 : k);
            s.copy(n);
        } else if (isPunctuation(c)) {
            s.markIfNot(7);
            s.copy();
        } else {
            if (c != ' ')
                s.markIfNot(0);
            s.copy();
        }
    }
    return s.finish();
}

CodeEditVHDLParser::CodeEditVHDLParser()
{
    m_keywords << "abs" << "access" << "after" << "alias" << "all" << "and" << "architecture" << "array"
               << "assert" << "attribute" << "begin" << "block" << "body" << "buffer" << "bus" << "case"
               << "component" << "configuration" << "constant" << "disconnect" << "downto" << "else"
               << "elsif" << "end" << "entity" << "exit" << "file" << "for" << "function" << "generate"
               << "generic" << "group" << "guarded" << "if" << "impure" << "in" << "inertial" << "inout"
               << "is" << "label" << "library" << "linkage" << "literal" << "loop" << "map" << "mod"
               << "nand" << "new" << "next" << "nor" << "null" << "of" << "on" << "open" << "or"
               << "others" << "out" << "package" << "port" << "postponed" << "procedure" << "process"
               << "pure" << "range" << "record" << "register" << "reject" << "rem" << "report"
               << "return" << "rol" << "ror" << "select" << "severity" << "signal" << "sla" << "sll"
               << "sra" << "srl" << "subtype" << "then" << "to" << "transport" << "type" << "unaffected"
               << "units" << "until" << "use" << "variable" << "wait" << "when" << "while" << "with"
               << "xnor" << "xor";
    // The user keyword list is not consulted.
    m_table.add(m_keywords, 3);
    m_table.add(m_preprocessorWords, 6);
}

char16_t *CodeEditVHDLParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    CodeEditScan s(line, line ? length : 0, out);
    if (s.atEnd())
        return s.finish();
    int state = m_state;
    if (state != '"' && state != '\'')
        state = 0;
    bool afterWord = false;
    while (!s.atEnd()) {
        const char16_t c = *s.p;
        if (state == '"') {
            if (CodeEditStandardParser::scanLiteral(s, state))
                break;
        } else if (c == '\'' && afterWord) {
            s.markIfNot(7);
            s.copy();
            afterWord = false;
        } else if (state == '\'' || c == '"' || c == '\'') {
            if (CodeEditStandardParser::scanLiteral(s, state))
                break;
        } else if (c == '-' && s.at('-', 1)) {
            s.markIfNot(2);
            s.copyRest();
            state = 0;
        } else if (isLetter(c)) {
            const char16_t *w = s.p;
            while (s.p < s.end && (isLetterOrDigit(*s.p) || *s.p == '_'))
                ++s.p;
            const qsizetype n = s.p - w;
            s.p = w;
            const int k = m_table.find(w, n);
            s.markIfNot(k < 0 ? 0 : k);
            s.copy(n);
            afterWord = true;
        } else if (isDigit(c)) {
            s.markIfNot(1);
            s.copy();
            s.copyWhile(isLetterOrDigit);
            afterWord = false;
        } else if (isPunctuation(c) && c != '$' && c != '@') {
            s.markIfNot(7);
            s.copy();
            afterWord = false;
        } else {
            if (c != ' ')
                s.markIfNot(0);
            s.copy();
            if (!isSpace(c))
                afterWord = false;
        }
    }
    m_state = state;
    return s.finish();
}

QString CodeEditXMLParser::delimiters() const
{
    return QStringLiteral("\\<\\>");
}

char16_t *CodeEditXMLParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    CodeEditScan s(line, length, out);
    if (!line)
        return s.finish();
    static constexpr int startClass[] = {0, 2, 5, 3, 1};
    int state = m_state >= 0 && m_state <= 4 ? m_state : 0;
    s.mark(startClass[state]);
    while (!s.atEnd()) {
        const char16_t c = *s.p;
        switch (state) {
        case 1:
            if (c == '-' && s.at('-', 1) && s.at('>', 2)) {
                s.copy(2);
                s.markIfNot(3);
                s.copy();
                s.mark(0);
                state = 0;
            } else {
                s.copy();
            }
            break;
        case 3:
            if (c == '?' && s.at('>', 1)) {
                s.copy(2);
                s.markIfNot(0);
                state = 0;
            } else {
                s.copy();
            }
            break;
        case 2:
            if (c == '"') {
                s.markIfNot(1);
                s.copy();
                state = 4;
            } else if (c == '>' || (c == '/' && s.at('>', 1))) {
                s.markIfNot(3);
                s.copy(c == '>' ? 1 : 2);
                s.mark(0);
                state = 0;
            } else {
                s.copy();
            }
            break;
        case 4:
            s.copy();
            if (c == '"') {
                s.markIfNot(5);
                state = 2;
            }
            break;
        default:
            if (c != '<') {
                s.markIfNot(0);
                s.copy();
                break;
            }
            s.markIfNot(3);
            s.copy();
            if (s.atEnd()) {
                state = 2;
            } else if (*s.p == '/') {
                s.copy();
                s.markIfNot(5);
                state = 2;
            } else if (*s.p == '?') {
                s.copy();
                state = 3;
            } else if (*s.p == '!' && s.at('-', 1) && s.at('-', 2)) {
                s.copy();
                s.markIfNot(2);
                s.copy(2);
                state = 1;
            } else {
                s.markIfNot(5);
                s.copy();
                state = 2;
            }
            break;
        }
    }
    m_state = state;
    return s.finish();
}
