function counter() { var n = 0; return function () { n = n + 1; return n; }; }
var t = 0;
for (var i = 0; i < 1000000; i++) {
    var c = counter();
    c(); c();
    t += c();
}
print(t);
