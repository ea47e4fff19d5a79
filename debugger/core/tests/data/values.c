/* Globals of aggregate types for the expression tests: a structure, an array and a string. */
struct pair
{
    int first;
    int second;
};

struct pair pair_value = {3, 4};
int table[3] = {10, 20, 30};
char greeting[8] = "hi";
