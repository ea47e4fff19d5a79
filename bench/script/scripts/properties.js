var o = {a: 1, b: 2, c: 3, d: 4};
var t = 0;
for (var i = 0; i < 5000000; i++) {
    o.a = o.b + i;
    o.c = o.d - o.a;
    t += o.c & 255;
}
print(t);
