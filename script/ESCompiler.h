#pragma once

#include "script/ESCodeBlock.h"
#include "script/ESValue.h"

#include <QMap>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class ESContext;

typedef int TokenKind;
enum : int {
    TOK_EOF = 0x80, TOK_AND_ASSIGN, TOK_OR_ASSIGN, TOK_XOR_ASSIGN, TOK_SHL_ASSIGN, TOK_SHR_ASSIGN,
    TOK_USHR_ASSIGN, TOK_ADD_ASSIGN, TOK_SUB_ASSIGN, TOK_MUL_ASSIGN, TOK_DIV_ASSIGN, TOK_MOD_ASSIGN,
    TOK_OR = 0x8c, TOK_AND, TOK_STRICT_EQ, TOK_STRICT_NE, TOK_EQ, TOK_NE, TOK_LE, TOK_GE, TOK_SHL, TOK_SHR,
    TOK_USHR, TOK_INC, TOK_DEC, TOK_NUMBER = 0x99,
    NODE_HIDDEN0 = 0x9a, NODE_HIDDEN1, NODE_HIDDEN2, NODE_HIDDEN3,
    TOK_IDENT = 0x9f, TOK_STRING = 0xa1, TOK_THIS, TOK_TYPEOF, TOK_DELETE, TOK_VOID, TOK_WHILE, TOK_FOR,
    TOK_BREAK, TOK_CONTINUE, TOK_WITH, TOK_RETURN, TOK_FUNCTION, TOK_VAR, TOK_IF, TOK_ELSE, TOK_IN, TOK_NEW,
    TOK_CASE, TOK_DEFAULT, TOK_SWITCH, TOK_TRUE, TOK_FALSE, TOK_NULL,
    NODE_LINE = 0xb8, NODE_COL, NODE_POSTINC, NODE_POSTDEC, NODE_NEG, NODE_PLUS, NODE_CALL, NODE_NEWCALL,
    NODE_FORIN, NODE_FORVAR, NODE_FORVARIN, NODE_ARRAYINIT, NODE_OBJECTINIT, NODE_HOLE, NODE_LABEL,
    TOK_CATCH = 0xc7, TOK_CLASS, TOK_CONST, TOK_DEBUGGER, TOK_DO, TOK_ENUM, TOK_EXPORT, TOK_EXTENDS,
    TOK_FINALLY, TOK_IMPORT, TOK_SUPER, TOK_THROW, TOK_TRY,
    NODE_TRY_CATCH = 0xd4, NODE_TRY_FINALLY, NODE_TRY_CATCH_FINALLY,
};

struct SyntaxNode
{
    uint32_t exitChain = 0xFFFF;
    uint32_t continueChain = 0xFFFF;
    TokenKind kind = 0;
    double number = 0;
    ESAtom *atom = nullptr;
    uint32_t functionIndex = 0;
    SyntaxNode *child[4] = {nullptr, nullptr, nullptr, nullptr};
    SyntaxNode *enclosing = nullptr;
    ESCodeBlock *codeBlock = nullptr;
    uint32_t line = 0;
    uint32_t depth = 1;
    // functions: made inside a with statement or catch block (of any enclosing code), so names it
    // does not declare are looked up along the scope chain
    bool inDynamicScope = false;
    // try statements: where the code being generated lies (body, catch block, finally on the
    // normal path, finally on the exception path)
    int tryRegion = 0;
};

struct AccessOps;

// Compiles script text to byte code: lexer, parser and code generator. Nodes belong to the
// compiler and go with it, so a failed compilation leaves nothing behind that refers to them.
class ESCompiler
{
public:
    explicit ESCompiler(ESContext *context);
    ~ESCompiler();
    ESCompiler(const ESCompiler &) = delete;
    ESCompiler &operator=(const ESCompiler &) = delete;

    void setSource(const QString &source);
    // The program block, owned by the caller (release with deref()).
    ESCodeBlock *compileProgram();
    ESObject *compileFunction(const QString &parameters, const QString &body);

    // Lexer
    int nextToken();
    int peekToken();
    void expect(int kind);
    QString tokenName(int kind) const;
    [[noreturn]] void syntaxError(const QString &message);
    QChar peekChar() const { return position < length ? source[position] : QChar(0); }
    QChar advanceAndPeekChar()
    {
        ++position;
        return peekChar();
    }
    uint32_t addNumber(double value);

    // Parser
    SyntaxNode *parseStatementList(int terminator);
    SyntaxNode *parseBlock();
    SyntaxNode *parseStatement();
    SyntaxNode *parseVarList();
    void endStatement();
    SyntaxNode *parseFunction(bool isExpression);
    SyntaxNode *parseExpression();
    SyntaxNode *parseOptionalExpression();
    SyntaxNode *parseAssignment();
    SyntaxNode *parseConditional();
    SyntaxNode *parseLogicalOr();
    SyntaxNode *parseLogicalAnd();
    SyntaxNode *parseBinary(int level);
    SyntaxNode *parseUnary();
    SyntaxNode *parsePostfix();
    SyntaxNode *parseMemberCall();
    SyntaxNode *parseMemberCall(bool allowCalls);
    SyntaxNode *parsePrimary();
    SyntaxNode *parseArguments();
    void declareName(ESAtom *atom, uint32_t attributes, bool replace);
    struct Reference
    {
        int kind; // 0 global slot, 1 argument, 2 local, 3 by name
        uint32_t index;
    };
    Reference resolveName(ESAtom *atom);

    // Generator
    void generateStatement(SyntaxNode *node, bool valueWanted);
    void generateExpression(SyntaxNode *node, bool valueWanted);
    // A jump after the condition's value goes on line (the condition's own when 0).
    void generateConditionalJump(SyntaxNode *condition, bool jumpIfTrue, uint32_t &chain, uint32_t line = 0);
    void generateCaseTests(SyntaxNode *last);
    void generateCaseBodies(SyntaxNode *last);
    void generateLoad(SyntaxNode *node);
    void generateStore(SyntaxNode *node);
    bool generateAccess(SyntaxNode *node, const AccessOps &ops);
    // Pushes the object and the key of a member ('.') or index ('[') expression.
    void generateObjectAndKey(SyntaxNode *node, uint32_t line);
    void generateIncDec(int opcode, SyntaxNode *node, bool valueWanted);
    void generateCompoundAssignment(SyntaxNode *node, bool valueWanted);
    void skipFusedStep(int32_t at, int32_t length);
    bool generateNameAddition(SyntaxNode *target, SyntaxNode *load, SyntaxNode *number, uint32_t l, uint32_t addLine);
    bool generateNameReturn(SyntaxNode *value, uint32_t l);
    bool generateSlotAndNumberJump(SyntaxNode *left, SyntaxNode *right, int jump, uint32_t &chain, uint32_t l);
    bool generateArgumentAndNullJump(SyntaxNode *left, SyntaxNode *right, int jump, uint32_t &chain, uint32_t l);
    bool generateGlobalField(SyntaxNode *member, int field);
    bool generateGlobalMethodCall(SyntaxNode *member, uint32_t count, uint32_t l);
    bool generateGlobalMember(SyntaxNode *member, int fused, int general, int32_t count, uint32_t l);
    bool generateGlobalAddition(SyntaxNode *sum);
    void generateDelete(SyntaxNode *node, bool valueWanted);
    void generateCall(SyntaxNode *node);
    void generateTry(SyntaxNode *node);
    void generateExit(SyntaxNode *target, bool isContinue);
    void generateFunctionBody(SyntaxNode *function);

    // Emitter
    void emitOp(int opcode, uint32_t line);
    void emitOpU16(int opcode, uint32_t operand, uint32_t line);
    void emitOpU16U16(int opcode, uint32_t first, uint32_t second, uint32_t line);
    void emitJump(int opcode, uint32_t &chain, uint32_t line);
    void patchChain(uint32_t chain, uint32_t target);
    void patchChainHere(uint32_t chain) { patchChain(chain, uint32_t(currentCode->length)); }
    // Sets needsActivation on the current function and every enclosing one; the names of the owner
    // (of all of them without one) are found by name from elsewhere and so need the object.
    void markActivationNeeded(SyntaxNode *owner = nullptr);
    void emitBinary(SyntaxNode *node, int opcode, bool valueWanted);
    void emitUnary(SyntaxNode *node, int opcode, bool valueWanted);
    static bool isSideEffectFree(SyntaxNode *node);
    void emitPropertyInitializers(SyntaxNode *list);
    void emitExpressionList(SyntaxNode *list, uint32_t &count);
    static void resetJumpChains(SyntaxNode *tree);
    uint32_t atomOperand(ESAtom *atom);
    uint32_t currentLineOf(SyntaxNode *n) const { return n ? n->line : uint32_t(line); }

    SyntaxNode *newNode(TokenKind kind, double number, uint32_t nodeLine);
    SyntaxNode *newNode(TokenKind kind, ESAtom *atom, uint32_t nodeLine);
    SyntaxNode *newNode(TokenKind kind, SyntaxNode *a, SyntaxNode *b, SyntaxNode *c, uint32_t nodeLine);
    SyntaxNode *newNode4(TokenKind kind, SyntaxNode *a, SyntaxNode *b, SyntaxNode *c, SyntaxNode *d, uint32_t nodeLine);
    ESCodeBlock *newCodeBlock();

    // Lexer state
    QMap<QString, int> keywords;
    uint32_t charClass[256];
    ESContext *context;
    QString source;
    int32_t length = 0;
    int32_t position = 0;
    int32_t line = 1;
    int pushedBack = -1;
    uintptr_t tokenValue = 0;
    bool newlineBefore = false;

    // Parser and generator state
    SyntaxNode *currentFunction = nullptr;
    ESCodeBlock *currentCode = nullptr;
    std::vector<std::pair<SyntaxNode *, ESCodeBlock *>> functionStack;
    std::vector<SyntaxNode *> statementStack;
    int32_t functionDepth = 0;
    int32_t withDepth = 0;
    // with statements and catch blocks open around the code being parsed, in the current function
    int32_t dynamicScopes = 0;
    int32_t pass = 1;
    int32_t nesting = 0;
    std::vector<SyntaxNode *> pendingFunctions;

private:
    std::vector<std::unique_ptr<SyntaxNode>> m_nodes;
    std::vector<ESCodeBlock *> m_blocks; // counted references held until the compiler goes
    std::unordered_map<ESCodeBlock *, std::unordered_map<ESAtom *, uint32_t>> m_atomIndex;
    // A compiler-made name (CG0, CG1, ...), new in this context.
    ESAtom *newHiddenName();
    int readStringLiteral(QChar quote);
    int readNumber();
    int readIdentifier(QChar first);
};

[[noreturn]] void compilerError(const QString &message);
