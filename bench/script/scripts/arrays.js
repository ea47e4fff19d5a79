var out = 0;
for (var round = 0; round < 600; round++) {
    var a = [];
    for (var i = 0; i < 1000; i++)
        a.push((i * 7919 + round) % 1000);
    a.sort(function (x, y) { return x - y; });
    out += a.toString().length + a[500];
}
print(out);
