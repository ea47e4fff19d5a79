/*
 * Evaluates short scripts that build functions with the Function constructor and compares the text
 * of each completion value with the expected one. The rows share the one context that the fixture
 * makes for the test, so each script assigns g anew before using it.
 */
#include "ScriptTest.h"

#include <gtest/gtest.h>

namespace {

class Functions : public ScriptTest
{
};

// A function made from texts keeps its length and lists none of its own properties.
TEST_F(Functions, FunctionFromTextsHasAFixedLengthAndUnlistedProperties)
{
    const struct
    {
        const char *script;
        const char *result;
    } cases[] = {
        {"var g = new Function('a', 'b', 'return a + b'); g.length = 5; g.length", "2"},
        {"var g = new Function('a', ''); delete g.length", "false"},
        {"var g = new Function('a', ''); for (var i = 0; i < 3; i++) g.length += 1; with (g) length++; g.length",
         "1"},
        {"var g = new Function('a', ''); [g.propertyIsEnumerable('length'), g.propertyIsEnumerable('prototype')]",
         "false,false"},
        {"var g = new Function('', ''); var s = ''; for (var k in g.prototype) s += k; s", ""},
        {"var g = new Function('', ''); [g.prototype.constructor == g, new g().constructor == g]", "true,true"},
        {"var g = new Function('a', 'b', 'return a + b'); g(1, 2)", "3"},
    };
    // EXPECT_EQ does not stop the test, so later rows still run after a mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
}

} // namespace
