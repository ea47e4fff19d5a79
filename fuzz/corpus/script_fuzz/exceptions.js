// compare: duk node
try { throw "plain"; } catch (e) { print("caught", e); }
try { throw new Error("msg"); } catch (e) { print(e.message, e.name); } finally { print("finally"); }
function f() { try { return "from try"; } finally { print("cleanup"); } }
print(f());
function g() { for (var i = 0; i < 3; i++) { try { if (i == 1) break; print("body", i); } finally { print("fin", i); } } return i; }
print(g());
function deep(n) { if (n == 0) throw new TypeError("deep"); return deep(n - 1); }
try { deep(5); } catch (e) { print(e.name, e.message); }
try { try { throw 1; } finally { print("inner finally"); } } catch (e) { print("outer caught", e); }
try { try { throw 1; } catch (e) { throw e + 1; } } catch (e) { print("rethrown", e); }
var x = "global x";
try { throw "v"; } catch (x) { print("catch var", x); }
print(x);
function nested() { try { try { return 1; } finally { print("f1"); } } finally { print("f2"); } }
print(nested());
with ({w: 1}) { try { throw 2; } catch (e) { print("with", w, e); } }
for (var j = 0; j < 2; j++) { with ({j2: j}) { if (j2 == 0) continue; print("j2", j2); } }
print(typeof j2);
