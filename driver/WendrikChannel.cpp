/*
 * Wraps the Linux futex call for a wait with a time-out and a wake of one waiter; results are
 * dropped, so callers must recheck their condition.
 */
#include "driver/WendrikChannel.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

void wendrikFutexWait(std::atomic<std::uint32_t> &word, std::uint32_t value, int milliseconds)
{
    timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAIT, value, &t, nullptr, 0);
}

void wendrikFutexWake(std::atomic<std::uint32_t> &word)
{
    syscall(SYS_futex, reinterpret_cast<std::uint32_t *>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
}
