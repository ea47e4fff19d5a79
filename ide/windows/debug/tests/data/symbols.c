/* Symbols of every kind the symbol browser lists: global and static data and functions of several
   sizes, a zero-sized label, and sizes above a thousand for the grouped digits. */
int counter = 1;
static int hidden_total;
unsigned char big_table[4100] = {1};
const char greeting[] = "hello";
struct point { int x, y; } origin;

static int twice(int v) { return v * 2; }
int Abd(void) { return twice(counter) + hidden_total; }
int abc(void) { return Abd() + big_table[3] + greeting[0] + origin.x; }
int abe(void) { return abc() + 1; }

void reset_handler(void)
{
    for (;;)
        counter = abe();
}

__attribute__((section(".vectors"))) void (*const vectors[2])(void) = {(void (*)(void))0x20001000, reset_handler};
