/*
 * Parses script source by recursive descent into a tree of SyntaxNode and fills the code blocks
 * with names and nested functions on the way. Statement methods call parseExpression, which
 * descends through one method per precedence group to parsePrimary; parseFunction leads from there
 * back to statement lists. The methods share the token state and the current function and code
 * block, which parseFunction switches and restores. Finished functions are queued in
 * pendingFunctions, and resolveName turns a name into a slot or a lookup by name.
 */
#include "script/ESCompiler.h"
#include "script/ESContext.h"

namespace {
// Bounds the recursion of the parser and, through node depths, of the generator.
constexpr int MaxNesting = 200;
// Loops such as the one in parseBinary deepen the tree without recursing, so NestingGuard does not
// notice them. Each further term of a + b + c adds a level, and a sum of many hundred terms is
// stopped by this limit instead.
constexpr uint32_t MaxDepth = 600;

// Counts one level for as long as it lives. An expression passes three guards on its way down, in
// parseAssignment, parseUnary and parseMemberCall, so each pair of parentheses costs three levels
// and roughly 65 nested pairs reach the limit.
struct NestingGuard
{
    ESCompiler *c;
    explicit NestingGuard(ESCompiler *c) : c(c)
    {
        if (++c->nesting > MaxNesting)
            c->syntaxError(QStringLiteral("program too deeply nested"));
    }
    ~NestingGuard() { --c->nesting; }
};

// Chains of these kinds are long lists rather than deep nesting, so newNode4 does not count their
// links as depth.
bool isListKind(int k) { return k == ';' || k == ',' || k == ':'; }
} // namespace

// The counter lives in the context, so numbering continues from one compiler object to the next.
ESAtom *ESCompiler::newHiddenName()
{
    return ESAtom::intern(QStringLiteral("CG%1").arg(context->hiddenNameCount++));
}

// For limits of the compiler rather than mistakes in the script. It does not return.
void compilerError(const QString &message) { throw ESFatalError(QStringLiteral("compiler error: ") + message); }

// Gives up the reference of m_blocks. A block listed in its enclosing function has a second one,
// taken in parseFunction. The nodes go with m_nodes.
ESCompiler::~ESCompiler()
{
    for (ESCodeBlock *b : m_blocks)
        b->deref();
}

// m_nodes owns the node, and the tree links are plain pointers. They stay valid as the vector
// grows because each node is allocated on its own.
SyntaxNode *ESCompiler::newNode(TokenKind kind, double number, uint32_t nodeLine)
{
    m_nodes.push_back(std::make_unique<SyntaxNode>());
    SyntaxNode *n = m_nodes.back().get();
    n->kind = kind;
    n->number = number;
    n->line = nodeLine;
    return n;
}

SyntaxNode *ESCompiler::newNode(TokenKind kind, ESAtom *atom, uint32_t nodeLine)
{
    SyntaxNode *n = newNode(kind, 0.0, nodeLine);
    n->atom = atom;
    return n;
}

SyntaxNode *ESCompiler::newNode4(TokenKind kind, SyntaxNode *a, SyntaxNode *b, SyntaxNode *c, SyntaxNode *d,
                                 uint32_t nodeLine)
{
    SyntaxNode *n = newNode(kind, 0.0, nodeLine);
    n->child[0] = a;
    n->child[1] = b;
    n->child[2] = c;
    n->child[3] = d;
    uint32_t depth = 1;
    for (SyntaxNode *ch : n->child)
        if (ch) {
            // A list of a thousand simple statements stays shallow, since a ';' node under another
            // ';' node keeps its depth. For other kinds the node is one deeper than its deepest
            // child.
            const uint32_t dd = (isListKind(kind) && ch->kind == kind) ? ch->depth : ch->depth + 1;
            depth = std::max(depth, dd);
        }
    n->depth = depth;
    if (depth > MaxDepth)
        syntaxError(QStringLiteral("expression too complex"));
    return n;
}

SyntaxNode *ESCompiler::newNode(TokenKind kind, SyntaxNode *a, SyntaxNode *b, SyntaxNode *c, uint32_t nodeLine)
{
    return newNode4(kind, a, b, c, nullptr, nodeLine);
}

ESCodeBlock *ESCompiler::newCodeBlock()
{
    ESCodeBlock *b = new ESCodeBlock;
    m_blocks.push_back(b);
    return b;
}

// ---------------------------------------------------------------------------------------------
// Declarations

void ESCompiler::declareName(ESAtom *atom, uint32_t attributes, bool replace)
{
    // Outside a function the name also becomes a property of the global object, unless it is
    // already there, in which case its value is kept. Inside one, it is counted as a parameter or
    // a local first, and the count is taken back below if nothing is added.
    if (!currentFunction) {
        ESObject *g = context->globalObject;
        if (!g->hasOwnProperty(atom))
            g->append(atom, attributes, ESValue());
    } else {
        if (attributes & ParameterFlag)
            ++currentCode->parameterCount;
        else
            ++currentCode->localCount;
    }
    for (ESProperty &p : currentCode->names) {
        if (p.name != atom)
            continue;
        if (!replace) {
            if (currentFunction) {
                // nothing is added, so the count goes back
                if (attributes & ParameterFlag)
                    --currentCode->parameterCount;
                else
                    --currentCode->localCount;
            }
            return;
        }
        // The old entry keeps its place under a hidden name, so the positions of the others do not
        // shift. For function f(a, a) the names become a hidden one and a, with two parameters
        // counted, and a means the second argument.
        p.name = newHiddenName();
    }
    currentCode->names.push_back(ESProperty{atom, attributes, ESValue()});
}

// Marks the current function and the ones around it as needing an activation. With an owner, only
// that function has its names marked as captured; without one, the names of the whole chain are,
// as when any of them could be reached.
void ESCompiler::markActivationNeeded(SyntaxNode *owner)
{
    for (SyntaxNode *f = currentFunction; f; f = f->enclosing) {
        f->codeBlock->needsActivation = 1;
        if (!owner || f == owner)
            f->codeBlock->namesCaptured = 1;
    }
}

// The first number of the result gives the kind: 0 for a slot of the global object, 1 for a
// parameter, 2 for a local and 3 for a name to be looked up by its atom index.
ESCompiler::Reference ESCompiler::resolveName(ESAtom *atom)
{
    if (pass == 1 && currentFunction) {
        // Flag value 2 records that arguments has been declared for this block, so further
        // mentions add nothing. The declaration replaces a parameter or variable of that name and
        // happens in pass 1 only, which keeps slots unchanged in other passes.
        if (atom == ESAtom::arguments && !(currentCode->argumentsFlag & 2)) {
            markActivationNeeded();
            declareName(ESAtom::arguments, DontEnum, true);
            currentCode->argumentsFlag |= 2;
        } else if (atom == ESAtom::eval && !(currentCode->argumentsFlag & 2)) {
            // Mentioning eval declares arguments as well, and flag value 1 on the enclosing block
            // records that a function inside it mentions eval.
            if (currentFunction->enclosing)
                currentFunction->enclosing->codeBlock->argumentsFlag |= 1;
            markActivationNeeded();
            declareName(ESAtom::arguments, DontEnum, true);
            currentCode->argumentsFlag |= 2;
        }
    }
    // Inside a with body, a property of the object may hide any variable, so no slot can be fixed,
    // not even for a local. This test therefore comes before the search of names.
    if (withDepth > 0) {
        markActivationNeeded();
        return {3, atom->index};
    }
    if (currentFunction) {
        const auto &names = currentCode->names;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].name == atom) {
                if (names[i].attributes & ParameterFlag)
                    return {1, uint32_t(i)};
                // Locals are numbered after the parameters, which relies on parameters being
                // declared first. With names a, b, x and two parameters, x at index 2 is local 0.
                return {2, uint32_t(i - size_t(currentCode->parameterCount))};
            }
        // Searches from the nearest enclosing function outwards, so an inner declaration hides an
        // outer one. The name lives in another function, which is why it is looked up by name and
        // its owner is marked as captured.
        for (SyntaxNode *f = currentFunction->enclosing; f; f = f->enclosing)
            for (const ESProperty &p : f->codeBlock->names)
                if (p.name == atom) {
                    markActivationNeeded(f);
                    return {3, atom->index};
                }
        // a caught value or a with object may hold the name
        if (currentFunction->inDynamicScope)
            return {3, atom->index};
    }
    ESObject *g = context->globalObject;
    int slot = g->find(atom);
    if (slot < 0) {
        // A name found nowhere gets a global slot at once. The slot number below relies on append
        // adding at the end.
        g->append(atom, 0, ESValue());
        slot = int(g->properties.size() - 1);
    }
    return {0, uint32_t(slot)};
}

// ---------------------------------------------------------------------------------------------
// Statements

void ESCompiler::endStatement()
{
    // Peeking comes first because newlineBefore describes the token just peeked.
    int t = peekToken();
    if (t == ';') {
        nextToken();
        return;
    }
    // Here the semicolon may be left out. None of these tokens is consumed, so the caller still
    // finds the closing brace.
    if (t == '}' || t == TOK_EOF || newlineBefore)
        return;
    expect(';');
}

SyntaxNode *ESCompiler::parseStatementList(int terminator)
{
    // Function declarations are gathered apart from other statements and placed before them, so a
    // function can be called above its text. The terminator is left for the caller to consume.
    SyntaxNode *functions = nullptr;
    SyntaxNode *statements = nullptr;
    for (;;) {
        int t = peekToken();
        if (t == terminator || t == TOK_EOF)
            break;
        const uint32_t l = uint32_t(line);
        if (t == TOK_FUNCTION) {
            nextToken();
            SyntaxNode *f = parseFunction(false);
            // A declaration becomes an assignment to its name. Two functions of the same name are
            // assigned in source order, so the later one remains.
            SyntaxNode *assign = newNode('=', newNode(TOK_IDENT, f->atom, l), f, nullptr, l);
            functions = newNode(';', functions, assign, nullptr, l);
        } else {
            SyntaxNode *s = parseStatement();
            statements = newNode(';', statements, s, nullptr, l);
        }
    }
    // An empty list still gives a node, with both children null.
    return newNode(';', functions, statements, nullptr, uint32_t(line));
}

SyntaxNode *ESCompiler::parseBlock()
{
    expect('{');
    SyntaxNode *list = parseStatementList('}');
    expect('}');
    return list;
}

SyntaxNode *ESCompiler::parseVarList()
{
    std::vector<SyntaxNode *> declarations;
    for (;;) {
        const uint32_t l = uint32_t(line);
        expect(TOK_IDENT);
        ESAtom *name = reinterpret_cast<ESAtom *>(tokenValue);
        // Declared while parsing, so the name belongs to the function even where the var is not
        // reached. With replace false, a repeated var or one named like a parameter keeps the
        // existing entry.
        declareName(name, DontEnum | DontDelete, false);
        SyntaxNode *decl = newNode(TOK_IDENT, name, l);
        if (peekToken() == '=') {
            nextToken();
            decl = newNode('=', decl, parseAssignment(), nullptr, l);
        }
        declarations.push_back(decl);
        if (peekToken() != ',')
            break;
        nextToken();
    }
    // Links from the back: var a, b, c gives a joined to the pair of b and c. A single declaration
    // gets no ',' node, which the for-in check in parseStatement relies on.
    SyntaxNode *list = declarations.back();
    for (size_t i = declarations.size() - 1; i-- > 0;)
        list = newNode(',', declarations[i], list, nullptr, declarations[i]->line);
    return list;
}

// Returns null for an empty statement, so list nodes and the bodies of loops and conditions can
// have a null child.
SyntaxNode *ESCompiler::parseStatement()
{
    NestingGuard guard(this);
    const int t = peekToken();
    const uint32_t l = uint32_t(line);
    switch (t) {
    case ';':
        nextToken();
        return nullptr;
    case '{':
        return parseBlock();
    case TOK_VAR: {
        nextToken();
        SyntaxNode *list = parseVarList();
        endStatement();
        return list;
    }
    case TOK_IF: {
        nextToken();
        expect('(');
        SyntaxNode *cond = parseExpression();
        expect(')');
        SyntaxNode *then = parseStatement();
        SyntaxNode *otherwise = nullptr;
        if (peekToken() == TOK_ELSE) {
            nextToken();
            otherwise = parseStatement();
        }
        return newNode(TOK_IF, cond, then, otherwise, l);
    }
    case TOK_WHILE: {
        nextToken();
        expect('(');
        SyntaxNode *cond = parseExpression();
        expect(')');
        return newNode(TOK_WHILE, cond, parseStatement(), nullptr, l);
    }
    case TOK_DO: {
        nextToken();
        SyntaxNode *body = parseBlock();
        expect(TOK_WHILE);
        expect('(');
        SyntaxNode *cond = parseExpression();
        expect(')');
        return newNode(TOK_DO, body, cond, nullptr, l);
    }
    case TOK_FOR: {
        nextToken();
        expect('(');
        SyntaxNode *init = nullptr;
        bool isVar = false;
        if (peekToken() == TOK_VAR) {
            nextToken();
            init = parseVarList();
            isVar = true;
        } else {
            init = parseOptionalExpression();
        }
        SyntaxNode *node;
        // TOK_IN is in no row of binaryTable, so parsing the first part stops in front of it, and
        // the loop form can be decided here.
        if (peekToken() == TOK_IN) {
            if (isVar && init->kind == ',')
                syntaxError(QStringLiteral("too many variables in for-in expression"));
            nextToken();
            SyntaxNode *object = parseExpression();
            expect(')');
            node = newNode4(NODE_FORIN, init, object, nullptr, parseStatement(), l);
        } else {
            expect(';');
            SyntaxNode *cond = parseOptionalExpression();
            expect(';');
            SyntaxNode *update = parseOptionalExpression();
            expect(')');
            node = newNode4(TOK_FOR, init, cond, update, parseStatement(), l);
        }
        return node;
    }
    case TOK_BREAK:
    case TOK_CONTINUE: {
        nextToken();
        // The atom stays null when no label is given.
        SyntaxNode *node = newNode(t, static_cast<ESAtom *>(nullptr), l);
        if (peekToken() == TOK_IDENT) {
            nextToken();
            node->atom = reinterpret_cast<ESAtom *>(tokenValue);
        }
        endStatement();
        return node;
    }
    case TOK_WITH: {
        nextToken();
        expect('(');
        SyntaxNode *object = parseExpression();
        expect(')');
        // Functions created in the body see the counter and are marked inDynamicScope. The object
        // expression is parsed before, since it is evaluated outside the with.
        ++dynamicScopes;
        SyntaxNode *body = parseStatement();
        --dynamicScopes;
        return newNode(TOK_WITH, object, body, nullptr, l);
    }
    case TOK_RETURN: {
        nextToken();
        SyntaxNode *value = nullptr;
        const int n = peekToken();
        // A line break ends the statement: return followed by a value on the next line returns
        // nothing, and the value is a statement of its own.
        if (n != ';' && n != '}' && !newlineBefore)
            value = parseExpression();
        endStatement();
        if (functionDepth == 0)
            syntaxError(tokenName(TOK_RETURN) + QStringLiteral(" not in a function"));
        return newNode(TOK_RETURN, value, nullptr, nullptr, l);
    }
    case TOK_SWITCH: {
        nextToken();
        expect('(');
        SyntaxNode *disc = parseExpression();
        expect(')');
        expect('{');
        SyntaxNode *defaultNode = nullptr;
        SyntaxNode *last = nullptr;
        for (;;) {
            int k = peekToken();
            if (k == '}' || k == TOK_EOF)
                break;
            nextToken();
            const uint32_t cl = uint32_t(line);
            SyntaxNode *clause;
            if (k == TOK_CASE) {
                SyntaxNode *e = parseExpression();
                expect(':');
                // Clauses are linked backwards: each holds the one before it in child 0, and the
                // switch node holds the last one. The clause of default stays in this chain and is
                // also given separately, so its position among the cases is kept.
                clause = newNode(TOK_CASE, last, e, nullptr, cl);
            } else if (k == TOK_DEFAULT) {
                expect(':');
                if (defaultNode)
                    syntaxError(QStringLiteral("default case already defined"));
                clause = newNode(TOK_DEFAULT, last, nullptr, nullptr, cl);
                defaultNode = clause;
            } else {
                // Relies on syntaxError not returning, as clause would otherwise be unset.
                syntaxError(QStringLiteral("expected 'case' or 'default' but found '%1'").arg(tokenName(k)));
            }
            SyntaxNode *list = nullptr;
            for (;;) {
                int s = peekToken();
                if (s == '}' || s == TOK_CASE || s == TOK_DEFAULT || s == TOK_EOF)
                    break;
                const uint32_t sl = uint32_t(line);
                list = newNode(';', list, parseStatement(), nullptr, sl);
            }
            clause->child[2] = list;
            // The statements are attached after newNode worked out the depth, so it has to be
            // updated by hand or the depth limit would miss them.
            if (list)
                clause->depth = std::max(clause->depth, list->depth + 1);
            last = clause;
        }
        expect('}');
        return newNode(TOK_SWITCH, disc, defaultNode, last, l);
    }
    case TOK_THROW: {
        nextToken();
        SyntaxNode *value = parseExpression();
        endStatement();
        return newNode(TOK_THROW, value, nullptr, nullptr, l);
    }
    case TOK_TRY: {
        nextToken();
        SyntaxNode *body = parseBlock();
        SyntaxNode *catchBlock = nullptr, *finallyBlock = nullptr;
        ESAtom *name = nullptr;
        if (peekToken() == TOK_CATCH) {
            nextToken();
            expect('(');
            expect(TOK_IDENT);
            name = reinterpret_cast<ESAtom *>(tokenValue);
            expect(')');
            // The caught name is not declared in any block, so functions inside the catch block
            // have to treat unknown names as possibly dynamic.
            ++dynamicScopes;
            catchBlock = parseBlock();
            --dynamicScopes;
        }
        if (peekToken() == TOK_FINALLY) {
            nextToken();
            finallyBlock = parseBlock();
        }
        if (!catchBlock && !finallyBlock)
            syntaxError(QStringLiteral("'catch' or 'finally' clause expected after 'try'"));
        const int kind = !finallyBlock ? NODE_TRY_CATCH : !catchBlock ? NODE_TRY_FINALLY : NODE_TRY_CATCH_FINALLY;
        SyntaxNode *node = newNode(kind, body, catchBlock, finallyBlock, l);
        node->atom = name;
        return node;
    }
    case TOK_IDENT: {
        nextToken();
        ESAtom *name = reinterpret_cast<ESAtom *>(tokenValue);
        // A label is recognised by looking at the source text itself, since only one token can be
        // pushed back. Only blanks on the same line are skipped, so the colon has to follow on the
        // line of the name.
        int32_t p = position;
        while (p < length && (source[p] == u'\t' || source[p] == u'\v' || source[p] == u'\f' || source[p] == u' '))
            ++p;
        if (p < length && source[p] == u':') {
            nextToken(); // the colon
            SyntaxNode *label = newNode(NODE_LABEL, parseStatement(), nullptr, nullptr, l);
            label->atom = name;
            return label;
        }
        // Not a label: the name is put back as token and value together, so that parseExpression
        // starts with it.
        pushedBack = TOK_IDENT;
        tokenValue = reinterpret_cast<uintptr_t>(name);
        SyntaxNode *e = parseExpression();
        endStatement();
        return e;
    }
    default: {
        SyntaxNode *e = parseExpression();
        endStatement();
        return e;
    }
    }
}

SyntaxNode *ESCompiler::parseFunction(bool isExpression)
{
    // Saved before anything changes; the pair is restored at the end.
    functionStack.emplace_back(currentFunction, currentCode);
    ESAtom *name = nullptr;
    if (!isExpression || peekToken() == TOK_IDENT) {
        expect(TOK_IDENT);
        name = reinterpret_cast<ESAtom *>(tokenValue);
        // currentCode is still the enclosing block here, so the name is declared there, also for a
        // named function expression.
        declareName(name, 0, true);
    }
    const uint32_t l = uint32_t(line);
    expect('(');
    ESCodeBlock *enclosingCode = currentCode;
    ESCodeBlock *block = newCodeBlock();
    enclosingCode->functions.push_back(block);
    // This reference belongs to the functions list of the enclosing block, next to the one held by
    // m_blocks.
    block->ref();
    // Keeps functionIndex within 16 bits: 65536 functions are accepted, the last with index 65535.
    if (enclosingCode->functions.size() > 0x10000)
        compilerError(QStringLiteral("too many functions"));
    SyntaxNode *fn = newNode(TOK_FUNCTION, name, l);
    fn->enclosing = currentFunction;
    // dynamicScopes starts at zero in each body, so scopes further out reach a nested function
    // only through the flag of the function around it.
    fn->inDynamicScope = dynamicScopes > 0 || (currentFunction && currentFunction->inDynamicScope);
    fn->codeBlock = block;
    fn->functionIndex = uint32_t(enclosingCode->functions.size() - 1);
    // Both are switched before the parameters are read, because declareName counts and stores in
    // the current block. Parameters come before any local of the body, as resolveName needs.
    currentCode = block;
    currentFunction = fn;
    if (peekToken() != ')') {
        for (;;) {
            expect(TOK_IDENT);
            declareName(reinterpret_cast<ESAtom *>(tokenValue), ParameterFlag | DontDelete, true);
            if (peekToken() != ',')
                break;
            nextToken();
        }
    }
    expect(')');
    ++functionDepth;
    const int savedWith = withDepth;
    const int savedScopes = dynamicScopes;
    dynamicScopes = 0;
    expect('{');
    SyntaxNode *body = parseStatementList('}');
    expect('}');
    withDepth = savedWith;
    dynamicScopes = savedScopes;
    --functionDepth;
    fn->child[0] = body;
    // Restored before another token is read: the value of a number token is an index into the
    // numbers of currentCode, and would be looked up in the wrong block.
    currentFunction = functionStack.back().first;
    currentCode = functionStack.back().second;
    functionStack.pop_back();
    // Queued on completion, so a nested function comes before the one that contains it.
    pendingFunctions.push_back(fn);
    return fn;
}

// ---------------------------------------------------------------------------------------------
// Expressions

SyntaxNode *ESCompiler::parseExpression()
{
    // Builds to the left: a, b, c becomes the pair of a and b joined to c.
    SyntaxNode *left = parseAssignment();
    while (peekToken() == ',') {
        const uint32_t l = uint32_t(line);
        nextToken();
        left = newNode(',', left, parseAssignment(), nullptr, l);
    }
    return left;
}

SyntaxNode *ESCompiler::parseOptionalExpression()
{
    int t = peekToken();
    if (t == ';' || t == ')')
        return nullptr;
    return parseExpression();
}

static bool isAssignmentOperator(int t)
{
    // The range test needs the compound assignment tokens to be consecutive, from TOK_AND_ASSIGN
    // to TOK_MOD_ASSIGN.
    return t == '=' || (t >= TOK_AND_ASSIGN && t <= TOK_MOD_ASSIGN);
}

SyntaxNode *ESCompiler::parseAssignment()
{
    NestingGuard guard(this);
    SyntaxNode *left = parseConditional();
    int t = peekToken();
    if (isAssignmentOperator(t)) {
        const uint32_t l = uint32_t(line);
        nextToken();
        // Recursing for the right side groups to the right: a = b = c assigns b = c first.
        return newNode(t, left, parseAssignment(), nullptr, l);
    }
    return left;
}

SyntaxNode *ESCompiler::parseConditional()
{
    SyntaxNode *cond = parseLogicalOr();
    if (peekToken() == '?') {
        const uint32_t l = uint32_t(line);
        nextToken();
        SyntaxNode *a = parseAssignment();
        expect(':');
        // The last branch takes a whole assignment, so a ? b : c ? d : e nests the second
        // condition in the first one's else part.
        SyntaxNode *b = parseAssignment();
        return newNode('?', cond, a, b, l);
    }
    return cond;
}

SyntaxNode *ESCompiler::parseLogicalOr()
{
    SyntaxNode *left = parseLogicalAnd();
    while (peekToken() == TOK_OR) {
        const uint32_t l = uint32_t(line);
        nextToken();
        left = newNode(TOK_OR, left, parseLogicalAnd(), nullptr, l);
    }
    return left;
}

SyntaxNode *ESCompiler::parseLogicalAnd()
{
    // Starting at level 0 takes in every binary operator of the table, so in a & b && c the
    // operand of && is the whole a & b.
    SyntaxNode *left = parseBinary(0);
    while (peekToken() == TOK_AND) {
        const uint32_t l = uint32_t(line);
        nextToken();
        left = newNode(TOK_AND, left, parseBinary(0), nullptr, l);
    }
    return left;
}

// Rows go from the loosest to the tightest binding, each ended by a 0. The fifth column leaves
// room for that 0 in the row with four operators.
static const int binaryTable[8][5] = {
    {'|', 0}, {'^', 0}, {'&', 0}, {TOK_EQ, TOK_NE, 0}, {'<', '>', TOK_LE, TOK_GE, 0},
    {TOK_SHL, TOK_SHR, TOK_USHR, 0}, {'+', '-', 0}, {'*', '/', '%', 0},
};

// Reads operators of the given row or tighter. After an operator the row does not rise again,
// because the right operand has already taken in the tighter ones. For 1 + 2 * 3 - 4, + is found
// in row 6, its right side reads 2 * 3, and - is then found in row 6 again, giving (1 + 2 * 3) -
// 4.
SyntaxNode *ESCompiler::parseBinary(int level)
{
    SyntaxNode *left = parseUnary();
    if (level > 7)
        return left;
    int row = 7;
    while (row >= level) {
        const int t = peekToken();
        bool found = false;
        for (const int *k = binaryTable[row]; *k; ++k)
            if (*k == t) {
                found = true;
                break;
            }
        if (!found) {
            --row;
            continue;
        }
        const uint32_t l = uint32_t(line);
        nextToken();
        // One row higher, so an operator of the same row stays for this loop and groups to the
        // left. Past row 7 that is just a unary expression.
        SyntaxNode *right = parseBinary(row + 1);
        left = newNode(t, left, right, nullptr, l);
    }
    return left;
}

SyntaxNode *ESCompiler::parseUnary()
{
    NestingGuard guard(this);
    const int t = peekToken();
    switch (t) {
    case TOK_DELETE: case TOK_VOID: case TOK_TYPEOF: case TOK_INC: case TOK_DEC: case '+': case '-': case '~':
    case '!': {
        const uint32_t l = uint32_t(line);
        nextToken();
        SyntaxNode *operand = parseUnary();
        // Signs get kinds of their own, so that a unary minus is not taken for a subtraction.
        const int kind = t == '-' ? NODE_NEG : t == '+' ? NODE_PLUS : t;
        return newNode(kind, operand, nullptr, nullptr, l);
    }
    default:
        return parsePostfix();
    }
}

SyntaxNode *ESCompiler::parsePostfix()
{
    SyntaxNode *e = parseMemberCall();
    const int t = peekToken();
    // With a line break in between, the operator belongs to the next statement: a, then ++b on a
    // new line, increments b.
    if ((t == TOK_INC || t == TOK_DEC) && !newlineBefore) {
        const uint32_t l = uint32_t(line);
        nextToken();
        return newNode(t == TOK_INC ? NODE_POSTINC : NODE_POSTDEC, e, nullptr, nullptr, l);
    }
    return e;
}

SyntaxNode *ESCompiler::parseMemberCall() { return parseMemberCall(true); }

// new binds to its member expression and its own argument list: new F(a).b reads b of the
// constructed object.
SyntaxNode *ESCompiler::parseMemberCall(bool allowCalls)
{
    NestingGuard guard(this);
    SyntaxNode *e;
    if (peekToken() == TOK_NEW) {
        const uint32_t l = uint32_t(line);
        nextToken();
        // Without calls, the target stops at the parenthesis and leaves the arguments to this new.
        // In new new F(a)(b) the inner new takes (a) and the outer one (b).
        SyntaxNode *target = parseMemberCall(false);
        if (peekToken() == '(') {
            const uint32_t cl = uint32_t(line);
            target = newNode(NODE_CALL, target, parseArguments(), nullptr, cl);
        }
        // For new F without parentheses the child is the bare target rather than a NODE_CALL, so
        // readers of the tree meet both forms.
        e = newNode(TOK_NEW, target, nullptr, nullptr, l);
    } else {
        e = parsePrimary();
    }
    for (;;) {
        const int t = peekToken();
        const uint32_t l = uint32_t(line);
        if (t == '(' && allowCalls) {
            e = newNode(NODE_CALL, e, parseArguments(), nullptr, l);
        } else if (t == '.') {
            nextToken();
            expect(TOK_IDENT);
            e = newNode('.', e, newNode(TOK_IDENT, reinterpret_cast<ESAtom *>(tokenValue), l), nullptr, l);
        } else if (t == '[') {
            nextToken();
            SyntaxNode *index = parseExpression();
            expect(']');
            // A constant key becomes a plain member access: a["b"] gives the same tree as a.b.
            if (index->kind == TOK_STRING) {
                e = newNode('.', e, newNode(TOK_IDENT, index->atom, l), nullptr, l);
            } else if (index->kind == TOK_NUMBER) {
                // The number of a TOK_NUMBER node is an index into the numbers table, not the
                // value. The name comes from the value, so a[1] and a[1.0] agree.
                ESAtom *name = context->toAtom(ESValue::fromNumber(currentCode->numbers[size_t(index->number)]));
                e = newNode('.', e, newNode(TOK_IDENT, name, l), nullptr, l);
            } else {
                e = newNode('[', e, index, nullptr, l);
            }
        } else {
            return e;
        }
    }
}

SyntaxNode *ESCompiler::parseArguments()
{
    expect('(');
    if (peekToken() == ')') {
        nextToken();
        return nullptr;
    }
    std::vector<SyntaxNode *> args;
    for (;;) {
        // Reads an assignment, not a full expression, because a comma here separates arguments.
        args.push_back(parseAssignment());
        if (peekToken() != ',')
            break;
        nextToken();
    }
    expect(')');
    SyntaxNode *list = nullptr;
    // Built from the back, so the first argument is on top. Unlike in parseVarList, the last one
    // also gets a ',' node, with a null second child, so a single argument is a list too.
    for (size_t i = args.size(); i-- > 0;)
        list = newNode(',', args[i], list, nullptr, args[i]->line);
    return list;
}

SyntaxNode *ESCompiler::parsePrimary()
{
    const int t = nextToken();
    const uint32_t l = uint32_t(line);
    switch (t) {
    case '(': {
        SyntaxNode *e = parseExpression();
        expect(')');
        return e;
    }
    case '[': {
        SyntaxNode *list = nullptr;
        for (;;) {
            int k = peekToken();
            if (k == ']') {
                nextToken();
                break;
            }
            // A comma where an element could start leaves a hole: [1,,2] lists 1, a hole and 2.
            if (k == ',') {
                nextToken();
                list = newNode(',', list, newNode(NODE_HOLE, 0.0, l), nullptr, l);
                if (peekToken() == ']') {
                    nextToken();
                    list = newNode(',', list, newNode(NODE_HOLE, 0.0, l), nullptr, l);
                    break;
                }
                continue;
            }
            list = newNode(',', list, parseAssignment(), nullptr, l);
            k = nextToken();
            if (k == ']')
                break;
            if (k != ',')
                syntaxError(QStringLiteral("']' or ',' expected, found ") + tokenName(k));
            // A comma directly before the bracket adds a hole as well, so [1,] lists 1 and a hole.
            if (peekToken() == ']') {
                nextToken();
                list = newNode(',', list, newNode(NODE_HOLE, 0.0, l), nullptr, l);
                break;
            }
        }
        return newNode(NODE_ARRAYINIT, list, nullptr, nullptr, l);
    }
    case '{': {
        SyntaxNode *list = nullptr;
        for (;;) {
            int k = nextToken();
            if (k == '}')
                break;
            // Taken from the token before the value is parsed, which overwrites tokenValue. A
            // numeric key becomes the name its value converts to.
            ESAtom *key;
            if (k == TOK_NUMBER)
                key = context->toAtom(ESValue::fromNumber(currentCode->numbers[tokenValue]));
            else if (k == TOK_STRING || k == TOK_IDENT)
                key = reinterpret_cast<ESAtom *>(tokenValue);
            else
                syntaxError(QStringLiteral("number, string, or identifier expected in object initialiser"));
            expect(':');
            SyntaxNode *value = parseAssignment();
            // Child 0 is the list so far and child 1 the value, so properties keep their source
            // order and a repeated key appears twice.
            list = newNode(':', list, value, nullptr, l);
            list->atom = key;
            if (peekToken() == '}') {
                nextToken();
                break;
            }
            // After the comma the loop may meet the closing brace at once, so {a: 1,} is accepted.
            expect(',');
        }
        return newNode(NODE_OBJECTINIT, list, nullptr, nullptr, l);
    }
    case TOK_NUMBER:
        // tokenValue is the index into the numbers of the current block, and it is this index that
        // the node carries.
        return newNode(TOK_NUMBER, double(tokenValue), l);
    case TOK_IDENT:
    case TOK_STRING:
        return newNode(t, reinterpret_cast<ESAtom *>(tokenValue), l);
    case TOK_THIS:
    case TOK_TRUE:
    case TOK_FALSE:
    case TOK_NULL:
        return newNode(t, 0.0, l);
    case TOK_FUNCTION: {
        // parseFunction has declared the name, if there is one, in the enclosing block. The
        // assignment fills it, and its value is the function, so the expression can be used like
        // an unnamed one.
        SyntaxNode *fn = parseFunction(true);
        if (fn->atom)
            return newNode('=', newNode(TOK_IDENT, fn->atom, l), fn, nullptr, l);
        return fn;
    }
    default:
        // Ends the method without a return value, which is sound only because syntaxError does not
        // return.
        syntaxError(QStringLiteral("expected an expression, found ") + tokenName(t));
    }
}
