// compare: duk node
// Strings computed at run time: built in loops, shared as prefixes, used as names and values.
var s = "";
for (var i = 0; i < 3000; i++)
    s += String.fromCharCode(97 + i % 26);
print(s.length, s.substring(0, 5), s.charAt(2999), s.indexOf("xyz"), s.lastIndexOf("abc"));
var base = "ab" + "cd";
var kept = base;
base += "ef";
var fork = kept + "gh";
base += base;
print(base, kept, fork, kept.length, fork.length);
var names = {};
for (var k = 0; k < 200; k++)
    names["key" + k] = "value" + (k * 3);
print(names.key7, names["key" + 199], typeof names.key200);
var parts = [];
for (var j = 0; j < 50; j++)
    parts[j] = ("n" + j).toUpperCase() + "-" + (j * 1.5).toString();
print(parts.length, parts[0], parts[49], parts.toString().length);
var t = "x" + 1;
print(t == "x1", t < "x2", "x10" < t, t + t, t.length);
switch ("c" + "ase") { case "case": print("switch on a computed string"); }
try { throw "thrown " + 42; } catch (e) { print(e, typeof e); }
var w = new String("wr" + "apped");
print(w.length, w.charAt(1), w + "!", typeof w);
var doubled = "z";
for (var d = 0; d < 12; d++)
    doubled += doubled;
print(doubled.length, doubled.charAt(4095));
