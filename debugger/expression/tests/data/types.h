/* Types shared by the units of the evaluator's test program. */
struct point { int x; int y; };
typedef struct point point_t;
union number { int i; unsigned char bytes[4]; float f; };
/* The widths add up to 32 bits; c is signed and holds -8 to 7. */
struct flags { unsigned a : 3; unsigned b : 5; int c : 4; unsigned d : 20; };
/* RED is 0 and BLUE follows GREEN as 6, so 1 to 4 have no name. */
enum color { RED, GREEN = 5, BLUE };
typedef enum color color_t;
struct node { int value; struct node *next; };
struct record {
    char name[8];
    point_t corner[2];
    struct flags f;
    color_t color;
    unsigned char small;
    short s;
};
typedef int counter_t;
typedef counter_t inner_counter_t;

extern int other_counter;
extern struct point other_points[2];
int bump(int by);
