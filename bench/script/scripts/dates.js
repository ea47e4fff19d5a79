// Time arithmetic through setTime and the UTC fields, calendar setters and getters, and dates made
// from their fields.
var base = new Date(2009, 1, 27, 10, 30, 15).getTime();
var d = new Date(base);
var t = 0;
for (var i = 0; i < 1000000; i++) {
    d.setTime(base + i * 3600000);
    t += d.getUTCDay() + d.getUTCDate() + d.getUTCHours() + d.getUTCMonth();
}
var c = new Date(2009, 1, 27, 10, 30, 15);
for (var i = 0; i < 25000; i++) {
    c.setDate(1 + i % 28);
    t += c.getDay() + c.getDate() + c.getHours() + c.getMonth();
    var e = new Date(2000 + i % 30, i % 12, 1 + i % 28, i % 24, i % 60, 0);
    t += e.getDay() + e.getFullYear() % 100 + (e.getTime() - c.getTime() > 0 ? 1 : 0);
}
print(t);
