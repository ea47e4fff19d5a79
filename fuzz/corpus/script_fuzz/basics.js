// compare: duk node
var a = 1 + 2 * 3;
print(a, 10 - 4 - 3, 7 % 3, -7 % 3, 5 % -3, 2 / 4);
print("1" + 2, "3" * "4", 1 + true, null + 1);
print(1 << 33, -1 >>> 0, -1 >> 28, 5 & 3, 5 | 3, 5 ^ 3, ~5);
print(1 < 2, 2 <= 2, "a" < "b", "B" < "a", 3 > 2, 3 >= 4);
print(null == undefined, null == null, "1" == 1, true == 1, NaN == NaN, 0 == "0");
print(typeof 1, typeof "s", typeof null, typeof undefined, typeof {}, typeof print, typeof [] );
var x = 5; x += 2; x -= 1; x *= 3; x /= 2; x %= 5; print(x);
var y = 8; y <<= 2; y >>= 1; y >>>= 1; y &= 12; y |= 1; y ^= 3; print(y);
var i = 0; print(i++, i, ++i, i--, i, --i);
print(!0, !1, !"", !"a", !null);
print(1 && 2, 0 && 2, 1 || 2, 0 || 2, null || "d");
print(true ? "t" : "f", false ? "t" : 0 ? "a" : "b");
var u; print(u, void 0, typeof u);
