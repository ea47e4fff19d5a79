// Reclaiming unreachable script objects: what must stay, and that memory stays bounded.
#include "TestHost.h"

#include <gtest/gtest.h>

namespace {

// A host class that holds script objects on the C++ side the way the system's host classes do:
// make() returns a new object of its own class, keep(o) remembers an argument, collect() asks for a
// collection from inside a native call.
class Keeper : public ESClass
{
public:
    enum Method { Make = 1, Keep = 2, Collect = 3 };
    Keeper() : ESClass("Keeper") {}

    void registerIn(ESContext *c)
    {
        ESObject *holder = c->newPlainObject();
        c->putProperty(c->globalObject, 0, ESAtom::intern("Keeper"), ESValue::fromObject(holder));
        c->defineFunction(holder, ESFunctionDescriptor("make", "Keeper.prototype.make", 0, 0, Make),
                          c->functionPrototype, this);
        c->defineFunction(holder, ESFunctionDescriptor("keep", "Keeper.prototype.keep", 1, 0, Keep),
                          c->functionPrototype, this);
        c->defineFunction(holder, ESFunctionDescriptor("collect", "Keeper.prototype.collect", 0, 0, Collect),
                          c->functionPrototype, this);
    }
    void call(ESContext *c, ESObject *callee, ESObject *, int, ESValue *args) override
    {
        if (callee->methodId == Make) {
            made = c->newObject(c->objectPrototype, this);
            c->put(made, ESAtom::intern("tag"), ESValue("made"));
            args[0] = ESValue::fromObject(made);
        } else if (callee->methodId == Keep) {
            kept = args[0].object;
            args[0] = ESValue();
        } else {
            args[0] = ESValue::fromBool(c->collectGarbage());
        }
    }

    ESObject *made = nullptr;
    ESObject *kept = nullptr;
};

// Allocates enough garbage for several collections, from script code.
const char *const churn = "function churn() { for (var i = 0; i < 300; i++) { var g = {a: [i, i]}; } }\n";

class Collector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = ESContext::create();
        host.registerIn(context);
        keeper.registerIn(context);
        context->setCollectionInterval(50);
        run(churn);
    }
    void TearDown() override { delete context; }

    ESCompletion run(const char *source) { return context->evaluate(QString::fromUtf8(source)); }
    std::string eval(const char *source) { return completionText(context, run(source)).toStdString(); }

    ESContext *context = nullptr;
    TestHost host;
    Keeper keeper;
};

TEST_F(Collector, MemoryStaysBoundedOverALoopMakingClosures)
{
    context->setCollectionInterval(0);
    EXPECT_EQ(eval("function counter() { var n = 0; return function () { n = n + 1; return n; }; }\n"
                   "var t = 0;\n"
                   "for (var i = 0; i < 100000; i++) { var c = counter(); c(); t += c(); }\n"
                   "t"),
              "200000");
    // every round made at least three records: 300000 in all
    EXPECT_GT(context->collectionCount(), 10u);
    EXPECT_LT(context->liveObjectCount(), 3 * ESContext::DefaultInterval);

    // few records but long property arrays count as well
    const size_t before = context->collectionCount();
    EXPECT_EQ(eval("var n = 0; for (var r = 0; r < 20; r++) { var a = []; for (var j = 0; j < 5000; j++) a.push(j);"
                   " n += a.length; } n"),
              "100000");
    EXPECT_GT(context->collectionCount(), before);
}

TEST_F(Collector, ScriptReachableObjectsSurvive)
{
    struct Case { const char *script; const char *result; };
    const Case cases[] = {
        // captured by a closure's scope only
        {"function mk() { var o = {v: 7}; return function () { return o.v; }; }\n"
         "var f = mk(); churn(); f()", "7"},
        // held in a frame's local and argument slots on the VM stack
        {"function deep(n, o) { var l = {v: n}; if (n > 0) deep(n - 1, {v: n}); else churn();"
         " return o.v + l.v; }\n deep(5, {v: 1})", "6"},
        // only the receiver of a running method
        {"({v: 5, m: function () { churn(); return this.v; }}).m()", "5"},
        // a running function made by the Function constructor that dropped every reference to itself
        {"var o = {f: new Function('o.f = null; churn(); return 3;')}; o.f()", "3"},
        // an activation object only the running function's scope chain holds
        {"function outer() { var a = {v: 9}; function inner() { return a.v; } churn(); return inner(); }\n"
         "outer()", "9"},
        // a with object only the suspended scope chain holds
        {"var r; with ({w: 6}) { churn(); r = w; } r", "6"},
        // a constructor's new object while the constructor runs
        {"function P() { this.v = 4; churn(); } new P().v", "4"},
        // a thrown object on its way to the handler
        {"var r; try { (function () { var e = {v: 8}; churn(); throw e; })(); } catch (x) { churn(); r = x.v; } r",
         "8"},
        // with scopes and wrappers for methods of primitives
        {"var s = 0; with ({w: 2}) { for (var i = 0; i < 200; i++) { s += 'ab'.charCodeAt(1) - 96 + w; "
         "var g = [i]; } } s", "800"},
        // sort's comparator allocates while the native holds the elements
        {"var a = []; for (var i = 0; i < 50; i++) a.push({k: (i * 7) % 50});\n"
         "a.sort(function (x, y) { var g = {x: x}; return x.k - y.k; });\n"
         "var ok = true; for (var i = 0; i < 50; i++) if (a[i].k != i) ok = false; ok", "true"},
    };
    for (const Case &c : cases) {
        const size_t before = context->collectionCount();
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        EXPECT_GT(context->collectionCount(), before) << c.script;
    }
}

TEST_F(Collector, ActivationsAndFunctionsMadeAtEveryStepKeepTheirNamesAndProperties)
{
    // a collection is due after every record made: each call that makes an activation and each
    // function literal brings one
    context->setCollectionInterval(1);
    struct Case { const char *script; const char *result; };
    const Case cases[] = {
        // arguments short of the parameters and past them, under an inner function's eyes
        {"function f(a, b) { var l = a; function g() { return l + ':' + b; } return g(); }\n"
         "function h(a) { function g() { return a; } return g() + ':' + arguments.length + ':' + arguments[2]; }\n"
         "f(1) + '|' + f(1, 2) + '|' + h(1, 2, 3)", "1:undefined|1:2|1:3:3"},
        // recursion through functions that keep activations
        {"function r(n) { function g() { return n; } return n == 0 ? 0 : g() + r(n - 1); } r(30)", "465"},
        // counters made and called in a loop
        {"function counter() { var n = 0; return function () { n = n + 1; return n; }; }\n"
         "var t = 0; for (var i = 0; i < 200; i++) { var c = counter(); c(); t += c(); } t", "400"},
        // a function literal's length, and its prototype made on first look
        {"var f = (function () { return function (x, y) {}; })();\n"
         "f.length + ',' + (f.prototype.constructor == f) + ',' + typeof f.prototype", "2,true,object"},
        // the left operand of an operation stays while the right one's conversion makes records,
        // with a number constant on the right too
        {"function mk(v) { return {valueOf: function () { var j = {}; for (var k = 0; k < 4; k++) j = {k: j};"
         " return v; }}; }\n"
         "var s = 0; for (var i = 0; i < 20; i++) s += (mk(1) + mk(2)) + (mk(3) - mk(1)) + (mk(4) * 2) + (mk(5) % 3)"
         " + (mk(1) < mk(2) ? 1 : 0) + (mk(2) == mk(2) ? 0 : 1) + (mk(7) - 1); s", "460"},
        // arguments past the parameters of a call whose activation fits in its record
        {"function k(a) { return function () { return a; }; } var s = 0;\n"
         "for (var i = 0; i < 50; i++) s += k(i, i + 1, i + 2)(); s", "1225"},
        // as many as the parameters, a record's worth of names with the local
        {"function k(a, b) { var c = a * b; return function () { return a + ':' + b + ':' + c; }; } var s = '';\n"
         "for (var i = 0; i < 4; i++) s += k(i, 2)() + ','; s + k(5)()", "0:2:0,1:2:2,2:2:4,3:2:6,5:undefined:NaN"},
        // functions of one literal given many properties (an index, a long list), whose records the
        // next functions of the literal take: those know nothing of them
        {"function mk() { return function (p, q) { return p; }; } var bad = 0;\n"
         "for (var i = 0; i < 60; i++) { var f = mk(), keys = 0; for (var k in f) if (k != 'length') keys++;\n"
         "  if (keys != 0 || f.x5 != undefined || f.length != 2 || f(i) != i || f.prototype.constructor != f) bad++;\n"
         "  for (var p = 0; p < (i % 3) * 12; p++) f['x' + p] = p; }\n"
         "bad", "0"},
        // activations in the records of functions whose code goes with them
        {"var fs = []; for (var i = 0; i < 20; i++) fs.push(new Function('x', 'return x + ' + i));\n"
         "var s = fs[3](1); fs = null; function k(a) { return function () { return a; }; }\n"
         "for (var i = 0; i < 100; i++) s += k(1)(); s", "104"},
        // the scope a function literal closes over is the one of the call that made it
        {"function mk(v) { return function () { return v; }; } var s = '';\n"
         "for (var i = 0; i < 5; i++) { var a = mk('a' + i), b = mk('b'); s += a() + b(); } s",
         "a0ba1ba2ba3ba4b"},
    };
    for (const Case &c : cases) {
        const size_t before = context->collectionCount();
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        EXPECT_GT(context->collectionCount(), before) << c.script;
    }
}

TEST_F(Collector, HostHeldObjectsSurvive)
{
    // made by the host outside any script
    ESObject *outside = context->newPlainObject();
    context->put(outside, ESAtom::intern("v"), ESValue::fromNumber(1));
    // a script's result that the host protects
    ESCompletion r = run("({v: 2})");
    ASSERT_TRUE(r.value.isObject());
    ESObject *result = r.value.object;
    context->protect(result);
    // an object of the host's class, and an object handed to a host method
    EXPECT_EQ(eval("Keeper.make(); Keeper.keep({v: 3}); churn(); 0"), "0");
    ASSERT_TRUE(keeper.made && keeper.kept);
    EXPECT_TRUE(context->collectGarbage());

    ESAtom *v = ESAtom::intern("v");
    EXPECT_EQ(context->get(outside, v).number, 1);
    EXPECT_EQ(context->get(result, v).number, 2);
    EXPECT_EQ(context->toString(context->get(keeper.made, ESAtom::intern("tag"))).toStdString(), "made");
    EXPECT_EQ(context->get(keeper.kept, v).number, 3);

    // once unprotected, the result goes with the next collection
    const size_t live = context->liveObjectCount();
    context->unprotect(result);
    EXPECT_TRUE(context->collectGarbage());
    EXPECT_EQ(context->liveObjectCount(), live - 1);
}

TEST_F(Collector, UnreachableObjectsAreReclaimedAndReused)
{
    run("var big = []; for (var i = 0; i < 5000; i++) big.push({i: i});");
    ASSERT_TRUE(context->collectGarbage());
    const size_t withBig = context->liveObjectCount();
    run("big = null;");
    ASSERT_TRUE(context->collectGarbage());
    EXPECT_LE(context->liveObjectCount() + 5000, withBig);
    // the freed records serve the next objects and the script sees fresh ones
    EXPECT_EQ(eval("var o = {}; var n = 0; for (var k in o) n++; n + (typeof o.i == 'undefined' ? 0 : 1)"), "0");
}

TEST_F(Collector, AfterALargeStoreDiesCollectionsComeNoOftenerThanAQuarterOfIt)
{
    // Each collection goes over every record: with 100,000 of them dead, the garbage of 60,000
    // small objects must not bring one every interval.
    context->setCollectionInterval(0);
    run("var big = []; for (var i = 0; i < 100000; i++) big[i] = {v: i}; big = null;");
    ASSERT_TRUE(context->collectGarbage());
    const size_t before = context->collectionCount();
    EXPECT_EQ(eval("var t = 0; for (var i = 0; i < 60000; i++) { var o = {v: i}; t += o.v; } t"), "1799970000");
    EXPECT_LE(context->collectionCount() - before, 3u);
    EXPECT_GT(context->collectionCount() - before, 0u);
}

TEST_F(Collector, StringsThatDieAtOnceBringNoCollectionBeforeTheFreeStringRecordsAreTaken)
{
    // Each collection goes over every string record: 100,000 appends, each a record that dies with
    // the next, must not bring one every interval while more records than that are free.
    context->setCollectionInterval(0);
    ASSERT_TRUE(context->collectGarbage());
    const size_t before = context->collectionCount();
    EXPECT_EQ(eval("var n = 0; for (var r = 0; r < 1000; r++) { var s = ''; for (var i = 0; i < 100; i++) s += 'a';"
                   " n += s.length; } n"),
              "100000");
    EXPECT_LE(context->collectionCount() - before, 100000u / 3000);
    EXPECT_GT(context->collectionCount() - before, 0u);
}

TEST_F(Collector, RecordsReusedAfterFunctionsIndexesAndLongListsAreFresh)
{
    // Garbage of every kind of record that holds more than a plain object: functions (their code),
    // objects with an index and a long property list, long arrays, activations with their names.
    run("var keep = [];\n"
        "function make(k) { var local = k; function inner() { return local; } return inner; }\n"
        "for (var r = 0; r < 40; r++) {\n"
        "  var o = {}; for (var p = 0; p < 20; p++) o['p' + p] = p;\n"
        "  var a = []; for (var e = 0; e < 30; e++) a.push(e);\n"
        "  keep.push(make(r), o, a);\n"
        "}\n"
        "keep = null;");
    ASSERT_TRUE(context->collectGarbage());
    const size_t before = context->liveObjectCount();

    // Their records serve the next ones of every kind, which know nothing of what was there.
    EXPECT_EQ(eval("var bad = 0;\n"
                   "for (var r = 0; r < 200; r++) {\n"
                   "  var o = {}; for (var k in o) bad++;\n"
                   "  if (o.p3 != undefined || typeof o != 'object') bad++;\n"
                   "  var a = []; if (a.length != 0 || a[2] != undefined) bad++;\n"
                   "  var f = function () { var x; return typeof local + typeof inner + typeof x; };\n"
                   "  if (f() != 'undefinedundefinedundefined' || f.length != 0) bad++;\n"
                   "  var n = new Object(); for (var k in n) bad++;\n"
                   "}\n"
                   "bad"),
              "0");
    EXPECT_GT(context->liveObjectCount(), before);

    // And so does one the host makes outside any script.
    ASSERT_TRUE(context->collectGarbage());
    ESObject *o = context->newPlainObject();
    EXPECT_TRUE(o->properties.empty());
    EXPECT_EQ(o->prototype, context->objectPrototype);
    EXPECT_EQ(o->callCode, nullptr);
    EXPECT_EQ(o->index, nullptr);
    EXPECT_EQ(o->scope, nullptr);
}

TEST_F(Collector, ComputedStringsGoWithTheCollection)
{
    const size_t atoms = ESAtom::count();
    EXPECT_EQ(eval("var s = ''; for (var i = 0; i < 20000; i++) s += 'ab'; s.length"), "40000");
    EXPECT_EQ(eval("var last; for (var i = 0; i < 3000; i++) { var t = String(i * 7) + '-' + i.toString(16); "
                   "var pair = [i, i]; last = t.substring(1).toUpperCase() + pair.toString(); } last"),
              "0993-BB72999,2999");
    // the texts made on the way are no atoms, so they do not stay for the rest of the program
    EXPECT_LT(ESAtom::count(), atoms + 40);
    ASSERT_TRUE(context->collectGarbage());
    EXPECT_LT(context->liveStringCount(), 20u);
    EXPECT_EQ(eval("s.length + last.length"), "40017");
}

TEST_F(Collector, ComputedStringsStayWhileReachable)
{
    struct Case { const char *script; const char *result; };
    const Case cases[] = {
        // strings grown from one another keep their own texts
        {"var s = 'ab'; s += 'cd'; var t = s; s += 'ef'; churn(); var u = t + 'gh'; s += s; s + ' ' + t + ' ' + u",
         "abcdefabcdef abcd abcdgh"},
        // a grown text that is also a property name, and prefixes appended to by turns
        {"var s = 'ab' + 'c'; var o = {}; o[s] = 1; s += 'd'; var t = s; s += 'e'; o[t] = 2; churn(); "
         "s + ',' + t + ',' + o.abc + o.abcd + o[s.substring(0, 3)]",
         "abcde,abcd,121"},
        {"var s = 'x' + 'y'; var t = s + 'z'; var u = s + 'w'; t += t; u += s; churn(); s + ',' + t + ',' + u",
         "xy,xyzxyz,xywxy"},
        // the empty text, a value of no string and a prefix appended to beside a grown text
        {"var s = 'ab' + 'c', e = ''; s += e; var t = s; s += e; s += 'd'; t += 'x'; s += null; s += 'e' + e; churn(); "
         "s + ',' + t + ',' + (s + e).length + ',' + (e + s).length",
         "abcdnulle,abcx,9,9"},
        // a prefix of a grown buffer compared with other strings
        {"var s = 'ab' + 'c'; var t = s; s += 'd'; churn(); (t == 'abc') + ',' + (t < s) + ',' + (s == t + 'd') + "
         "',' + ('abd' > t) + ',' + (t == s) + ',' + (s <= t)",
         "true,true,true,true,false,false"},
        {"var o = {}; for (var i = 0; i < 100; i++) o['k' + i] = 'v' + i; churn(); o.k42 + o['k' + 99]", "v42v99"},
        {"var a = []; for (var i = 0; i < 200; i++) a[i] = 'x' + i + 'y'; churn(); a[7] + a[199] + a.length",
         "x7yx199y200"},
        {"function mk(p) { var q = p + '!'; return function () { return q; }; } var f = mk('hi' + 'there'); churn(); f()",
         "hithere!"},
        {"var k = 'a' + 'b'; churn(); var r = (k == 'ab') + ','; switch (k) { case 'ab': r += 'case'; } r", "true,case"},
        {"var r; try { throw 'e' + 1; } catch (x) { churn(); r = x; } r", "e1"},
        {"var w = new String('ab' + 'cd'); churn(); w.length + w.charAt(3) + (w + 'x')", "4dabcdx"},
        {"var p = 'b' + 1, q = 'a' + 2; churn(); (p > q) + ',' + ('x' + 1 < 'x' + 2) + ',' + !!('' + p)", "true,true,true"},
    };
    for (const Case &c : cases) {
        const size_t before = context->collectionCount();
        EXPECT_EQ(eval(c.script), c.result) << c.script;
        EXPECT_GT(context->collectionCount(), before) << c.script;
    }
}

TEST_F(Collector, RunningOutOfMemoryIsAScriptError)
{
    context->setMaxStringLength(1 << 20);
    EXPECT_EQ(eval("var s = 'x'; var r; try { for (;;) s += s; } catch (e) { r = e.name + ': ' + e.message + ' at ' + "
                   "s.length; } r"),
              "RangeError: line 1: string too long at 1048576");
    EXPECT_EQ(eval("try { s.substring(1) + s; } catch (e) { r = e.message; } r"), "line 1: string too long");
    EXPECT_EQ(eval("var r; try { Host.exhaust(); r = 'went on'; } catch (e) { r = e.name + ': ' + e.message; } r"),
              "RangeError: line 1: out of memory");
    EXPECT_EQ(eval("Host.exhaust()"), "line 1: out of memory");
    EXPECT_EQ(eval("'still ' + 'usable'"), "still usable");
}

TEST_F(Collector, NoCollectionWhileNativeCodeRuns)
{
    // native code may hold values the collector cannot see, also when it calls back into script
    EXPECT_EQ(eval("Keeper.collect()"), "false");
    EXPECT_EQ(eval("[2, 1].sort(function (x, y) { return Keeper.collect() ? 0 : x - y; }).toString()"), "1,2");
    EXPECT_TRUE(context->collectGarbage());
}

} // namespace
