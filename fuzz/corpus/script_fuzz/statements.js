// compare: duk node
var out = "";
for (var i = 0; i < 5; i++) { if (i == 3) continue; out += i; }
print(out);
var n = 0; while (n < 3) n++; print(n);
var k = 0; do { k++; } while (k < 4); print(k);
for (;;) { print("once"); break; }
outer: for (var a = 0; a < 3; a++) {
    for (var b = 0; b < 3; b++) {
        if (b == 1) continue outer;
        if (a == 2) break outer;
        print("ab", a, b);
    }
}
blk: { print("in block"); break blk; print("not reached"); }
function sw(v) {
    var r = "";
    switch (v) { case 1: r += "one"; case 2: r += "two"; break; default: r += "def"; case 3: r += "three"; }
    return r;
}
print(sw(1), sw(2), sw(3), sw(9));
if (0) print("no"); else if (1) print("else-if"); else print("no");
var o = {p: 1, q: 2, r: 3}; var names = "";
for (var nm in o) names += nm; print(names);
var cnt = 0; do { cnt++; if (cnt < 3) continue; } while (cnt < 5); print(cnt);
