// compare: duk node
// Built-in methods called on this values and arguments of every kind, the usual ones and the others.
var seven = { valueOf: function () { return 7; }, toString: function () { return "c"; } };
var strObj = new String("hello");
var cases = [
    ["charAt", [1]], ["charAt", []], ["charAt", [-1]], ["charAt", [9]], ["charAt", [1.7]], ["charAt", [seven]],
    ["charAt", ["2"]], ["charCodeAt", [0]], ["charCodeAt", []], ["charCodeAt", [5]], ["charCodeAt", [NaN]],
    ["charCodeAt", [seven]], ["charCodeAt", [undefined]], ["indexOf", ["l"]], ["indexOf", ["l", 3]],
    ["indexOf", ["l", -5]], ["indexOf", ["l", 99]], ["indexOf", [""]], ["indexOf", []],
    ["indexOf", [seven]], ["indexOf", ["o", seven]], ["indexOf", [null]], ["indexOf", [1]],
    ["lastIndexOf", ["l"]], ["lastIndexOf", ["l", 2]], ["lastIndexOf", ["l", -1]], ["lastIndexOf", ["hello!"]],
    ["lastIndexOf", ["", 2]], ["lastIndexOf", ["l", seven]],
    ["substring", [1, 3]], ["substring", [3, 1]], ["substring", [-2]], ["substring", []], ["substring", [2, NaN]],
    ["substring", [1, Infinity]], ["substring", [seven, 1]], ["substring", [1, 2]], ["substring", [0, 0]],
    ["slice", [1, 3]], ["slice", [-3]], ["slice", [-3, -1]], ["slice", [3, 1]], ["slice", []],
    ["slice", [-Infinity, Infinity]], ["slice", [1, seven]], ["slice", [undefined, 2]]
];
for (var k = 0; k < cases.length; k++) {
    var name = cases[k][0], a = cases[k][1], out = [];
    // a primitive, a string object and a computed string, each called as a method
    var computed = "hel" + "lo".substring(0);
    var receivers = ["hello", strObj, computed];
    for (var r = 0; r < receivers.length; r++) {
        var s = receivers[r], v;
        if (a.length == 0) v = s[name]();
        else if (a.length == 1) v = s[name](a[0]);
        else v = s[name](a[0], a[1]);
        out.push(typeof v + ":" + v);
    }
    print(name, a.length, out);
}
// the methods on objects that are no strings: their texts
var o = { charAt: "".charAt, indexOf: "".indexOf, substring: "".substring, toString: function () { return "object!"; } };
print(o.charAt(1), o.indexOf("j"), o.substring(2, 4));
var n = 12345;
n.constructor.prototype.charAt = "".charAt;
print(n.charAt(2), (3.5).charAt(1));
delete Number.prototype.charAt;
// a method that a string object has of its own goes first
var own = new String("abc");
own.charAt = function (i) { return "own" + i; };
print(own.charAt(1), "abc".charAt(1));
String.prototype.substring = function () { return "replaced"; };
print("abc".substring(1), own.substring(0));
// String.fromCharCode
print(String.fromCharCode(), String.fromCharCode(65), String.fromCharCode(65, 66), String.fromCharCode(65.9),
      String.fromCharCode(seven).charCodeAt(0),
      String.fromCharCode("66"), String.fromCharCode(NaN).charCodeAt(0), String.fromCharCode(undefined).length);
var fcc = String.fromCharCode;
var holder = { f: fcc };
print(holder.f(72, 105), holder.f(33));
// push
var a = [];
print(a.push(), a.length, a.push(1), a.push(2, 3), a.push(null), a.length, a);
var b = [1, 2, 3];
b.length = 1;
print(b.push("x"), b, b.length);
var c = [];
c[5] = "five";
print(c.push("six"), c.length, c[6]);
var d = new Array(3);
print(d.push(4), d.length, d[3]);
var big = [];
for (var i = 0; i < 40; i++)
    big.push(i * i);
print(big.length, big[39], big[12], big[13]);
var named = [1];
named.push = function (x) { return "own push " + x; };
print(named.push(5), named.length);
var savedPush = Array.prototype.push;
Array.prototype.push = function () { return "replaced"; };
var got = [].push(1);
Array.prototype.push = savedPush;
print(got);
