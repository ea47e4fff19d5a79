var total = 0;
for (var round = 0; round < 30000; round++) {
    var s = "";
    for (var i = 0; i < 100; i++)
        s += String.fromCharCode(97 + (i * 7 + round) % 26);
    total += s.indexOf("q") + s.lastIndexOf("e") + s.charCodeAt(round % 100) + s.substring(10, 20).length;
}
print(total);
