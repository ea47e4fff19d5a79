var d = new Date(2009, 1, 27, 10, 30, 15);
var t = 0;
for (var i = 0; i < 20000; i++) {
    d.setDate(1 + i % 28);
    t += d.getDay() + d.getDate() + d.getHours() + d.getMonth();
}
print(t);
