/*
 * Gives the evaluator globals of many C types to read; main fills a few more at run time and calls
 * work, which stops inside two nested blocks.
 */
#include "types.h"

/* The last record sits at the limits of its bit-fields: 7, 31, -8 and 1048575 are extremes for
   widths 3, 5, 4 and 20. */
struct record records[3] = {
    {"alpha", {{1, 2}, {3, 4}}, {1, 2, 3, 4}, RED, 7, 100},
    {"beta", {{-1, -2}, {30, 40}}, {5, 17, -3, 1000}, GREEN, 9, -300},
    {"gamma", {{11, 12}, {13, 14}}, {7, 31, -8, 1048575}, BLUE, 255, 32767},
};
point_t origin = {3, -4};
struct node nodes[3] = {{10, &nodes[1]}, {20, &nodes[2]}, {30, 0}};
struct node *head = &nodes[0];
struct node *null_node = 0;
union number num;
struct flags gflags = {6, 9, -2, 12345};
unsigned char uc = 200;
signed char sc = -5;
char letter = 'K';
short sh = -1234;
unsigned short ush = 60000;
long lg = -100000;
unsigned long ulg = 4000000000u;
long long ll = -5;
unsigned long long ull = 0x123456789abcdefULL;
float fl = 0.5f;
double db = 3.25;
char text[16] = "hello";
const char *message = "pointer text";
int matrix[3][4];
color_t gcolor = BLUE;
enum color bad_color;
inner_counter_t tally = 42;
_Bool flag = 1;
int zero = 0;
volatile unsigned int status_word = 0x80000003u;
static int file_static = 77;

int work(int a, struct point *p, char c)
{
    static int calls = 0;
    int local = a * 2;
    calls++;
    {
        int inner = local + p->x;
        {
            short deeper = (short)(inner - 1);
            point_t copy = *p;
            /* With a = 21 and origin {3, -4}, local is 42, inner 45 and deeper 44 here, so bump
               gets 44 - 4 + 122 = 162. */
            bump(deeper + copy.y + c); /* STOP */
        }
        local += inner;
    }
    return local + file_static;
}

int main(void)
{
    int i, j;
    for (i = 0; i < 3; ++i)
        for (j = 0; j < 4; ++j)
            matrix[i][j] = i * 10 + j;
    num.i = 0x41424344;
    /* No enumerator of color has the value 3. */
    bad_color = (enum color)3;
    return work(21, &origin, 'z');
}
