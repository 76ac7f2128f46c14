#include "console/startup/linux/write_deadline.hpp"

#include <cerrno>

#include <sys/time.h>
#include <time.h>

namespace octaloop::write_deadline {

namespace {

// How often a blocked write is interrupted while the second runs: the most a write goes on
// waiting after the second has passed.
constexpr long tick_us = 50'000;

// Each is written whole. The deadline is set by one caller only (the first start()), its parts
// before `started`, which the readers look at first.
volatile std::sig_atomic_t started = 0;
volatile std::sig_atomic_t deadline_seconds = 0;
volatile std::sig_atomic_t deadline_nanoseconds = 0;
volatile std::sig_atomic_t ticks_allowed = 0;

void set_ticks(long us) {
    const int saved_errno = errno;
    itimerval ticks{};
    ticks.it_interval.tv_usec = us;
    ticks.it_value.tv_usec = us;
    ::setitimer(ITIMER_REAL, &ticks, nullptr);
    errno = saved_errno;
}

} // namespace

void start() {
    if (started != 0) return;
    const int saved_errno = errno;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_nsec) + bound_ms * 1'000'000LL;
    deadline_seconds = static_cast<std::sig_atomic_t>(now.tv_sec + ns / 1'000'000'000LL);
    deadline_nanoseconds = static_cast<std::sig_atomic_t>(ns % 1'000'000'000LL);
    started = 1;
    errno = saved_errno;
    if (ticks_allowed != 0) set_ticks(tick_us);
}

void forget() {
    stop_ticks();
    started = 0;
}

int ms_left() {
    if (started == 0) return -1;
    const int saved_errno = errno;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    errno = saved_errno;
    const long long left_ns =
        (static_cast<long long>(deadline_seconds) - now.tv_sec) * 1'000'000'000LL +
        (static_cast<long long>(deadline_nanoseconds) - now.tv_nsec);
    if (left_ns <= 0) return 0;
    // Rounded up, so that what is left is never taken for nothing.
    return static_cast<int>((left_ns + 999'999) / 1'000'000);
}

int wait_left(int wait_ms) {
    const int left = ms_left();
    if (left < 0) return wait_ms;
    return wait_ms < 0 || left < wait_ms ? left : wait_ms;
}

void allow_ticks(bool allowed) { ticks_allowed = allowed ? 1 : 0; }

void stop_ticks() {
    if (started != 0 && ticks_allowed != 0) set_ticks(0);
}

bool is_tick(const siginfo_t* info) {
    // The kernel's own interval timer sends its signal as the kernel, not as a process.
    return info != nullptr && info->si_code == SI_KERNEL;
}

} // namespace octaloop::write_deadline
