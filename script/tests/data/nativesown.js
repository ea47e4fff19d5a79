// Built-in methods where this engine's own rules decide: their own cases, and the order of a sort's
// comparisons and its moves, seen by comparison functions that change the array on the way.
print("hello".indexOf("", 99), new String("hello").indexOf("", 9), "hello".lastIndexOf("l", NaN));
var seven = { valueOf: function () { return 7; } };
var pushed = [1];
print(pushed.push(undefined), pushed);
var generic = { length: 2, push: [].push }, textLength = { length: "3", push: [].push };
var objectLength = { length: seven, push: [].push };
print(generic.push("g"), generic.length, generic[2], textLength.push("s"), textLength[3], objectLength.push("o"),
      objectLength[7]);
// sort steps: the comparisons asked for, and comparisons that change the array on the way
var seen = [];
print([5, 1, 4, 2, 3, 9, 0].sort(function (x, y) { seen.push(x + "" + y); return x - y; }), seen);
var shrinking = [9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14];
print(shrinking.sort(function (x, y) { if (x == 5) shrinking.length = 3; return x - y; }), shrinking.length);
var growing = [14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1];
print(growing.sort(function (x, y) { if (growing.length < 40) growing.push(growing.length); return y - x; }),
      growing.length);
var holes = [3, 1, 2, 8, 7, 6];
print(holes.sort(function (x, y) { delete holes[1]; return x - y; }), holes.length, holes.hasOwnProperty(1));
var mixed = [3, undefined, 1, undefined, 2, 9, 4, undefined, 7, 8, 0, 5, undefined, 6, 11, 10], given = 0;
print(mixed.sort(function (x, y) { if (typeof x == "undefined" || typeof y == "undefined") given++; return x - y; }), mixed.length,
      mixed[15], given);
var texts = ["b", "a", "c"];
print(texts.sort(function (x, y) { return x < y ? "-1" : { valueOf: function () { return 1; } }; }));
var like = { length: 4, 0: "d", 1: "b", 2: "a", 3: "c", sort: [].sort };
print(like.sort(function (x, y) { return x < y ? -1 : 1; })[0], like[3]);
var lengthText = [2, 1, 3];
print(lengthText.sort(function (x, y) { lengthText.length = "2"; return x - y; }), lengthText.length);
var renamed = [3, 2, 1, 0];
print(renamed.sort(function (x, y) { renamed.extra = 1; delete renamed.extra; renamed[7] = 5; return x - y; }),
      renamed.length);
