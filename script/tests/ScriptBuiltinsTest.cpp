#include "ScriptTest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <ctime>

namespace {

class Builtins : public ScriptTest
{
};

// Long digit strings are rounded once, as the language reads them: the sums taken digit by digit
// had drifted by a unit in the last place.
TEST_F(Builtins, ParseIntRoundsLongDigitStringsOnce)
{
    struct Case { const char *script, *result; };
    const Case cases[] = {
        {"parseInt('9999999999999999999999') == 1e22", "true"},
        {"parseInt('123456789012345678901234567890') == 1.2345678901234568e29", "true"},
        {"var z = '1'; for (var i = 0; i < 307; i++) z += '0'; parseInt(z) == 1e307", "true"},
        // halfway between two doubles: to the even one; a bit beyond halfway: upwards
        {"parseInt('20000000000001000', 16) == parseInt('20000000000000000', 16)", "true"},
        {"parseInt('20000000000001001', 16) - parseInt('20000000000000000', 16)", "8192"},
        {"parseInt('-ffffffffffffffffff', 16) == -4.722366482869645e21", "true"},
        {"parseInt('101', 2) + parseInt('  -12') + parseInt('08') + parseInt('zz', 36)", "1296"},
        {"isNaN(parseInt('0x')) && isNaN(parseInt('12', 37)) && isNaN(parseInt(''))", "true"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
}

// load reads 8-bit text: UTF-8 where the bytes are valid UTF-8, any other byte as its Latin-1
// character (a Latin-1 file's letters had become replacement characters).
TEST_F(Builtins, LoadReadsLatin1AndUtf8Files)
{
    QTemporaryDir dir;
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("latin1.js", QByteArray("var latin = '\xe4\xb0';\n"));
    write("utf8.js", QByteArray("var utf = '\xc3\xa4\xe2\x82\xac';\n"));
    context->global()->addLoadPath(dir.path());
    EXPECT_EQ(eval("load('latin1.js') + ',' + latin.length + ',' + latin.charCodeAt(0) + ',' + latin.charCodeAt(1)"),
              "true,2,228,176");
    EXPECT_EQ(eval("load('utf8.js') + ',' + utf.length + ',' + utf.charCodeAt(0) + ',' + utf.charCodeAt(1)"),
              "true,2,228,8364");
}

// push past the last 32-bit position names the positions by their text: the count had wrapped round
// and written over element 0.
TEST_F(Builtins, PushBeyondTheLastPositionKeepsTheFirstElement)
{
    EXPECT_EQ(eval("var a = []; a.length = 4294967295; a[0] = 'keep';"
                   "[a.push('x', 'y'), a[0], a['4294967295'], a['4294967296'], a.length].toString()"),
              "4294967297,keep,x,y,4294967295");
    EXPECT_EQ(eval("var o = {length: 4294967294, push: Array.prototype.push}; o[0] = 1;"
                   "[o.push(7, 8, 9), o[0], o['4294967294'], o['4294967296']].toString()"),
              "4294967297,1,7,9");
}

// Math.round rounds half up exactly: the sum x + 0.5 had been rounded first, so the largest double
// below one half gave 1 and odd integers from 2^52 up came back one too large.
TEST_F(Builtins, MathRoundRoundsHalfUpExactly)
{
    struct Case { const char *script, *result; };
    const Case cases[] = {
        {"Math.round(0.49999999999999994)", "0"},
        {"Math.round(4503599627370497) == 4503599627370497", "true"},
        {"Math.round(-4503599627370497) == -4503599627370497", "true"},
        {"Math.round(9007199254740991) == 9007199254740991", "true"},
        {"[Math.round(2.5), Math.round(-2.5), Math.round(-0.5000000000000001), Math.round(1.4999999999999998)]"
         ".toString()",
         "3,-2,-1,1"},
        {"[1 / Math.round(-0.5), 1 / Math.round(-0), 1 / Math.round(-0.2), Math.round(-Infinity), Math.round()]"
         ".toString()",
         "Infinity,Infinity,Infinity,-Infinity,NaN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
}

// Date texts carry the date's own fields whatever the local time zone: a clock time that the zone
// skips (the spring change) had given an empty text.
TEST_F(Builtins, DateTextsIgnoreTheLocalTimeZone)
{
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    struct Case { const char *script, *result; };
    const Case cases[] = {
        {"var d = new Date(2009, 2, 29, 2, 30); d.toString() + '|' + d.toLocaleString() + '|' + d.toUTCString()",
         "Sun Mar 29 02:30:00 2009|Sun Mar 29 02:30:00 2009|Sun Mar 29 02:30:00 2009"},
        {"var d = new Date(2009, 2, 29, 2, 30); d.toDateString() + '|' + d.toTimeString() + '|' + d.getHours()",
         "Sun Mar 29 2009|02:30:00|2"},
        {"new Date(2009, 1, 27, 14, 0, 0, 5).toString()", "Fri Feb 27 14:00:00 2009"},
        {"new Date(2009, 9, 25, 2, 30).toString()", "Sun Oct 25 02:30:00 2009"},
        {"var d = new Date(2009, 1, 1); d.setFullYear(12345); d.toString()", "Thu Feb 1 00:00:00 12345"},
        {"new Date(NaN).toString()", "Invalid Date"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(eval(c.script), c.result) << c.script;
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    tzset();
}

// A Date method called by name (d.getHours()) answers as the same method called through a name held
// in a variable (d[k]()), which goes the general way of calls: for every getter and setTime, on
// dates in and out of range, with arguments that are no numbers, and with a This that is no Date.
TEST_F(Builtins, DateMethodsCalledByNameAnswerAsTheGeneralCall)
{
    const char *const methods[] = {
        "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate",
        "getUTCDate", "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes",
        "getSeconds", "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset",
    };
    const char *const dates[] = {
        "new Date(2009, 1, 27, 10, 30, 15, 250)", "new Date(2000, 1, 29, 23, 59, 59, 999)", "new Date(NaN)",
        "new Date(-1e17)", "new Date(8.64e15)", "new Date(1.5)", "new Date(0)", "Date.prototype",
        "({valueOf: Date.prototype.valueOf})",
    };
    for (const char *method : methods) {
        for (const char *date : dates) {
            const std::string setUp = std::string("var d = ") + date + ";";
            run(setUp.c_str());
            const std::string byName = std::string("d.") + method + "()";
            const std::string computed = std::string("var k = '") + method + "'; d[k]()";
            EXPECT_EQ(eval(byName.c_str()), eval(computed.c_str())) << setUp << byName;
        }
    }
    struct Case { const char *call, *result; };
    const Case setters[] = {
        {"setTime(86400000.5) * 2", "172800001"},
        {"setTime(9e15)", "NaN"},
        {"setTime(-9e15)", "-9000000000000000"},
        {"setTime('7')", "7"},
        {"setTime()", "NaN"},
        {"setTime(true)", "1"},
        {"setTime({valueOf: function () { return 12; }})", "12"},
    };
    for (const Case &c : setters) {
        for (const char *receiver : {"new Date(5)", "({f: 1})"}) {
            const std::string byName = std::string("var d = ") + receiver + "; [d." + c.call + ", d.getTime ? d.getTime() : d.valueOf()]";
            const std::string name(c.call, std::strchr(c.call, '('));
            const std::string computed = std::string("var d = ") + receiver + "; var k = '" + name + "'; [d[k]" +
                                         std::strchr(c.call, '(') + ", d.getTime ? d.getTime() : d.valueOf()]";
            EXPECT_EQ(eval(byName.c_str()), eval(computed.c_str())) << byName;
        }
        const std::string direct = std::string("new Date(5).") + c.call;
        EXPECT_EQ(eval(direct.c_str()), c.result) << direct;
    }
}

// A Math function called by name (Math.floor(x)) answers as the same function called through a name
// held in a variable (Math[k](x)), which goes the general way of calls: every function, on numbers at
// the edges of their rules, on values that convert, with arguments missing and to spare.
TEST_F(Builtins, MathFunctionsCalledByNameAnswerAsTheGeneralCall)
{
    ASSERT_EQ(run("var calls = 0; function shown(v) { return (v == 0 ? 1 / v : v) + ' ' + calls; }"
                  "var seven = {valueOf: function () { calls++; return 7; }};").type,
              ESCompletion::Normal);
    const char *const functions[] = {"abs", "acos", "asin", "atan", "atan2", "ceil", "cos", "exp", "floor",
                                     "log", "max", "min", "pow", "round", "sin", "sqrt", "tan"};
    const char *const arguments[] = {
        "", "0", "-0", "0.5", "-0.5", "0.49999999999999994", "-2.5", "2.5", "4503599627370497", "1e300", "-1e-300",
        "NaN", "Infinity", "-Infinity", "'4'", "true", "null", "undefined", "seven", "3, 2", "-0, 0", "2, NaN",
        "0.5, seven", "'9', 2, 1",
    };
    for (const char *f : functions) {
        for (const char *a : arguments) {
            const std::string byName = std::string("calls = 0; shown(Math.") + f + "(" + a + "))";
            const std::string general = std::string("calls = 0; var k = '") + f + "'; shown(Math[k](" + a + "))";
            EXPECT_EQ(eval(byName.c_str()), eval(general.c_str())) << byName;
        }
    }
    struct Case { const char *script, *result; };
    const Case cases[] = {
        {"shown(Math.floor(-0.5))", "-1 0"}, {"shown(Math.round(-0.4))", "Infinity 0"},
        {"shown(Math.sqrt(seven) * Math.sqrt(seven))", "7 2"}, {"shown(Math.pow(2, 10))", "1024 0"},
        {"shown(Math.abs(-0))", "Infinity 0"}, {"shown(Math.atan2(0, -0))", "3.14159 0"},
    };
    for (const Case &c : cases) {
        run("calls = 0;");
        EXPECT_EQ(eval(c.script), c.result) << c.script;
    }
}

} // namespace
