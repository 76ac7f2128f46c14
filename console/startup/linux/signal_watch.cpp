#include "console/startup/linux/signal_watch.hpp"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "console/startup/linux/terminal_session.hpp"

namespace octaloop {

namespace {

// Written by the handlers, taken by the dialogue's thread. Each is written whole.
volatile std::sig_atomic_t break_arrived = 0;
volatile std::sig_atomic_t suspend_arrived = 0;
volatile std::sig_atomic_t continue_arrived = 0;
volatile std::sig_atomic_t resize_arrived = 0;

// The write end of the wake pipe, or -1; set before any handler is installed.
std::atomic<int> wake_write_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read in signal handlers");

std::atomic<bool> watch_exists{false};

// One byte to the wake pipe. The pipe is non-blocking: when it is full, a wake-up is already
// waiting there, so a failed write loses nothing.
void wake_the_key_wait() {
    const int fd = wake_write_fd.load();
    if (fd < 0) return;
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(fd, &byte, 1);
    errno = saved_errno;
}

extern "C" void on_break_signal(int) {
    break_arrived = 1;
    wake_the_key_wait();
}

extern "C" void on_suspend_signal(int) {
    suspend_arrived = 1;
    wake_the_key_wait();
}

extern "C" void on_continue_signal(int) {
    continue_arrived = 1;
    wake_the_key_wait();
}

extern "C" void on_resize_signal(int) {
    resize_arrived = 1;
    wake_the_key_wait();
}

// Installed with SA_RESETHAND and SA_NODEFER: the default action is back in place on entry, so
// raising the signal again ends the process the way the signal itself would have.
extern "C" void on_crash_signal(int number) {
    give_terminal_back_in_signal_handler();
    ::raise(number);
}

enum class role { break_key, suspend, resume, resize, ignore, crash };

// Whether a signal is watched on a terminal run only: nothing is to be given back otherwise, and
// the default actions (stop, die) are then the right ones.
constexpr bool for_terminal_only(role what) {
    return what == role::suspend || what == role::resume || what == role::resize ||
           what == role::crash;
}

struct watched_signal {
    int number;
    role what;
};

constexpr watched_signal watched[] = {
    {SIGQUIT, role::break_key}, {SIGINT, role::break_key}, {SIGTERM, role::break_key},
    {SIGHUP, role::break_key},  {SIGTSTP, role::suspend},  {SIGCONT, role::resume},
    {SIGWINCH, role::resize},   {SIGPIPE, role::ignore},   {SIGSEGV, role::crash},
    {SIGBUS, role::crash},      {SIGFPE, role::crash},     {SIGABRT, role::crash},
    {SIGILL, role::crash},
};

struct sigaction action_for(role what) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    switch (what) {
    case role::break_key:
        action.sa_handler = on_break_signal;
        action.sa_flags = SA_RESTART;
        break;
    case role::suspend:
        action.sa_handler = on_suspend_signal;
        action.sa_flags = SA_RESTART;
        break;
    case role::resume:
        action.sa_handler = on_continue_signal;
        action.sa_flags = SA_RESTART;
        break;
    case role::resize:
        action.sa_handler = on_resize_signal;
        action.sa_flags = SA_RESTART;
        break;
    case role::ignore: action.sa_handler = SIG_IGN; break;
    case role::crash:
        action.sa_handler = on_crash_signal;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        break;
    }
    return action;
}

void forget(role what) {
    if (what == role::break_key) break_arrived = 0;
    if (what == role::suspend) suspend_arrived = 0;
    if (what == role::resume) continue_arrived = 0;
    if (what == role::resize) resize_arrived = 0;
}

// Reads and clears one flag. A signal arriving between the two steps is folded into this
// arrival, which is what it asks for anyway.
bool take(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

} // namespace

signal_watch::signal_watch() {
    static_assert(sizeof watched / sizeof watched[0] == watched_count);
    if (watch_exists.exchange(true)) return; // a second watch stays inert

    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wake_read_fd_ = ends[0];
        wake_write_fd_ = ends[1];
        wake_write_fd = wake_write_fd_;
    }
    break_arrived = 0;
    suspend_arrived = 0;
    continue_arrived = 0;
    resize_arrived = 0;

    for (int i = 0; i < watched_count; ++i)
        saved_[i].number = watched[i].number;
    install(/*for_terminal=*/false);
    installed_ = true;
}

void signal_watch::watch_terminal() {
    if (!installed_ || terminal_watched_) return;
    terminal_watched_ = true;
    install(/*for_terminal=*/true);
}

void signal_watch::install(bool for_terminal) {
    for (int i = 0; i < watched_count; ++i) {
        if (for_terminal_only(watched[i].what) != for_terminal) continue;
        saved_handler& saved = saved_[i];
        const struct sigaction ours = action_for(watched[i].what);
        if (::sigaction(saved.number, &ours, &saved.previous) != 0) continue;
        saved.replaced = true;
        if (saved.previous.sa_handler == SIG_IGN) {
            // Inherited as ignored: left so, and what our handler noted in between is forgotten.
            saved.replaced = ::sigaction(saved.number, &saved.previous, nullptr) != 0;
            if (!saved.replaced) forget(watched[i].what);
        }
    }
}

signal_watch::~signal_watch() {
    if (!installed_) return;
    restore();
    wake_write_fd = -1;
    if (wake_read_fd_ >= 0) ::close(wake_read_fd_);
    if (wake_write_fd_ >= 0) ::close(wake_write_fd_);
    watch_exists = false;
}

void signal_watch::restore() {
    for (saved_handler& saved : saved_) {
        if (!saved.replaced) continue;
        ::sigaction(saved.number, &saved.previous, nullptr);
        saved.replaced = false;
    }
}

bool signal_watch::take_break() { return installed_ && take(break_arrived); }
bool signal_watch::take_suspend() { return installed_ && take(suspend_arrived); }
bool signal_watch::take_continued() { return installed_ && take(continue_arrived); }
bool signal_watch::take_resized() { return installed_ && take(resize_arrived); }
void signal_watch::clear_break() {
    if (installed_) break_arrived = 0;
}

void signal_watch::stop_until_continued() {
    struct sigaction ours {};
    struct sigaction stop_by_default {};
    stop_by_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_by_default.sa_mask);
    if (::sigaction(SIGTSTP, &stop_by_default, &ours) != 0) return;
    ::raise(SIGTSTP); // the process stops in here until SIGCONT
    ::sigaction(SIGTSTP, &ours, nullptr);
}

} // namespace octaloop
