/*
 * Turns a parsed syntax tree into byte code: generateStatement and generateExpression walk the
 * nodes and append opcodes with big-endian 16-bit operands to currentCode. The entry points parse
 * the source first and then generate the pending functions, with the program's or the built
 * function's own statements last. Jumps whose target is not yet known form chains threaded through
 * their own operands until patchChain writes the address. A body may be generated twice, because
 * the first pass can find out that the frame needs an activation or an arguments object; chain
 * heads live in the tree nodes, so they are reset in between. statementStack tells break, continue
 * and return which scopes and try regions they leave.
 */
#include "script/ESCompiler.h"
#include "script/ESContext.h"

#include <cmath>

// ---------------------------------------------------------------------------------------------
// Emitter

static void checkOperand(uint32_t operand)
{
    // Operands are two bytes wide, so 65535 is the largest that fits. Without this test the
    // emitters' casts to uint8_t would silently cut a larger index, and the instruction would name
    // another entry.
    if (operand > 0xFFFF)
        compilerError(QStringLiteral("operand too large"));
}

void ESCompiler::emitOp(int opcode, uint32_t l) { currentCode->append(uint8_t(opcode), l); }

// The high byte goes first, which is the order operandAt reads: operand 0x0123 is stored as 01 23.
// An instruction of this form takes three bytes, a length the fused steps below count on.
void ESCompiler::emitOpU16(int opcode, uint32_t operand, uint32_t l)
{
    checkOperand(operand);
    currentCode->append(uint8_t(opcode), l);
    currentCode->append(uint8_t(operand >> 8), l);
    currentCode->append(uint8_t(operand), l);
}

// Five bytes in all: the opcode, then a at offsets 1 and 2, then b at offsets 3 and 4. Both
// operands are tested before the first byte is appended, so an operand that is too large leaves no
// partial instruction behind.
void ESCompiler::emitOpU16U16(int opcode, uint32_t a, uint32_t b, uint32_t l)
{
    checkOperand(a);
    checkOperand(b);
    currentCode->append(uint8_t(opcode), l);
    currentCode->append(uint8_t(a >> 8), l);
    currentCode->append(uint8_t(a), l);
    currentCode->append(uint8_t(b >> 8), l);
    currentCode->append(uint8_t(b), l);
}

// The operand of a jump still without a target holds the link to the previous jump of its chain,
// and chain becomes the address of this operand. Starting from 0xFFFF, a jump at 10 stores 0xFFFF
// and sets chain to 11; a second one at 20 stores 11 and sets chain to 21. The jump is unusable
// until patchChain has replaced the link.
void ESCompiler::emitJump(int opcode, uint32_t &chain, uint32_t l)
{
    currentCode->append(uint8_t(opcode), l);
    currentCode->append(uint8_t(chain >> 8), l);
    currentCode->append(uint8_t(chain), l);
    chain = uint32_t(currentCode->length - 2);
}

// Walks the chain from its newest jump to its oldest and writes target into each operand. With
// jumps at 10 and 20, h is 21: the link 11 is read, the target written at 21 and 22, then 11
// yields 0xFFFF and the walk ends. h is a copy, so the caller's head keeps its old value and must
// be reset before the chain is used for new code.
void ESCompiler::patchChain(uint32_t h, uint32_t target)
{
    if (h == 0xFFFF)
        return;
    if (h >= 0x10000 || target >= 0x10000)
        compilerError(QStringLiteral("patch constant too large"));
    while (h != 0xFFFF) {
        // The link has to be read before the next two lines overwrite it; it is the sole record of
        // the earlier jumps in the chain.
        const uint32_t link = currentCode->operandAt(int32_t(h));
        currentCode->code[h] = uint8_t(target >> 8);
        currentCode->code[h + 1] = uint8_t(target);
        h = link;
    }
}

// Gives the index of a name in the current block's atom table, adding it at first use, so that one
// name has one index per block. The fused steps rely on this when they compare name operands for
// equality. The map spares a search of the table for names seen before.
uint32_t ESCompiler::atomOperand(ESAtom *atom)
{
    auto &map = m_atomIndex[currentCode];
    auto it = map.find(atom);
    if (it != map.end())
        return it->second;
    // A block built by an earlier pass keeps its table; look there first.
    for (size_t i = 0; i < currentCode->atoms.size(); ++i)
        if (currentCode->atoms[i] == atom) {
            map.emplace(atom, uint32_t(i));
            return uint32_t(i);
        }
    // An index has to fit a 16-bit operand: with 65536 entries the last index, 65535, is used up,
    // and a further name is an error.
    if (currentCode->atoms.size() >= 0x10000)
        compilerError(QStringLiteral("too many names in one function"));
    currentCode->atoms.push_back(atom);
    const uint32_t i = uint32_t(currentCode->atoms.size() - 1);
    map.emplace(atom, i);
    return i;
}

void ESCompiler::emitBinary(SyntaxNode *node, int opcode, bool valueWanted)
{
    // a number on the left of +, * or a bitwise operator whose right side is no number: the right
    // side first, then one instruction with the number (converting a number does nothing, so which
    // side goes first is not seen; the operators but + give the same for the sides swapped)
    if (node->child[0]->kind == TOK_NUMBER && node->child[1]->kind != TOK_NUMBER) {
        // A literal's node holds an index into the block's number table, not the number itself,
        // and that index becomes the operand. So 2 * x gives the code of x and then MULN with the
        // index of 2. For + the step is NADD instead of ADDN, because with a string operand the
        // order of the sides shows in the result. 5 - x matches no case and takes the general path
        // below.
        int numberOnLeft = -1;
        switch (opcode) {
        case OP_ADD: numberOnLeft = OP_NADD; break;
        case OP_MUL: numberOnLeft = OP_MULN; break;
        case OP_BITAND: numberOnLeft = OP_BITANDN; break;
        case OP_BITOR: numberOnLeft = OP_BITORN; break;
        case OP_BITXOR: numberOnLeft = OP_BITXORN; break;
        default: break;
        }
        if (numberOnLeft >= 0) {
            generateExpression(node->child[1], true);
            emitOpU16(numberOnLeft, uint32_t(node->child[0]->number), node->line);
            if (!valueWanted)
                emitOp(OP_DROP, node->line);
            return;
        }
    }
    generateExpression(node->child[0], true);
    // a number on the right of an arithmetic, bitwise or shift operator is the operand of one
    // instruction
    int withNumber = -1;
    switch (opcode) {
    case OP_ADD: withNumber = OP_ADDN; break;
    case OP_SUB: withNumber = OP_SUBN; break;
    case OP_MUL: withNumber = OP_MULN; break;
    case OP_DIV: withNumber = OP_DIVN; break;
    case OP_MOD: withNumber = OP_MODN; break;
    case OP_BITAND: withNumber = OP_BITANDN; break;
    case OP_BITOR: withNumber = OP_BITORN; break;
    case OP_BITXOR: withNumber = OP_BITXORN; break;
    case OP_SHL: withNumber = OP_SHLN; break;
    case OP_SHR: withNumber = OP_SHRN; break;
    case OP_USHR: withNumber = OP_USHRN; break;
    default: break;
    }
    if (withNumber >= 0 && node->child[1]->kind == TOK_NUMBER) {
        // (a remainder by a whole divisor from 2 up, which a dividend's 64-bit truncation divides as
        // it is, takes the step without the divisor's tests)
        const uint32_t k = uint32_t(node->child[1]->number);
        // The choice needs the value itself, so the constant is looked up here. x % 8 becomes
        // MODIN, while x % 2.5, x % 1 and x % -8 keep MODN. A NaN divisor fails the comparisons
        // and keeps MODN too.
        const double divisor = currentCode->numbers[k];
        if (opcode == OP_MOD && divisor >= 2 && divisor < 2147483648.0 && divisor == std::floor(divisor))
            withNumber = OP_MODIN;
        // Here generateGlobalAddition has not been called, as the first condition already held. In
        // the next branch it is called for + alone, and the two general instructions follow when
        // it returns false, having emitted nothing.
        emitOpU16(withNumber, k, node->line);
    } else if (opcode != OP_ADD || !generateGlobalAddition(node)) {
        generateExpression(node->child[1], true);
        emitOp(opcode, node->line);
    }
    if (!valueWanted)
        emitOp(OP_DROP, node->line);
}

// value + global, the value computed: ADDG, then the general GETG and ADD, which ADDG skips where it
// takes the case. False: the right side is no global, nothing emitted.
bool ESCompiler::generateGlobalAddition(SyntaxNode *node)
{
    SyntaxNode *right = node->child[1];
    // Seven bytes are needed: ADDG with its operand (3), GETG with its operand (3) and ADD (1).
    // The length is tested up front because skipFusedStep may have to write an address in this
    // range as a 16-bit operand.
    if (right->kind != TOK_IDENT || currentCode->length + 7 > 0xFFFF)
        return false;
    // A Reference of kind 0 is a slot of the global object, 1 an argument, 2 a local, and 3 a name
    // to be searched for at run time through the scope chain. The same numbers are tested
    // throughout the generator.
    const Reference r = resolveName(right->atom);
    if (r.kind != 0)
        return false;
    const int32_t at = currentCode->length;
    emitOpU16(OP_ADDG, r.index, node->line);
    generateExpression(right, true);
    emitOp(OP_ADD, node->line);
    // (ADDG counts on the instructions after it being these: anything else, and it only jumps to them)
    const uint8_t *c = currentCode->code + at;
    if (currentCode->length - at != 7 || c[3] != OP_GETG || c[6] != OP_ADD ||
        currentCode->operandAt(at + 1) != currentCode->operandAt(at + 4)) {
        skipFusedStep(at, 3);
    }
    return true;
}

void ESCompiler::emitUnary(SyntaxNode *node, int opcode, bool valueWanted)
{
    generateExpression(node->child[0], true);
    emitOp(opcode, node->line);
    if (!valueWanted)
        emitOp(OP_DROP, node->line);
}

// Tells generateExpression whether code for an unwanted value can be left out altogether.
// Assignments, increments, delete, new and calls anywhere in the tree count as effects, while
// reading a name or a member does not: the statement a.b; emits nothing, a.b(); is generated. A
// null node counts as free of effects. The walk uses a work list, so deep trees don't recurse.
bool ESCompiler::isSideEffectFree(SyntaxNode *node)
{
    std::vector<SyntaxNode *> work;
    if (node)
        work.push_back(node);
    while (!work.empty()) {
        SyntaxNode *n = work.back();
        work.pop_back();
        switch (n->kind) {
        case '=': case 0x81: case 0x82: case 0x83: case 0x84: case 0x85: case 0x86: case 0x87: case 0x88:
        case 0x89: case 0x8a: case 0x8b: case TOK_INC: case TOK_DEC: case TOK_DELETE: case TOK_NEW:
        case NODE_POSTINC: case NODE_POSTDEC: case NODE_CALL:
            return false;
        default:
            break;
        }
        for (SyntaxNode *c : n->child)
            if (c)
                work.push_back(c);
    }
    return true;
}

// The list is linked through child[0] and is emitted in the reverse of that link order, the same
// turn collectClauses makes for switch clauses. The object made by NEWOBJ lies on the stack
// throughout: each INITF takes the value above it and must leave the object for the next one.
void ESCompiler::emitPropertyInitializers(SyntaxNode *list)
{
    std::vector<SyntaxNode *> props;
    for (SyntaxNode *n = list; n; n = n->child[0])
        props.push_back(n);
    for (size_t i = props.size(); i-- > 0;) {
        generateExpression(props[i]->child[1], true);
        emitOpU16(OP_INITF, atomOperand(props[i]->atom), props[i]->line);
    }
}

// Pushes the elements in the reverse of their link order and reports how many there are. The
// caller passes count on as the operand of MKARRAY, which takes that many values from the stack,
// so the two must agree. An empty list pushes nothing and gives 0.
void ESCompiler::emitExpressionList(SyntaxNode *list, uint32_t &count)
{
    std::vector<SyntaxNode *> elements;
    for (SyntaxNode *n = list; n; n = n->child[0])
        elements.push_back(n->child[1]);
    for (size_t i = elements.size(); i-- > 0;)
        generateExpression(elements[i], true);
    count = uint32_t(elements.size());
}

// exitChain and continueChain hold addresses in code already emitted. Before the same tree is
// generated again they must go back to 0xFFFF; otherwise new jumps would link to old operands, and
// patchChain would follow them and overwrite unrelated bytes.
void ESCompiler::resetJumpChains(SyntaxNode *tree)
{
    std::vector<SyntaxNode *> work;
    if (tree)
        work.push_back(tree);
    while (!work.empty()) {
        SyntaxNode *n = work.back();
        work.pop_back();
        n->exitChain = 0xFFFF;
        n->continueChain = 0xFFFF;
        for (SyntaxNode *c : n->child)
            if (c)
                work.push_back(c);
    }
}

// ---------------------------------------------------------------------------------------------
// Compile entry points

void ESCompiler::generateFunctionBody(SyntaxNode *fn)
{
    // These members describe the function being generated and are set afresh here, since the
    // functions are generated one after another with the same compiler. Callers that go on with
    // their own code afterwards have to set currentCode again, as compileProgram does.
    currentFunction = fn;
    currentCode = fn->codeBlock;
    m_atomIndex.erase(currentCode);
    statementStack.clear();
    withDepth = 0;
    pass = 1;
    SyntaxNode *body = fn->child[0];
    generateStatement(body, false);
    emitOp(OP_RETU, fn->line);
    // The first pass chooses opcodes while needsActivation and argumentsFlag may still change, so
    // instructions emitted early can be of the wrong form, such as GETL where GETLM is needed. If
    // either is set at the end, the code is thrown away by setting length to 0 and generated again
    // with the flags known from the start.
    if (currentCode->needsActivation || currentCode->argumentsFlag) {
        pass = 2;
        resetJumpChains(body);
        currentCode->length = 0;
        // The arguments object has to be stored before the body's first instruction can read it,
        // so it goes at the very start of the second pass. If the name arguments does not resolve
        // to a local, the object is dropped to keep the stack level.
        if (currentCode->argumentsFlag & 2) {
            emitOp(OP_ARGUMENTS, fn->line);
            Reference r = resolveName(ESAtom::arguments);
            if (r.kind == 2)
                emitOpU16(currentCode->needsActivation ? OP_PUTLM : OP_PUTL, r.index, fn->line);
            else
                emitOp(OP_DROP, fn->line);
        }
        generateStatement(body, false);
        emitOp(OP_RETU, fn->line);
    }
}

ESCodeBlock *ESCompiler::compileProgram()
{
    ESCodeBlock *program = newCodeBlock();
    currentCode = program;
    currentFunction = nullptr;
    SyntaxNode *root = parseStatementList(TOK_EOF);
    expect(TOK_EOF);
    // Function bodies come before the program's own code, and the size is read again at each turn,
    // so an entry added to the list during the loop would still be reached. currentCode points at
    // the last function afterwards and is set back to program below.
    for (size_t i = 0; i < pendingFunctions.size(); ++i)
        generateFunctionBody(pendingFunctions[i]);
    pendingFunctions.clear();
    currentFunction = nullptr;
    currentCode = program;
    statementStack.clear();
    withDepth = 0;
    pass = 1;
    SyntaxNode *node = root;
    // Walks the right-hand spine of the statement list so that the final statement can be
    // generated with its value wanted. That value is what RET returns: a program ending in a + 2
    // yields the sum, one ending in an if statement yields undefined.
    while (node && node->kind == ';') {
        generateStatement(node->child[0], false);
        node = node->child[1];
    }
    generateStatement(node, true);
    emitOp(OP_RET, root->line);
    program->ref();
    return program;
}

ESObject *ESCompiler::compileFunction(const QString &parameters, const QString &body)
{
    ESCodeBlock *saved = currentCode;
    ESCodeBlock *block = newCodeBlock();
    SyntaxNode *fn = newNode(TOK_FUNCTION, static_cast<ESAtom *>(nullptr), 1);
    fn->codeBlock = block;
    currentCode = block;
    currentFunction = fn;
    // The parameter text is a source of its own: names separated by commas, then the end of the
    // text, or nothing. A name followed by anything but a comma ends the loop, and the expect
    // after it rejects the rest. The names are declared before the body is parsed, which puts the
    // parameters ahead of the locals as fillActivation requires.
    setSource(parameters);
    if (peekToken() != TOK_EOF) {
        for (;;) {
            expect(TOK_IDENT);
            declareName(reinterpret_cast<ESAtom *>(tokenValue), ParameterFlag | DontDelete, true);
            if (peekToken() != ',')
                break;
            nextToken();
        }
    }
    expect(TOK_EOF);
    setSource(body);
    // The body is parsed with a function depth of 1, as the inside of a function, although its
    // text has no function around it. The depth goes back to 0 as soon as the parse is done.
    functionDepth = 1;
    SyntaxNode *list = parseStatementList(TOK_EOF);
    functionDepth = 0;
    expect(TOK_EOF);
    fn->child[0] = list;
    for (size_t i = 0; i < pendingFunctions.size(); ++i)
        generateFunctionBody(pendingFunctions[i]);
    pendingFunctions.clear();
    // Always two passes: the first one finds out whether an activation object is needed.
    block->needsActivation |= 0;
    generateFunctionBody(fn);
    if (!block->needsActivation && !block->argumentsFlag) {
        pass = 2;
        resetJumpChains(list);
        block->length = 0;
        generateStatement(list, false);
        emitOp(OP_RETU, 1);
    }
    ESObject *f = context->newObject(context->functionPrototype, context->functionClass);
    f->setScriptCode(block, context->scopeChain);
    f->value = ESValue("anonymous");
    // length is fixed; prototype and constructor are not listed by for-in
    f->append(ESAtom::length, ReadOnly | DontEnum | DontDelete, ESValue::fromNumber(block->parameterCount));
    // The function and its prototype object refer to each other: f.prototype is proto and
    // proto.constructor is f. This pair is made for each function built from text.
    ESObject *proto = context->newPlainObject();
    f->append(ESAtom::prototype, DontEnum, ESValue::fromObject(proto));
    proto->append(ESAtom::constructor, DontEnum, ESValue::fromObject(f));
    currentCode = saved;
    currentFunction = nullptr;
    return f;
}

// ---------------------------------------------------------------------------------------------
// Statements

static bool isLoop(int k) { return k == TOK_FOR || k == NODE_FORIN || k == TOK_WHILE || k == TOK_DO; }
static bool isTry(int k) { return k == NODE_TRY_CATCH || k == NODE_TRY_FINALLY || k == NODE_TRY_CATCH_FINALLY; }

// Says whether generateStatement has already left a value for a node when one was wanted. The
// kinds listed are statements, which push nothing themselves, so generateStatement adds an
// UNDEFINED for them; the remaining kinds are generated as expressions and push their own.
static bool isExpressionKind(int k)
{
    switch (k) {
    case ';': case TOK_WHILE: case TOK_DO: case TOK_FOR: case NODE_FORIN: case TOK_IF: case TOK_WITH:
    case TOK_RETURN: case TOK_BREAK: case TOK_CONTINUE: case TOK_SWITCH: case TOK_CASE: case TOK_DEFAULT:
    case NODE_LABEL: case TOK_THROW: case NODE_TRY_CATCH: case NODE_TRY_FINALLY: case NODE_TRY_CATCH_FINALLY:
        return false;
    default:
        return true;
    }
}

// Emits code that jumps into chain when cond has the truth value jumpIfTrue and otherwise falls
// through, leaving nothing on the stack either way. The caller patches chain, which can gather
// several jumps from one condition. A line of 0 means that the condition's own line is used for
// the plain jump.
void ESCompiler::generateConditionalJump(SyntaxNode *cond, bool jumpIfTrue, uint32_t &chain, uint32_t line)
{
    // !, && and || only steer the jumps of their operands: their values are never made.
    uint32_t skip = 0xFFFF;
    switch (cond->kind) {
    case '!':
        generateConditionalJump(cond->child[0], !jumpIfTrue, chain, line);
        return;
    case TOK_AND:
    case TOK_OR:
        // For while (a && b) the jump is taken on false, so a false a or a false b each jumps to
        // the exit. In if (!(a && b)) the ! turns this around: a false a goes to skip, which is
        // patched right behind the code of b, and a true b takes the jump.
        if (jumpIfTrue == (cond->kind == TOK_OR)) {
            // either operand alone can take the jump
            generateConditionalJump(cond->child[0], jumpIfTrue, chain, line);
            generateConditionalJump(cond->child[1], jumpIfTrue, chain, line);
        } else {
            // the left operand decides against the jump alone, the right one decides it
            generateConditionalJump(cond->child[0], !jumpIfTrue, skip, line);
            generateConditionalJump(cond->child[1], jumpIfTrue, chain, line);
            patchChainHere(skip);
        }
        return;
    default:
        break;
    }
    // A comparison decides the jump itself, on its own line; > and >= swap their operands as for
    // LT and LE.
    int fused = -1;
    bool swapped = false;
    switch (cond->kind) {
    case '>': swapped = true; [[fallthrough]];
    // The negated form is an opcode of its own rather than the opposite comparison. With NaN both
    // a < b and b <= a are false, so "jump if not a < b" must jump where a jump on b <= a would
    // not.
    case '<': fused = jumpIfTrue ? OP_JLT : OP_JNLT; break;
    case TOK_GE: swapped = true; [[fallthrough]];
    case TOK_LE: fused = jumpIfTrue ? OP_JLE : OP_JNLE; break;
    case TOK_EQ: fused = jumpIfTrue ? OP_JEQ : OP_JNE; break;
    case TOK_NE: fused = jumpIfTrue ? OP_JNE : OP_JEQ; break;
    default: break;
    }
    // The operands are passed in their swapped order, so 10 > x is seen as x < 10 and can be
    // fused, while x > 10 has the number on the left after the swap and cannot. Both attempts emit
    // nothing when they return false, which lets the general code follow.
    if (fused >= 0 && generateSlotAndNumberJump(cond->child[swapped ? 1 : 0], cond->child[swapped ? 0 : 1], fused,
                                                chain, cond->line))
        return;
    if (fused >= 0 && generateArgumentAndNullJump(cond->child[0], cond->child[1], fused, chain, cond->line))
        return;
    if (fused >= 0) {
        generateExpression(cond->child[swapped ? 1 : 0], true);
        generateExpression(cond->child[swapped ? 0 : 1], true);
        emitJump(fused, chain, cond->line);
        return;
    }
    generateExpression(cond, true);
    emitJump(jumpIfTrue ? OP_JT : OP_JF, chain, line ? line : cond->line);
}

// Clauses are linked from the last to the first through child[0]. They are turned into source
// order here because tests must run in that order and bodies must follow one another for
// fall-through.
static void collectClauses(SyntaxNode *last, std::vector<SyntaxNode *> &out)
{
    for (SyntaxNode *c = last; c; c = c->child[0])
        out.push_back(c);
    std::reverse(out.begin(), out.end());
}

void ESCompiler::generateCaseTests(SyntaxNode *last)
{
    std::vector<SyntaxNode *> clauses;
    collectClauses(last, clauses);
    for (SyntaxNode *c : clauses) {
        if (c->kind != TOK_CASE)
            continue;
        // Each test compares a copy of the switch value, so the value itself stays for the next
        // case. JT_DROP has to remove it when it jumps, since the DROP that generateStatement
        // emits after the tests is reached just when no case matched. Both ways then enter a body
        // with the same stack.
        emitOp(OP_DUP, c->line);
        generateExpression(c->child[1], true);
        emitOp(OP_IDENTITY, c->line);
        emitJump(OP_JT_DROP, c->continueChain, c->line);
    }
}

void ESCompiler::generateCaseBodies(SyntaxNode *last)
{
    std::vector<SyntaxNode *> clauses;
    collectClauses(last, clauses);
    for (SyntaxNode *c : clauses) {
        // A clause's continueChain holds the jumps to its body: the JT_DROP of a case, or the jump
        // to the default clause after the tests. Bodies are laid end to end, so one without a
        // break runs on into the next, also when default stands in the middle.
        patchChainHere(c->continueChain);
        generateStatement(c->child[2], false);
    }
}

// Ends the with scopes and try regions between the innermost statement and the target (the whole
// function when target is null), running the finally blocks on the way.
void ESCompiler::generateExit(SyntaxNode *target, bool keepTop)
{
    // Goes from the innermost statement outwards and handles the target too before stopping. This
    // matters when a labelled break leaves a with or try statement itself: its exitChain is
    // patched after its closing ENDWITH or ENDTRY, so that instruction would be jumped over and
    // must be emitted here.
    for (size_t i = statementStack.size(); i-- > 0;) {
        SyntaxNode *n = statementStack[i];
        const uint32_t l = n->line;
        if (n->kind == TOK_WITH) {
            emitOp(OP_ENDWITH, l);
        } else if (isTry(n->kind)) {
            const bool hasCatch = n->kind != NODE_TRY_FINALLY;
            const bool hasFinally = n->kind != NODE_TRY_CATCH;
            // tryRegion says which part of the try statement is being generated: 0 the try block,
            // 1 the catch block, 2 a finally block without a pending exception, 3 the finally
            // block reached by an exception. Leaving region 0 ends the catch's handler and then
            // the finally's, leaving region 1 ends the catch scope and then the finally's handler.
            // Region 2 has nothing to end.
            if (n->tryRegion == 0 || n->tryRegion == 1) {
                if (n->tryRegion == 0 && hasCatch)
                    emitOp(OP_ENDTRY, l);
                if (n->tryRegion == 1)
                    emitOp(OP_ENDWITH, l);
                if (hasFinally) {
                    emitOp(OP_ENDTRY, l);
                    // While the finally block is generated here, the stack is cut back to the try
                    // statement, since the block lies outside the statements nested in it. A break
                    // inside the finally block must not find a loop that is within the try block.
                    // The cut part is put back afterwards, so the outward walk goes on as before.
                    std::vector<SyntaxNode *> inner(statementStack.begin() + long(i) + 1, statementStack.end());
                    statementStack.resize(i + 1);
                    const int region = n->tryRegion;
                    const int savedWith = withDepth;
                    // With region 2 set, a return or break inside this copy of the finally block
                    // passes this try statement without emitting the block again; left at 0 or 1,
                    // it would generate itself without end. The chains are reset because each copy
                    // has jumps of its own.
                    n->tryRegion = 2;
                    resetJumpChains(n->child[2]);
                    generateStatement(n->child[2], false);
                    n->tryRegion = region;
                    withDepth = savedWith;
                    statementStack.insert(statementStack.end(), inner.begin(), inner.end());
                }
            } else if (n->tryRegion == 3 && !keepTop) {
                // In region 3 the pending exception lies on the stack for the closing THROW. A
                // break or continue abandons it and must remove it. For a return the value to be
                // returned may lie above it, so a DROP would take the wrong one.
                emitOp(OP_DROP, l);
            }
        }
        if (n == target)
            break;
    }
}

void ESCompiler::generateTry(SyntaxNode *n)
{
    const bool hasCatch = n->kind != NODE_TRY_FINALLY;
    const bool hasFinally = n->kind != NODE_TRY_CATCH;
    const uint32_t l = n->line;
    uint32_t outer = 0xFFFF, inner = 0xFFFF, afterCatch = 0xFFFF, end = 0xFFFF;
    // The handler for finally is opened first and so encloses the one for catch: an exception in
    // the try block goes to the catch, and one thrown in the catch block goes to the finally. On
    // the normal path the ENDTRYs close them in the opposite order.
    if (hasFinally)
        emitJump(OP_TRY, outer, l);
    if (hasCatch)
        emitJump(OP_TRY, inner, l);
    n->tryRegion = 0;
    generateStatement(n->child[0], false);
    if (hasCatch) {
        emitOp(OP_ENDTRY, l);
        emitJump(OP_J, afterCatch, l);
        patchChainHere(inner);
        n->tryRegion = 1;
        // The catch scope is counted in withDepth and closed by ENDWITH like a with block, as it
        // puts a further object with the caught name in front of the scope chain. generateExit
        // relies on this when it emits ENDWITH for region 1.
        emitOpU16(OP_CATCHSCOPE, atomOperand(n->atom), l);
        ++withDepth;
        generateStatement(n->child[1], false);
        --withDepth;
        emitOp(OP_ENDWITH, l);
        patchChainHere(afterCatch);
    }
    if (hasFinally) {
        emitOp(OP_ENDTRY, l);
        // The finally block is generated twice. The first copy follows normal completion and jumps
        // to end; the second is where the outer handler lands, with the exception on the stack,
        // and closes with THROW to pass it on. Each copy starts from reset chains, as the jumps of
        // the first are already patched.
        n->tryRegion = 2;
        resetJumpChains(n->child[2]);
        generateStatement(n->child[2], false);
        emitJump(OP_J, end, l);
        patchChainHere(outer);
        n->tryRegion = 3;
        resetJumpChains(n->child[2]);
        generateStatement(n->child[2], false);
        emitOp(OP_THROW, l);
        patchChainHere(end);
    }
    n->tryRegion = 0;
}

void ESCompiler::generateStatement(SyntaxNode *node, bool valueWanted)
{
    if (!node) {
        if (valueWanted)
            emitOp(OP_UNDEFINED, uint32_t(line));
        return;
    }
    // Enclosing statements stay on this stack while their parts are generated, which is how break,
    // continue and return find their targets and what they must leave. Each case therefore has to
    // leave the switch with break rather than return, so that the pop and the patching of
    // exitChain at the end are reached.
    statementStack.push_back(node);
    const uint32_t l = node->line;
    switch (node->kind) {
    case ';': {
        // Lists are chains; walk them without recursion.
        std::vector<SyntaxNode *> work{node->child[1], node->child[0]};
        while (!work.empty()) {
            SyntaxNode *n = work.back();
            work.pop_back();
            if (n && n->kind == ';' && n != node) {
                work.push_back(n->child[1]);
                work.push_back(n->child[0]);
            } else if (n) {
                if (n->kind == ';')
                    continue;
                generateStatement(n, false);
            }
        }
        break;
    }
    case TOK_WHILE: {
        // The test stands at the top and is also where continue goes. Its false jumps go into the
        // node's exitChain together with the breaks of the body, and the common code after the
        // switch patches them all to the address past the closing J.
        const uint32_t l0 = uint32_t(currentCode->length);
        generateConditionalJump(node->child[0], false, node->exitChain);
        generateStatement(node->child[1], false);
        emitOpU16(OP_J, l0, l);
        patchChain(node->continueChain, l0);
        break;
    }
    case TOK_DO: {
        const uint32_t l0 = uint32_t(currentCode->length);
        generateStatement(node->child[0], false);
        // A continue in a do loop must go to the test, not to the start of the body, so its chain
        // is patched between the two.
        patchChainHere(node->continueChain);
        generateExpression(node->child[1], true);
        emitOpU16(OP_JT, l0, l);
        break;
    }
    case TOK_FOR: {
        uint32_t a = 0xFFFF, b = 0xFFFF;
        generateExpression(node->child[0], false);
        // The test is placed after the body and the update, and the loop is entered by a jump to
        // it, so one round takes a single taken jump back to l0. A continue goes to l1, where the
        // update runs before the test. Chain b may hold several jumps, as for i < n || more, and
        // each is patched to l0.
        emitJump(OP_J, a, l);
        const uint32_t l0 = uint32_t(currentCode->length);
        generateStatement(node->child[3], false);
        const uint32_t l1 = uint32_t(currentCode->length);
        generateExpression(node->child[2], false);
        patchChainHere(a);
        if (node->child[1]) {
            generateConditionalJump(node->child[1], true, b);
            patchChain(b, l0);
        } else {
            emitOpU16(OP_J, l0, l);
        }
        patchChain(node->continueChain, l1);
        break;
    }
    case NODE_FORIN: {
        SyntaxNode *target = node->child[0];
        // With an initializer on the loop variable the node is an assignment, and its left side is
        // what receives the names. A name, a member or an element is accepted; anything else is a
        // syntax error.
        if (target && target->kind == '=')
            target = target->child[0];
        if (!target || (target->kind != TOK_IDENT && target->kind != '.' && target->kind != '[')) {
            line = int32_t(l);
            syntaxError(QStringLiteral("invalid for-in target"));
        }
        // The enumeration made by ENUM is kept in a hidden local instead of on the stack, so break
        // and continue need not remove anything. NEXT loads it at the bottom, and while there is a
        // further name it jumps to l0 with that name on the stack for generateStore to take. The
        // first round enters at the bottom as well, so an empty enumeration skips the body.
        ESAtom *hidden = newHiddenName();
        declareName(hidden, DontEnum | DontDelete, false);
        SyntaxNode *h = newNode(TOK_IDENT, hidden, l);
        uint32_t a = 0xFFFF;
        generateExpression(node->child[1], true);
        emitOp(OP_ENUM, l);
        generateStore(h);
        emitJump(OP_J, a, l);
        const uint32_t l0 = uint32_t(currentCode->length);
        generateStore(target);
        generateStatement(node->child[3], false);
        const uint32_t l1 = uint32_t(currentCode->length);
        patchChainHere(a);
        generateLoad(h);
        emitOpU16(OP_NEXT, l0, l);
        patchChain(node->continueChain, l1);
        break;
    }
    case TOK_IF: {
        uint32_t a = 0xFFFF, b = 0xFFFF;
        generateConditionalJump(node->child[0], false, a, l);
        generateStatement(node->child[1], false);
        if (node->child[2]) {
            emitJump(OP_J, b, l);
            patchChainHere(a);
            generateStatement(node->child[2], false);
            patchChainHere(b);
        } else {
            patchChainHere(a);
        }
        break;
    }
    case TOK_WITH:
        // The object is evaluated before withDepth is raised, because the names in it still belong
        // to the scope outside the block.
        generateExpression(node->child[0], true);
        ++withDepth;
        emitOp(OP_WITH, l);
        generateStatement(node->child[1], false);
        emitOp(OP_ENDWITH, l);
        --withDepth;
        break;
    case TOK_RETURN:
        if (node->child[0] && generateNameReturn(node->child[0], l))
            break;
        if (node->child[0]) {
            // The returned value is computed before generateExit runs any finally blocks, so a
            // change they make to a variable doesn't alter it. The null target makes the exit go
            // through the whole statement stack.
            generateExpression(node->child[0], true);
            generateExit(nullptr, true);
            emitOp(OP_RET, l);
        } else {
            generateExit(nullptr, true);
            emitOp(OP_RETU, l);
        }
        break;
    case TOK_SWITCH: {
        uint32_t e = 0xFFFF;
        generateExpression(node->child[0], true);
        // The tests come first and the bodies after them. If no case matches, control goes to the
        // default clause, held in child[1], or past the bodies when there is none. In that second
        // case e is patched behind the last body.
        generateCaseTests(node->child[2]);
        emitOp(OP_DROP, l);
        if (node->child[1])
            emitJump(OP_J, node->child[1]->continueChain, l);
        else
            emitJump(OP_J, e, l);
        generateCaseBodies(node->child[2]);
        if (!node->child[1])
            patchChainHere(e);
        break;
    }
    case NODE_LABEL:
        generateStatement(node->child[0], false);
        break;
    case TOK_THROW:
        generateExpression(node->child[0], true);
        emitOp(OP_THROW, l);
        break;
    case NODE_TRY_CATCH:
    case NODE_TRY_FINALLY:
    case NODE_TRY_CATCH_FINALLY:
        generateTry(node);
        break;
    case TOK_BREAK:
    case TOK_CONTINUE: {
        const bool isBreak = node->kind == TOK_BREAK;
        SyntaxNode *target = nullptr;
        if (!node->atom) {
            // The search starts below the break or continue itself, which is on top of the stack.
            // A switch is a target for break but not for continue, so a continue in a switch
            // reaches the loop around it.
            for (size_t i = statementStack.size() - 1; i-- > 0;) {
                SyntaxNode *s = statementStack[i];
                if (isLoop(s->kind) || (isBreak && s->kind == TOK_SWITCH)) {
                    target = s;
                    break;
                }
            }
            if (!target) {
                if (isBreak) {
                    line = int32_t(l);
                    syntaxError(QStringLiteral("'break' not in a 'for' or 'while' loop"));
                }
                break;
            }
        } else {
            for (size_t i = statementStack.size() - 1; i-- > 0 && !target;) {
                SyntaxNode *s = statementStack[i];
                if (s->kind != NODE_LABEL || s->atom != node->atom)
                    continue;
                // Labels may be stacked, as in a: b: while (x), where both names mark the loop.
                // The target is the first statement above the matching label that is no label
                // itself.
                size_t j = i + 1;
                while (j < statementStack.size() && statementStack[j]->kind == NODE_LABEL)
                    ++j;
                if (j < statementStack.size())
                    target = statementStack[j];
            }
            if (!target) {
                line = int32_t(l);
                syntaxError(QStringLiteral("can't find label ") + node->atom->text);
            }
            if (!isBreak && !isLoop(target->kind)) {
                line = int32_t(l);
                syntaxError(QStringLiteral("labeled 'continue' doesn't mark a loop"));
            }
        }
        // Leaving statements inside the target; a loop itself needs nothing to be left.
        statementStack.pop_back();
        generateExit(isBreak ? target : target, false);
        statementStack.push_back(node);
        emitJump(OP_J, isBreak ? target->exitChain : target->continueChain, l);
        break;
    }
    default:
        generateExpression(node, valueWanted);
        break;
    }
    // Breaks land here, after the closing instructions of the statement. The UNDEFINED for a
    // wanted value comes after the patch, so a path that leaves by break pushes it just as normal
    // completion does.
    patchChainHere(node->exitChain);
    if (valueWanted && !isExpressionKind(node->kind))
        emitOp(OP_UNDEFINED, l);
    statementStack.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Expressions

// The opcodes of one direction of access to a name, a member or an element.
struct AccessOps
{
    // One opcode for each place a name, member or element can live. The two Activation members
    // serve functions whose needsActivation is set, and with serves names that are searched for at
    // run time. loadOps and storeOps below fill the members by position, so the order here must
    // match theirs.
    int global, arg, argActivation, local, localActivation, with, field, index;
};

namespace {
constexpr AccessOps loadOps{OP_GETG, OP_GETA, OP_GETAM, OP_GETL, OP_GETLM, OP_GETW, OP_GETF, OP_GETX};
constexpr AccessOps storeOps{OP_PUTG, OP_PUTA, OP_PUTAM, OP_PUTL, OP_PUTLM, OP_PUTW, OP_PUTF, OP_PUTX};
} // namespace

// Emits the access for a name, member or element node; false for any other kind of node.
bool ESCompiler::generateAccess(SyntaxNode *n, const AccessOps &ops)
{
    const uint32_t l = n->line;
    switch (n->kind) {
    case TOK_IDENT: {
        Reference r = resolveName(n->atom);
        const bool m = currentCode->needsActivation;
        switch (r.kind) {
        // The operand is the slot index for a resolved name but an atom table index for one found
        // by search. needsActivation is read at the time of emission, which is why
        // generateFunctionBody makes a second pass once it turns out to be set.
        case 0: emitOpU16(ops.global, r.index, l); break;
        case 1: emitOpU16(m ? ops.argActivation : ops.arg, r.index, l); break;
        case 2: emitOpU16(m ? ops.localActivation : ops.local, r.index, l); break;
        default: emitOpU16(ops.with, atomOperand(n->atom), l); break;
        }
        return true;
    }
    case '.':
        // For a store the value is already on the stack, and the object and key are pushed above
        // it. The general PUTF and PUTX as well as the fused form for globals rely on this order.
        if ((ops.field == OP_GETF || ops.field == OP_PUTF) && generateGlobalField(n, ops.field))
            return true;
        generateExpression(n->child[0], true);
        emitOpU16(ops.field, atomOperand(n->child[1]->atom), l);
        return true;
    case '[':
        generateExpression(n->child[0], true);
        generateExpression(n->child[1], true);
        emitOp(ops.index, l);
        return true;
    default:
        return false;
    }
}

// generateExpression calls this for names, members and elements, and this calls generateExpression
// for the rest. The two don't loop, because generateAccess takes exactly those three kinds of
// node.
void ESCompiler::generateLoad(SyntaxNode *n)
{
    if (!generateAccess(n, loadOps))
        generateExpression(n, true);
}

void ESCompiler::generateStore(SyntaxNode *n)
{
    if (!generateAccess(n, storeOps)) {
        line = int32_t(n->line);
        syntaxError(QStringLiteral("invalid assignment target"));
    }
}

// Pushes the object and then the key. For a.b the name is pushed as a string, so a.b and a["b"] go
// through the same element instructions in increments, compound assignments and delete.
void ESCompiler::generateObjectAndKey(SyntaxNode *t, uint32_t l)
{
    generateExpression(t->child[0], true);
    if (t->kind == '.')
        emitOpU16(OP_STR, atomOperand(t->child[1]->atom), l);
    else
        generateExpression(t->child[1], true);
}

void ESCompiler::generateIncDec(int opcode, SyntaxNode *node, bool valueWanted)
{
    SyntaxNode *t = node->child[0];
    const uint32_t l = node->line;
    const bool isInc = opcode == OP_PREINCX || opcode == OP_POSTINCX;
    const bool isPre = opcode == OP_PREINCX || opcode == OP_PREDECX;
    switch (t ? t->kind : 0) {
    case TOK_IDENT: {
        Reference r = resolveName(t->atom);
        const bool m = currentCode->needsActivation;
        // The slot instructions change the variable in place and push nothing, so x++ as a
        // statement is one instruction. A name found by search has no such form: op stays -1, the
        // name is pushed as a string, and the opcode passed in leaves a result that must be
        // dropped if unwanted.
        int op = -1;
        switch (r.kind) {
        case 0: op = isInc ? OP_INCG : OP_DECG; break;
        case 1: op = isInc ? (m ? OP_INCM : OP_INCA) : (m ? OP_DECAM : OP_DECA); break;
        case 2: op = isInc ? (m ? OP_INCLM : OP_INCL) : (m ? OP_DECLM : OP_DECL); break;
        default: break;
        }
        if (op < 0) {
            emitOpU16(OP_STR, atomOperand(t->atom), l);
            emitOp(opcode, l);
            if (!valueWanted)
                emitOp(OP_DROP, l);
            return;
        }
        // For ++x the variable is changed and then loaded. For x++ the old value is loaded first,
        // and POS turns it into a number before the change: with x holding "5" the result is the
        // number 5, not the string.
        if (!valueWanted) {
            emitOpU16(op, r.index, l);
        } else if (isPre) {
            emitOpU16(op, r.index, l);
            generateLoad(t);
        } else {
            generateLoad(t);
            emitOp(OP_POS, l);
            emitOpU16(op, r.index, l);
        }
        return;
    }
    case '.':
    case '[':
        generateObjectAndKey(t, l);
        break;
    default:
        line = int32_t(l);
        syntaxError(QStringLiteral("invalid increment operand"));
    }
    const int elementOp = opcode == OP_PREINCX ? OP_PREINCE
                          : opcode == OP_POSTINCX ? OP_POSTINCE
                          : opcode == OP_PREDECX ? OP_PREDECE
                                                 : OP_POSTDECE;
    emitOp(elementOp, l);
    if (!valueWanted)
        emitOp(OP_DROP, l);
}

// generateExpression passes just the assignment kinds, and TOK_MOD_ASSIGN is the one without a
// case of its own, so it is served by the default. A new assignment operator needs a case here or
// it would compute a remainder.
static int binaryOpcodeOfAssignment(int kind)
{
    switch (kind) {
    case TOK_AND_ASSIGN: return OP_BITAND;
    case TOK_OR_ASSIGN: return OP_BITOR;
    case TOK_XOR_ASSIGN: return OP_BITXOR;
    case TOK_SHL_ASSIGN: return OP_SHL;
    case TOK_SHR_ASSIGN: return OP_SHR;
    case TOK_USHR_ASSIGN: return OP_USHR;
    case TOK_ADD_ASSIGN: return OP_ADD;
    case TOK_SUB_ASSIGN: return OP_SUB;
    case TOK_MUL_ASSIGN: return OP_MUL;
    case TOK_DIV_ASSIGN: return OP_DIV;
    default: return OP_MOD;
    }
}

// A fused step whose general instructions did not come out as it expects becomes a jump to them
// (the step's own length past it).
void ESCompiler::skipFusedStep(int32_t at, int32_t length)
{
    // The jump needs three bytes, so the shortest fused step is just long enough. For a step of
    // five bytes at 0x0120 it becomes a J to 0x0125, and the two bytes left of the second operand
    // are passed over. The callers have checked that this address fits 16 bits.
    currentCode->code[at] = OP_J;
    currentCode->code[at + 1] = uint8_t((at + length) >> 8);
    currentCode->code[at + 2] = uint8_t(at + length);
}

// name = name + k as a statement, for a name found by search: ADDWN, then the general GETW, ADDN,
// PUTW, which ADDWN skips where it takes the case. False: not such a statement, nothing emitted.
bool ESCompiler::generateNameAddition(SyntaxNode *target, SyntaxNode *load, SyntaxNode *number, uint32_t l,
                                      uint32_t addLine)
{
    // The 14 bytes are ADDWN (5), GETW (3), ADDN (3) and PUTW (3). The name has to be the left
    // operand, so x = x + 1 qualifies and x = 1 + x does not. It works for a statement alone, as
    // nothing of the sum stays on the stack.
    if (target->kind != TOK_IDENT || load->kind != TOK_IDENT || load->atom != target->atom ||
        number->kind != TOK_NUMBER || currentCode->length + 14 > 0xFFFF || resolveName(target->atom).kind != 3)
        return false;
    const int32_t at = currentCode->length;
    const uint32_t k = uint32_t(number->number);
    emitOpU16U16(OP_ADDWN, atomOperand(target->atom), k, l);
    generateLoad(load);
    emitOpU16(OP_ADDN, k, addLine);
    generateStore(target);
    // (ADDWN counts on the instructions after it being these: anything else, and it only jumps to them)
    const uint8_t *c = currentCode->code + at;
    // The offsets follow from the instruction lengths: GETW at 5, ADDN at 8, PUTW at 11, with the
    // name operands at 1, 6 and 12. A change to the length of any of these instructions has to be
    // carried into these numbers.
    if (currentCode->length - at != 14 || c[5] != OP_GETW || c[8] != OP_ADDN || c[11] != OP_PUTW ||
        currentCode->operandAt(at + 1) != currentCode->operandAt(at + 6) ||
        currentCode->operandAt(at + 1) != currentCode->operandAt(at + 12)) {
        skipFusedStep(at, 5);
    }
    return true;
}

// A comparison of a variable with a number constant and the jump on it as one step, ahead of the
// general load, NUM and jump, which the step skips where it takes the case: a global below the
// number (a loop's usual test, JGLTN), an argument of a frame on the stack below it or not, equal
// to it or not (JALTN, JANLTN, JAEQN, JANEN). False: not such a comparison, nothing emitted.
bool ESCompiler::generateSlotAndNumberJump(SyntaxNode *left, SyntaxNode *right, int jump, uint32_t &chain, uint32_t l)
{
    if (left->kind != TOK_IDENT || right->kind != TOK_NUMBER || currentCode->length + 14 > 0xFFFF)
        return false;
    const Reference r = resolveName(left->atom);
    int fused = -1, load = -1;
    // A global is fused just for a jump on "less than", as a for loop's test at the bottom
    // produces it; while (i < 10) asks for JNLT and gets the general code. Arguments are fused
    // when the frame is on the stack, since the general load is then GETA.
    if (r.kind == 0 && jump == OP_JLT) {
        fused = OP_JGLTN;
        load = OP_GETG;
    } else if (r.kind == 1 && !currentCode->needsActivation) {
        load = OP_GETA;
        switch (jump) {
        case OP_JLT: fused = OP_JALTN; break;
        case OP_JNLT: fused = OP_JANLTN; break;
        case OP_JEQ: fused = OP_JAEQN; break;
        case OP_JNE: fused = OP_JANEN; break;
        default: break;
        }
    }
    if (fused < 0)
        return false;
    const int32_t at = currentCode->length;
    const uint32_t number = uint32_t(right->number);
    emitOpU16U16(fused, r.index, number, l);
    // (the number by its index whatever it is, so that the jump is where the step looks for it)
    emitOpU16(load, r.index, left->line);
    emitOpU16(OP_NUM, number, right->line);
    // Just the general jump joins the chain; the fused step has no target of its own and must take
    // it from there. With the step at 100, the load is at 105, NUM at 108 and the jump at 111, and
    // chain becomes 112, where patchChain later writes the address.
    emitJump(jump, chain, l);
    // (the step counts on the instructions after it being these: anything else, and it only jumps to them)
    const uint8_t *c = currentCode->code + at;
    if (currentCode->length - at != 14 || c[5] != load || c[8] != OP_NUM || c[11] != jump ||
        currentCode->operandAt(at + 1) != currentCode->operandAt(at + 6) ||
        currentCode->operandAt(at + 3) != currentCode->operandAt(at + 9)) {
        skipFusedStep(at, 5);
    }
    return true;
}

// An argument (of a frame on the stack) equal to null or not and the jump on it as one step (JAEQNULL,
// JANENULL), ahead of the general GETA, NULL and jump, which the step skips where it takes the case.
// False: not such a comparison, nothing emitted.
bool ESCompiler::generateArgumentAndNullJump(SyntaxNode *left, SyntaxNode *right, int jump, uint32_t &chain,
                                             uint32_t l)
{
    // Null must be the right operand, so a == null is fused and null == a is not. The ten bytes
    // are the step (3), GETA (3), NULL (1) and the jump (3).
    if (left->kind != TOK_IDENT || right->kind != TOK_NULL || (jump != OP_JEQ && jump != OP_JNE) ||
        currentCode->length + 10 > 0xFFFF || currentCode->needsActivation)
        return false;
    const Reference r = resolveName(left->atom);
    if (r.kind != 1)
        return false;
    const int32_t at = currentCode->length;
    emitOpU16(jump == OP_JEQ ? OP_JAEQNULL : OP_JANENULL, r.index, l);
    emitOpU16(OP_GETA, r.index, left->line);
    emitOp(OP_NULL, right->line);
    emitJump(jump, chain, l);
    // (the step counts on the instructions after it being these: anything else, and it only jumps to them)
    const uint8_t *c = currentCode->code + at;
    if (currentCode->length - at != 10 || c[3] != OP_GETA || c[6] != OP_NULL || c[7] != jump ||
        currentCode->operandAt(at + 1) != currentCode->operandAt(at + 4)) {
        skipFusedStep(at, 3);
    }
    return true;
}

// global.name read (field OP_GETF) or written (OP_PUTF): GETGF or PUTGF, then the general GETG and
// the field instruction, which the fused step skips where it takes the case. False: not a global's
// property, nothing emitted.
bool ESCompiler::generateGlobalField(SyntaxNode *n, int field)
{
    return generateGlobalMember(n, field == OP_GETF ? OP_GETGF : OP_PUTGF, field, -1, n->line);
}

// global.name(...) with its arguments pushed: CALLGF, then the general GETG and CALLF, which the
// fused step skips where it takes the case. False: not a global's method, nothing emitted.
bool ESCompiler::generateGlobalMethodCall(SyntaxNode *n, uint32_t count, uint32_t l)
{
    return generateGlobalMember(n, OP_CALLGF, OP_CALLF, int32_t(count), l);
}

// The fused step on global.name (its operands the global and the name), then the general GETG and
// the member's instruction (the name, and the count unless it is negative).
bool ESCompiler::generateGlobalMember(SyntaxNode *n, int fused, int general, int32_t count, uint32_t l)
{
    SyntaxNode *object = n->child[0];
    // The step takes five bytes and GETG three; the member's instruction takes three for a read or
    // write and five for a call, which also carries the argument count. That makes 11 or 13.
    const int32_t length = count < 0 ? 11 : 13;
    if (object->kind != TOK_IDENT || currentCode->length + length > 0xFFFF)
        return false;
    const Reference r = resolveName(object->atom);
    if (r.kind != 0)
        return false;
    const int32_t at = currentCode->length;
    const uint32_t name = atomOperand(n->child[1]->atom);
    emitOpU16U16(fused, r.index, name, l);
    emitOpU16(OP_GETG, r.index, object->line);
    if (count < 0)
        emitOpU16(general, name, l);
    else
        emitOpU16U16(general, name, uint32_t(count), l);
    // (the fused step counts on the instructions after it being these: anything else, and it only
    // jumps to them)
    const uint8_t *c = currentCode->code + at;
    if (currentCode->length - at != length || c[5] != OP_GETG || c[8] != general ||
        currentCode->operandAt(at + 1) != currentCode->operandAt(at + 6) ||
        currentCode->operandAt(at + 3) != currentCode->operandAt(at + 9)) {
        skipFusedStep(at, 5);
    } else if (count < 0) {
        // a read or write: the entry it reaches is kept for it; past the last place for one, the
        // general steps (a place kept for two names would give one the other's entry)
        std::vector<ESCodeBlock::FieldCache> &caches = currentCode->fieldCaches;
        // Places are numbered from 0, so the last one given out is 253, which keeps the hint clear
        // of the reserved values 254 and 255. The place is taken after the check above, so a step
        // turned into a jump uses none up.
        if (caches.size() < ESCodeBlock::FieldCacheLimit) {
            caches.emplace_back();
            currentCode->nameHints[at + 1] = uint8_t(caches.size() - 1);
        } else {
            skipFusedStep(at, 5);
        }
    }
    return true;
}

// return name, for a name found by search and a return that leaves nothing (no with block, no
// finally): RETW, then the general GETW and RET, which RETW skips where it takes the case. False: not
// such a return, nothing emitted.
bool ESCompiler::generateNameReturn(SyntaxNode *value, uint32_t l)
{
    if (value->kind != TOK_IDENT || currentCode->length + 7 > 0xFFFF)
        return false;
    // Inside a with or try statement generateExit would put instructions between GETW and RET, and
    // a fused step that returns at once would miss them. Without such a statement the exit emits
    // nothing, and the seven bytes are RETW (3), GETW (3) and RET (1).
    for (const SyntaxNode *n : statementStack)
        if (n->kind == TOK_WITH || isTry(n->kind))
            return false;
    if (resolveName(value->atom).kind != 3)
        return false;
    const int32_t at = currentCode->length;
    emitOpU16(OP_RETW, atomOperand(value->atom), l);
    generateLoad(value);
    generateExit(nullptr, true);
    emitOp(OP_RET, l);
    // (RETW counts on the instructions after it being these: anything else, and it only jumps to them)
    const uint8_t *c = currentCode->code + at;
    if (currentCode->length - at != 7 || c[3] != OP_GETW || c[6] != OP_RET ||
        currentCode->operandAt(at + 1) != currentCode->operandAt(at + 4)) {
        skipFusedStep(at, 3);
    }
    return true;
}

void ESCompiler::generateCompoundAssignment(SyntaxNode *node, bool valueWanted)
{
    SyntaxNode *t = node->child[0];
    const uint32_t l = node->line;
    const int op = binaryOpcodeOfAssignment(node->kind);
    switch (t->kind) {
    case TOK_IDENT:
        // The old value is loaded before the right side is evaluated, so in x += f() a change that
        // f makes to x does not enter the sum. The DUP keeps a copy of the result, as the store
        // takes the one on top.
        generateLoad(t);
        generateExpression(node->child[1], true);
        emitOp(op, l);
        if (valueWanted)
            emitOp(OP_DUP, l);
        generateStore(t);
        return;
    case '.':
    case '[':
        generateObjectAndKey(t, l);
        break;
    default:
        line = int32_t(l);
        syntaxError(QStringLiteral("invalid assignment target"));
    }
    // object key -> object key object key -> object key old -> object key result -> result
    emitOp(OP_DUP2, l);
    emitOp(OP_GETX, l);
    generateExpression(node->child[1], true);
    emitOp(op, l);
    emitOp(OP_PUTXV, l);
    if (!valueWanted)
        emitOp(OP_DROP, l);
}

void ESCompiler::generateDelete(SyntaxNode *node, bool valueWanted)
{
    SyntaxNode *t = node->child[0];
    const uint32_t l = node->line;
    switch (t ? t->kind : 0) {
    case TOK_IDENT: {
        Reference r = resolveName(t->atom);
        // A name resolved to a slot is not deleted: the expression is simply false and the
        // variable stays. A name found by search is left to DELETEW at run time, whose result is
        // dropped if unwanted.
        if (r.kind == 3) {
            emitOpU16(OP_DELETEW, atomOperand(t->atom), l);
            if (!valueWanted)
                emitOp(OP_DROP, l);
        } else if (valueWanted) {
            emitOp(OP_FALSE, l);
        }
        return;
    }
    case '.':
    case '[':
        generateObjectAndKey(t, l);
        emitOp(OP_DELETEX, l);
        break;
    default:
        // An operand that is no name, member or element is evaluated for its effects alone, and
        // the result is true.
        generateExpression(t, false);
        emitOp(OP_TRUE, l);
        break;
    }
    if (!valueWanted)
        emitOp(OP_DROP, l);
}

void ESCompiler::generateCall(SyntaxNode *node)
{
    // Arguments are linked from first to last through child[1], so no reversal is needed here.
    // They are pushed before the callee's object, key or value, which therefore lies on top when
    // the call instruction runs. The count tells the instruction how many values below that are
    // its arguments.
    std::vector<SyntaxNode *> args;
    for (SyntaxNode *a = node->child[1]; a; a = a->child[1])
        args.push_back(a->child[0]);
    for (SyntaxNode *a : args)
        generateExpression(a, true);
    const uint32_t n = uint32_t(args.size());
    SyntaxNode *callee = node->child[0];
    const uint32_t l = node->line;
    switch (callee->kind) {
    case '.':
        if (generateGlobalMethodCall(callee, n, l))
            break;
        generateExpression(callee->child[0], true);
        emitOpU16U16(OP_CALLF, atomOperand(callee->child[1]->atom), n, l);
        break;
    case '[':
        generateExpression(callee->child[0], true);
        generateExpression(callee->child[1], true);
        emitOpU16(OP_CALLX, n, l);
        break;
    case TOK_IDENT: {
        Reference r = resolveName(callee->atom);
        const bool m = currentCode->needsActivation;
        switch (r.kind) {
        case 0: emitOpU16U16(OP_CALLG, r.index, n, l); break;
        case 1: emitOpU16U16(m ? OP_CALLAM : OP_CALLA, r.index, n, l); break;
        case 2: emitOpU16U16(m ? OP_CALLLM : OP_CALLL, r.index, n, l); break;
        default: emitOpU16U16(OP_CALLW, atomOperand(callee->atom), n, l); break;
        }
        break;
    }
    default:
        // A callee that is neither a name nor a member, such as the result of another call, is
        // computed as a value and called with CALLV.
        generateExpression(callee, true);
        emitOpU16(OP_CALLV, n, l);
        break;
    }
}

void ESCompiler::generateExpression(SyntaxNode *node, bool valueWanted)
{
    if (!node) {
        if (valueWanted)
            emitOp(OP_UNDEFINED, uint32_t(line));
        return;
    }
    // From here on a node either has an effect or its value is wanted. Each case must leave
    // exactly one value on the stack when valueWanted is set and none otherwise; drop removes a
    // value that the instructions made regardless.
    if (!valueWanted && isSideEffectFree(node))
        return;
    const uint32_t l = node->line;
    auto drop = [&]() {
        if (!valueWanted)
            emitOp(OP_DROP, l);
    };
    switch (node->kind) {
    case TOK_NUMBER: {
        const uint32_t index = uint32_t(node->number);
        const double v = currentCode->numbers[index];
        // The common constants have one-byte instructions instead of the three bytes of NUM.
        // Negative zero compares equal to 0 but must stay distinct, as 1 / -0 is -Infinity, so the
        // sign bit is tested and -0 goes through the number table. NaN fails the comparisons and
        // takes NUM as well.
        if (v == 0 && !std::signbit(v))
            emitOp(OP_NUM_0, l);
        else if (v == 1)
            emitOp(OP_NUM_1, l);
        else if (v == 2)
            emitOp(OP_NUM_2, l);
        else if (v == 3)
            emitOp(OP_NUM_3, l);
        else if (v == 4)
            emitOp(OP_NUM_4, l);
        else if (v == -1)
            emitOp(OP_NUM_M1, l);
        else
            emitOpU16(OP_NUM, index, l);
        drop();
        break;
    }
    case TOK_STRING:
        emitOpU16(OP_STR, atomOperand(node->atom), l);
        drop();
        break;
    case TOK_IDENT:
        generateLoad(node);
        drop();
        break;
    case TOK_THIS: emitOp(OP_THIS, l); drop(); break;
    case TOK_TRUE: emitOp(OP_TRUE, l); drop(); break;
    case TOK_FALSE: emitOp(OP_FALSE, l); drop(); break;
    case TOK_NULL: emitOp(OP_NULL, l); drop(); break;
    case NODE_HOLE: emitOp(OP_UNDEFINED, l); drop(); break;
    case NODE_ARRAYINIT: {
        uint32_t count = 0;
        emitExpressionList(node->child[0], count);
        emitOpU16(OP_MKARRAY, count, l);
        drop();
        break;
    }
    case NODE_OBJECTINIT:
        emitOp(OP_NEWOBJ, l);
        emitPropertyInitializers(node->child[0]);
        drop();
        break;
    case TOK_FUNCTION:
        emitOpU16(OP_CLOSURE, node->functionIndex, l);
        drop();
        break;
    case '.':
    case '[':
        generateLoad(node);
        drop();
        break;
    case NODE_CALL:
        generateCall(node);
        drop();
        break;
    case TOK_NEW: {
        SyntaxNode *operand = node->child[0];
        // new F(a, b) has a call as its operand, which is taken apart here so that F is
        // constructed rather than called: the arguments are pushed, then F, then NEWA with the
        // count 2. new F without parentheses takes the shorter NEW.
        if (operand->kind == NODE_CALL) {
            std::vector<SyntaxNode *> args;
            for (SyntaxNode *a = operand->child[1]; a; a = a->child[1])
                args.push_back(a->child[0]);
            for (SyntaxNode *a : args)
                generateExpression(a, true);
            generateExpression(operand->child[0], true);
            emitOpU16(OP_NEWA, uint32_t(args.size()), l);
        } else {
            generateExpression(operand, true);
            emitOp(OP_NEW, l);
        }
        drop();
        break;
    }
    case '!': emitUnary(node, OP_LOGNOT, valueWanted); break;
    case '~': emitUnary(node, OP_BITNOT, valueWanted); break;
    case TOK_TYPEOF: emitUnary(node, OP_TYPEOF, valueWanted); break;
    case NODE_NEG: emitUnary(node, OP_NEG, valueWanted); break;
    case NODE_PLUS: emitUnary(node, OP_POS, valueWanted); break;
    case TOK_VOID:
        // An operand without effects is not generated at all, so void 0 is a single UNDEFINED.
        // Otherwise the operand is evaluated and VOID replaces its value, or with no value wanted
        // the operand is generated for its effects alone.
        if (!isSideEffectFree(node->child[0])) {
            generateExpression(node->child[0], valueWanted);
            if (valueWanted)
                emitOp(OP_VOID, l);
        } else if (valueWanted) {
            emitOp(OP_UNDEFINED, l);
        }
        break;
    case TOK_DELETE: generateDelete(node, valueWanted); break;
    case TOK_INC: generateIncDec(OP_PREINCX, node, valueWanted); break;
    case TOK_DEC: generateIncDec(OP_PREDECX, node, valueWanted); break;
    case NODE_POSTINC: generateIncDec(OP_POSTINCX, node, valueWanted); break;
    case NODE_POSTDEC: generateIncDec(OP_POSTDECX, node, valueWanted); break;
    case '*': emitBinary(node, OP_MUL, valueWanted); break;
    case '/': emitBinary(node, OP_DIV, valueWanted); break;
    case '%': emitBinary(node, OP_MOD, valueWanted); break;
    case '+': emitBinary(node, OP_ADD, valueWanted); break;
    case '-': emitBinary(node, OP_SUB, valueWanted); break;
    case TOK_SHL: emitBinary(node, OP_SHL, valueWanted); break;
    case TOK_SHR: emitBinary(node, OP_SHR, valueWanted); break;
    case TOK_USHR: emitBinary(node, OP_USHR, valueWanted); break;
    case '&': emitBinary(node, OP_BITAND, valueWanted); break;
    case '^': emitBinary(node, OP_BITXOR, valueWanted); break;
    case '|': emitBinary(node, OP_BITOR, valueWanted); break;
    case '<': emitBinary(node, OP_LT, valueWanted); break;
    case TOK_LE: emitBinary(node, OP_LE, valueWanted); break;
    case TOK_EQ: emitBinary(node, OP_EQ, valueWanted); break;
    case TOK_NE: emitBinary(node, OP_NE, valueWanted); break;
    case '>':
    case TOK_GE:
        // a > b is computed as b < a, and a >= b as b <= a, with the right operand pushed first.
        // generateConditionalJump swaps in the same way, so a comparison acts alike as a value and
        // as a condition.
        generateExpression(node->child[1], true);
        generateExpression(node->child[0], true);
        emitOp(node->kind == '>' ? OP_LT : OP_LE, l);
        drop();
        break;
    case TOK_AND:
    case TOK_OR: {
        uint32_t a = 0xFFFF;
        generateExpression(node->child[0], true);
        // The result is one of the operands, not a boolean. LOGAND and LOGOR must keep the left
        // value when they jump and remove it when they go on to the right operand, so that one
        // value is on the stack where the two paths meet.
        emitJump(node->kind == TOK_AND ? OP_LOGAND : OP_LOGOR, a, l);
        generateExpression(node->child[1], true);
        patchChainHere(a);
        drop();
        break;
    }
    case '?': {
        uint32_t a = 0xFFFF, b = 0xFFFF;
        generateConditionalJump(node->child[0], false, a, l);
        // Both branches get the same valueWanted, so the stack is equally deep on either path when
        // they join.
        generateExpression(node->child[1], valueWanted);
        emitJump(OP_J, b, l);
        patchChainHere(a);
        generateExpression(node->child[2], valueWanted);
        patchChainHere(b);
        break;
    }
    case '=':
        // The fused addition is tried just when the value is unwanted, because it leaves no copy
        // of the sum. In a = b = 1 the inner assignment has its value wanted, so DUP keeps a copy
        // of 1 for the outer store.
        if (!valueWanted && node->child[1]->kind == '+' &&
            generateNameAddition(node->child[0], node->child[1]->child[0], node->child[1]->child[1], l,
                                 node->child[1]->line))
            break;
        generateExpression(node->child[1], true);
        if (valueWanted)
            emitOp(OP_DUP, l);
        generateStore(node->child[0]);
        break;
    case TOK_AND_ASSIGN: case TOK_OR_ASSIGN: case TOK_XOR_ASSIGN: case TOK_SHL_ASSIGN: case TOK_SHR_ASSIGN:
    case TOK_USHR_ASSIGN: case TOK_ADD_ASSIGN: case TOK_SUB_ASSIGN: case TOK_MUL_ASSIGN: case TOK_DIV_ASSIGN:
    case TOK_MOD_ASSIGN:
        generateCompoundAssignment(node, valueWanted);
        break;
    case ',': {
        // The operands are put in source order with a work list, so a long comma expression
        // doesn't recurse. Right is pushed before left so that left is popped first. The last item
        // alone passes on valueWanted; the earlier ones are run for their effects.
        std::vector<SyntaxNode *> items, work{node};
        while (!work.empty()) {
            SyntaxNode *n = work.back();
            work.pop_back();
            if (n && n->kind == ',') {
                work.push_back(n->child[1]);
                work.push_back(n->child[0]);
            } else {
                items.push_back(n);
            }
        }
        for (size_t i = 0; i < items.size(); ++i)
            generateExpression(items[i], i + 1 == items.size() ? valueWanted : false);
        break;
    }
    default:
        line = int32_t(l);
        syntaxError(QStringLiteral("expected an expression, found ") + tokenName(node->kind));
    }
}
