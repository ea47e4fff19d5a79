/* Constructs the function menu must read as ctags does: { braces in comments } */
#include <stddef.h>
#define MAX(a, b) ((a) > (b) ? (a) : (b))
#define LONG_MACRO(x) \
    do { x++; } while (0)

struct point { int x, y; };
typedef struct { int a; } pair_t;
enum colour { RED, GREEN = 3, BLUE };
/* Neither brace opens or closes a block, as both are inside strings. */
static const char *names[] = { "a{", "}b", NULL };
int counter = 0, other;
extern int shared;
/* A pointer variable, not a function, although a parameter list follows. */
int (*handler)(int);

int prototype(int a, int b);

static inline int add(int a, int b)
{
    return a + b; /* } */
}

unsigned long
split_header(const char *text,
             size_t length)
{
    /* Counting this brace or the next one would end the function too early. */
    const char *brace = "}";
    char quote = '}';
    if (length > 0) {
        return (unsigned long)(text[0] + brace[0] + quote);
    }
    return 0;
}

static void __attribute__((noinline)) slow(void) { }

/* Starts like the struct definition above, but the parameter list makes it a function. */
struct point make_point(int x, int y)
{
    struct point p = { x, y };
    return p;
}

#ifdef __cplusplus
extern "C" {
#endif
void exported(void)
{
}
#ifdef __cplusplus
}
#endif

int
main(int argc, char **argv)
{
    (void)argv;
    return MAX(argc, counter) + add(1, 2) + (int)split_header("x", 1);
}
