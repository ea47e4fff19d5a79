/*
 * Turns C++ source text into entries for classes, namespaces, methods and variables below a root
 * container. The loops for a file, namespace or class body look at the current token and hand the
 * statement to a handler, which leaves its last token current so that the loop's next() steps past
 * it. A declaration's tokens gather on m_stack until a "(", ";" or "=" shows what they declare;
 * the readers then take them off from the newest end, name first, and what is left is the type.
 * Stored line numbers are one less than the scanner's.
 */
#include "ide/windows/toolcore/SourceBrowserParser.h"

#include <utility>

#include "foundation/DepthGuard.h"
#include "ide/windows/toolcore/BuildLogCounts.h"
#include "ide/windows/toolcore/SourceBrowserContainer.h"
#include "ide/windows/toolcore/SourceBrowserLexer.h"

#include <QFile>
#include <QFileInfo>

namespace {

using Lexer = SourceBrowserLexer;

// Tokens listed here go to specifierStep; the loops send the rest to outerStatement or memberStep.
// Const and virtual are absent because those two have cases of their own for them.
bool isSpecifierKeyword(int token)
{
    switch (token) {
    case Lexer::Enum:
    case Lexer::Union:
    case Lexer::Static:
    case Lexer::Typedef:
    case Lexer::Template:
    case Lexer::Throw:
    case Lexer::Extern:
        return true;
    default:
        return false;
    }
}

// The semicolon and the end of the text count too, so that parameterReader stops on a list that
// was never closed.
bool endsParameter(int token)
{
    return token == ';' || token == ',' || token == ')' || token == Lexer::End;
}

} // namespace

SourceBrowserParser::SourceBrowserParser(SourceBrowserContainer *root, SourceBrowserLog *log) : m_root(root), m_log(log)
{
}

SourceBrowserParser::~SourceBrowserParser() = default;

bool SourceBrowserParser::parseFile(const QString &fileName)
{
    m_fileName = fileName;
    // This comes before the open, so it has already happened when a file that cannot be opened
    // makes the function return false.
    m_root->removeFile(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = file.readAll();
    if (m_log)
        m_log->beginGroup(QStringLiteral("Parsing ") + QFileInfo(fileName).fileName(), LogCollapse | LogTimed);
    run(bytes);
    if (m_log)
        m_log->endGroup();
    return true;
}

bool SourceBrowserParser::parse(const QString &text, const QString &fileName)
{
    m_fileName = fileName;
    m_root->removeFile(fileName);
    // With m_log null for the length of the run, message() writes nothing. The pointer has to be
    // put back afterwards, or later calls of parseFile would be silent as well.
    SourceBrowserLog *log = m_log;
    m_log = nullptr;
    // Characters outside Latin-1 do not survive this conversion.
    run(text.toLatin1());
    m_log = log;
    return true;
}

void SourceBrowserParser::run(const QByteArray &bytes)
{
    m_token = -1;
    m_access = 0;
    m_statementLine = -1;
    m_nesting = 0;
    // A statement cut off by the end of the last text must not join the first one of this text.
    m_stack.clear();
    // The scanner lives only until the reset below. next(), text(), line() and attachComment() all
    // go through it without a check, so they may be called only while run() is working.
    m_scanner = std::make_unique<SourceBrowserLexer>(bytes);
    fileLoop();
    m_scanner.reset();
    m_stack.clear();
}

void SourceBrowserParser::next()
{
    m_token = m_scanner->nextToken();
}

QString SourceBrowserParser::text() const
{
    return m_scanner->text();
}

int SourceBrowserParser::line() const
{
    return m_scanner->line();
}

bool SourceBrowserParser::pop(SourceBrowserCToken &token)
{
    // On an empty stack the caller's token keeps its old value, so a caller that ignores the
    // result has to know that something is there.
    if (m_stack.empty())
        return false;
    token = std::move(m_stack.back());
    m_stack.pop_back();
    return true;
}

// The reference points into the stack when there is a token, so it must not be held across a push
// or pop.
const QString &SourceBrowserParser::topText() const
{
    static const QString none;
    return m_stack.empty() ? none : m_stack.back().text;
}

QString SourceBrowserParser::joinStack()
{
    QString text;
    // The last token gets a space too: "const", "char", "*" become "const char * ". variableReader
    // uses that full length as the name's position, while methodReader trims it off.
    for (const SourceBrowserCToken &token : m_stack) {
        text += token.text;
        text += QLatin1Char(' ');
    }
    m_stack.clear();
    return text;
}

void SourceBrowserParser::message(int line, const QString &text)
{
    if (m_log)
        m_log->addProblem(m_fileName, line, text);
}

// The last block comment belongs to a declaration that begins on the line below it or the one
// after that.
void SourceBrowserParser::attachComment(SourceBrowserObject *entry)
{
    const int commentLine = m_scanner->commentLine();
    if (commentLine < 1 || entry->declarationStart < 0)
        return;
    const int distance = entry->declarationStart + 1 - commentLine;
    if (distance == 1 || distance == 2)
        entry->comment = m_scanner->commentText();
}

// ---- Statements at file and namespace level

void SourceBrowserParser::fileLoop()
{
    m_token = -1;
    next();
    while (m_token != Lexer::End) {
        // Taken before the handler moves on. methodReader uses it once the whole head has been
        // read, so a method whose return type stands on its own line still starts there.
        m_statementLine = line() - 1;
        if (isSpecifierKeyword(m_token))
            specifierStep(m_root);
        else
            outerStatement(m_root);
        next();
    }
}

void SourceBrowserParser::specifierStep(Container *container)
{
    switch (m_token) {
    case Lexer::Extern:
        // extern "C" {: the brace goes, and the block's declarations read as if outside it.
        next();
        if (m_token == Lexer::String)
            next();
        break;
    case Lexer::Union:
        skipUnion();
        break;
    case Lexer::Enum:
        skipToSemicolon();
        break;
    // A plain typedef such as "typedef int Number;" passes all three tests and is skipped to its
    // semicolon, recording nothing. After a structure the skip takes the rest of the declarators.
    case Lexer::Typedef:
        next();
        if (m_token == Lexer::Union)
            skipUnion();
        else if (m_token == Lexer::Enum)
            skipToSemicolon();
        else if (m_token == Lexer::Struct)
            typedefStructure(container);
        skipToSemicolon();
        m_stack.clear();
        break;
    case Lexer::Template:
        // Only the parameter list is dropped. The class or function after it is then read by the
        // calling loop as an ordinary statement.
        templateArguments(nullptr);
        break;
    default: // static, throw
        break;
    }
}

void SourceBrowserParser::outerStatement(Container *container)
{
    switch (m_token) {
    // A block that no handler claimed is passed over whole, so that its contents are not taken for
    // declarations.
    case '{':
        skipBraces();
        break;
    case Lexer::Class:
    case Lexer::Struct:
        classStatement(container);
        break;
    case Lexer::Const:
    case Lexer::Identifier:
        declarationStatement(container);
        break;
    case Lexer::Namespace:
        namespaceStatement(container);
        break;
    // A closing brace left over at file level, such as the one that ends an extern "C" block,
    // lands here and is passed over.
    default:
        break;
    }
}

// With an opening brace current: up to the brace that closes it (left current) or the end.
void SourceBrowserParser::skipBraces()
{
    // The opening brace is already behind us, so counting starts at 1: for "{ a { b } c }" the
    // depth goes 1, 2, 1, 0.
    int depth = 1;
    for (;;) {
        next();
        if (m_token == Lexer::End)
            return;
        if (m_token == '{')
            ++depth;
        else if (m_token == '}' && --depth == 0)
            return;
    }
}

void SourceBrowserParser::skipToSemicolon()
{
    // Does not move when already on a semicolon. Braces are not counted, which suits an enum,
    // since its list holds no semicolons.
    while (m_token != ';' && m_token != Lexer::End)
        next();
}

void SourceBrowserParser::skipUnion()
{
    // From the "union" keyword past an optional tag. With a body the closing brace ends up
    // current, otherwise whatever follows the tag.
    next();
    if (m_token == Lexer::Identifier)
        next();
    if (m_token == '{')
        skipBraces();
}

// "<int, char>" from an opening "<", or "template<class T>" from the keyword; the closing ">"
// stays current. Without a place for it the text is not made.
void SourceBrowserParser::templateArguments(QString *arguments)
{
    if (arguments)
        *arguments = text();
    // From the keyword the depth is still 0, so the next token has to be "<" or the loop ends on
    // it at once. From "<", the text "<B<int>, C>" takes the depth through 1, 2, 1 and 0.
    int depth = m_token == '<' ? 1 : 0;
    for (;;) {
        next();
        if (m_token == Lexer::End)
            break;
        if (arguments) {
            *arguments += text();
            if (m_token == ',')
                *arguments += QLatin1Char(' ');
        }
        if (m_token == '<')
            ++depth;
        else if (m_token == '>')
            --depth;
        if (depth <= 0)
            break;
    }
}

void SourceBrowserParser::bracketSkip()
{
    // Both branches end on the token after "]", so methodReader can go straight on to look for a
    // body.
    if (m_token == '[') {
        while (m_token != ']' && m_token != Lexer::End)
            next();
        next();
    } else if (m_token == ']') {
        next();
    }
}

// ---- Declarations: functions, methods and variables

void SourceBrowserParser::declarationStatement(Container *container)
{
    // Gathers a declaration's tokens and picks its reader by what was met on the way: "(" means a
    // function, with "::" before it a definition outside its class; otherwise it is a variable, or
    // several if a comma was seen.
    bool qualified = false;
    bool isOperator = false;
    bool comma = false;
    for (;;) {
        switch (m_token) {
        case ',':
            comma = true;
            push();
            break;
        case Lexer::Operator:
            isOperator = true;
            push();
            break;
        case Lexer::Scope:
            qualified = true;
            push();
            break;
        case '<':
            // After "operator" this is part of the name. Elsewhere the whole argument list goes,
            // which also keeps the comma of "map<int, char> m" from making it look like two
            // variables.
            if (isOperator)
                push();
            else
                templateArguments(nullptr); // template arguments are dropped
            break;
        default:
            push();
            break;
        }
        next();
        if (m_token == Lexer::End)
            break;
        // An "=" cannot end an operator's head, since it may belong to operator==. For
        // "operator()(int)" the first "(" comes right after the keyword and is pushed, as is its
        // ")"; the second "(" then finds ")" on top and ends the loop.
        if (!isOperator) {
            if (m_token == '(' || m_token == ';' || m_token == '=')
                break;
        } else if ((m_token == '(' || m_token == ';') && top() != Lexer::Operator) {
            // the parentheses of operator() belong to the name; a using-declaration of an
            // operator ends at its semicolon
            break;
        }
    }
    if (m_token == Lexer::End) {
        m_stack.clear();
        return;
    }
    if (m_token == '(') {
        if (qualified)
            qualifiedDefinition(isOperator, container);
        else
            functionStatement(container, isOperator);
        return;
    }
    if (qualified) { // a static member's definition and the like
        m_stack.clear();
        return;
    }
    if (comma)
        severalVariables(container);
    else
        oneVariable(container);
}

void SourceBrowserParser::functionStatement(Container *container, bool isOperator)
{
    auto method = std::make_unique<SourceBrowserMethod>();
    if (!methodReader(method.get(), isOperator) || method->name.isEmpty())
        return;
    // A declaration and a definition of one method become one entry.
    if (SourceBrowserMethod *old = container->findEqualMethod(method.get())) {
        if (!method->hasDefinition() && old->hasDefinition()) {
            method->definitionFile = old->definitionFile;
            method->definitionStart = old->definitionStart;
            method->definitionEnd = old->definitionEnd;
        }
        if (!method->hasDeclaration() && old->hasDeclaration()) {
            method->declarationFile = old->declarationFile;
            method->declarationStart = old->declarationStart;
            method->declarationEnd = old->declarationEnd;
        }
        if (method->comment.isEmpty())
            method->comment = old->comment;
        // The old entry goes only after everything needed from it has been copied.
        container->removeMethod(old);
    }
    container->addObject(method.release());
}

void SourceBrowserParser::oneVariable(Container *container)
{
    auto variable = std::make_unique<SourceBrowserVariable>();
    variableReader(variable.get());
    // An empty name means that only a type was found or that the text ended early; the variable is
    // then discarded.
    if (!variable->name.isEmpty())
        container->addObject(variable.release());
}

// int a, *b, d[3];: the declarators from the last one back to the base type, which each gets.
void SourceBrowserParser::severalVariables(Container *container)
{
    std::vector<std::unique_ptr<SourceBrowserVariable>> kept;
    // For "int a, *b, d[3]" the first pass gives d with "[]", the second b with "*", and the third
    // a, after which "int" is on top and ends the loop. They are added in that order: d, b, a.
    while (!m_stack.empty()) {
        auto variable = std::make_unique<SourceBrowserVariable>();
        declarator(variable.get());
        QString type = variable->type();
        SourceBrowserCToken token;
        // Marks between a name and the comma before it belong to that declarator alone, so b
        // becomes a pointer and a does not.
        while (!m_stack.empty() && top() != Lexer::Identifier && top() != ',') {
            pop(token);
            type = token.text + type;
        }
        variable->setType(type);
        const bool baseType = m_stack.empty() || top() == Lexer::Identifier;
        if (top() == ',')
            pop(token);
        variable->declarationEnd = line() - 1;
        kept.push_back(std::move(variable));
        if (baseType)
            break;
    }
    // The base type lies at the bottom of the stack and is reached last, which is why the
    // variables wait in kept until now.
    const QString base = joinStack();
    for (auto &variable : kept) {
        if (variable->name.isEmpty())
            continue;
        variable->setType(base + variable->type());
        container->addObject(variable.release());
    }
}

// Fills the variable from the newest end of the token stack: the name, and as type the part of
// the declarator after it ("[]", ")(int )"); the caller puts the base type in front.
void SourceBrowserParser::declarator(SourceBrowserVariable *variable)
{
    QString suffix;
    SourceBrowserCToken token;
    // A closing parenthesis on top means a function pointer parameter. For "void (*handler)(int)"
    // the loop takes off "(int)", the step after it the ")" behind the name, and the stack is left
    // with "void ( * handler".
    if (top() == ')') {
        int depth = 0;
        bool seenVoid = false;
        bool inBrackets = false;
        do {
            pop(token);
            // The value from before this token is used, so the ")" that sets seenVoid is itself
            // kept and only the next token, the "void", is dropped.
            const bool voidBefore = seenVoid;
            if (token.code == ')') {
                ++depth;
                if (top() == Lexer::Identifier && topText() == QLatin1String("void"))
                    seenVoid = true;
            }
            // Tokens come off backwards, so "]" opens a bracket pair and "[" closes it. Clearing
            // the flag here and setting it only at the end of the pass keeps both brackets while
            // losing what is between them.
            if (token.code == '[')
                inBrackets = false;
            if (!voidBefore && !inBrackets) {
                const int next = top();
                // An identifier with a type, "*" or "&" before it is a parameter's name and is
                // left out: "(int count)" becomes "(int )".
                const bool parameterName =
                    token.code == Lexer::Identifier &&
                    (next == Lexer::Identifier || next == '*' || next == '}' || next == '&');
                if (!parameterName)
                    suffix = token.code == '(' ? token.text + suffix : token.text + QLatin1Char(' ') + suffix;
            } else {
                seenVoid = false; // (void) becomes (), and what stands between brackets goes
            }
            if (token.code == '(')
                --depth;
            if (token.code == ']')
                inBrackets = true;
        } while (!m_stack.empty() && depth != 0);
        if (top() == ')') {
            pop(token);
            suffix = token.text + suffix;
        }
    }
    while (top() == ']') { // array sizes are dropped: [10] becomes []
        while (pop(token)) {
            if (token.code == ']' || token.code == '[')
                suffix = token.text + suffix;
            if (token.code == '[')
                break;
        }
    }
    // For "unsigned flags : 3" the 3 and the colon are taken off, which leaves the name on top.
    if (top() == Lexer::Number) { // a bit field's width
        while (!m_stack.empty() && top() != Lexer::Identifier)
            pop(token);
    }
    if (top() == Lexer::Identifier) {
        pop(token);
        const int next = top();
        // A name needs part of a declaration before it. In "f(int)" nothing stands before "int",
        // so it goes back on the stack and becomes the type of an unnamed parameter.
        if (!m_stack.empty() &&
            (next == Lexer::Identifier || next == '}' || next == '*' || next == ',' || next == '&')) {
            variable->name = token.text;
        } else {
            // the identifier was a type name
            m_stack.push_back(std::move(token));
            variable->name = QString();
        }
    }
    variable->setType(suffix);
    variable->declarationFile = m_fileName;
    variable->declarationStart = line() - 1;
    variable->access = m_access;
}

void SourceBrowserParser::variableReader(SourceBrowserVariable *variable)
{
    declarator(variable);
    const QString base = joinStack();
    if (!base.isEmpty()) {
        variable->setType(base + variable->type());
        // The offset in the type text at which the name belongs. For "void (*handler)(int)" the
        // base is "void ( * ", so the position is 9, just before the ")" that declarator put in
        // the suffix.
        variable->setNamePosition(int(base.size()));
    }
    if (m_token == '=')
        skipToSemicolon();
    if (m_token != Lexer::End)
        variable->declarationEnd = line() - 1;
    else
        variable->name = QString(); // cut off by the end of the text
    attachComment(variable);
}

std::unique_ptr<SourceBrowserVariable> SourceBrowserParser::parameterReader()
{
    bool defaultSeen = false;
    int defaultDepth = 0; // parentheses open in a default value, whose commas end nothing
    // In "int a = g(1, 2), int b" the comma and the parenthesis of the call come while
    // defaultDepth is 1 and end nothing; the comma after the call comes at 0 and ends the
    // parameter. A semicolon or the end of the text stops it at any depth.
    const auto ends = [&] {
        return endsParameter(m_token) && !(defaultDepth > 0 && (m_token == ',' || m_token == ')'));
    };
    for (;;) {
        if (ends()) {
            // Nothing was collected, so there is no parameter. argumentList passes over the null
            // and looks at the token that ended it.
            if (m_stack.empty())
                return nullptr;
            auto variable = std::make_unique<SourceBrowserVariable>();
            variableReader(variable.get());
            variable->declarationEnd = line() - 1;
            return variable;
        }
        if (defaultSeen) {
            if (m_token == '(')
                ++defaultDepth;
            else if (m_token == ')')
                --defaultDepth;
            next();
            continue;
        }
        if (m_token == '=') {
            defaultSeen = true; // the default value is not kept
        } else if (m_token == '(') {
            next();
            if (m_token == '*') { // a function pointer: void (*handler)(int)
                // The scanner has already moved past the "(", so it is pushed by its text and code
                // instead of as the current token.
                push(QStringLiteral("("), '(');
                push();
                next();
                if (m_token == Lexer::Identifier) {
                    push();
                    next();
                }
                while (m_token != ')' && m_token != ';' && m_token != Lexer::End) {
                    push();
                    next();
                }
                if (m_token != Lexer::End)
                    push();
                if (m_token == ')') {
                    next();
                    if (m_token == '(') {
                        push();
                        int depth = 1;
                        for (;;) {
                            next();
                            if (m_token == Lexer::End || m_token == ';')
                                break;
                            push();
                            if (m_token == '(') {
                                ++depth;
                            } else if (m_token == ')' && --depth == 0) {
                                // the parameter's own list is closed: what follows ends it
                                next();
                                break;
                            }
                        }
                    }
                }
            }
            // otherwise the parenthesis and the token after it are dropped
        } else {
            push();
        }
        // The function pointer branch may already stand on the token that ends this parameter.
        // Stepping over it would run this parameter into the next one.
        if (!ends())
            next();
    }
}

void SourceBrowserParser::argumentList(SourceBrowserMethod *method)
{
    for (;;) {
        if (std::unique_ptr<SourceBrowserVariable> parameter = parameterReader()) {
            auto argument = std::make_unique<SourceBrowserArgument>();
            argument->setName(parameter->name);
            // An argument whose parameter has no type text keeps the type it was constructed with.
            if (!parameter->type().isEmpty())
                argument->setType(parameter->type());
            argument->setNamePosition(parameter->namePosition());
            if (argument->type() != QLatin1String("void")) // f(void) has no arguments
                method->addArgument(std::move(argument));
        }
        if (m_token != ',')
            return;
        next();
    }
}

// The name before the "(": the newest token, or for an operator the tokens after "operator"
// (operator== is "=="). False when the stack holds no name.
bool SourceBrowserParser::methodName(QString &name, bool isOperator)
{
    SourceBrowserCToken token;
    if (!isOperator) {
        if (!pop(token))
            return false;
        name = token.text;
        return true;
    }
    // Tokens come off newest first, so each goes in front: for operator() the ")" is followed by
    // "(" and gives "()".
    while (top() != Lexer::Operator) {
        if (!pop(token))
            return false;
        name = token.text + name;
    }
    // The keyword is removed as well, or it would end up in the return type.
    pop(token);
    return true;
}

// With the "(" after the name current: name, return type, arguments, and whether a body follows.
// False when nothing is to be recorded.
bool SourceBrowserParser::methodReader(SourceBrowserMethod *method, bool isOperator)
{
    QString name;
    if (!methodName(name, isOperator)) {
        m_stack.clear();
        return false;
    }
    method->name = name;
    // With the name gone, the rest of the stack is the return type. For a constructor nothing is
    // left and the method's type is not touched.
    const QString type = joinStack().trimmed();
    if (!type.isEmpty())
        method->setType(type);
    next();
    // For "f()" the ")" is already current and argumentList is not called. In both cases the
    // next() below steps past the token that ended the list.
    if (m_token != ')' && m_token != ';')
        argumentList(method);
    method->access = m_access;
    next();
    if (m_token == Lexer::Const)
        next();
    if (m_token == ':') { // constructor initialisers
        while (m_token != '{' && m_token != Lexer::End)
            next();
    }
    if (m_token == Lexer::Throw) {
        while (m_token != ')' && m_token != Lexer::End)
            next();
        next();
    }
    if (m_token == Lexer::Interrupt) {
        next();
        bracketSkip();
    }
    if (m_token == Lexer::End) // cut off before its end
        return false;
    // Without a body the current token is left for the calling loop. After "= 0" that means the
    // "=", the 0 and the semicolon go by one at a time as tokens that start nothing.
    if (m_token == '{') {
        skipBraces();
        method->definitionStart = m_statementLine;
        method->definitionFile = m_fileName;
        method->definitionEnd = line() - 1;
    } else {
        method->declarationFile = m_fileName;
        method->declarationStart = m_statementLine;
        method->declarationEnd = line() - 1;
    }
    attachComment(method);
    return true;
}

// After "virtual" in a class body: the method replaces the one it equals, keeping its definition.
void SourceBrowserParser::virtualMember(Container *container)
{
    bool isOperator = false;
    // The keyword itself has already been passed, so "virtual" does not become part of the return
    // type.
    while (m_token != '(' && m_token != ';' && m_token != Lexer::End) {
        if (m_token == Lexer::Operator)
            isOperator = true;
        push();
        next();
    }
    if (m_token != '(') {
        m_stack.clear();
        return;
    }
    auto method = std::make_unique<SourceBrowserMethod>();
    if (!methodReader(method.get(), isOperator) || method->name.isEmpty())
        return;
    if (SourceBrowserMethod *old = container->findEqualMethod(method.get())) {
        method->definitionFile = old->definitionFile;
        method->definitionStart = old->definitionStart;
        method->definitionEnd = old->definitionEnd;
        container->removeMethod(old);
    }
    container->addObject(method.release());
}

// void A::B::f(int) { }: completes the method f(int) that class A.B declared with this
// definition; nothing is recorded for a method or class the model does not hold.
void SourceBrowserParser::qualifiedDefinition(bool isOperator, Container *container)
{
    // Kept now because methodReader moves on to the end of the body.
    const int parenthesisLine = line();
    QString name;
    if (!methodName(name, isOperator)) {
        m_stack.clear();
        return;
    }
    SourceBrowserCToken token;
    // Drops what stands between the name and the nearest "::", such as the tilde in "A::~A()".
    while (!m_stack.empty() && top() != Lexer::Scope)
        pop(token);
    if (!pop(token) || !pop(token)) { // "::" and the class before it
        m_stack.clear();
        return;
    }
    // For "void A::B::f" the name is off, token holds "B", and the loop puts "A" in front, giving
    // "A.B". Only "void" then remains on the stack.
    QString classPath = token.text;
    while (top() == Lexer::Scope) {
        pop(token);
        if (!pop(token))
            break;
        classPath = token.text + QLatin1Char('.') + classPath;
    }
    // The name goes back on top of the return type, because methodReader expects to find it there.
    // An operator's name is one token by now, so it is read as an ordinary name.
    push(name, Lexer::Identifier);
    // Only used to find the matching method and to learn where the body ends; it is not added to
    // the model.
    SourceBrowserMethod definition;
    if (!methodReader(&definition, false) || m_token == ';')
        return;
    QString lookedUp = classPath;
    SourceBrowserContainer *cls = m_root->findClass(classPath);
    // The path is tried first as written, then inside the current container: in namespace N, "A"
    // is looked up as "A" and then as "N.A".
    if (!cls && !container->qualifiedName().isNull()) {
        lookedUp = container->qualifiedName() + QLatin1Char('.') + classPath;
        cls = m_root->findClass(lookedUp);
    }
    if (!cls) {
        message(parenthesisLine, QStringLiteral("Class ") + lookedUp + QStringLiteral(" not found"));
        return;
    }
    SourceBrowserMethod *method = cls->findEqualMethod(&definition);
    if (!method) {
        message(parenthesisLine, QStringLiteral("Method ") + name + QStringLiteral(" not found in class ") + classPath);
        return;
    }
    cls->definitionFile = m_fileName;
    method->definitionFile = m_fileName;
    method->definitionStart = parenthesisLine - 1;
    method->definitionEnd = line() - 1;
}

// ---- Classes, structures and namespaces

// "class" or "struct" current: a container named after the head, its scope the head's own
// qualification (class A::B::C gives C in A.B); null for a forward declaration or a variable.
std::unique_ptr<SourceBrowserContainer> SourceBrowserParser::classHead()
{
    const int kind = m_token == Lexer::Class ? SourceBrowserObject::ClassKind : SourceBrowserObject::StructureKind;
    const SourceBrowserCToken keyword{text(), m_token};
    next();
    auto cls = std::make_unique<Container>(kind);
    cls->declarationStart = line() - 1;
    cls->declarationFile = m_fileName;
    cls->definitionFile = m_fileName;
    // On success the stack is left empty and ":" or "{" is current, ready for baseClasses or
    // classBody.
    while (m_token == Lexer::Identifier || m_token == Lexer::Scope) {
        push();
        next();
    }
    // "struct point make_point(" declares a function returning the structure, not the structure.
    if (m_token == '(' && m_stack.size() >= 2 && m_stack.back().code == Lexer::Identifier &&
        m_stack[m_stack.size() - 2].code == Lexer::Identifier) {
        // With the keyword at the bottom, functionStatement reads "struct point" as the return
        // type. The flag tells the caller that this null means a function whose tokens are still
        // on the stack.
        m_stack.insert(m_stack.begin(), keyword);
        m_structureFunction = true;
        return nullptr;
    }
    SourceBrowserCToken token;
    cls->name = pop(token) ? token.text : QStringLiteral("(Anonymous)");
    QString scope;
    while (top() == Lexer::Scope) {
        pop(token);
        if (!pop(token)) {
            m_stack.clear();
            return nullptr;
        }
        scope = scope.isEmpty() ? token.text : token.text + QLatin1Char('.') + scope;
    }
    m_stack.clear(); // an export macro between the keyword and the name goes
    if (m_token != ':' && m_token != '{')
        return nullptr;
    cls->scope = scope;
    return cls;
}

void SourceBrowserParser::classStatement(Container *container)
{
    std::unique_ptr<Container> head = classHead();
    if (!head) {
        // The exchange also clears the flag, so that a later null from classHead is not taken for
        // a function.
        if (std::exchange(m_structureFunction, false))
            functionStatement(container, false);
        return;
    }
    const QString headScope = head->scope;
    const QString outer = container->qualifiedName();
    QString scope = headScope;
    if (headScope.isEmpty() && !outer.isEmpty()) {
        scope = outer;
    } else if (!headScope.isEmpty() && !outer.isEmpty()) {
        if (Container *c = m_root->findClass(outer))
            scope = c->qualifiedName();
        else if (Container *n = m_root->findNamespace(outer))
            scope = n->qualifiedName();
    }
    head->scope = scope;
    Container *cls;
    // A class the root already knows keeps its object and gets the new place; the fresh head is
    // then destroyed on return. The combined scope set just above serves this lookup, and
    // cls->scope is assigned again below.
    if (Container *existing = m_root->findClass(head->qualifiedName())) {
        existing->declarationStart = head->declarationStart;
        existing->declarationFile = head->declarationFile;
        cls = existing;
    } else {
        cls = head.release();
        m_root->addObject(cls);
    }
    cls->scope = headScope;
    bool placed = false;
    if (headScope.isEmpty()) {
        if (outer.isEmpty()) {
            placed = true;
        } else if (container != m_root) {
            cls->scope = outer;
            container->addObject(cls);
            placed = true;
        }
    }
    // A class that was not placed above is given to the container with the outer name, looked up
    // first as a class and then as a namespace. The test against cls keeps it from being added to
    // itself.
    if (!placed && !outer.isEmpty()) {
        Container *holder = m_root->findClass(outer);
        if (!holder)
            holder = m_root->findNamespace(outer);
        if (holder && holder != cls)
            holder->addObject(cls);
    }
    if (m_token == ':')
        baseClasses(cls);
    classBody(cls);
}

void SourceBrowserParser::nestedClass(Container *enclosing)
{
    std::unique_ptr<Container> head = classHead();
    if (!head) {
        if (std::exchange(m_structureFunction, false))
            functionStatement(enclosing, false);
        return;
    }
    // Whatever scope the head had is replaced, so an Inner inside Outer is looked up as
    // "Outer.Inner".
    head->scope = enclosing->qualifiedName();
    Container *cls;
    if (Container *existing = m_root->findClass(head->qualifiedName())) {
        existing->declarationStart = head->declarationStart;
        existing->declarationFile = head->declarationFile;
        existing->scope = head->scope;
        cls = existing;
    } else {
        cls = head.release();
        m_root->addObject(cls);
    }
    if (cls != enclosing)
        enclosing->addObject(cls);
    if (m_token == ':')
        baseClasses(cls);
    classBody(cls);
}

// ": public B, C<int> {": B (public) and C<int> (private); a base after "virtual" is not kept.
void SourceBrowserParser::baseClasses(Container *cls)
{
    while (m_token != Lexer::End) {
        if (m_token == '{')
            return;
        // Steps past the ":" or "," that was current, onto the next base.
        next();
        int access = 0;
        if (m_token == Lexer::Identifier) {
            access = Lexer::Private;
        } else if (m_token == Lexer::Public || m_token == Lexer::Protected || m_token == Lexer::Private) {
            access = m_token;
            next();
        }
        QString base;
        while (m_token != '{' && m_token != ',' && m_token != Lexer::End) {
            if (m_token == '<') {
                QString arguments;
                // Taking the argument list in one go keeps its commas from ending the base, so
                // "C<int, char>" stays one entry.
                templateArguments(&arguments);
                base += arguments;
            } else {
                base += text();
            }
            next();
        }
        if (access)
            cls->addBaseClass({base, access});
    }
}

void SourceBrowserParser::classBody(Container *cls)
{
    // Done before the members are read, since a block comment inside the body would then be the
    // last one.
    attachComment(cls);
    DepthGuard depth(m_nesting);
    // Nested classes come back here through memberStep, so deep nesting in the text means deep
    // recursion. Past the limit the body is skipped by a plain loop instead.
    if (m_nesting > MaximumNesting) {
        if (m_token == '{')
            skipBraces();
        return;
    }
    // Restored at the end, so that members after a nested class still have the access of the
    // section they stand in.
    const int savedAccess = m_access;
    m_access = SourceBrowserObject::PrivateAccess; // for structures too
    for (;;) {
        next();
        m_statementLine = line() - 1;
        if (isSpecifierKeyword(m_token))
            specifierStep(cls);
        else if (!memberStep(cls))
            break;
    }
    m_access = savedAccess;
}

// False at the end of the body.
bool SourceBrowserParser::memberStep(Container *cls)
{
    switch (m_token) {
    case Lexer::End:
        return false;
    case '}':
        // Set only when the closing brace is found; a body cut off by the end of the text leaves
        // the field as it was.
        cls->declarationEnd = line() - 1;
        return false;
    case Lexer::Private:
        m_access = SourceBrowserObject::PrivateAccess;
        break;
    case Lexer::Public:
        m_access = SourceBrowserObject::PublicAccess;
        break;
    case Lexer::Protected:
        m_access = SourceBrowserObject::ProtectedAccess;
        break;
    case Lexer::Const:
    case Lexer::Identifier:
        declarationStatement(cls);
        break;
    case Lexer::Virtual:
        next();
        virtualMember(cls);
        break;
    case Lexer::Class:
    case Lexer::Struct:
        nestedClass(cls);
        break;
    default: // friend, a destructor's tilde, colons, semicolons: the tokens after it read as usual
        break;
    }
    return true;
}

// typedef struct tag { ... } Name;: a structure named after the typedef name (else the tag).
void SourceBrowserParser::typedefStructure(Container *container)
{
    while (m_token != '{' && m_token != ';' && m_token != Lexer::End) {
        push();
        next();
    }
    // A semicolon first means there is no body, as in "typedef struct tag *Pointer;", and nothing
    // is recorded.
    if (m_token != '{') {
        m_stack.clear();
        return;
    }
    auto structure = std::make_unique<Container>(SourceBrowserObject::StructureKind);
    structure->declarationStart = m_statementLine;
    structure->declarationFile = m_fileName;
    structure->definitionFile = m_fileName;
    const QString outer = container->qualifiedName();
    if (!outer.isEmpty())
        structure->scope = outer;
    if (top() == Lexer::Identifier)
        structure->name = topText();
    m_stack.clear();
    // structureBody expects the first token inside the braces and returns with the closing brace
    // current; the next() after it reaches the typedef name.
    next();
    structureBody(structure.get());
    next();
    if (m_token == Lexer::End)
        return;
    structure->declarationEnd = line() - 1;
    // In "struct tag { } *Pointer;" a "*" follows the brace, so the tag stays as the name.
    if (m_token == Lexer::Identifier)
        structure->name = text();
    attachComment(structure.get());
    if (!structure->name.isEmpty())
        container->addObject(structure.release());
}

void SourceBrowserParser::structureBody(Container *structure)
{
    DepthGuard depth(m_nesting);
    const bool tooDeep = m_nesting > MaximumNesting;
    const int savedAccess = m_access;
    m_access = SourceBrowserObject::PublicAccess;
    int braces = 0; // only counted when too deep to read members
    // The closing brace of this structure is left for the caller. When too deep, inner braces are
    // counted so that only the one at depth 0 ends the loop.
    while (m_token != Lexer::End && (m_token != '}' || braces > 0)) {
        m_statementLine = line() - 1;
        if (tooDeep) {
            braces += m_token == '{' ? 1 : m_token == '}' ? -1 : 0;
            next();
            continue;
        }
        switch (m_token) {
        case Lexer::Union:
            // a union member and its declarators are not recorded
            skipUnion();
            skipToSemicolon();
            break;
        case Lexer::Enum:
            skipToSemicolon();
            break;
        case Lexer::Struct:
            typedefStructure(structure);
            skipToSemicolon();
            break;
        case Lexer::Identifier:
            declarationStatement(structure);
            break;
        default:
            message(line(), QStringLiteral("Bad struct declaration"));
            break;
        }
        if (m_token != '}')
            next();
    }
    m_access = savedAccess;
}

void SourceBrowserParser::namespaceStatement(Container *container)
{
    // Messages carry the scanner's line numbers, one more than the stored ones.
    const int statementLine = m_statementLine + 1;
    auto space = std::make_unique<Container>(SourceBrowserObject::NamespaceKind);
    space->declarationStart = m_statementLine;
    space->declarationFile = m_fileName;
    space->definitionFile = m_fileName;
    attachComment(space.get());
    next();
    if (m_token != '{') {
        space->name = text();
        next();
        if (m_token == '=') { // a namespace alias
            skipToSemicolon();
            return;
        }
        // Each extra token before the brace is reported: "namespace A::B {" gives two messages,
        // for "::" and "B", and its contents go into A.
        while (m_token != '{' && m_token != Lexer::End) {
            if (m_token == ';')
                return;
            message(statementLine, QStringLiteral("Bad namespace identifier"));
            next();
        }
    } else {
        // For "src/a.cpp" the name is "(a.cpp)". Without a slash lastIndexOf gives -1, so mid
        // starts at 0 and takes the whole file name.
        space->name = QLatin1Char('(') + m_fileName.mid(m_fileName.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char(')');
    }
    if (m_token == Lexer::End)
        return;
    next();
    // A namespace opened again continues in its existing container, and the new object is
    // discarded.
    Container *body = container->findNamespace(space->name);
    if (!body) {
        body = space.get();
        container->addObject(space.release());
    }
    DepthGuard depth(m_nesting);
    if (m_nesting > MaximumNesting) {
        // The opening brace has been passed, so the count starts at 1. The loop stops with the
        // closing brace current, which also keeps the loop below from starting.
        for (int braces = 1; m_token != Lexer::End; next()) {
            braces += m_token == '{' ? 1 : m_token == '}' ? -1 : 0;
            if (braces == 0)
                break;
        }
    }
    while (m_token != Lexer::End && m_token != '}') {
        m_statementLine = line() - 1;
        if (isSpecifierKeyword(m_token))
            specifierStep(body);
        else
            outerStatement(body);
        next();
    }
    // With several blocks of one namespace, the end of the last one read remains.
    if (m_token != Lexer::End)
        body->declarationEnd = line() - 1;
}
