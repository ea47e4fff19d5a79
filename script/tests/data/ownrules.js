// Results where this engine's own rules differ from other engines.
print(String(), Number(""), 0 == "", isNaN(" "));
print((0.5).toFixed(0), (2.5).toFixed(0), 0.1 + 0.2, 1 / 3, 123456.789);
print(typeof eval("undefinedName()"), eval("syntax error here"));
print((-1).toString(16), (3.5).toString(2));
print("abc".match("b"), "abc".replace("b", "x"), "abc".search("b"));
print(new String("abc")[1]);
var d = new Date(2009, 1, 27, 10, 30, 15, 250);
print(d.getTimezoneOffset(), d.getUTCHours(), d.getDay(), new Date(2009, 2, 1).getDay());
print(new Date(1970, 0, 1).getTime(), new Date(5).getTime());
d.setDate(31); print(d.valueOf());
try { Date(); } catch (e) { print(e.message); }
try { null.f(); } catch (e) { print(e.message); }
try { new print(); } catch (e) { print(e.message); }
try { undefinedThing(); } catch (e) { print(e.message); }
try { (1).toFixed(21); } catch (e) { print(e.name, e.message); }
var sObj = new String("x"); sObj.nts = Number.prototype.toString;
try { sObj.nts(); } catch (e) { print(e.name, e.message); }
var eobj = new Error("x"); eobj.ts = Object.prototype.toString; print(eobj.ts());
var eo = new Error(); print(eo.hasOwnProperty("message"), eo.message == "", new Error(42).message);
print(Error("x").message, new TypeError("t").name);
print((function () {}).toString(), Boolean.prototype.toString());
print([1, , 2].length, [1, ].length, {1: "one", "s": 2, id: 3}[1]);
