#include "editors/codeedit/CodeEditKeywordParsers.h"

#include "editors/codeedit/CodeEditScan.h"

using namespace CodeEditChars;

CodeEditCParser::CodeEditCParser()
{
    m_keywords << "and" << "and_eq" << "asm" << "auto" << "bitand" << "bitor" << "bool" << "break"
               << "case" << "catch" << "char" << "class" << "compl" << "const" << "const_cast"
               << "continue" << "default" << "delete" << "do" << "double" << "dynamic_cast" << "else"
               << "enum" << "explicit" << "export" << "extern" << "false" << "float" << "for"
               << "friend" << "goto" << "if" << "inline" << "int" << "long" << "mutable"
               << "namespace" << "new" << "not" << "not_eq" << "operator" << "or" << "or_eq"
               << "private" << "protected" << "public" << "register" << "reinterpret_cast"
               << "return" << "short" << "signed" << "sizeof" << "static" << "static_cast"
               << "struct" << "switch" << "template" << "this" << "throw" << "true" << "try"
               << "typedef" << "typeid" << "typename" << "union" << "unsigned" << "using"
               << "virtual" << "void" << "volatile" << "wchar_t" << "while" << "xor" << "xor_eq"
               << "_Bool" << "_Complex" << "_Imaginary" << "sfrb" << "sfrw" << "__code"
               << "__monitor" << "__interrupt" << "__toplevel";
}

CodeEditJavaParser::CodeEditJavaParser()
{
    m_keywords << "abstract" << "boolean" << "break" << "byte" << "case" << "catch" << "char"
               << "class" << "const" << "continue" << "default" << "do" << "double" << "else"
               << "extends" << "final" << "finally" << "float" << "for" << "goto" << "if"
               << "implements" << "import" << "instanceof" << "int" << "interface" << "long"
               << "native" << "new" << "package" << "private" << "protected" << "public" << "return"
               << "short" << "static" << "super" << "switch" << "synchronized" << "this" << "throw"
               << "throws" << "transient" << "try" << "void" << "volatile" << "while" << "true"
               << "false" << "null";
}

CodeEditJavaScriptParser::CodeEditJavaScriptParser()
{
    m_keywords << "break" << "case" << "catch" << "continue" << "default" << "delete" << "do"
               << "else" << "finally" << "for" << "function" << "if" << "in" << "instanceof" << "new"
               << "return" << "switch" << "this" << "throw" << "try" << "typeof" << "var" << "void"
               << "while" << "with" << "abstract" << "boolean" << "byte" << "char" << "class"
               << "const" << "debugger" << "double" << "enum" << "export" << "extends" << "final"
               << "float" << "goto" << "implements" << "import" << "int" << "interface" << "long"
               << "native" << "package" << "private" << "protected" << "public" << "short"
               << "static" << "super" << "synchronized" << "throws" << "transient" << "volatile";
}

CodeEditBatchParser::CodeEditBatchParser()
{
    m_keywords << "break" << "call" << "chcp" << "chdir" << "cd" << "cls" << "copy" << "ctty"
               << "date" << "del" << "dir" << "echo" << "erase" << "exit" << "for" << "goto" << "if"
               << "md" << "mkdir" << "path" << "pause" << "prompt" << "rem" << "ren" << "rename"
               << "rd" << "rmdir" << "set" << "shift" << "time" << "type" << "ver" << "verify"
               << "vol";
}

CodeEditSTAPLParser::CodeEditSTAPLParser()
{
    m_keywords << "ACTION" << "BOOLEAN" << "CALL" << "CRC" << "DATA" << "DRSCAN" << "DRSTOP"
               << "ENDDATA" << "ENDPROC" << "EXIT" << "EXPORT" << "FOR" << "GOTO" << "IF"
               << "INTEGER" << "IRSCAN" << "IRSTOP" << "NEXT" << "NOTE" << "POP" << "POSTDR"
               << "POSTIR" << "PREDR" << "PREIR" << "PRINT" << "PROCEDURE" << "PUSH" << "STATE"
               << "TRST" << "WAIT" << "BOOL" << "CAPTURE" << "CHR$" << "COMPARE" << "CYCLES" << "INT"
               << "MAX" << "OPTIONAL" << "RECOMMENDED" << "STEP" << "THEN" << "TO" << "USES"
               << "USEC" << "VECTOR" << "VMAP" << "FREQUENCY" << "ELSE" << "BEGIN" << "END"
               << "WHILE" << "WEND" << "REPEAT" << "UNTIL" << "RESET" << "IDLE" << "DRSELECT"
               << "DRCAPTURE" << "DRSHIFT" << "DREXIT1" << "DRPAUSE" << "DREXIT2" << "DRUPDATE"
               << "IRSELECT" << "IRCAPTURE" << "IRSHIFT" << "IREXIT1" << "IRPAUSE" << "IREXIT2"
               << "IRUPDATE";
}

char16_t *CodeEditSTAPLParser::parseLine(const char16_t *line, qsizetype length, char16_t *out)
{
    CodeEditScan s(line, line ? length : 0, out);
    if (s.atEnd())
        return s.finish();
    int state = m_state == 1 ? 1 : 0;
    while (!s.atEnd()) {
        const char16_t c = *s.p;
        if (c == '"') {
            s.markIfNot(1);
            s.copy();
            while (!s.atEnd() && *s.p != '"')
                s.copy();
            if (!s.atEnd())
                s.copy();
            state = 0;
        } else if (c == '\'') {
            s.markIfNot(2);
            s.copyRest();
            state = 0;
        } else if (isDigit(c) || c == '$') {
            state = 1;
            s.markIfNot(1);
            s.copy();
        } else if (isPunctuation(c)) {
            state = 0;
            if (c == '(' && s.cls == 0 && s.remembered)
                *s.remembered = 9;
            s.markIfNot(7);
            s.copy();
        } else if (state == 1 && (c == ' ' || isHexDigit(c))) {
            s.markIfNot(1);
            s.copy();
        } else if (isLetter(c)) {
            const char16_t *w = s.p;
            while (s.p < s.end && (isLetterOrDigit(*s.p) || *s.p == '_' || *s.p == '$'))
                ++s.p;
            const qsizetype n = s.p - w;
            s.p = w;
            s.mark(wordClass(w, n));
            s.remembered = s.o - 1;
            state = 0;
            s.copy(n);
        } else {
            state = 0;
            s.markIfNot(0);
            s.copy();
            s.remembered = nullptr;
        }
    }
    m_state = state;
    return s.finish();
}
