#include "ScriptTest.h"

#include "script/ESCodeBlock.h"
#include "script/ESCompiler.h"
#include "script/ESNumberText.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include "tools/testsupport/MissingTool.h"

namespace {

class Engine : public ScriptTest
{
protected:
    std::string errorName(const ESCompletion &r)
    {
        return context->toString(context->get(r.value.object, ESAtom::intern("name"))).toStdString();
    }
};

// ---------------------------------------------------------------------------------------------
// Values, atoms and objects

TEST_F(Engine, AtomsAreInternedOnceAndIntegersComeFromTheCache)
{
    ESAtom *a = ESAtom::intern("someName");
    EXPECT_EQ(a, ESAtom::intern(QStringLiteral("someName")));
    EXPECT_EQ(a->index, ESAtom::intern("someName")->index);
    EXPECT_EQ(ESAtom::fromInt(-1), ESAtom::intern("-1"));
    EXPECT_EQ(ESAtom::fromInt(99), ESAtom::intern("99"));
    EXPECT_EQ(ESAtom::fromUint(100), ESAtom::intern("100"));
    EXPECT_EQ(ESAtom::at(a->index), a);
}

TEST_F(Engine, PropertyRulesOfTheBaseClass)
{
    ESObject *proto = context->newPlainObject();
    ESObject *o = context->newObject(proto, context->objectClass);
    ESAtom *x = ESAtom::intern("x"), *y = ESAtom::intern("y");
    EXPECT_TRUE(context->get(o, x).isUndefined());
    context->put(proto, x, ESValue::fromNumber(1));
    EXPECT_EQ(context->get(o, x).number, 1);
    context->put(o, x, ESValue::fromNumber(2)); // own entry, the prototype keeps its value
    EXPECT_EQ(context->get(proto, x).number, 1);
    o->append(y, ReadOnly | DontDelete, ESValue::fromNumber(5));
    context->put(o, y, ESValue::fromNumber(6));
    EXPECT_EQ(context->get(o, y).number, 5);
    EXPECT_FALSE(o->deleteProperty(y));
    EXPECT_TRUE(o->deleteProperty(ESAtom::intern("absent")));
    EXPECT_TRUE(o->deleteProperty(x));
    const size_t before = o->properties.size();
    context->put(o, x, ESValue::fromNumber(3));
    EXPECT_EQ(o->properties.size(), before + 1); // appended after the deleted entry
    EXPECT_EQ(context->get(o, x).number, 3);
}

TEST_F(Engine, ManyPropertiesKeepFirstMatchSemantics)
{
    ESObject *o = context->newPlainObject();
    for (int i = 0; i < 200; ++i)
        context->put(o, ESAtom::fromUint(uint32_t(i)), ESValue::fromNumber(i));
    for (int i = 0; i < 200; i += 7)
        EXPECT_TRUE(o->deleteProperty(ESAtom::fromUint(uint32_t(i))));
    for (int i = 0; i < 200; ++i) {
        const ESValue v = context->get(o, ESAtom::fromUint(uint32_t(i)));
        if (i % 7 == 0)
            EXPECT_TRUE(v.isUndefined()) << i;
        else
            EXPECT_EQ(v.number, i);
    }
}

// The elements of a long array that follow its length in order are found at their places, beside
// the index that holds the other names: what deletes, writes of the same names again, a shortened
// length, elements written out of order, an index built again, and an object that is no array but
// holds its length first leave there reads as the list in order would.
TEST_F(Engine, ElementsInPlaceBesideTheIndexReadAsTheList)
{
    ASSERT_EQ(run(R"(
function keys(o) { var k = ''; for (var p in o) k += p + ','; return k; }
function elements(o, n) {
  var s = '';
  for (var i = 0; i < n; i++)
    s += (o.hasOwnProperty(i) ? o[i] : '-') + ' ';
  return s + o.length;
}
)").type, ESCompletion::Normal);
    struct Case { const char *script; const char *result; };
    const Case cases[] = {
        {"var a = []; for (var i = 0; i < 16; i++) a.push(i); delete a[5]; var r = elements(a, 17); a[5] = 'x';\n"
         "r + '|' + elements(a, 17) + '|' + keys(a)",
         "0 1 2 3 4 - 6 7 8 9 10 11 12 13 14 15 - 16|0 1 2 3 4 x 6 7 8 9 10 11 12 13 14 15 - 16|"
         "length,0,1,2,3,4,6,7,8,9,10,11,12,13,14,15,5,"},
        {"var b = []; b[1] = 'b'; b.length = 1; for (var i = 0; i < 16; i++) b.push(i); elements(b, 18) + '|' + keys(b)",
         "- 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 - 17|length,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,"},
        {"var c = []; for (var i = 0; i < 16; i++) c[i] = i; c.length = 5; c.push('x'); c + '|' + c[6] + '|' + elements(c, 17)",
         "0,1,2,3,4,x|6|0 1 2 3 4 x 6 7 8 9 10 11 12 13 14 15 - 6"},
        {"var d = []; for (var i = 0; i < 14; i++) d.push(i); d[16] = 'y'; d[14] = 'z'; d[15] = 'w';\n"
         "elements(d, 17) + '|' + keys(d)",
         "0 1 2 3 4 5 6 7 8 9 10 11 12 13 z w y 17|length,0,1,2,3,4,5,6,7,8,9,10,11,12,13,16,14,15,"},
        {"var e = []; for (var i = 0; i < 16; i++) e.push(i); delete e[3]; for (var i = 0; i < 20; i++) e['p' + i] = i;\n"
         "var r = elements(e, 16); e[3] = 'w'; r + '|' + elements(e, 16) + '|' + e.p19 + '|' + keys(e).slice(-14)",
         "0 1 2 - 4 5 6 7 8 9 10 11 12 13 14 15 16|0 1 2 w 4 5 6 7 8 9 10 11 12 13 14 15 16|19|p17,p18,p19,3,"},
        {"var o = {length: 0}; for (var i = 0; i < 16; i++) o[i] = i; delete o[2]; o.push = Array.prototype.push;\n"
         "o.push('p'); o[2] = 'q'; elements(o, 17) + '|' + keys(o)",
         "p 1 q 3 4 5 6 7 8 9 10 11 12 13 14 15 - 0|length,0,1,3,4,5,6,7,8,9,10,11,12,13,14,15,push,2,"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(Engine, PropertiesKeepOrderAttributesAndValuesAsTheListGrowsPastTheRecord)
{
    // records recycled between the objects, so that each list starts in a used record
    context->setCollectionInterval(1);
    struct Case { const char *script; const char *result; };
    const Case cases[] = {
        // made by a literal, by assignment and by a computed name, past the room in the record
        {"var o = {a: 1, b: 2, c: 3, d: 4, e: 5}; o.f = 6; o['g'] = 7; var s = '';\n"
         "for (var k in o) s += k + o[k]; s", "a1b2c3d4e5f6g7"},
        // a name given twice in a literal keeps its first place and takes the last value, in the
        // record, past its room and past the length that builds the index
        {"var o = {a: 1, b: 2, a: 3}, s = ''; for (var k in o) s += k + o[k]; s", "a3b2"},
        {"var o = {a: 1, b: 2, c: 3, b: 4, d: 5}, s = ''; for (var k in o) s += k + o[k]; s", "a1b4c3d5"},
        {"var o = {k0: 0, k1: 1, k2: 2, k3: 3, k4: 4, k5: 5, k6: 6, k7: 7, k8: 8, k9: 9, k10: 10, k11: 11,"
         " k12: 12, k3: 'x', k13: 13, k12: 'y'}, s = ''; for (var k in o) s += o[k] + ' '; s",
         "0 1 2 x 4 5 6 7 8 9 10 11 y 13 "},
        // literals within the values of a literal, made while the outer one is half written
        {"function m(v) { return {v: v, w: {x: v + 1}}; } var o = {p: m(1), q: m(2), p: m(3)};\n"
         "o.p.v + ':' + o.p.w.x + ':' + o.q.w.x", "3:4:3"},
        // a deleted entry leaves its place; the name comes back last
        {"var o = {a: 1, b: 2, c: 3}; delete o.b; o.d = 4; o.b = 5; var s = '';\n"
         "for (var k in o) s += k + o[k]; s", "a1c3d4b5"},
        // three, then the fourth that moves the entries out of the record
        {"var o = {}; var s = ''; for (var i = 0; i < 4; i++) { o['p' + i] = i; s += o.p0; } o.p0 = 9;\n"
         "for (var k in o) s += k + o[k]; s", "0000p09p11p22p33"},
        // past the length that builds the index, and read back after deletes
        {"var o = {}; for (var i = 0; i < 20; i++) o['k' + i] = i; for (var i = 0; i < 20; i += 3) delete o['k' + i];\n"
         "var s = 0, n = 0; for (var k in o) { s += o[k]; n++; } n + ':' + s + ':' + o.k19 + ':' + o.k18", "13:127:19:undefined"},
        // trees of small objects, taken apart and made again by the collector's records
        {"function t(d) { return d == 0 ? null : {l: t(d - 1), r: t(d - 1), v: d}; }\n"
         "function s(n) { return n == null ? 0 : n.v + s(n.l) + s(n.r); } s(t(6)) + s(t(5))", "177"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;

    // attributes given in the record stay with their entries once these move to the heap
    ESObject *o = context->newPlainObject();
    const uint32_t attributes[] = {ReadOnly, DontEnum, DontDelete, 0, ReadOnly | DontEnum, 0};
    for (uint32_t i = 0; i < 6; ++i)
        o->append(ESAtom::intern(QStringLiteral("q%1").arg(i)), attributes[i], ESValue::fromNumber(i));
    context->put(context->globalObject, ESAtom::intern("held"), ESValue::fromObject(o));
    EXPECT_EQ(eval("var s = ''; for (var k in held) s += k; for (var i = 0; i < 6; i++) held['q' + i] = 10 + i;\n"
                   "s + ':' + delete held.q2 + delete held.q3 + ':' + held.q0 + held.q1 + held.q2 + held.q4 + held.q5"),
              "q0q2q3q5:falsetrue:01112415");
}

TEST_F(Engine, ObjectStoreRefillsInBlocks)
{
    for (int i = 0; i < 5000; ++i)
        ASSERT_NE(context->newPlainObject(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Conversions

TEST_F(Engine, ConversionTable)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"!!NaN", "true"}, {"!!0", "false"}, {"!!''", "false"}, {"!!'0'", "true"}, {"!!{}", "true"},
        {"Number('')", "NaN"}, {"Number('   ')", "NaN"}, {"Number(' 12 ')", "12"}, {"Number('0x1F')", "31"},
        {"Number('0XffffFFFF')", "4294967295"}, {"Number('-0x10')", "NaN"}, {"Number('1e3')", "1000"},
        {"Number('abc')", "NaN"}, {"Number(null)", "0"}, {"Number(undefined)", "NaN"}, {"Number(true)", "1"},
        {"(255).toString(16)", "ff"}, {"(-1).toString(16)", "ffffffffffffffff"}, {"-255", "-255"},
        {"0.1", "0.1"}, {"1/3", "0.333333"}, {"-0", "0"}, {"-1 >>> 0", "4294967295"}, {"4294967296 | 0", "0"},
        {"2.9 | 0", "2"}, {"(-2.9 >>> 0)", "4294967294"}, {"NaN | 0", "0"}, {"1 + '2'", "12"}, {"'3' * '4'", "12"},
        {"5 % -3", "2"}, {"-5 % 3", "-2"}, {"1 << 33", "2"}, {"-1 >> 28", "-1"},
        {"({valueOf: function () { return undefined; }, toString: function () { return 'ts'; }}) + ''", "ts"},
        {"1 < NaN", "undefined"}, {"NaN > 1", "undefined"}, {"null == undefined", "true"}, {"null == 0", "false"},
        {"'1' == 1", "true"}, {"true == 1", "true"}, {"NaN == NaN", "false"}, {"typeof null", "object"},
        {"typeof print", "function"}, {"typeof Host", "object"}, {"1e21", "1e+21"}, {"1.5e-7", "1.5e-07"},
        // integers to the edge of 64 bits, alone and joined
        {"String(-9223372036854774784) + ' ' + (999999999999999999 + '')", "-9223372036854774784 1000000000000000000"},
        {"[0, -0, 9, -10, 9223372036854774784, -9223372036854775808, 1e19].toString()",
         "0,0,9,-10,9223372036854774784,-9223372036854775808,1e+19"},
        {"[10, 99, 100, 101, 1009, -12345, 4294967296].toString() + ' ' + String(-90)",
         "10,99,100,101,1009,-12345,4294967296 -90"},
        {"[7, 42, 305, 999, 1000, 1090, 9999, 10000, 9999.5, 0.25, 3.000001, 1e-300].toString()",
         "7,42,305,999,1000,1090,9999,10000,9999.5,0.25,3,1e-300"},
        {"[1, 'ab', null, undefined, 2.5, [3, [4, 5]], -1e21, {toString: function () { return 'o'; }}].toString()",
         "1,ab,,undefined,2.5,3,4,5,-1e+21,o"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

TEST_F(Engine, StringMethodsConvertInOrderAndReadTheTextAsItWas)
{
    struct Case { const char *script; const char *result; };
    const Case cases[] = {
        // an argument's conversion grows the buffer the this string is a prefix of
        {"var s = 'ab' + 'c'; var t = s; var o = { valueOf: function () { s += 'defghijklmnopqrstuvwxyz'; return 1; } };"
         "t.charAt(o) + t.substring(o, 3) + t.slice(o) + t.indexOf('c', o) + t.lastIndexOf('b', o) + t.charCodeAt(o) + "
         "',' + s.length",
         "bbcbc2198,141"},
        // the this object's text before the argument's for charAt, after it for indexOf
        {"var log = ''; var x = {toString: function () { log += 't'; return 'xyz'; }, indexOf: String.prototype.indexOf,"
         "charAt: String.prototype.charAt};"
         "x.indexOf({toString: function () { log += 'a'; return 'y'; }}) + x.charAt({valueOf: function () { log += 'A';"
         "return 1; }}) + log",
         "1yattA"},
        {"'abc'.substring(3) + '|' + 'abc'.slice(-2, -3) + '|' + 'abc'.charAt(2) + 'xyz'.substring(2, 0) + "
         "'abc'.charAt(3) + '|' + ('a' + 'bcd').slice(-3, -1) + ('x' + 'yz').indexOf('') + 'abc'.lastIndexOf('')",
         "||cxy|bc03"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
}

TEST_F(Engine, DefaultValueWithoutPrimitiveIsTypeError)
{
    ESCompletion r = run("({valueOf: function () { return {}; }, toString: function () { return {}; }}) * 2");
    ASSERT_EQ(r.type, ESCompletion::Throw);
    EXPECT_EQ(errorName(r), "TypeError");
    EXPECT_EQ(completionText(context, r).toStdString(), "line 1: type error: no default value");
}

TEST_F(Engine, NativeArraysConvertBothWays)
{
    ESCompletion r = run("[1, 256 + 2, -1]");
    uint32_t count = 0;
    uint8_t *bytes = context->toUint8Array(r.value, count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 255);
    ESValue back = context->newByteArray(bytes, count);
    delete[] bytes;
    EXPECT_EQ(context->toString(back).toStdString(), "1,2,255");
    const uint32_t words[] = {0xFFFFFFFFu};
    EXPECT_EQ(context->toString(context->newUint32Array(words, 1)).toStdString(), "4294967295");
    ESValue plain = run("({length: 2})").value;
    EXPECT_THROW(context->toUint16Array(plain, count), ESException);
}

// ---------------------------------------------------------------------------------------------
// Errors

TEST_F(Engine, EngineErrorsCarryLineAndKind)
{
    struct Case { const char *script; const char *kind; const char *message; };
    const Case cases[] = {
        {"\n\nvar x = 1;\nx();", "TypeError", "line 4: not a function object"},
        {"var o;\no.p = 1;", "TypeError", "line 2: can't convert undefined to an object"},
        {"null.p = 1;", "TypeError", "line 1: can't convert null to an object"},
        {"new print();", "TypeError", "line 1: new must be given a constructor object"},
        {"(1).toFixed(-1);", "RangeError", "line 1: fraction digits should 0 through 20"},
        {"new Array(2.5);", "RangeError", "line 1: bad length in array constructor"},
        {"var a = 1 +;", "SyntaxError", "line 1: expected an expression, found ;"},
        {"f(1", "SyntaxError", "line 1: expected ) found end of input"},
        {"a === b", "SyntaxError", "line 1: expected ; found ==="},
        {"'abc", "SyntaxError", "line 1: end of file in string constant"},
        {"x = @", "SyntaxError", "line 1: unknown character '@'"},
        {"return 1;", "SyntaxError", "line 1: return not in a function"},
        {"break;", "SyntaxError", "line 1: 'break' not in a 'for' or 'while' loop"},
        {"l: { continue l; }", "SyntaxError", "line 1: labeled 'continue' doesn't mark a loop"},
        {"while (1) { break nowhere; }", "SyntaxError", "line 1: can't find label nowhere"},
        {"for (var a, b in o) ;", "SyntaxError", "line 1: too many variables in for-in expression"},
        {"try { }", "SyntaxError", "line 1: 'catch' or 'finally' clause expected after 'try'"},
        {"switch (1) { default: default: }", "SyntaxError", "line 1: default case already defined"},
        {"var s = '\\x4';", "SyntaxError", "line 1: malformed hex escape sequence"},
        {"Date();", "Error", "line 1: bad signature in builtin call"},
        {"var d = new Date(); d.g = Date.prototype.getFullYear; ({g: d.g}).g();", "TypeError", "line 1: Date object required"},
        {"[].sort(3);", "Error", "line 1: Array.prototype.sort argument is not a function"},
    };
    for (const Case &c : cases) {
        ESCompletion r = run(c.script);
        ASSERT_EQ(r.type, ESCompletion::Throw) << c.script;
        EXPECT_TRUE(context->isPrototypeOf(context->errorPrototype(), r.value)) << c.script;
        EXPECT_EQ(errorName(r), c.kind) << c.script;
        EXPECT_EQ(completionText(context, r).toStdString(), c.message) << c.script;
    }
}

TEST_F(Engine, ErrorObjectsFromScripts)
{
    EXPECT_EQ(eval("new TypeError('x').message + new TypeError('x').name"), "xTypeError");
    EXPECT_EQ(eval("new Error().hasOwnProperty('message')"), "false");
    EXPECT_EQ(eval("typeof new Error(42).message"), "number");
    EXPECT_EQ(eval("Error('x').message"), "x");
    EXPECT_EQ(eval("new RangeError('r') + ''"), "[object Error]");
    ESCompletion r = run("throw 5;");
    ASSERT_EQ(r.type, ESCompletion::Throw);
    EXPECT_EQ(completionText(context, r).toStdString(), "Uncaught exception: 5");
    ESObject *p = context->newPlainObject();
    EXPECT_FALSE(context->isPrototypeOf(p, ESValue::fromObject(p)));
    EXPECT_FALSE(context->isPrototypeOf(p, ESValue::fromNumber(1)));
}

// ---------------------------------------------------------------------------------------------
// Host classes

TEST_F(Engine, HostMethodsDispatchByIdAndPadArguments)
{
    EXPECT_EQ(eval("Host.add(2, 3)"), "5");
    EXPECT_EQ(eval("Host.add()"), "NaN");
    EXPECT_EQ(eval("Host.add.length"), "2");
    EXPECT_EQ(eval("Host.toString()"), "[object Object]");
    ESObject *holder = context->get(context->globalObject, ESAtom::intern("Host")).object;
    ESObject *count = context->get(holder, ESAtom::intern("count")).object;
    EXPECT_EQ(context->toString(count->value).toStdString(), "Host.prototype.count");
    ESValue result;
    context->call(count, holder, 0, nullptr, result);
    EXPECT_EQ(result.number, 1);
    // an id the class does not serve
    ESObject *odd = context->defineFunction(holder, ESFunctionDescriptor("odd", "Host.prototype.odd", 0, 0, 77),
                                            context->functionPrototype, &host);
    (void)odd;
    EXPECT_EQ(eval("\nHost.odd()"), "line 2: bad signature in TestHost::call");
}

TEST_F(Engine, HostExceptionLeavesContextUsable)
{
    run("var before = 1;");
    const int32_t sp = context->stackPointer;
    EXPECT_THROW(run("function f(a, b) { with ({}) { return [a, Host.fail('boom')]; } }\n"
                     "try { f(1, 2); } finally { before = 2; }"),
                 HostFailure);
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_EQ(context->scopeChain, nullptr);
    EXPECT_EQ(context->thisObject, context->globalObject);
    EXPECT_EQ(eval("before + 40"), "41"); // the host exception is no script exception: finally did not run
    EXPECT_EQ(eval("[1, 2, 3].toString()"), "1,2,3");
}

// Script functions called by script functions run in the caller's loop: whatever leaves the loop
// takes the waiting callers back first.
TEST_F(Engine, FailuresInNestedScriptCallsLeaveTheCallersRegisters)
{
    run("var before = 1;");
    const int32_t sp = context->stackPointer;
    ESValue *const base = context->argumentBase;
    EXPECT_THROW(run("function inner(x) { return Host.fail('boom' + x); } function outer(y) { return inner(y + 1); }\n"
                     "outer(1);"),
                 HostFailure);
    EXPECT_THROW(run("function down(n) { return down(n + 1); } down(0);"), ESFatalError);
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_EQ(context->argumentBase, base);
    EXPECT_EQ(context->thisObject, context->globalObject);
    EXPECT_TRUE(context->inlineFrames.empty());
    EXPECT_TRUE(context->tryHandlers.empty());
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"function f(x) { if (x > 2) throw 'deep' + x; return f(x + 1); } var r; try { f(0); } catch (e) { r = e; } r",
         "deep3"},
        // a return from inside a try block drops the block for the caller
        {"function g() { try { return 1; } finally { } } function h() { var s = 0; for (var i = 0; i < 3; i++) "
         "s += g(); try { throw 5; } catch (e) { s += e; } return s; } h()", "8"},
        {"function inner() { throw new Error('x'); } function mid() { try { inner(); } catch (e) { return 'caught ' + "
         "e.message; } } mid()", "caught x"},
        {"function w() { try { return q(); } catch (e) { return 'w'; } } function q() { return undefinedFn(); } w()",
         "w"},
        {"function a(x, y, z) { return [x, y, z, arguments.length]; } function b() { return a(1); } b()",
         "1,undefined,undefined,3"},
        {"function k(n) { var v = n; if (n > 0) k(n - 1); return v; } k(5)", "5"},
        // a function whose names an inner function reaches, throwing and returning
        {"function mk(x) { function get() { return x; } if (x > 1) throw get(); return get(); } var r; "
         "try { mk(2); } catch (e) { r = e; } [mk(1), r]", "1,2"},
        {"function line() {\n  return null.x;\n}\nfunction call() {\n  return line();\n}\ncall();",
         "line 2: can't convert null to an object"},
        // the try blocks a return left behind catch nothing after it, at any depth
        {"function g() { try { return 1; } catch (e) { return 'stale'; } } function h() { g(); return null.x; }"
         " var r; try { g(); h(); } catch (e) { r = 'outer'; } r", "outer"},
        {"function g() { try { return 1; } catch (e) { return 'stale'; } } function h() { g(); try { g(); throw 2; }"
         " catch (e) { return 'h ' + e; } } h() + ',' + h()", "h 2,h 2"},
        // try blocks opened and left by functions that native code calls from within a try block of
        // their caller's (as many callers waiting as when the caller opened its own)
        {"function t() { try { return 1; } finally { } } function u() { try { [2, 1].sort(function (x, y) { t(); "
         "try { } catch (e) { } return x - y; }); throw 'u'; } catch (e) { return 'caught ' + e; } } u()",
         "caught u"},
        {"function s() { try { var o = {valueOf: function () { try { return t(); } finally { } }}; o * 2; throw 3; }"
         " catch (e) { return e + 1; } } s()", "4"},
        {"function p() { try { [2, 1].sort(function () { throw 'in'; }); } catch (e) { return e; } } p()", "in"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
    EXPECT_EQ(eval("before + 40"), "41");
}

// Script functions that native code calls (a sort's comparison, a conversion's valueOf) get the
// frame a call from script gives them, whatever their parameters, locals and names.
TEST_F(Engine, ScriptFunctionsCalledFromNativeCodeGetTheFrameOfAScriptCall)
{
    const int32_t sp = context->stackPointer;
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"[3, 1, 2].sort(function (x, y, z) { var d = x - y; return typeof z == 'undefined' ? d : 0; }).toString()", "1,2,3"},
        {"var seen = []; [2, 1].sort(function (x) { seen.push(x); return 1; }); seen.toString()", "2"},
        {"var a = [2, 1]; var same; a.sort(function (x, y) { same = this == a; return x - y; }); same", "true"},
        {"[3, 1, 2].sort(function (x, y) { return arguments.length == 2 ? y - x : 0; }).toString()", "3,2,1"},
        {"[3, 1, 2].sort(function (x, y) { function d() { return x - y; } return d(); }).toString()", "1,2,3"},
        {"var a = [3, 1, 2]; a.sort(function (x, y) { a[5] = 9; return x - y; }); [a.length, a[0], a[5]]",
         "6,1,9"},
        {"var r; try { [2, 1].sort(function (x, y) { var k = x; throw 'no' + k; }); } catch (e) { r = e; } r",
         "no2"},
        {"var o = {valueOf: function () { var t = 20; return t + 1; }}; o * 2", "42"},
        {"function C(v) { var w = v + 1; this.v = w; } var c = new C(1); c.v", "2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_TRUE(context->inlineFrames.empty());
}

// A sort's comparisons run one after another in one run of the interpreter, the sort's own steps
// between them: what either throws, a comparison that sorts (the same array or another), returns
// from a try block or gives an object, all as with a call per comparison.
TEST_F(Engine, RepeatedComparisonsKeepTheRulesOfSeparateCalls)
{
    const int32_t sp = context->stackPointer;
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"var a = [5, 3, 9, 1, 7, 2, 8, 6, 4, 0, 11, 10], n = 0, r; try { a.sort(function (x, y) { "
         "if (++n == 9) throw 'stop' + n; return x - y; }); } catch (e) { r = e; } r + ' ' + a",
         "stop9 5,3,9,0,6,2,1,7,4,8,11,10"},
        {"var b = [3, 1, 2], inner = []; b.sort(function (x, y) { inner.push([9, 7, 8].sort(function (p, q) { "
         "return p - q; }).toString()); return x - y; }); [b, inner.length, inner[0]]", "1,2,3,3,7,8,9"},
        {"var c = [4, 2, 3, 1, 5, 0, 6], seen = []; c.sort(function (x, y) { seen.push(c.toString()); c.sort(); "
         "return y - x; }); [c, seen.length, seen[1]]", "1,2,3,5,5,6,0,29,0,1,2,3,6,5,5"},
        {"var d = [3, 1, 2, 5, 4]; d.sort(function (x, y) { try { return x - y; } finally { } })", "1,2,3,4,5"},
        {"[3, 1, 2, 5, 4].sort(function (x, y) { return {valueOf: function () { return y - x; }}; })", "5,4,3,2,1"},
        {"[3, undefined, 1, 2].sort(function (x, y) { var t; try { throw x; } catch (q) { t = q; } return t - y; })",
         "1,2,3,undefined"},
        {"[1, 2, 3].sort(function (x, y) { return Host.add(y, -x); })", "3,2,1"},
        // each call's arguments and locals are its own; NaN counts as above 0, -0 as 0
        {"[3, 1, 2, 5, 4].sort(function (x, y) { x = x - y; return x; })", "1,2,3,4,5"},
        {"var bad = 0; [3, 1, 2, 5, 4].sort(function (x, y) { var v; if (typeof v != 'undefined') bad++; v = 1; "
         "var d = x - y; x = 0; y = 0; return d; }) + ' ' + bad", "1,2,3,4,5 0"},
        {"[1, 3, 2, 5, 4].sort(function (x, y) { return x < y ? NaN : -0; })", "5,4,3,2,1"},
        // a return from a with block leaves its scope to that call alone
        {"var kinds = []; [3, 1, 2].sort(function (x, y) { with ({z: 1}) { kinds.push(typeof z); return x - y; } }); "
         "[3, 1, 2].sort(function (x, y) { kinds.push(typeof z); return x - y; }); kinds",
         "number,number,number,undefined,undefined,undefined"},
        {"var o = {valueOf: function () { throw 'late'; }}, r; try { [2, 1, 3].sort(function () { return o; }); } "
         "catch (e) { r = e; } r", "late"},
        // elements read and written the general way, from the start or after the comparison moved them
        {"var o = {length: 4, 0: 3, 1: 1, 2: 4, 3: 2}; o.sort = Array.prototype.sort; "
         "o.sort(function (x, y) { return x - y; }); [o[0], o[1], o[2], o[3]]", "1,2,3,4"},
        {"var a = [5, 1, 4, 2, 3, 0], n = 0; a.sort(function (x, y) { if (++n == 3) { delete a[2]; a.x = 1; } "
         "return x - y; }); a + ' ' + a.length", "0,1,2,3,5,undefined 6"},
        {"var b = [5, 1, 4, 2, 3, 0], m = 0; b.sort(function (x, y) { if (++m == 2) b.length = 2; return x - y; }); "
         "b + ' ' + b.length", "0,1,2,3,4,5 6"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
    EXPECT_THROW(run("var h = [2, 1, 3]; h.sort(function (x, y) { if (x == 1) Host.fail('out'); return x - y; });"),
                 HostFailure);
    EXPECT_EQ(eval("h"), "2,1,3");
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_EQ(context->thisObject, context->globalObject);
    EXPECT_TRUE(context->inlineFrames.empty());
    EXPECT_TRUE(context->tryHandlers.empty());
}

// The sort moves an array's elements in place between comparisons, and an object's through its get
// and put: both orders come out the same, for comparisons consistent or not, with undefined values
// and holes, at every length up to 40, and on long arrays of numbers with comparisons that read
// nothing but their arguments (which take the sort's quickest way) past its looks for a stop.
TEST_F(Engine, ASortInPlaceMovesAsTheGeneralWayDoes)
{
    const char *script = R"(
var seed = 7, bad = 0, runs = 0;
function rnd(k) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % k; }
var kinds = [
  function (x, y) { return x - y; },
  function (x, y) { return y - x; },
  function (x, y) { var r = rnd(5); return r == 0 ? NaN : r - 2; },
  function (x, y) { return 0; },
  function (x, y) { return x < y ? -1 : 1; },
  function (x, y) { var d = (x * 7 + y * 3) % 5 - 2; return d == 2 ? 0 / 0 : d; }
];
function both(n, kind, shape) {
  var a = [], o = {length: n};
  for (var i = 0; i < n; i++) {
    var v = shape == 1 && rnd(8) == 0 ? undefined : rnd(50);
    a[i] = v;
    o[i] = v;
  }
  if (shape == 2 && n > 0) {
    var h = rnd(n);
    delete a[h];
    delete o[h];
  }
  o.sort = Array.prototype.sort;
  var s0 = seed;
  a.sort(kinds[kind]);
  seed = s0;
  o.sort(kinds[kind]);
  for (var i = 0; i < n; i++)
    if (a[i] != o[i] || typeof a[i] != typeof o[i] || a.hasOwnProperty(i) != o.hasOwnProperty(i))
      bad++;
  runs++;
}
for (var n = 0; n < 40; n++)
  for (var kind = 0; kind < kinds.length; kind++)
    for (var shape = 0; shape < 3; shape++)
      both(n, kind, shape);
both(700, 0, 0);
both(3000, 1, 0);
both(3000, 5, 0);
both(2000, 5, 2);
runs + ' ' + bad
)";
    EXPECT_EQ(eval(script), "724 0");
}

// A comparison that returns arithmetic on its arguments and number constants is worked out without
// running its code where the arguments are numbers: the same order as the same expression run as
// code (through a local), for elements of every kind, with the conversions of the others (valueOf)
// made as often.
TEST_F(Engine, ArithmeticComparisonsOrderAsTheirCodeDoes)
{
    ASSERT_EQ(run(R"(
var calls = 0;
function counted(v) { return {valueOf: function () { calls++; return v; }}; }
function arrays() {
  var r = [[5, 3, 9, 1, 7, 2, 8, 6, 4, 0, 11, 10, 3, 3], [1.5, -0, 0, NaN, Infinity, -Infinity, 2, NaN, -0],
           ['10', '9', 1, true, null, '', 'x', 2, false], [3, undefined, 1, , 2, undefined, 0],
           [counted(3), 1, counted(2), 5, counted(4)], [0, 2, -0, 1, -0, 0, -1, 0, -0, 3, -0, 0],
           [3, -1e308, 1e308, 5e-324, -5e-324, 0, 1, 1e308, -1e308], [2, Infinity, 1, -Infinity, 0, 3],
           [3, NaN, 1, 2, NaN, 5, 4, 0]];
  var big = [];
  for (var i = 0; i < 300; i++)
    big[i] = (i * 7919) % 101 - 50;
  r[r.length] = big;
  return r;
}
function text(a) {
  var t = '';
  for (var i = 0; i < a.length; i++)
    t += (a.hasOwnProperty(i) ? typeof a[i] + ':' + (typeof a[i] == 'number' && a[i] == 0 ? 1 / a[i] : a[i]) : 'hole') + ' ';
  return t + calls;
}
function sorted(f) {
  var all = arrays(), t = '';
  calls = 0;
  for (var k = 0; k < all.length; k++)
    t += text(all[k].sort(f)) + '|';
  return t;
}
)").type, ESCompletion::Normal);
    const char *const expressions[] = {
        "x - y", "y - x", "(x - y) * -1", "-(y - x)", "x / y - 1", "+x - +y", "x * 2 - y / 4", "0",
        "x - y + 0.5", "1 / x - 1 / y", "x - 3", "4 - y", "x + y - (y + x)", "-1", "x",
    };
    for (const char *e : expressions) {
        const std::string script = std::string("sorted(function (x, y) { return ") + e +
                                   "; }) == sorted(function (x, y) { var d = " + e + "; return d; })";
        EXPECT_EQ(eval(script.c_str()), "true") << e;
    }
    EXPECT_EQ(eval("calls = 0; text([3, 1, 2].sort(function (x, y) { return x - y; }))"), "number:1 number:2 number:3 0");
    // (one comparison, which converts the object; the text converts it once more)
    EXPECT_EQ(eval("calls = 0; var s = [counted(2), 1].sort(function (x, y) { return x - y; }); calls + ' ' + text(s)"),
              "1 number:1 object:2 2");
}

// A comparison that changes the array it sorts (grows its store, which moves it; shortens its
// length; deletes, adds and overwrites elements) sees and leaves what the steps of the sort, written
// as a script over the same kind of array, do.
TEST_F(Engine, ASortInPlaceFollowsAComparisonThatChangesTheArray)
{
    const char *script = R"(
var seed = 11, bad = 0, runs = 0, target, calls, change, at;
function rnd(k) { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % k; }
function steps(a, compare) {
  var n = a.length;
  for (var gap = Math.floor((n + 3) / 5); gap > 0; gap = Math.floor((gap + 1) / 3)) {
    for (var i = n - gap - 1; i >= 0; i--) {
      var t = a[i], k = i, last = -1;
      for (var j = i + gap; j < n; j += gap) {
        var u = a[j];
        if (typeof u == 'undefined')
          break;
        if (typeof t != 'undefined') {
          var r = compare(t, u);
          if (r <= 0)
            break;
        }
        a[k] = u;
        last = j;
        k += gap;
      }
      if (last >= 0) {
        if (typeof t == 'undefined')
          delete a[last];
        else
          a[last] = t;
      }
    }
    if (gap == 1)
      break;
  }
}
var changes = [
  function (t) { for (var i = 0; i < 40; i++) t.push(rnd(50)); },
  function (t) { t.length = 3; },
  function (t) { t.length = 0; },
  function (t) { delete t[2]; delete t[5]; },
  function (t) { t[60] = 1; t.extra = 2; },
  function (t) { t[1] = undefined; t[3] = 'x'; },
  function (t) { t.length = 200; }
];
function compare(x, y) {
  if (calls++ == at)
    changes[change](target);
  return x - y;
}
for (change = 0; change < changes.length; change++)
  for (at = 0; at < 30; at += 3) {
    var a = [], b = [];
    for (var i = 0; i < 25; i++) {
      var v = rnd(50);
      a[i] = v;
      b[i] = v;
    }
    var s0 = seed;
    target = a; calls = 0; a.sort(compare);
    seed = s0;
    target = b; calls = 0; steps(b, compare);
    if (a.length != b.length)
      bad++;
    for (var i = 0; i < 80; i++)
      if (a[i] != b[i] || typeof a[i] != typeof b[i] || a.hasOwnProperty(i) != b.hasOwnProperty(i))
        bad++;
    runs++;
  }
runs + ' ' + bad
)";
    EXPECT_EQ(eval(script), "70 0");
}

class StoppingContext : public ESContext
{
public:
    bool keepRunning() override { return ++steps < limit; }
    long steps = 0;
    long limit = 20;
};

TEST(EngineStop, StopRequestEndsEvaluationAndContextStaysUsable)
{
    auto *c = new StoppingContext;
    ESContext::create(nullptr, c);
    TestHost host;
    host.registerIn(c);
    const int32_t sp = c->stackPointer;
    // a script loop, a native loop over a huge length and a comparison function
    const char *scripts[] = {
        "function f() { while (true) { var a = [1]; } } f();",
        "var a = []; a.length = 4000000000; a.toString();",
        "var b = [3, 2, 1, 5, 4, 6, 8, 7]; b.sort(function (x, y) { while (true) {} });",
        "eval('while (true) {}'); print('not reached');",
    };
    for (const char *s : scripts) {
        c->steps = 0;
        ESCompletion r = c->evaluate(QString::fromLatin1(s));
        EXPECT_EQ(r.type, ESCompletion::Normal) << s;
        EXPECT_EQ(c->stackPointer, sp) << s;
        EXPECT_EQ(c->scopeChain, nullptr) << s;
    }
    EXPECT_TRUE(host.output.isEmpty());
    c->steps = 0;
    EXPECT_EQ(c->toString(c->evaluate(QStringLiteral("1 + 1")).value).toStdString(), "2");
    delete c;
}

TEST_F(Engine, DeepRecursionGivesStackErrorAndContextStaysUsable)
{
    const int32_t sp = context->stackPointer;
    try {
        run("function f(n) { return f(n + 1) + 1; } f(0);");
        FAIL() << "no stack error";
    } catch (const ESFatalError &e) {
        EXPECT_EQ(e.message.toStdString(), "virtual machine stack too small");
    }
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_EQ(eval("function g(n) { return n == 0 ? 0 : 1 + g(n - 1); } g(100)"), "100");
    // functions that keep their names in an activation
    EXPECT_THROW(run("function a(n) { var f = function () { return n; }; return a(n + 1) + f(); } a(0);"),
                 ESFatalError);
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_EQ(eval("function b(n) { var f = function () { return n; }; return n == 0 ? 0 : b(n - 1) + f(); } b(100)"),
              "5050");
    // through method calls
    EXPECT_THROW(run("var m = {f: function (n) { return this.f(n + 1) + 1; }}; m.f(0);"), ESFatalError);
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_EQ(eval("var h = {f: function (n) { return n == 0 ? 0 : 1 + this.f(n - 1); }}; h.f(100)"), "100");
    // the callers that take the least of the stack (no arguments, no locals): as many of them wait as
    // the stack has room for
    for (const char *s : {"function z() { return z(); } z();", "var w = {f: function () { return this.f(); }}; w.f();",
                          "function y() { return 1 + y(); } y();"}) {
        EXPECT_THROW(run(s), ESFatalError) << s;
        EXPECT_EQ(context->stackPointer, sp) << s;
    }
    EXPECT_EQ(eval("function x() { return 7; } x()"), "7");
    // through native code (sort comparison and conversions) as well
    EXPECT_THROW(run("var o = {}; o.valueOf = function () { return o * 2; }; o * 2;"), ESFatalError);
    EXPECT_EQ(context->stackPointer, sp);
    EXPECT_EQ(eval("[2, 1].sort().toString()"), "1,2");
}

// ---------------------------------------------------------------------------------------------
// Compiler and byte code

TEST_F(Engine, CodeBlockGrowsAndPatchesChains)
{
    ESCodeBlock block;
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(block.append(uint8_t(i), 7), i);
    EXPECT_EQ(block.capacity, 200);
    block.append(0, 8);
    EXPECT_EQ(block.capacity, 400);
    EXPECT_EQ(block.lines[5], 7u);
    // a hint for every address up to the capacity, none set yet
    for (int i = 0; i <= block.capacity; ++i)
        ASSERT_EQ(block.nameHints[i], ESCodeBlock::NoNameHint) << i;

    ESCompiler compiler(context);
    ESCodeBlock *code = new ESCodeBlock;
    compiler.currentCode = code;
    uint32_t chain = 0xFFFF;
    for (int i = 0; i < 3; ++i) {
        while (code->length < 9 + 10 * i)
            code->append(OP_DROP, 1);
        compiler.emitJump(OP_J, chain, 1);
    }
    EXPECT_EQ(chain, 30u);
    EXPECT_EQ(code->operandAt(10), 0xFFFF);
    EXPECT_EQ(code->operandAt(20), 10);
    compiler.patchChain(chain, 50);
    EXPECT_EQ(code->operandAt(10), 50);
    EXPECT_EQ(code->operandAt(30), 50);
    EXPECT_THROW(compiler.patchChain(0x10000, 1), ESFatalError);
    compiler.patchChain(0xFFFF, 0xFFFF);
    code->deref();
}

TEST_F(Engine, ListingOfAFunction)
{
    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function f(a, b) { var x = 0.5; x = a + b; print(x, b); return x; }"));
    ESCodeBlock *program = compiler.compileProgram();
    ASSERT_EQ(program->functions.size(), 1u);
    const QString listing = listCode(context->globalObject, program->functions[0]);
    const char *expected = "0000:  NUM\t0.5\n"
                           "0003:  PUTL\tx\n"
                           "0006:  GETA\ta\n"
                           "0009:  GETA\tb\n"
                           "000c:  ADD\n"
                           "000d:  PUTL\tx\n"
                           "0010:  GETL\tx\n"
                           "0013:  GETA\tb\n"
                           "0016:  CALLG\tprint [idx=%1], #2\n"
                           "001b:  DROP\n"
                           "001c:  GETL\tx\n"
                           "001f:  RET\n"
                           "0020:  RETU\n";
    const int slot = context->globalObject->find(ESAtom::intern("print"));
    EXPECT_EQ(listing.toStdString(), QString::fromLatin1(expected).arg(slot).toStdString());
    QString top = listCode(context->globalObject, program);
    EXPECT_TRUE(top.contains(QStringLiteral("CLOSURE\t#0"))) << top.toStdString();
    program->deref();
}

// Code that touches nothing but its frame on the stack, given arguments that are no strings or
// objects: what a sort may run between its own steps without looking at the array again.
TEST_F(Engine, CodeThatReadsItsFrameOnly)
{
    struct Case { const char *body; bool frameOnly; };
    const Case cases[] = {
        {"return x - y;", true},
        {"var d = (x * 7 + y) % 5; if (d < 0) d = -d; return d == 2 ? 0 / 0 : d;", true},
        {"return x < y ? -1 : (x > y ? 1 : 0);", true},
        {"x++; return x && y;", true},
        {"return x.k - y.k;", false},     // a property read
        {"return 'a' < x;", false},       // a string
        {"return f(x);", false},          // a call
        {"return NaN;", false},           // a global
        {"g = x; return 0;", false},      // a global write
        {"return arguments.length;", false},
        {"return this == x;", false},
        {"function h() { return x; } return 0;", false}, // names kept for an inner function
    };
    for (const Case &c : cases) {
        ESCompiler compiler(context);
        compiler.setSource(QStringLiteral("function f(x, y) { %1 }").arg(QLatin1String(c.body)));
        ESCodeBlock *program = compiler.compileProgram();
        ASSERT_EQ(program->functions.size(), 1u) << c.body;
        EXPECT_EQ(program->functions[0]->readsFrameOnly(), c.frameOnly) << c.body;
        program->deref();
    }
}

TEST_F(Engine, LexerEdgeCases)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"var a = 6, b = 2; a/=b; a", "3"}, {"0x1F", "31"}, {"017", "15"}, {".5", "0.5"}, {"1.5e3", "1500"},
        {"'\\x41\\u0042\\q\\101'", "ABqA"}, {"'\\777'.length", "2"}, {"\"it's\"", "it's"}, {"", "undefined"},
        {"1 /* never closed", "1"}, {"'a' // comment", "a"}, {"0x", "NaN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
    EXPECT_EQ(eval("019"), "line 1: expected ; found a number");
    EXPECT_EQ(eval("var s = 'a\nb';"), "line 1: newline in string constant");
}

// == and != of null or undefined on either side: true between the two of them alone, with no
// conversion of the other value (whose valueOf and toString would throw), as a value and as a
// jump, the other side a constant, a variable and an argument.
TEST_F(Engine, NullAndUndefinedEqualEachOtherAlone)
{
    const char *script =
        "var calls = 0, thrower = {valueOf: function () { calls++; throw 'v'; },"
        "                          toString: function () { calls++; throw 's'; }};"
        "var vals = [null, undefined, 0, -0, false, true, '', 'null', 'undefined', NaN, {}, [], print, thrower,"
        "            new String(''), new Boolean(false), new Number(0)];"
        "var names = ['null', 'undefined', '0', '-0', 'false', 'true', \"''\", \"'null'\", \"'undefined'\", 'NaN',"
        "             '{}', '[]', 'print', 'thrower', 'String', 'Boolean', 'Number'];"
        "function byArgument(x) { return '' + (x == null ? 1 : 0) + (x != null ? 1 : 0) + (null == x ? 1 : 0)"
        "    + (x == undefined ? 1 : 0) + (undefined != x ? 1 : 0); }"
        "function byBranch(x) { var s = '';"
        "    if (x == null) s += 1; else s += 0; if (x != null) s += 1; else s += 0;"
        "    if (null == x) s += 1; else s += 0; if (x == undefined) s += 1; else s += 0;"
        "    if (undefined != x) s += 1; else s += 0; return s; }"
        "var bad = '';"
        "for (var i = 0; i < vals.length; i++) {"
        "    var v = vals[i], want = i < 2 ? '10110' : '01001';"
        "    var asValue = [v == null, v != null, null == v, v == undefined, undefined != v], kept = '';"
        "    for (var k = 0; k < 5; k++) kept += asValue[k] ? 1 : 0;"
        "    var got = [kept, byArgument(v), byBranch(v)];"
        "    for (var g = 0; g < 3; g++) if (got[g] != want) bad += names[i] + '/' + g + ':' + got[g] + ' ';"
        "}"
        // an argument left out, and one whose kind changes from call to call at the same place
        "if (byArgument() != '10110' || byBranch() != '10110') bad += 'missing ';"
        "var mixed = '';"
        "for (var i = 0; i < vals.length; i++) mixed += byBranch(vals[i]).charAt(0);"
        "bad + calls + ' ' + mixed";
    const std::string want = "0 11000000000000000";
    EXPECT_EQ(eval(script), want);

    // the same with the host asked after every instruction (the one-step tests step aside)
    auto *asking = new StoppingContext;
    asking->limit = 1L << 40;
    ESContext::create(nullptr, asking);
    TestHost host;
    host.registerIn(asking);
    const ESCompletion r = asking->evaluate(QString::fromLatin1(script));
    EXPECT_EQ(r.type, ESCompletion::Normal);
    EXPECT_EQ(asking->toString(r.value).toStdString(), want);
    delete asking;

    // an argument against null decides its jump in one step ahead of the general instructions;
    // a function that keeps its names in an activation has the general ones alone
    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function f(n) { return n == null ? 0 : 1; }"
                                      "function g(n) { var k = function () { return n; }; if (n != null) return k; }"));
    ESCodeBlock *program = compiler.compileProgram();
    ASSERT_EQ(program->functions.size(), 2u);
    EXPECT_EQ(listCode(context->globalObject, program->functions[0]).toStdString(),
              "0000:  JANENULL\tn\n0003:  GETA\tn\n0006:  NULL\n0007:  JNE\t000e\n000a:  NUM_0\n000b:  J\t000f\n"
              "000e:  NUM_1\n000f:  RET\n0010:  RETU\n");
    EXPECT_FALSE(listCode(context->globalObject, program->functions[1]).contains(QStringLiteral("NULL\t")));
    program->deref();
}

// A comparison that decides a jump (if, ?:, while, for) gives what its value would: every pair of a
// set of values under every comparison, in each kind of statement, against the value kept in a
// variable first; > and >= still evaluate their right operand first; a conversion that throws
// leaves through the jump.
TEST_F(Engine, ComparisonsThatDecideJumpsGiveTheirValues)
{
    const char *pairs =
        "var vals = [1, 2, NaN, -0, 0, '1', '10', '9', 'a', '', null, undefined, true, false, [], print,"
        "            {valueOf: function () { return 2; }}, {toString: function () { return '10'; }}];"
        "function kept(x, y) { var r = [x < y, x <= y, x > y, x >= y, x == y, x != y], s = '';"
        "                      for (var k = 0; k < 6; k++) { var v = r[k]; s += v ? 1 : 0; } return s; }"
        "function decided(x, y) { return '' + (x < y ? 1 : 0) + (x <= y ? 1 : 0) + (x > y ? 1 : 0) + (x >= y ? 1 : 0)"
        "                                   + (x == y ? 1 : 0) + (x != y ? 1 : 0); }"
        "function branched(x, y) { var s = '';"
        "    if (x < y) s += 1; else s += 0; if (x <= y) s += 1; else s += 0; if (x > y) s += 1; else s += 0;"
        "    if (x >= y) s += 1; else s += 0; if (x == y) s += 1; else s += 0; if (x != y) s += 1; else s += 0;"
        "    return s; }"
        "function looped(x, y) { var s = '', n;"
        "    n = 0; while (x < y) { n = 1; break; } s += n; n = 0; while (x <= y) { n = 1; break; } s += n;"
        "    n = 0; while (x > y) { n = 1; break; } s += n; n = 0; while (x >= y) { n = 1; break; } s += n;"
        "    n = 0; while (x == y) { n = 1; break; } s += n; n = 0; while (x != y) { n = 1; break; } s += n;"
        "    return s; }"
        "function counted(x, y) { var s = '', n;"
        "    n = 0; for (; x < y;) { n = 1; break; } s += n; n = 0; for (; x <= y;) { n = 1; break; } s += n;"
        "    n = 0; for (; x > y;) { n = 1; break; } s += n; n = 0; for (; x >= y;) { n = 1; break; } s += n;"
        "    n = 0; for (; x == y;) { n = 1; break; } s += n; n = 0; for (; x != y;) { n = 1; break; } s += n;"
        "    return s; }"
        "var bad = '', checked = 0;"
        "for (var i = 0; i < vals.length; i++) for (var j = 0; j < vals.length; j++) {"
        "    var want = kept(vals[i], vals[j]), x = vals[i], y = vals[j];"
        "    var got = [decided(x, y), branched(x, y), looped(x, y), counted(x, y)];"
        "    for (var g = 0; g < 4; g++) { var one = got[g]; if (one != want) bad += i + '/' + j + '/' + g + ':' + one + ' '; }"
        "    checked++;"
        "}"
        "bad + checked";
    EXPECT_EQ(eval(pairs), "324");
    // !, && and || in a condition, against their values
    const char *logic =
        "var vals = [0, 1, NaN, '', 'a', null, undefined, {}, 2];"
        "function kept(x, y) { var r = [x && y, x || y, !x, !(x < y) && (y || !x), x == y || !(y != x && x),"
        "                               !(x && !y) || (y && x < 1)], s = '';"
        "                      for (var k = 0; k < 6; k++) { var v = r[k]; s += v ? 1 : 0; } return s; }"
        "function decided(x, y) { return '' + (x && y ? 1 : 0) + (x || y ? 1 : 0) + (!x ? 1 : 0)"
        "    + (!(x < y) && (y || !x) ? 1 : 0) + (x == y || !(y != x && x) ? 1 : 0)"
        "    + (!(x && !y) || (y && x < 1) ? 1 : 0); }"
        "function branched(x, y) { var s = '';"
        "    if (x && y) s += 1; else s += 0; if (x || y) s += 1; else s += 0; if (!x) s += 1; else s += 0;"
        "    if (!(x < y) && (y || !x)) s += 1; else s += 0; if (x == y || !(y != x && x)) s += 1; else s += 0;"
        "    var n = 0; for (; !(x && !y) || (y && x < 1);) { n = 1; break; } return s + n; }"
        "var bad = '';"
        "for (var i = 0; i < vals.length; i++) for (var j = 0; j < vals.length; j++) {"
        "    var want = kept(vals[i], vals[j]), d = decided(vals[i], vals[j]), b = branched(vals[i], vals[j]);"
        "    if (d != want || b != want) bad += i + '/' + j + ':' + want + ' ' + d + ' ' + b + '; ';"
        "}"
        "bad";
    EXPECT_EQ(eval(logic), "");

    struct Case { const char *script; const char *text; };
    // ('' is NaN as a number here, so 0 != '')
    const Case cases[] = {
        {"[1 < 2 ? 'y' : 'n', NaN < 1 ? 'y' : 'n', NaN >= 1 ? 'y' : 'n', '10' < '9' ? 'y' : 'n',"
         " null == undefined ? 'y' : 'n', 0 != '' ? 'y' : 'n']", "y,n,n,y,y,y"},
        {"var s = ''; function a() { s += 'a'; return 1; } function b() { s += 'b'; return 2; }"
         "if (a() > b()) s += '>'; if (a() < b()) s += '<'; if (a() >= b()) s += '='; s", "baab<ba"},
        {"var o = {valueOf: function () { throw 'late'; }}, r = 'none';"
         "try { if (o < 1) r = 'in'; } catch (e) { r = e; } r", "late"},
        {"var o = {valueOf: function () { throw 'eq'; }}, r = 'none';"
         "try { while (o == 1) r = 'in'; } catch (e) { r = e; } r", "eq"},
        {"function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } fib(15)", "610"},
        {"var s = ''; function t(v) { s += v; return v; } if (t(0) && t(1)) s += 'x'; if (t(1) || t(2)) s += 'y';"
         "if (!(t(0) || t(''))) s += 'z'; s", "01y0z"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;

    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function f(a, b) { if (a >= b) return a; return a == b ? 1 : 2; }"));
    ESCodeBlock *program = compiler.compileProgram();
    const QString listing = listCode(context->globalObject, program->functions[0]);
    EXPECT_EQ(listing.toStdString(), "0000:  GETA\tb\n"
                                     "0003:  GETA\ta\n"
                                     "0006:  JNLE\t000d\n"
                                     "0009:  GETA\ta\n"
                                     "000c:  RET\n"
                                     "000d:  GETA\ta\n"
                                     "0010:  GETA\tb\n"
                                     "0013:  JNE\t001a\n"
                                     "0016:  NUM_1\n"
                                     "0017:  J\t001b\n"
                                     "001a:  NUM_2\n"
                                     "001b:  RET\n"
                                     "001c:  RETU\n");
    program->deref();
}

// An operation with a number constant on the right converts its left operand as the general one
// does: texts join, other values become numbers, a conversion that throws leaves through it.
TEST_F(Engine, ArithmeticWithANumberConstantConvertsTheOtherOperand)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"['a' + 1, '5' - 1, '6' * 2, '7' / 2, '8' % 3, null + 1, true - 1, [] + 1, [4] * 2]", "a1,4,12,3.5,2,1,0,1,8"},
        {"[undefined - 1, 'x' * 2, {} % 2, 1 / 0, -1 / 0, 5 % 0, 2.5 + 0.25, 1e21 - 1]",
         "NaN,NaN,NaN,Infinity,-Infinity,NaN,2.75,1e+21"},
        {"var o = {valueOf: function () { return 10; }, toString: function () { return 't'; }}; [o + 1, o - 1, o * 3]",
         "11,9,30"},
        {"var n = 0, o = {valueOf: function () { n++; return 2; }}; [o + 1 + o - 1, n]", "4,2"},
        {"var o = {valueOf: function () { throw 'v'; }}, r = 'none'; try { r = o - 1; } catch (e) { r = e; } r", "v"},
        {"var d = new Date(0); typeof (d + 1) + ' ' + (d - 1)", "string -1"},
        {"var s = 0; for (var i = 0; i < 10; i++) s = s * 2 + 1; s % 1000", "23"},
        {"['7' & 3, null | 1, -1 >>> 28, 1.9 | 0, 4294967297 & 255, -5 >> 1, 'x' ^ 1, 1 << 33, true << 4, -1 >>> 0]",
         "3,1,15,1,1,-3,1,2,16,4294967295"},
        // numbers outside 32 bits, from variables, beside a constant and beside another variable
        {"var v = [4294967297, -2147483649, 2147483648, -0.5, 1e21, -1e21, NaN, Infinity, -4294967295.5], r = '';"
         "for (var i = 0; i < v.length; i++) { var x = v[i], k = 255;"
         "  r += (x & 255) + ':' + (x | 0) + ':' + (x & k) + ':' + (x >>> 0) + ':' + (x >> 1) + ' '; } r",
         "1:1:1:1:0 255:2147483647:255:2147483647:1073741823 0:-2147483648:0:2147483648:-1073741824 0:0:0:0:0 "
         "0:-559939584:0:3735027712:-279969792 0:559939584:0:559939584:279969792 0:0:0:0:0 0:0:0:0:0 1:1:1:1:0 "},
        // whole parts past 32 bits up to 2^63 and just beyond: their low 32 bits
        {"var v = [4.611687119203212e+18, -4.611687119203212e+18, 9.2e+18, -9.2e+18, 9.223372036854776e+18,"
         " 123456789012.75, -123456789012.75, 9007199254740994], r = '';"
         "for (var i = 0; i < v.length; i++) { var x = v[i], k = 255;"
         "  r += (x & 255) + ':' + (x | 0) + ':' + (x & k) + ':' + (x >>> 0) + ':' + (x >> 1) + ' '; } r",
         "0:1264196608:0:1264196608:632098304 0:-1264196608:0:3030770688:-632098304 "
         "0:-1650982912:0:2643984384:-825491456 0:1650982912:0:1650982912:825491456 0:0:0:0:0 "
         "20:-1097262572:20:3197704724:-548631286 236:1097262572:236:1097262572:548631286 2:2:2:2:1 "},
        {"var o = {valueOf: function () { return 5; }}; [o << 2, o & 4, o | 8, o ^ 1, o >> 1, o >>> 1, 2.5 | 0.5]",
         "20,4,13,4,2,2,2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;

    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function f(a) { return a - 1.5; }"));
    ESCodeBlock *program = compiler.compileProgram();
    EXPECT_EQ(listCode(context->globalObject, program->functions[0]).toStdString(),
              "0000:  GETA\ta\n0003:  SUBN\t1.5\n0006:  RET\n0007:  RETU\n");
    program->deref();
}

// A number on the left of +, * or a bitwise operator, the other side computed first in one step:
// every kind of value on the right gives what the general operator gives, texts joined in their order,
// conversions called once and their throws leaving through them.
TEST_F(Engine, ArithmeticWithANumberConstantOnTheLeft)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"var a = 'x', n = 2.5; [1 + a, 1 + n, 1 + '', 0.5 + [], 1 + [2, 3], 1 + {}, 1 + null, 1 + undefined, 1 + true]",
         "1x,3.5,1,0.5,12,3,1[object Object],1,NaN,2"},
        {"var o = {valueOf: function () { return 10; }, toString: function () { return 't'; }};"
         "[1 + o, 2 * o, 7 & o, 1 | o, 3 ^ o, 2 * '4', 6 & '3', 2 * 'x', 5 | null]",
         "11,20,2,11,9,8,2,NaN,5"},
        {"var d = new Date(0); typeof (1 + d) + ' ' + (2 * d)", "string 0"},
        {"var n = 0, o = {valueOf: function () { n++; return 3; }}; [1 + o, 2 * o, 1 & o, n]", "4,6,1,3"},
        {"var o = {valueOf: function () { throw 'v'; }}, r = 'none'; try { r = 1 + o; } catch (e) { r = e; } r", "v"},
        {"var o = {valueOf: function () { throw 'w'; }}, r = 'none'; try { r = 2 * o; } catch (e) { r = e; } r", "w"},
        {"var x = -0, y = 1e308; [1 / (0 * x), 1 / (0 + x), 10 * y, 1 + NaN, 4294967297 & x, -1 ^ 4294967295.5]",
         "-Infinity,Infinity,Infinity,NaN,0,0"},
        {"var s = ''; for (var i = 0; i < 5; i++) s += 97 + i + ':' + (3 * i) + ' '; s", "97:0 98:3 99:6 100:9 101:12 "},
        {"function f(a, b) { return 1 + a * (2 & b); } [f(3, 7), f('3', 6), f(1, 'x'), f(null, true)]", "7,7,1,1"},
        {"[3, 1, 2].sort(function (a, b) { return 0 + a - b; }).toString()", "1,2,3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;

    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function f(a) { return 1.5 + a * 2; }"));
    ESCodeBlock *program = compiler.compileProgram();
    EXPECT_EQ(listCode(context->globalObject, program->functions[0]).toStdString(),
              "0000:  GETA\ta\n0003:  MULN\t2\n0006:  NADD\t1.5\n0009:  RET\n000a:  RETU\n");
    program->deref();
}

// A remainder by a whole number constant takes the dividend's whole part where it is one and the
// general rule otherwise, at and past the ends of the divisors it takes, for every kind of dividend.
TEST_F(Engine, RemainderByAWholeNumberConstant)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"var v = [7, -7, 0, -0, 26, -26, 2.5, -2.5, 1e21, -1e21, 9.3e18, 4294967296, -4294967297, NaN, Infinity,"
         " -Infinity, 2147483647, -2147483648], r = '';"
         "for (var i = 0; i < v.length; i++) { var x = v[i];"
         "  r += (x % 26) + ':' + 1 / (x % 2) + ':' + (x % 2147483647) + ':' + (x % 2147483648) + ':' + (x % 2.5) +"
         "  ':' + (x % 1) + ' '; } r",
         "7:1:7:7:2:0 -7:-1:-7:-7:-2:0 0:Infinity:0:0:0:0 0:-Infinity:0:0:0:0 0:Infinity:26:26:1:0 "
         "0:-Infinity:-26:-26:-1:0 2.5:2:2.5:2.5:0:0.5 -2.5:-2:-2.5:-2.5:0:-0.5 12:Infinity:1244879972:1587544064:0:0 "
         "-12:-Infinity:-1244879972:-1587544064:0:0 8:Infinity:2101508469:2065825792:0:0 22:Infinity:2:0:1:0 "
         "-23:-1:-3:-1:-2:0 NaN:NaN:NaN:NaN:NaN:NaN NaN:NaN:NaN:NaN:NaN:NaN NaN:NaN:NaN:NaN:NaN:NaN "
         "23:1:0:2147483647:2:0 -24:-Infinity:-1:0:-0.5:0 "},
        {"var o = {valueOf: function () { return 100; }}; ['x' % 3, '29' % 26, o % 7, null % 5, true % 2, undefined % 3,"
         " [] % 4, [9] % 4].toString()",
         "NaN,3,2,0,1,NaN,NaN,1"},
        {"var n = 0, p = {valueOf: function () { n++; return 5; }}; (p % 3) + ',' + n", "2,1"},
        {"var q = {valueOf: function () { throw 'm'; }}, r = 'none'; try { r = q % 3; } catch (e) { r = e; } r", "m"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;

    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function f(a) { return a % 26 + a % 2.5 + a % 1; }"));
    ESCodeBlock *program = compiler.compileProgram();
    EXPECT_EQ(listCode(context->globalObject, program->functions[0]).toStdString(),
              "0000:  GETA\ta\n0003:  MODIN\t26\n0006:  GETA\ta\n0009:  MODN\t2.5\n000c:  ADD\n"
              "000d:  GETA\ta\n0010:  MODN\t1\n0013:  ADD\n0014:  RET\n0015:  RETU\n");
    program->deref();
}

// A read or write by property name at one place in the code meets objects of every shape there: the
// name in another place, on the prototype only, deleted and added again, among hundreds of others,
// or on a function whose prototype is made on the first look.
TEST_F(Engine, PropertyReadsAndWritesAtOnePlaceFollowEachObject)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"function get(o) { return o.x; } function put(o, v) { o.x = v; }"
         "var p = {x: 'proto'}; function C() {} C.prototype = p;"
         "var objs = [{x: 1}, {a: 0, x: 2}, {a: 0, b: 0, c: 0, d: 0, x: 3}, new C(), {a: 1}, [5], p];"
         "var s = ''; for (var r = 0; r < 2; r++) for (var i = 0; i < objs.length; i++) s += get(objs[i]) + ' '; s",
         "1 2 3 proto undefined undefined proto 1 2 3 proto undefined undefined proto "},
        {"function put(o, v) { o.x = v; return o.x; } var p = {x: 'proto'}; function C() {} C.prototype = p;"
         "var a = {x: 1}, b = {a: 0, x: 2}, c = new C(), d = {a: 1};"
         "[put(a, 10), put(b, 20), put(a, 11), put(c, 30), p.x, put(d, 40), d.a, put(b, 21)]",
         "10,20,11,30,proto,40,1,21"},
        {"function get(o) { return o.y; } var o = {y: 1, z: 2}; var s = '' + get(o); delete o.y;"
         "s += ' ' + get(o); o.w = 3; s += ' ' + get(o); o.y = 4; s += ' ' + get(o) + ' ' + o.z + ' ' + o.w; s",
         "1 undefined undefined 4 2 3"},
        {"var big = {}; for (var i = 0; i < 300; i++) big['p' + i] = i;"
         "function get(o) { return o.p299 + o.p255 + o.p254 + o.p3; } function put(o) { o.p299 = -1; o.p3 = -2; }"
         "var small = {p299: 1, p255: 2, p254: 3, p3: 4}; var s = [get(big), get(small), get(big)];"
         "put(big); put(small); s.concat([get(big), get(small)]).toString()",
         "811,10,811,506,2"},
        {"function get(o) { return o.length; } var f = function (a, b) {};"
         "[get([1, 2, 3]), get('abcd'), get(f), get({length: 7}), get(f)].toString()", "3,4,2,7,2"},
        {"function proto(f) { return typeof f.prototype; } function put(f) { f.prototype = 5; return f.prototype; }"
         "function g() {} [proto(function () {}), proto(g), put(g), proto(g)].toString()", "object,object,5,number"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

TEST_F(Engine, StatementsAndCompletionValues)
{
    EXPECT_EQ(eval("var i = 0; while (i < 3) i++; i"), "3");
    EXPECT_EQ(eval("1; { 2; 3; }"), "3");
    EXPECT_EQ(eval("var x\n++x"), "NaN");
    EXPECT_EQ(eval("function r() { return\n 5; } r()"), "undefined");
    EXPECT_EQ(eval("function two(a, a) { return a; } two(1, 2)"), "2");
    EXPECT_EQ(eval("var o = {p: 1, q: 2}; o.p += 5; o['q'] <<= 2; o.p++; ++o['q']; o.p + ',' + o.q"), "7,9");
    EXPECT_EQ(eval("var a = [1, 2]; var i = 0; a[i++] += 10; a[1]--; a + ';' + i"), "11,1;1");
    EXPECT_EQ(eval("var s = {v: 'x'}; s.v -= 'y'; s.v"), "NaN");
    EXPECT_EQ(eval("var n = {v: '5'}; n.v++; typeof n.v + n.v"), "number6");
    EXPECT_EQ(eval("(function () { return 7; })()"), "7");
    // remainders of whole numbers keep the dividend's sign, -0 included
    EXPECT_EQ(eval("[7 % 3, -7 % 3, 7 % -3, 1 / (-6 % 3), 5.5 % 2, 7 % 0, 1 / (-0 % 5), 4294967296 % 7, -2147483648 % -1]"
                   ".toString()"),
              "1,-1,1,-Infinity,1.5,NaN,-Infinity,4,0");
    // the same computed while the script runs, at the ends of the 32-bit range (with the sign of each
    // remainder, -0 below 0), and by a constant
    EXPECT_EQ(eval("var q = [-2147483648, -1, -2147483648, 2147483647, 2147483647, -2147483648, -7, 2, 7, -2, -8, 4,"
                   " 9, 3, 2147483647, 1], out = [];"
                   "for (var k = 0; k < q.length; k += 2) out.push(q[k] % q[k + 1], 1 / (q[k] % q[k + 1]) < 0);"
                   "for (var k = 0; k < q.length; k += 2) out.push(q[k] % 3); out.toString()"),
              "0,true,-1,true,2147483647,false,-1,true,1,false,0,true,0,false,0,false,-2,-2,1,-1,1,-2,0,1");
    // past the 32-bit range, to the ends of the 64-bit one and beyond, and what is no whole number
    // (a remainder of 0 given as 1 / it, for its sign)
    EXPECT_EQ(eval("var q = [9007199254740992, 7, -9007199254740992, 10, 1e20, 7, -9223372036854775808, 3,"
                   " 9223372036854775808, 3, 5, 9223372036854775808, -5, -9223372036854775808, -9223372036854775808, -1,"
                   " -9223372036854775808, 4611686018427387904, 4503599627370497, 2, 5, Infinity, Infinity, 5, NaN, 5,"
                   " 5, NaN, 6, 2.5, -4, 2], out = [];"
                   "for (var k = 0; k < q.length; k += 2) { var r = q[k] % q[k + 1]; out.push(r == 0 ? 1 / r : r); }"
                   "out.toString()"),
              "4,-2,2,-2,2,5,-5,-Infinity,-Infinity,1,5,NaN,NaN,NaN,1,-Infinity");
    EXPECT_EQ(eval("new Date().getTime() > 0"), "true");
    EXPECT_EQ(eval("var g = 0; for (var k = 0; k < 3; k++) { with ({w: k}) { if (w == 1) continue; g += w; } } g + typeof w"),
              "2undefined");
    ESCompletion r = run("undeclaredVariable");
    EXPECT_EQ(r.type, ESCompletion::Normal);
}

TEST_F(Engine, FunctionsMadeInCatchBlocksAndWithStatementsSeeTheirNames)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"function f() { try { throw 1; } catch (x) { return function () { return x; }; } } f()()", "1"},
        {"var g; try { throw 2; } catch (e) { g = function () { return e; }; } g()", "2"},
        {"function f() { try { throw 3; } catch (x) { return function () { return function () { return x; }; }; } } "
         "f()()()", "3"},
        {"function m(o) { with (o) { return function () { return w; }; } } m({w: 4})()", "4"},
        // the caught value hides a local of the same name
        {"function f() { var x = 5; try { throw 6; } catch (x) { return function () { return x; }; } } f()()", "6"},
        {"function f() { try { throw 1; } catch (x) { (function (v) { x = v; })(9); return x; } } f()", "9"},
        // names not caught still reach locals and globals
        {"var q = 7; function h() { var l = 8; try { throw 0; } catch (x) { return function () { return q + l + x; }; } } "
         "h()()", "15"},
        {"function h() { try { } catch (x) { } return function () { return typeof x; }; } h()()", "undefined"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

TEST_F(Engine, InnerFunctionsReachOuterNamesBesideTheirOwnArgumentsAndLocals)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        // own arguments and locals read, written, counted and called in a function that reaches outer names
        {"function mk() { var n = 0; function step(k) { var d = k * 2; n += d; if (k > 0) step(k - 1); return n; }"
         " return step; } mk()(3)", "12"},
        {"function o() { var t = 0; return function (a) { var b = 1; a++; b--; ++t; return a * 10 + b + t; }; }"
         " var g = o(); g(4); g(4)", "52"},
        {"function o() { var t = 3; return function () { var h = function () { return 1; }; return h() + t; }; } o()()",
         "4"},
        {"function o() { var t = 3; return function (cb) { return cb() + t; }; } o()(function () { return 2; })", "5"},
        {"function o() { var t = 1; return function (a) { return t + a; }; } o()(2, 3, 4)", "3"},
        // a middle function whose own names nobody else reaches, and one whose argument the inner one reads
        {"function a() { var x = 1; return function (y) { var z = y + 1; return function () { x++; return x + z; }; }; }"
         " var f = a()(5); f(); f()", "9"},
        {"function a() { var x = 1; return function (y) { return function () { return x + y; }; }; } a()(2)()", "3"},
        {"function o() { var t = 10; return function () { return t + arguments.length; }; } o()(1, 2, 3)", "13"},
        {"function o() { var t = 2; return function (w) { with (w) { return t + v; } }; } o()({v: 5})", "7"},
        // activations of functions called by their global name: missing and extra arguments, more
        // entries than a record holds in itself
        {"function sm(a, b) { return function () { return a + ',' + b; }; } sm(1)() + ';' + sm(1, 2, 3)()",
         "1,undefined;1,2"},
        {"function big(a, b, c, d) { var e = 5; return function () { return [a, b, c, d, e].toString(); }; }"
         " big(1, 2)() + ';' + big(1, 2, 3, 4, 6, 7)()", "1,2,undefined,undefined,5;1,2,3,4,5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// A read or write by name finds the entry of the activation the call made, whatever the calls
// before it left there.
TEST_F(Engine, NamesReadAndWrittenByNameFollowEachCallsActivation)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        // the outer call's argument count moves its locals along its activation
        {"function o(a) { var n = 'n'; return function () { return n + a; }; } o(1)() + o(1, 2, 3)() + o()()",
         "n1n1nundefined"},
        // a name the activation gets later, first found on the global object
        {"var m = 'g'; function o() { var f = function () { return m; }; var r = f(); eval('var m = \"l\"');"
         " return r + f(); } o()", "gl"},
        // a with object ahead of the activation, with and without the name
        {"function o() { var n = 1; var f = function (w) { with (w) return n; }; return f({}) + f({n: 5}); } o()", "6"},
        // a parameter named twice
        {"function o(a, a) { return function () { return a; }; } o(1, 2)() + ',' + o(3)()", "2,undefined"},
        // counters of separate calls written in turn
        {"function counter() { var n = 0; return function () { n = n + 1; return n; }; }\n"
         "var a = counter(), b = counter(); a(); a(); b(); a() + ',' + b()", "3,2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// ++ on a global, an argument or a local adds to a number in place and converts anything else first.
TEST_F(Engine, IncrementsOfSlotsConvertWhatIsNotANumber)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"var g = '5'; g++; typeof g + g", "number6"},
        {"var b = true; b++; var h = 1; var x = h++; b + ',' + x + ',' + h", "2,1,2"},
        {"function f(a) { a++; return typeof a + a; } f('7')", "number8"},
        {"function f(a) { a++; return a; } f({valueOf: function () { return 41; }})", "42"},
        {"function f() { var l = '1', u; l++; u++; return typeof l + l + ',' + u; } f()", "number2,NaN"},
        {"function f() { var s = 0; for (var i = 0; i < 5; i++) s += i; return s + ':' + i; } f()", "10:5"},
        {"function f(a) { var l = null; for (var i = 0; i < 3; i++) { a++; l++; } return a + ',' + l; } f('x')",
         "NaN,3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// name = name + k on a name found by search adds a number where it is, and keeps the general rules
// for everything else: texts join, objects convert once, a with object or a caught value that holds
// the name takes the write, each call's activation has the name where its arguments put it.
TEST_F(Engine, AdditionsToNamesFoundBySearchKeepTheGeneralRules)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"function mk() { var n = 0.5; return function () { n = n + 1; n = n + 2.25; return n; }; } var f = mk(); f(); f()",
         "7"},
        {"function mk() { var n = 0; return function () { n = n + 1; if (n == 2) n = 'x'; return n; }; }"
         " var f = mk(), s = ''; for (var i = 0; i < 4; i++) s += f() + ' '; s", "1 x x1 x11 "},
        {"function mk() { var c = 0, n = {valueOf: function () { c++; return 4; }};"
         " return function () { n = n + 1; n = n + 1; return n + ':' + c; }; } mk()()", "6:1"},
        {"function mk() { var n; return function () { n = n + 1; return n; }; } mk()()", "NaN"},
        {"function o() { var n = 1, w = {n: 10}; var f = function () { with (w) { n = n + 1; } return n + ',' + w.n; };"
         " f(); return f(); } o()", "1,12"},
        {"function o() { var n = 1; var f = function (w) { with (w) { n = n + 1; } return n; };"
         " return f({}) + ',' + f({n: 5}) + ',' + n; } o()", "2,2,2"},
        {"function f() { try { throw 5; } catch (e) { e = e + 1; e = e + 2; return e; } } f() + f()", "16"},
        {"function o(a) { var n = 10; return function () { n = n + 1; return n; }; }"
         " var f = o(1); f(); o(1)() + ',' + o(1, 2, 3)() + ',' + o()() + ',' + f()", "11,11,11,12"},
        {"function mk() { var n = 0; return function (k) { for (var i = 0; i < k; i++) n = n + 1; return n; }; }"
         " var a = mk(), b = mk(); a(3); b(2); a(4) + ',' + b(1)", "7,3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// return name on a name found by search gives the value the general read finds, to callers in the
// loop and to native code, past with blocks and try blocks, in recursion and as the hint moves.
TEST_F(Engine, ReturnsOfNamesFoundBySearchKeepTheGeneralRules)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"function mk() { var n = 'a', o = {}, u; return [function () { return n; }, function () { return o; },"
         " function () { return u; }]; } var f = mk(); f[0]() + typeof f[1]() + f[2]()", "aobjectundefined"},
        {"function o() { var q = 1; var f = function (w) { with (w) { return q; } }; return f({}) + ',' + f({q: 2}); }"
         " o()", "1,2"},
        {"function o() { var q = 1; var f = function () { try { return q; } finally { q = 2; } }; return f() + ',' + q; }"
         " o()", "1,2"},
        {"function f() { try { throw 3; } catch (e) { return function () { return e; }; } } f()()", "3"},
        {"var q = 9; function f() { try { throw 0; } catch (x) { return function () { return q; }; } } f()()", "9"},
        {"function o(a) { var n = 5; return function () { return n; }; } o(1)() + o(1, 2, 3)() + o()()", "15"},
        {"function o() { var v = 7; var x = {valueOf: function () { return v; }}; return x * 2 + x * 1; } o()", "21"},
        {"function o() { var d = 0; function r(k) { if (k == 0) return d; d = d + 1; return r(k - 1); }"
         " return r(5) + r(2); } o()", "12"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// The addition and the return come ahead of their statements' general instructions, which the listing
// shows after them.
TEST_F(Engine, ListingOfAnAdditionToANameFoundBySearchAndItsReturn)
{
    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function o() { var n = 0; return function () { n = n + 2.5; return n; }; }"));
    ESCodeBlock *program = compiler.compileProgram();
    ASSERT_EQ(program->functions.size(), 1u);
    ASSERT_EQ(program->functions[0]->functions.size(), 1u);
    EXPECT_EQ(listCode(context->globalObject, program->functions[0]->functions[0]).toStdString(),
              "0000:  ADDWN\tn, 2.5\n0005:  GETW\tn\n0008:  ADDN\t2.5\n000b:  PUTW\tn\n000e:  RETW\tn\n"
              "0011:  GETW\tn\n0014:  RET\n0015:  RETU\n");
    program->deref();
}

// An addition to a name found by search and a return right after it give the name's new value, and
// the other name's value where the return is of another name.
TEST_F(Engine, AdditionToANameFoundBySearchAndTheReturnAfterIt)
{
    EXPECT_EQ(eval("function mk() { var n = 0, m = 10; return [function () { n = n + 2; return n; },"
                   " function () { m = m + 1; return n; }]; }"
                   " var f = mk(), out = []; for (var i = 0; i < 3; i++) { out.push(f[0]()); out.push(f[1]()); }"
                   " out.toString()"),
              "2,2,4,4,6,6");
    EXPECT_EQ(eval("function mk() { var n = 'a'; return function () { n = n + 1; return n; }; }"
                   " var g = mk(); g(); g()"),
              "a11");
    EXPECT_EQ(eval("function mk() { var n = 0.5; return function () { n = n + 1; return n; }; }"
                   " var h = mk(), t = 0; for (var i = 0; i < 100; i++) t = t + h(); t"),
              "5100");
}

// A host asked after every instruction counts as many for an addition of a constant to a name found
// by search, and for a return of the name, as for a subtraction and a return of a comma expression,
// which take the general instructions alone.
TEST(EngineStop, AdditionsToNamesFoundBySearchTakeTheirInstructionsOneByOne)
{
    auto steps = [](const char *update, const char *result) {
        auto *c = new StoppingContext;
        c->limit = 1000000;
        ESContext::create(nullptr, c);
        const QString script = QStringLiteral("function mk() { var n = 0; return function () { %1; return n; }; }"
                                              " var f = mk(), t = 0; for (var i = 0; i < 10; i++) t = f(); t")
                                   .arg(QString::fromLatin1(update));
        const ESCompletion r = c->evaluate(script);
        EXPECT_EQ(c->toString(r.value).toStdString(), result) << update;
        const long n = c->steps;
        delete c;
        return n;
    };
    const long general = steps("n = n - 1; return (0, n)", "-10");
    EXPECT_GT(general, 0);
    EXPECT_EQ(steps("n = n - 1", "-10"), general);
    EXPECT_EQ(steps("n = n + 1", "10"), general);
}

// A loop's test of a global below a number constant comes ahead of its general instructions, which
// jump back to the body as the test alone would.
TEST_F(Engine, ListingOfAGlobalBelowANumber)
{
    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("for (var k = 0; k < 10; k++) ;"));
    ESCodeBlock *program = compiler.compileProgram();
    const int slot = context->globalObject->find(ESAtom::intern("k"));
    const QStringList lines = listCode(context->globalObject, program).split(QLatin1Char('\n'));
    // the initial store, the jump to the test, the update, then the test
    ASSERT_GE(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    const QString k = QStringLiteral("k [idx=%1]").arg(slot);
    EXPECT_EQ(lines[2].toStdString(), "0004:  J\t000a");
    EXPECT_EQ(lines[3].toStdString(), ("0007:  INCG\t" + k).toStdString());
    EXPECT_EQ(lines.mid(4, 4).join(QLatin1Char('\n')).toStdString(),
              ("000a:  JGLTN\t" + k + ", 10\n000f:  GETG\t" + k + "\n0012:  NUM\t10\n0015:  JLT\t0007").toStdString());
    program->deref();
}

// The one-step test of a global below a number gives what the comparison gives on every kind of
// value the global may hold, its type changing as the loop runs too; other tests take the general way.
TEST_F(Engine, GlobalBelowANumberAsTheComparisonGivesIt)
{
    struct Case
    {
        const char *script;
        const char *text;
    };
    const Case cases[] = {
        {"var n = 0; for (var i = 0; i < 10; i++) n++; n", "10"},
        {"var n = 0; for (var i = -5.5; i < 10.25; i++) n++; n", "16"},
        {"var n = 0; for (var i = 0; 10 > i; i++) n++; n", "10"},
        {"var n = 0; for (var i = 10; i < 10; i++) n++; n", "0"},
        {"var n = 0; for (var i = NaN; i < 10; i++) n++; n", "0"},
        {"var n = 0; for (var i = -0; i < 1e-300; i++) n++; n", "1"},
        {"var n = 0; for (var i = '7'; i < 10; i++) n++; n", "3"},
        {"var n = 0; for (var i = null; i < 10; i++) n++; n", "10"},
        {"var n = 0; for (var i = true; i < 10; i++) n++; n", "9"},
        {"var n = 0; for (var i = {valueOf: function () { return 8; }}; i < 10; i++) n++; n", "2"},
        {"var n = 0, u; for (; u < 10;) n++; n", "0"},
        {"var n = 0; for (var i = 0; i < 10; i = i < 5 ? i + 1 : 'x') n++; n", "6"},
        {"var n = 0; for (var i = 0; i < 10; i = i < 5 ? i + 1 : String(i + 1)) n++; n", "7"},
        {"var n = 0, i = 0; while (i < 1000) { i += 7; n++; } [i, n].toString()", "1001,143"},
        {"var n = 0, i = 0; do { i++; n++; } while (i < 100000); n", "100000"},
        {"var n = 0; for (var i = 0; i < 10; i++) { if (i == 3) continue; if (i == 7) break; n++; } n", "6"},
        {"var n = 0; function f() { for (var j = 0; j < 10; j++) n++; } f(); n", "10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// An argument's comparison with a number constant comes ahead of its general instructions, the
// constant pushed by its index.
TEST_F(Engine, ListingOfAnArgumentComparedWithANumber)
{
    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("function f(n) { return n < 2 ? n : 0; }"));
    ESCodeBlock *program = compiler.compileProgram();
    ASSERT_EQ(program->functions.size(), 1u);
    EXPECT_EQ(listCode(context->globalObject, program->functions[0]).toStdString(),
              "0000:  JANLTN\tn, 2\n0005:  GETA\tn\n0008:  NUM\t2\n000b:  JNLT\t0014\n000e:  GETA\tn\n0011:  J\t0015\n"
              "0014:  NUM_0\n0015:  RET\n0016:  RETU\n");
    program->deref();
}

// The one-step comparisons of an argument with a number give what the comparisons give, on every
// kind of value the argument may hold.
TEST_F(Engine, ArgumentComparedWithANumberAsTheComparisonGivesIt)
{
    const char *tests = "function lt(a) { return a < 2 ? 'y' : 'n'; } function gt(a) { return 2 > a ? 'y' : 'n'; }"
                        "function ge(a) { if (a < 2) return 'n'; return 'y'; }"
                        "function eq(a) { return a == 0 ? 'y' : 'n'; } function ne(a) { if (a != 0) return 'y'; return 'n'; }"
                        "function row(a) { return lt(a) + gt(a) + ge(a) + eq(a) + ne(a); }";
    run(tests);
    struct Case
    {
        const char *argument;
        const char *text;
    };
    const Case cases[] = {
        {"0", "yynyn"},   {"-0", "yynyn"},  {"1.5", "yynny"}, {"2", "nnyny"},    {"3", "nnyny"},
        {"NaN", "nnyny"}, {"'0'", "yynyn"}, {"'5'", "nnyny"}, {"null", "yynny"}, {"undefined", "nnyny"},
        {"false", "yynyn"}, {"{valueOf: function () { return 0; }}", "yynyn"}, {"", "nnyny"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval((std::string("row(") + c.argument + ")").c_str()), c.text) << c.argument;
    EXPECT_EQ(eval("function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); } fib(20)"), "6765");
    EXPECT_EQ(eval("function down(d) { return d == 0 ? 0 : 1 + down(d - 1); } down(100)"), "100");
}

// A read and a write of a global's property come ahead of their general instructions.
TEST_F(Engine, ListingOfAGlobalsProperty)
{
    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("var g = {x: 1}; g.y = 2; g.x"));
    ESCodeBlock *program = compiler.compileProgram();
    const int slot = context->globalObject->find(ESAtom::intern("g"));
    const QString g = QStringLiteral("g [idx=%1]").arg(slot);
    const QString listing = listCode(context->globalObject, program);
    EXPECT_TRUE(listing.contains(QStringLiteral(":  GETGF\t") + g + QStringLiteral(", x\n")) &&
                listing.contains(QStringLiteral(":  GETG\t") + g + QStringLiteral("\n")) &&
                listing.contains(QStringLiteral(":  GETF\tx\n")))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral(":  PUTGF\t") + g + QStringLiteral(", y\n")) &&
                listing.contains(QStringLiteral(":  PUTF\ty\n")))
        << listing.toStdString();
    program->deref();
}

// A call of a global's method comes ahead of its general instructions, and gives what the general
// call gives whatever the global holds, as the method found changes under one instruction: quick
// forms that take the case or decline it, script methods with their this, missing methods.
TEST_F(Engine, CallsOfAGlobalsMethodAsTheGeneralCallMakesThem)
{
    {
        ESCompiler compiler(context);
        compiler.setSource(QStringLiteral("var g = {x: 1}; g.f(1, 2)"));
        ESCodeBlock *program = compiler.compileProgram();
        const QString g = QStringLiteral("g [idx=%1]").arg(context->globalObject->find(ESAtom::intern("g")));
        const QString listing = listCode(context->globalObject, program);
        EXPECT_TRUE(listing.contains(QStringLiteral(":  CALLGF\t") + g + QStringLiteral(", f\n")) &&
                    listing.contains(QStringLiteral(":  GETG\t") + g + QStringLiteral("\n")) &&
                    listing.contains(QStringLiteral(":  CALLF\tf, #2\n")))
            << listing.toStdString();
        program->deref();
    }
    struct Case
    {
        const char *script;
        const char *text;
    };
    const Case cases[] = {
        {"var M = {f: Math.sqrt}, out = []; for (var i = 0; i < 4; i++) { out.push(M.f(16));"
         " if (i == 1) M.f = function (x) { return 'own' + x; }; } out.toString()",
         "4,4,own16,own16"},
        {"var G, out = [], all = [Math, {abs: function (v) { return 'o' + v; }}, 'str', 5];"
         " for (var i = 0; i < all.length; i++) { G = all[i]; try { out.push(G.abs(-2)); } catch (e) { out.push(e.name); } }"
         " out.toString()",
         "2,o-2,TypeError,TypeError"},
        {"var S = 'hello', out = []; for (var i = 0; i < 3; i++) out.push(S.charCodeAt(i), S.indexOf('l', i)); out.toString()",
         "104,2,101,2,108,2"},
        // the quick form declines two codes and a text; a code past Latin-1 has no atom at hand
        {"var out = ''; for (var i = 0; i < 3; i++)"
         " out += String.fromCharCode(97 + i, 98 + i) + String.fromCharCode('' + (100 + i)) + String.fromCharCode(300 + i).length;"
         " out",
         "abd1bce1cdf1"},
        {"var o = {v: 3, m: function (a) { return this.v + a; }}, r = 0; for (var i = 0; i < 3; i++) r += o.m(i); r", "12"},
        // between pending operands, and without arguments
        {"var r = 0; for (var i = 0; i < 5; i++) r += 1 + Math.max(i, 2) * Math.floor(i / 2) - Math.abs(-i); r", "8"},
        {"var r = ''; for (var i = 0; i < 3; i++) r += [Math.random() < 1, Math.random() >= 0]; r", "true,truetrue,truetrue,true"},
        {"var u = {}, r; try { u.nothing(1); } catch (e) { r = e.name; } r", "TypeError"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// The one-step read of a global's property gives what the general read gives, whatever the global
// holds and wherever the property is, as the object's entries change under one instruction.
TEST_F(Engine, GlobalsPropertyAsTheGeneralReadGivesIt)
{
    struct Case
    {
        const char *script;
        const char *text;
    };
    const Case cases[] = {
        {"var g = {a: 1, b: 2}, out = []; for (var i = 0; i < 4; i++) { out.push(g.b);"
         " if (i == 0) g.b = 5; if (i == 1) delete g.a; if (i == 2) g = {b: 'x'}; } out.toString()",
         "2,5,5,x"},
        {"function P() {} P.prototype.b = 'proto'; var g, out = [], all = [{b: 1}, new P(), 'str', 7, [1, 2]];"
         " function shown(v) { return typeof v == 'undefined' ? '-' : v; }"
         " for (var i = 0; i < all.length; i++) { g = all[i]; out.push(shown(g.b)); out.push(shown(g.length)); }"
         " out.toString()",
         "1,-,proto,-,-,3,-,-,-,2"},
        {"var g = null, r; try { r = g.b; } catch (e) { r = 'caught'; } r", "caught"},
        {"var g; var r; try { r = g.b; } catch (e) { r = 'caught'; } r", "caught"},
        {"var g = {b: 3}; g.b = g.b + g.b * 2; g.b", "9"},
        // the entries move to a longer array, a name comes back at another place
        {"var g = {a: 1, b: 2}, out = []; for (var i = 0; i < 6; i++) { out.push(g.b); g['n' + i] = i;"
         " if (i == 2) g.b = 'new'; } out.toString()",
         "2,2,2,new,new,new"},
        {"var g = {a: 1, b: 2}, out = []; for (var i = 0; i < 5; i++) { out.push(g.b);"
         " if (i == 2) { delete g.b; g.c = 'c'; g.b = 'back'; } } out.toString()",
         "2,2,2,back,back"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// The one-step write of a global's property does what the general write does, whatever the global
// holds and wherever the property is, as the object's entries change under one instruction: a new
// entry, a read-only one, an array's length, a primitive's wrapper, the value the assignment gives.
TEST_F(Engine, GlobalsPropertyWriteAsTheGeneralWriteDoesIt)
{
    struct Case
    {
        const char *script;
        const char *text;
    };
    const Case cases[] = {
        {"var g = {a: 1, b: 2}, h = {b: 0}, out = ''; for (var i = 0; i < 5; i++) { g.b = i; out += g.b + ' ' + g.a + ';';"
         " if (i == 1) delete g.a; if (i == 2) g.a = 'new'; if (i == 3) g = h; } out + h.b",
         "0 1;1 1;2 undefined;3 new;4 undefined;4"},
        {"var g = {}, out = ''; for (var i = 0; i < 3; i++) { g.c = i; out += g.c; } out", "012"},
        {"var g = [1, 2, 3]; for (var i = 0; i < 2; i++) g.length = 2 - i; g.length + ' ' + g[0] + ' ' + g[1]",
         "1 1 2"},
        {"var g = 'str', out = ''; for (var i = 0; i < 2; i++) { g.b = i; out += typeof g.b; } out", "undefinedundefined"},
        {"var g = {v: 1}, r = ''; for (var i = 0; i < 2; i++) r += (g.v = i + 5); r + g.v", "566"},
        {"var g = null, r; try { g.b = 1; r = 'written'; } catch (e) { r = 'caught'; } r", "caught"},
        {"function P() {} P.prototype.b = 'proto'; var g = new P(); g.b = 'own'; g.b + ' ' + P.prototype.b",
         "own proto"},
        // the entries move to a longer array, a name comes back at another place: the writes reach the
        // entries the object has now
        {"var g = {a: 1, b: 2}, out = ''; for (var i = 0; i < 6; i++) { g.b = i; out += g.b; g['n' + i] = i; }"
         " out + ' ' + g.b + ' ' + g.n5",
         "012345 5 5"},
        {"var g = {a: 1, b: 2}, out = ''; for (var i = 0; i < 5; i++) { g.b = i; out += g.b;"
         " if (i == 2) { delete g.b; g.c = 'c'; g.b = 'back'; } } out + ' ' + g.b + ' ' + g.c",
         "01234 4 c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
    // more reads and writes of globals' properties in one code than entries are kept for: each
    // still reaches its own name
    QString many = QStringLiteral("var g = {a: 1, b: 2, c: 3}, x = 0, out = ''; for (var i = 0; i < 3; i++) {");
    for (int k = 0; k < 300; ++k)
        many += QStringLiteral(" x = g.a;");
    many += QStringLiteral(" g.c = i + 10; out += x + ' ' + g.b + ' ' + g.c + ';'; } out + g.a");
    EXPECT_EQ(eval(many.toUtf8().constData()), "1 2 10;1 2 11;1 2 12;1");
    ESObject *fixed = context->newPlainObject();
    fixed->append(ESAtom::intern("y"), ReadOnly, ESValue::fromNumber(5));
    context->put(context->globalObject, ESAtom::intern("fixed"), ESValue::fromObject(fixed));
    EXPECT_EQ(eval("var r = ''; for (var i = 0; i < 3; i++) r += (fixed.y = i) + fixed.y; r"), "567");
}

// A host asked after every instruction counts as many for a loop's test of a global below a number
// as for one below the value of another global, which takes the general instructions alone.
TEST(EngineStop, GlobalBelowANumberTakesItsInstructionsOneByOne)
{
    auto steps = [](const char *test, const char *result) {
        auto *c = new StoppingContext;
        c->limit = 1000000;
        ESContext::create(nullptr, c);
        const QString script = QStringLiteral("var t = 0, ten = 10, o = {n: 10}; for (var i = 0; %1; i++) t = t + i; t")
                                   .arg(QString::fromLatin1(test));
        const ESCompletion r = c->evaluate(script);
        EXPECT_EQ(c->toString(r.value).toStdString(), result) << test;
        const long n = c->steps;
        delete c;
        return n;
    };
    const long general = steps("i < ten", "45");
    EXPECT_GT(general, 0);
    EXPECT_EQ(steps("i < 10", "45"), general);
    // a global's property likewise, beside the property of a value in parentheses
    EXPECT_EQ(steps("i < (0, o).n", "45"), steps("i < o.n", "45"));
    // an argument's comparisons likewise, beside the comparison with the value of a global
    EXPECT_EQ(steps("(function (a) { if (a < ten) return true; return false; })(i)", "45"),
              steps("(function (a) { if (a < 10) return true; return false; })(i)", "45"));
    EXPECT_EQ(steps("(function (a) { if (a != ten) return true; return false; })(i)", "45"),
              steps("(function (a) { if (a != 10) return true; return false; })(i)", "45"));
}

// A sum with a global on the right comes ahead of its general instructions; one with a computed
// right side has no such step.
TEST_F(Engine, ListingOfASumWithAGlobal)
{
    ESCompiler compiler(context);
    compiler.setSource(QStringLiteral("var g = 1, t = 2; t = t + g; t = t + (g + 1)"));
    ESCodeBlock *program = compiler.compileProgram();
    const int slot = context->globalObject->find(ESAtom::intern("g"));
    const QString listing = listCode(context->globalObject, program);
    EXPECT_EQ(listing.count(QStringLiteral(":  ADDG\tg [idx=%1]\n").arg(slot)), 1) << listing.toStdString();
    EXPECT_EQ(listing.count(QStringLiteral(":  ADDG\t")), 1) << listing.toStdString();
    program->deref();
}

// The one-step sum with a global gives what the general ADD gives, whatever the two sides hold, as
// the global changes under one instruction.
TEST_F(Engine, SumWithAGlobalAsTheGeneralAddGivesIt)
{
    struct Case
    {
        const char *script;
        const char *text;
    };
    const Case cases[] = {
        {"var g, all = [1, -0, 'x', null, undefined, true, NaN, {valueOf: function () { return 7; }}, 0.5], out = [];"
         " for (var i = 0; i < all.length; i++) { g = all[i]; out.push(1 + g, 'a' + g); } out.toString()",
         "2,a1,1,a0,1x,ax,1,anull,NaN,aundefined,2,atrue,NaN,aNaN,8,a7,1.5,a0.5"},
        {"var g = -0, z = -0; 1 / (z + g)", "-Infinity"},
        {"var g = 2, t = 0; for (var i = 0; i < 4; i++) { t = t + g; if (i == 1) g = '!'; } t", "4!!"},
        {"var r; try { r = 1 + undeclaredGlobal; } catch (e) { r = e.name; } r", "NaN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// A host asked after every instruction counts as many for a write of a global's property, and for a
// sum with a global, as for the same with the object or the global in parentheses, which takes the
// general instructions alone.
TEST(EngineStop, GlobalsPropertyWriteAndSumTakeTheirInstructionsOneByOne)
{
    auto steps = [](const char *body) {
        auto *c = new StoppingContext;
        c->limit = 1000000;
        ESContext::create(nullptr, c);
        const QString script = QStringLiteral("var o = {n: 0}, g = 2, t = 0; for (var i = 0; i < 10; i++) { %1; } o.n + t")
                                   .arg(QString::fromLatin1(body));
        const ESCompletion r = c->evaluate(script);
        EXPECT_EQ(c->toString(r.value).toStdString(), "29") << body;
        const long n = c->steps;
        delete c;
        return n;
    };
    EXPECT_EQ(steps("o.n = i; t = t + g"), steps("(0, o).n = i; t = t + (0, g)"));
}

// One call by property reached by receivers of other layouts (the method on the object itself, on
// its prototype, shadowed, replaced while the loop runs, missing, declining the quick way) gives what
// each receiver's method gives.
TEST_F(Engine, CallByPropertyOnReceiversOfOtherLayouts)
{
    struct Case
    {
        const char *script;
        const char *text;
    };
    const Case cases[] = {
        {"function P() {} P.prototype = Math; var own = {floor: function (x) { return 'own' + x; }};"
         "var child = new P(), shadow = new P(); shadow.floor = function (x) { return 'shadow' + x; };"
         "var rs = [Math, own, child, shadow, Math, child], out = [];"
         "for (var i = 0; i < rs.length; i++) out.push(rs[i].floor(2.5)); out.toString()",
         "2,own2.5,2,shadow2.5,2,2"},
        {"var rs = ['abc', new String('xyz'), {charAt: function (i) { return 'o' + i; }}, 'pq'], out = [];"
         "for (var i = 0; i < rs.length; i++) out.push(rs[i].charAt(1)); out.toString()",
         "b,y,o1,q"},
        {"var out = [], keep = Math.floor; for (var i = 0; i < 4; i++) {"
         " if (i == 2) Math.floor = function (x) { return 'new' + x; }; out.push(Math.floor(1.5)); }"
         " Math.floor = keep; out.toString()",
         "1,1,new1.5,new1.5"},
        {"var args = [7.5, '7.5', null, 'x'], out = []; for (var i = 0; i < args.length; i++)"
         " out.push(Math.floor(args[i])); out.toString()",
         "7,7,0,NaN"},
        {"var rs = [Math, {}, Math], out = []; for (var i = 0; i < rs.length; i++)"
         " try { out.push(rs[i].floor(3.5)); } catch (e) { out.push('caught'); } out.toString()",
         "3,caught,3"},
        {"var a = [], b = {push: function (v) { return 'b' + v; }}, rs = [a, b, a], out = [];"
         "for (var i = 0; i < rs.length; i++) out.push(rs[i].push(i)); out.toString() + '/' + a.toString()",
         "1,b1,2/0,2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// A read or write by property at one instruction finds each object's own entry, wherever the
// objects before it had the name.
TEST_F(Engine, PropertiesReadAndWrittenAtOneInstructionFollowEachObject)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        // the name at other places, then missing (found on the prototype, then nowhere)
        {"Object.prototype.z = 'p'; var os = [{a: 1, b: 2}, {b: 3, a: 4}, {c: 5}, {a: 6}]; var r = '';\n"
         "for (var i = 0; i < 4; i++) { var o = os[i]; r += o.a + o.z + ','; o.a = i; o.z = 'w'; r += o.a + o.z + ';'; }"
         " delete Object.prototype.z; r", "1p,0w;4p,1w;undefinedp,2w;6p,3w;"},
        // functions whose prototype objects come on the first look or write, beside an object
        {"var fs = [function () {}, {prototype: 1}, function () {}]; var r = '';\n"
         "for (var i = 0; i < 3; i++) { r += typeof fs[i].prototype; fs[i].prototype = i; r += fs[i].prototype + ';'; }"
         " var gs = [function () {}, function () {}];\n"
         "for (var i = 0; i < 2; i++) { gs[i].prototype = 'p' + i; r += gs[i].prototype + (gs[i].prototype.constructor == gs[i]); }"
         " r", "object0;number1;object2;p0falsep1false"},
        // a primitive between objects
        {"var vs = [{length: 1}, 'ab', {length: 3}]; var r = ''; for (var i = 0; i < 3; i++) r += vs[i].length; r",
         "123"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// A function's prototype object is made when something first looks for it: whatever looks first
// (a read, a write, a delete, new, a test of its own names, a lookup through an object that inherits

// A method call at one instruction finds each receiver's method: its own before its prototype's,
// one replaced or deleted between calls, on strings, string objects and plain objects by turns.
TEST_F(Engine, MethodCallsAtOneInstructionFollowEachReceiver)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        // quick forms between pending operands, on strings and string objects by turns, with records
        // made (and collected) between the calls (before a case replaces charAt)
        {"var vs = ['hello', new String('world')], r = 0, t = ''; for (var i = 0; i < 3000; i++) { var s = vs[i % 2];\n"
         " r += 1 + s.charCodeAt(i % 5) * Math.sqrt(4) - String.fromCharCode(97 + i % 3).charCodeAt(0) +\n"
         " s.lastIndexOf('l', i % 6) + [i, s.charAt(i % 5)].length; t += s.charAt(i % 5) + s.indexOf('o'); }\n"
         " r + ',' + t.length + ',' + t.slice(0, 12)", "369900,6000,h4o1l4l1o4w1"},
        // a date's setter and getter between pending operands (times count from day 0 of the calendar),
        // then a getter on an object that is no date
        {"var d = new Date(0), t = 0, o = {getUTCDate: Date.prototype.getUTCDate}; for (var i = 0; i < 100; i++)\n"
         " t += 1 + d.setTime(i * 86400000) / 86400000 + d.getUTCDate() * 2;\n"
         "try { o.getUTCDate(); } catch (e) { t += e.name; } t",
         "8288TypeError"},
        // a built-in method with a quick form, then one of the receiver's own, then a replaced one
        {"var vs = ['abc', {charAt: function (i) { return 'own' + i; }}, new String('xyz'), 'def']; var r = '';\n"
         "for (var i = 0; i < 4; i++) { r += vs[i].charAt(1) + ','; if (i == 2) String.prototype.charAt = function () { return 'new'; }; }"
         " r", "b,own1,y,new,"},
        // the method found on the prototype, then on a receiver of its own at another place, where
        // the receiver has another name in the prototype's place
        {"function P() {} P.prototype.m = function () { return 'p'; }; var a = new P(), b = new P();\n"
         "b.x = 1; b.y = 2; b.m = function () { return 'b'; }; var r = '';\n"
         "for (var i = 0; i < 4; i++) { var o = i % 2 ? b : a; r += o.m(); if (i == 1) delete b.m; } r", "pbpp"},
        // deleted from the prototype between calls: not a function any more
        {"var o = {f: function () { return 1; }}, r = 0;\n"
         "try { for (var i = 0; i < 3; i++) { r += o.f(); if (i == 1) delete o.f; } } catch (e) { r += ':' + e.name; } r",
         "2:TypeError"},
        // the character of each code, at the ends of Latin-1 and past them, of fractions, of numbers
        // past 32 and 64 bits and of what is no number, then of a replaced String.fromCharCode
        {"var r = '', xs = [-0, 0, 97.9, 255, 255.5, 256, -1, 65633, NaN, -0.5, -0.99, 4294967393, 9.3e18, -9.3e18,\n"
         " Infinity, -Infinity, 1e300, '98', 200, 200], kept = String.fromCharCode;\n"
         "for (var i = 0; i < xs.length; i++) { if (i == xs.length - 1) String.fromCharCode = function (c) { return 'z' + c; };\n"
         " r += String.fromCharCode(xs[i]).charCodeAt(0) + ','; } String.fromCharCode = kept; r",
         "0,0,97,255,255,256,65535,97,0,0,0,97,0,0,0,0,0,98,200,122,"},
        // quick forms that do not take the case, and a primitive that has no such method
        {"var r = ''; var xs = [97, '99', 98]; for (var i = 0; i < 3; i++) r += String.fromCharCode(xs[i]);\n"
         "try { (5).charAt(0); } catch (e) { r += e.name; } r", "acbTypeError"},
        // script methods: this, missing arguments, a closure over a method's names, a method called
        // from a comparison of sort, a method on a string's prototype
        {"var o = {v: 2, f: function (a, b) { return this.v * a + (b == undefined ? 100 : b); },\n"
         " mk: function (k) { return function () { return k + this.v; }; }};\n"
         "var c = {cmp: function (a, b) { return a - b; }}; String.prototype.twice = function () { return this + this; };\n"
         "o.g = o.mk(7); o.f(3) + ',' + o.f(3, 1) + ',' + o.g() + ',' + [3, 1, 2].sort(function (a, b) { return c.cmp(a, b); }) +\n"
         " ',' + 'ab'.twice()", "106,7,9,1,2,3,abab"},
        // a throw from a method reaches the caller's catch, after which calls go on as before
        {"var o = {f: function (n) { if (n == 0) throw 'x' + this.k; return this.f(n - 1) + 1; }, k: 1}; var r = '';\n"
         "for (var i = 0; i < 2; i++) { try { r += o.f(3); } catch (e) { r += e; } o.f = function () { return 'y'; }; }\n"
         "r + [o.f(), o.k]", "x1yy,1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}
// from the function) sees what a prototype made with the function would show.
TEST_F(Engine, PrototypesMadeOnFirstLookKeepIdentityAttributesAndConstructor)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"function f() {} [f.prototype == f.prototype, f.prototype.constructor == f, typeof f.prototype]",
         "true,true,object"},
        {"function g() {} g.x = 1; var s = ''; for (var k in g) s += k; for (var k in g.prototype) s += '+' + k;"
         " [s, g.hasOwnProperty('prototype'), g.propertyIsEnumerable('prototype'),"
         " g.prototype.propertyIsEnumerable('constructor')]", "xlength,true,false,false"},
        {"function P() { this.a = 1; } var p = new P(); [p.a, p.constructor == P, P.prototype.isPrototypeOf(p),"
         " p.hasOwnProperty('constructor')]", "1,true,true,false"},
        {"function C() {} C.prototype = {v: 2}; var c = new C(), n = 0; for (var k in C) n++;"
         " [c.v, c.constructor == C, C.prototype.constructor == Object, n]", "2,false,true,1"},
        {"function d() {} [delete d.prototype, typeof d.prototype, d.hasOwnProperty('prototype'),"
         " Object.prototype.isPrototypeOf(new d())]", "true,undefined,false,true"},
        {"function e() {} delete e.prototype; e.prototype = 1; var t = ''; for (var k in e) t += k; [t, e.prototype]",
         "prototypelength,1"},
        {"function mk() { return function () {}; } var a = mk(), b = mk(); [a.prototype != b.prototype,"
         " a.prototype.constructor == a, b.prototype.constructor == b]", "true,true,true"},
        {"function F() {} function G() {} G.prototype = F; var i = new G(); [i.prototype == F.prototype,"
         " i.prototype.constructor == F, i.hasOwnProperty('prototype')]", "true,true,false"},
        {"function h() {} h.prototype.m = function () { return 7; }; [new h().m(), h.prototype.hasOwnProperty('m')]",
         "7,true"},
        {"var q = function () {}; q.prototype.constructor = 5; [q.prototype.constructor, new q().constructor]", "5,5"},
        {"function r() {} var u = ''; for (var k in r.prototype) u += k; r.prototype.z = 1;"
         " for (var k in r.prototype) u += k; u", "z"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

// Names, fields and elements read or written where they are must follow the general way wherever
// that way does more: prototypes, new names, classes of their own, array lengths, conversions that
// run script code, and the line an error reports after instructions that skip it.
TEST_F(Engine, ReadsAndWritesInPlaceKeepTheRulesOfTheGeneralWay)
{
    struct Case { const char *script; const char *text; };
    const Case cases[] = {
        {"function C() {} C.prototype = {v: 1}; var i = new C(); with (i) { v = 2; } [i.hasOwnProperty('v'), "
         "C.prototype.v, i.v]", "true,1,2"},
        {"function f() { undeclaredName = 4; } f(); undeclaredName", "4"},
        {"var r; with ('abc') { r = length; } r", "undefined"},
        {"var s = new String('ab'); s.x = 5; [s.length, s.x]", "2,5"},
        {"var o = {a: 1}; o.b = 2; o.a = 3; [o.a, o.b]", "3,2"},
        // literals: a name given twice, and more names than are searched without an index
        {"var d = {a: 1, b: 2, a: 3}, n = 0; for (var k in d) n++; [d.a, d.b, n]", "3,2,2"},
        {"var p = {k1: 1, k2: 2, k3: 3, k4: 4, k5: 5, k6: 6, k7: 7, k8: 8, k9: 9, k10: 10, k11: 11, k12: 12, "
         "k13: 13, k1: 14}; [p.k1, p.k12, p.k13]", "14,12,13"},
        {"function g() { return typeof nothingHere; } g()", "undefined"},
        {"var n = 0; var o = {valueOf: function () { n++; return 2; }}; var z = o + 1; z = o * 2 + z; [n, z]", "2,7"},
        // elements beyond a cut length, read and written back by the array methods
        {"var a = [1, 2, 3]; a.length = 1; [a.length, a[2]]", "1,3"},
        {"var a = [4, 3, 2, 1]; a.length = 2; a.sort(); [a.length, a[0], a[1], a[2], a[3]]", "2,3,4,2,1"},
        {"var a = [1, 2, 3, 4]; a.length = 2; a.reverse(); a.shift(); [a.length, a]", "1,1"},
        // elements added by push after holes, other names and a length set longer
        {"var a = [1, 2]; delete a[1]; a.foo = 3; a.push(4); [a.length, a[1], a[2], a.foo]", "3,undefined,4,3"},
        {"var b = []; b[3] = 'x'; b.push('y'); b[1] = 'z'; [b.length, b[1], b[3], b[4]]", "5,z,x,y"},
        {"var c = [1]; c.length = 5; c.push(2); [c.length, c[5]]", "6,2"},
        {"var d = [1, 2, 3]; d.length = 1.5; d.push(7); [d.length, d[1], d[2]]", "2,7,3"},
        // the default order compares texts read in place, strings sharing a buffer included, and
        // converts objects in order; slice reads elements of the prototype as well
        {"[10, 9, 1, 100, 'b', 'a', 'B', '', 2.5, -1, 1e21, null, true].sort().toString()",
         ",-1,1,10,100,1e+21,2.5,9,B,a,b,,true"},
        {"var s = 'a'; var t = s + 'b'; var u = t + 'c'; [u, t, s, t + 'a'].sort().toString()", "a,ab,aba,abc"},
        {"var q = 'x' + 'y'; [q, {toString: function () { q = q + 'zzzz'; return 'a'; }}, 'xz'].sort().toString()",
         "a,xy,xz"},
        {"var b = [5, 4, 3, 2, 1]; b[7] = 0; Array.prototype[5] = 'p'; var r = b.slice(1, 7) + '|' + b.slice(-3); "
         "delete Array.prototype[5]; r", "4,3,2,1,p|p,undefined,0"},
        // the line of the instruction that fails, after arithmetic, slots and jumps on other lines
        {"var a = 1;\nvar b = a + 2;\nb = b * 3;\nb.x.y = 1;", "line 4: can't convert undefined to an object"},
        {"var t = 0;\nfor (var k = 0; k < 3; k++)\n  t += k;\nundefined.p;",
         "line 4: can't convert undefined to an object"},
        {"function h(x) {\n  var y = x * 2;\n  return y.z.w;\n}\nh(1);", "line 3: can't convert undefined to an object"},
        {"function q(x) {\n  return x + 1;\n}\nvar v = q(1);\nv.a.b = 2;", "line 5: can't convert undefined to an object"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

TEST_F(Engine, FailedCompileLeavesNothingBehind)
{
    // the nested functions of a failed program must not be generated later
    EXPECT_EQ(eval("function a() { function b() { return 1; } } function c() { x = ; }"),
              "line 1: expected an expression, found ;");
    EXPECT_EQ(eval("function d() { return 4; } d()"), "4");
    EXPECT_EQ(eval("new Function('a', 'return a +')"), "line 1: expected an expression, found end of input");
    EXPECT_EQ(eval("new Function('a', 'b', 'return a + b').length"), "2");
}

TEST_F(Engine, CompilerMadeNamesStayApartInAContextAndAreTakenAgainByANewOne)
{
    // for-in enumerators and replaced declarations get names of their own; atoms live as long as the
    // program, so another context must take the same names again instead of adding new ones
    const char *source = "var o = {a: 1, b: 2}, s = '', t = '';"
                         "for (var k in o) { eval('for (var j in o) t += j'); s += k; }"
                         "function f() { return 1; } function f() { return 2; } s + t + f()";
    EXPECT_EQ(eval(source), "ababab2");
    const size_t atoms = ESAtom::count();
    for (int i = 0; i < 3; ++i) {
        ESContext *other = ESContext::create();
        EXPECT_EQ(completionText(other, other->evaluate(QString::fromUtf8(source))).toStdString(), "ababab2");
        delete other;
    }
    EXPECT_EQ(ESAtom::count(), atoms);
}

TEST_F(Engine, DeepNestingIsASyntaxError)
{
    std::string deep(5000, '(');
    deep += "1";
    deep += std::string(5000, ')');
    ESCompletion r = run(deep.c_str());
    EXPECT_EQ(r.type, ESCompletion::Throw);
    std::string chain = "var x = 1";
    for (int i = 0; i < 5000; ++i)
        chain += " + 1";
    r = run(chain.c_str());
    EXPECT_EQ(r.type, ESCompletion::Throw);
    std::string list;
    for (int i = 0; i < 20000; ++i)
        list += "x = x + 1;\n";
    EXPECT_EQ(eval(("var x = 0;\n" + list + "x").c_str()), "20000");
}

TEST_F(Engine, ManyNamesDoNotWrapOperands)
{
    // more distinct names than a 16-bit operand could count across the process
    for (int i = 0; i < 70000; ++i)
        ESAtom::intern(QStringLiteral("filler%1").arg(i));
    EXPECT_EQ(eval("var o = {}; o.late1 = 3; o.late2 = 4; o.late1 * o.late2"), "12");
}

TEST_F(Engine, UndefinedOpcodeIsAFatalError)
{
    ESCodeBlock *block = new ESCodeBlock;
    block->append(OP_UNUSED96, 1);
    block->append(OP_RET, 1);
    const int32_t sp = context->stackPointer;
    try {
        context->run(block);
        ADD_FAILURE() << "ran";
    } catch (const ESFatalError &e) {
        EXPECT_EQ(e.message.toStdString(), "undefined opcode: 0000:  ");
    }
    context->stackPointer = sp;
    block->deref();
}

// ---------------------------------------------------------------------------------------------
// Built-ins beyond the corpus

TEST_F(Engine, DateFieldsAndSetters)
{
    run("var d = new Date(2009, 1, 27, 10, 30, 15, 250);");
    EXPECT_EQ(eval("[d.getFullYear(), d.getMonth(), d.getDate(), d.getDay(), d.getHours(), d.getMinutes(), "
                   "d.getSeconds(), d.getMilliseconds(), d.getTimezoneOffset()].toString()"),
              "2009,1,27,5,10,30,15,250,0");
    EXPECT_EQ(eval("new Date(2009, 2, 1).getDay()"), "0");
    EXPECT_EQ(eval("d.setSeconds(5); d.getMilliseconds() + ',' + d.getSeconds()"), "250,5");
    EXPECT_EQ(eval("d.setHours(8, 500); [d.getHours(), d.getMinutes(), d.getMilliseconds()].toString()"), "8,30,500");
    EXPECT_EQ(eval("d.setDate(15); d.getMonth() + ',' + d.getDate()"), "1,15");
    EXPECT_EQ(eval("d.setDate(31)"), "NaN");
    EXPECT_EQ(eval("var e = new Date(2009, 1, 27); e.setFullYear(2008, 1, 29); e.getDate() + ',' + e.getMonth()"), "29,1");
    EXPECT_EQ(eval("new Date(1970, 0, 1).getTime()"), "210866803200000");
    EXPECT_EQ(eval("new Date(0).setTime(9e15)"), "NaN");
    EXPECT_EQ(eval("new Date(2009, 12, 1).getFullYear()"), "2010");
    // fields read by turns from two dates, and from one whose value changes between the reads
    EXPECT_EQ(eval("var p = new Date(2001, 4, 6, 7), q = new Date(1999, 11, 31, 23); "
                   "[p.getDate(), q.getDate(), p.getMonth(), q.getMonth(), p.getHours(), q.getHours()].toString()"),
              "6,31,4,11,7,23");
    EXPECT_EQ(eval("var r = []; var t = new Date(2001, 4, 6, 7).getTime(); var u = new Date(0); "
                   "for (var k = 0; k < 3; k++) { u.setTime(t + k * 90000000); r.push(u.getDate(), u.getHours()); } "
                   "u.setTime(-1e17); r.push(u.getFullYear(), u.getTime()); r.toString()"),
              "6,7,7,8,8,9,-3173587,-100000000000000000");
    // the calendar's edges read back field by field: leap days and the century years that have
    // none, the first day of the year 1 and the moment before it (in the year -1, there being no
    // year 0), the last clipped time value, and a fraction of a millisecond before a new year
    run("function fields(d) { return [d.getFullYear(), d.getMonth(), d.getDate(), d.getDay(), d.getHours(), "
        "d.getMinutes(), d.getSeconds(), d.getMilliseconds(), d.getUTCDay(), d.getUTCHours()].toString(); }");
    struct Case { const char *date, *fields; };
    const Case edges[] = {
        {"new Date(2000, 1, 29, 23, 59, 59, 999)", "2000,1,29,2,23,59,59,999,2,23"},
        {"new Date(new Date(2000, 1, 29, 23, 59, 59, 999).getTime() + 1)", "2000,2,1,3,0,0,0,0,3,0"},
        {"new Date(new Date(1900, 1, 28, 12).getTime() + 86400000)", "1900,2,1,4,12,0,0,0,4,12"},
        {"new Date(new Date(2100, 1, 28).getTime() + 86400000)", "2100,2,1,1,0,0,0,0,1,0"},
        {"new Date(2000, 0, 1); d.setFullYear(1, 0, 1)", "1,0,1,1,0,0,0,0,1,0"},
        {"new Date(2000, 0, 1); d.setFullYear(1, 0, 1); d.setTime(d.getTime() - 1)", "-1,11,31,0,23,59,59,999,0,23"},
        {"new Date(8.64e15 - 1)", "269078,7,6,2,23,59,59,999,2,23"},
        {"new Date(new Date(2000, 0, 1).getTime() - 0.5)", "1999,11,31,5,23,59,59,999,5,23"},
    };
    for (const Case &c : edges) {
        run((std::string("var d = ") + c.date + ";").c_str());
        EXPECT_EQ(eval("fields(d)"), c.fields) << c.date;
    }
}

TEST_F(Engine, LoadSearchesTheLoadPaths)
{
    QTemporaryDir first, second;
    QFile f(second.filePath(QStringLiteral("lib.js")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("undefinedCall();\n");
    f.close();
    QFile g(second.filePath(QStringLiteral("ok.js")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("var loaded = 'yes';\n");
    g.close();
    context->global()->addLoadPath(first.path());
    context->global()->addLoadPath(second.path());
    EXPECT_EQ(eval("load('lib.js')"), "true");
    EXPECT_EQ(eval("load('ok.js') + loaded"), "trueyes");
    EXPECT_EQ(eval("load('missing.js')"), "false");
}

// ---------------------------------------------------------------------------------------------
// Locale independence

TEST(EngineLocale, NumbersIgnoreACommaDecimalLocale)
{
    const char *previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    QTemporaryDir localeDir;
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // build the locale from the system's sources when it is not installed
        QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                           localeDir.filePath(QStringLiteral("de_DE.UTF-8"))});
        qputenv("LOCPATH", localeDir.path().toLocal8Bit());
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            KESTRUN_MISSING_TOOL() << "no German locale available";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5"); // the locale is really in force
    ESContext *c = ESContext::create();
    const char *script = "[0.5, 1.25e-7, parseFloat('2.75'), Number('3.5'), (1234.5678).toFixed(2), 1 / 3].toString()";
    EXPECT_EQ(c->toString(c->evaluate(QString::fromLatin1(script)).value).toStdString(),
              "0.5,1.25e-07,2.75,3.5,1234.57,0.333333");
    delete c;
    std::setlocale(LC_ALL, saved.c_str());
    qunsetenv("LOCPATH");
}

} // namespace
