// compare: duk node
print(early(2));
function early(v) { return v * 10; }
function two(a, b) { return typeof b; }
print(two(1));
function args() { return arguments.length + ":" + arguments[0]; }
print(args("x", "y", "z"));
function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
print(fact(10));
var sq = function (v) { return v * v; }; print(sq(7));
print((function (a, b) { return a + b; })(20, 22));
function make() { var count = 0; return function () { count++; return count; }; }
var c1 = make(), c2 = make(); c1(); c1(); print(c1(), c2());
function Point(x, y) { this.x = x; this.y = y; }
Point.prototype.norm2 = function () { return this.x * this.x + this.y * this.y; };
var p = new Point(3, 4); print(p.norm2(), p.constructor == Point);
function Ret() { this.a = 1; return {b: 2}; } var r = new Ret(); print(r.a, r.b);
function RetNum() { this.a = 1; return 5; } print(new RetNum().a);
function NoProto() { this.v = 9; } NoProto.prototype = 3; var np = new NoProto(); print(np.v, typeof np.toString);
function g() { implicitGlobal = 42; } g(); print(implicitGlobal);
var add = new Function("a", "b", "return a + b"); print(add(2, 3), add.length);
function outer() { var v = "outer"; function inner() { return v; } return inner(); } print(outer());
var counter = { n: 0, inc: function () { this.n++; return this; } }; counter.inc().inc(); print(counter.n);
