/* The program the step benchmark steps through: a loop of short lines that never ends, with a call
   in it, so that every step over lands on another line. */
volatile int sink;

void systick_handler(void)
{
}

__attribute__((noinline)) int twice(int x)
{
    return x * 2;
}

int main(void)
{
    int total = 0;
    for (int i = 0;; ++i) {
        total += i;
        total = twice(total);
        sink = total;
        total -= i;
    }
}
