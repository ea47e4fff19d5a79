var sum = 0;
for (var i = 0; i < 2000000; i++) {
    sum += Math.sqrt(i) * Math.sin(i) + Math.floor(i / 3) % 7;
}
print(Math.floor(sum));
