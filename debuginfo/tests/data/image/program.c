/* A small bare-metal program for the image tests: functions, data, read-only data, bss and a
   common symbol. */
int counter = 5;
int table[40] = {1, 2, 3};
const char greeting[] = "kestrun image test";
static volatile int hidden_state;
int bss_value;
int common_value __attribute__((common));

static int scale(int v) { return v * 3 + hidden_state; }

int add(int a, int b) { return a + b + counter; }

void _start(void)
{
    for (;;) {
        hidden_state++;
        bss_value = add(table[1], scale(greeting[2]));
        common_value = bss_value;
    }
}
