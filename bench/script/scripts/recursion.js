// Recursive calls: a doubly recursive function of one argument, one of three arguments, and a
// recursive walk over a tree of objects built by recursion.
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
function tak(x, y, z) { return y < x ? tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y)) : z; }
function tree(depth) { return depth == 0 ? null : {left: tree(depth - 1), right: tree(depth - 1), value: depth}; }
function sum(node) { return node == null ? 0 : node.value + sum(node.left) + sum(node.right); }
var total = fib(30) + tak(18, 12, 6);
for (var round = 0; round < 20; round++)
    total += sum(tree(15));
print(total);
