#include "console/startup/linux/signal_watch.hpp"

#include <atomic>
#include <cerrno>
#include <iterator>
#include <memory>

#include <time.h>

#include "console/startup/linux/terminal_session.hpp"

namespace octaloop {

namespace {

// Written by the handlers, taken by the dialogue's thread. Each is written whole.
volatile std::sig_atomic_t break_arrived = 0;
volatile std::sig_atomic_t suspend_arrived = 0;
volatile std::sig_atomic_t continue_arrived = 0;
volatile std::sig_atomic_t resize_arrived = 0;

// The signals whose handler sets one of the flags above: blocked while a wait looks at the
// flags, let in by the wait itself. Used on the dialogue's thread only.
sigset_t flag_signals;
bool any_flag_signal = false;

std::atomic<bool> watch_exists{false};

extern "C" void on_break_signal(int) { break_arrived = 1; }
extern "C" void on_suspend_signal(int) { suspend_arrived = 1; }
extern "C" void on_continue_signal(int) { continue_arrived = 1; }
extern "C" void on_resize_signal(int) { resize_arrived = 1; }

// Installed with SA_RESETHAND and SA_NODEFER: the default action is back in place on entry, so
// raising the signal again ends the process the way the signal itself would have.
extern "C" void on_ending_signal(int number) {
    give_terminal_back_in_signal_handler();
    ::raise(number);
}

struct sigaction flag_action(void (*handler)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    // No SA_RESTART: a read or write that blocks returns, so the caller looks at the flags.
    action.sa_flags = 0;
    return action;
}

struct sigaction ending_action() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_ending_signal;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    return action;
}

void forget_flag_of(int number) {
    if (number == SIGTSTP)
        suspend_arrived = 0;
    else if (number == SIGCONT)
        continue_arrived = 0;
    else if (number == SIGWINCH)
        resize_arrived = 0;
    else
        break_arrived = 0;
}

// Reads and clears one flag. A signal arriving between the two steps is folded into this
// arrival, which is what it asks for anyway.
bool take(volatile std::sig_atomic_t& flag) {
    if (flag == 0) return false;
    flag = 0;
    return true;
}

constexpr int break_signals[] = {SIGQUIT, SIGINT, SIGTERM, SIGHUP};

// The signals whose default action ends the process (with or without a core), apart from the
// break signals and SIGKILL; the real-time signals are added at run time.
constexpr int ending_signals[] = {
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGABRT, SIGILL, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

} // namespace

signal_watch::signal_watch() {
    if (watch_exists.exchange(true)) return; // a second watch stays inert
    break_arrived = 0;
    suspend_arrived = 0;
    continue_arrived = 0;
    resize_arrived = 0;
    sigemptyset(&flag_signals);
    any_flag_signal = false;
    install(/*for_terminal=*/false);
    installed_ = true;
}

void signal_watch::watch_terminal() {
    if (!installed_ || terminal_watched_) return;
    terminal_watched_ = true;
    install(/*for_terminal=*/true);
}

void signal_watch::install(bool for_terminal) {
    if (!for_terminal) {
        static_assert(std::size(break_signals) + 1 == every_run_signals);
        for (const int number : break_signals)
            install_one(number, flag_action(on_break_signal), true, every_run_);
        struct sigaction ignore {};
        sigemptyset(&ignore.sa_mask);
        ignore.sa_handler = SIG_IGN;
        install_one(SIGPIPE, ignore, false, every_run_);
        return;
    }
    const int real_time = SIGRTMAX >= SIGRTMIN ? SIGRTMAX - SIGRTMIN + 1 : 0;
    terminal_.capacity = 3 + static_cast<int>(std::size(ending_signals)) + real_time;
    terminal_entries_ = std::make_unique_for_overwrite<saved_handler[]>(terminal_.capacity);
    terminal_.entries = terminal_entries_.get();
    install_one(SIGTSTP, flag_action(on_suspend_signal), true, terminal_);
    install_one(SIGCONT, flag_action(on_continue_signal), true, terminal_);
    install_one(SIGWINCH, flag_action(on_resize_signal), true, terminal_);
    for (const int number : ending_signals)
        install_one(number, ending_action(), false, terminal_);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        install_one(number, ending_action(), false, terminal_);
}

// Each signal is in one list only, and each list is installed once, so no signal is replaced
// twice.
void signal_watch::install_one(int number, const struct sigaction& ours, bool sets_a_flag,
                               saved_handlers& into) {
    if (number <= 0 || number >= NSIG || into.count == into.capacity) return;
    saved_handler& saved = into.entries[into.count];
    saved.number = number;
    if (::sigaction(number, &ours, &saved.previous) != 0) return;
    bool replaced = true;
    if (saved.previous.sa_handler == SIG_IGN && ours.sa_handler != SIG_IGN) {
        // Inherited as ignored: left so, and what our handler noted in between is forgotten.
        replaced = ::sigaction(number, &saved.previous, nullptr) != 0;
        if (!replaced && sets_a_flag) forget_flag_of(number);
    }
    if (!replaced) return;
    ++into.count;
    if (sets_a_flag) {
        sigaddset(&flag_signals, number);
        any_flag_signal = true;
    }
}

signal_watch::~signal_watch() {
    if (!installed_) return;
    restore();
    watch_exists = false;
}

void signal_watch::put_back(saved_handlers& from) {
    for (; from.count > 0; --from.count) {
        const saved_handler& saved = from.entries[from.count - 1];
        ::sigaction(saved.number, &saved.previous, nullptr);
    }
}

void signal_watch::restore() {
    put_back(terminal_);
    put_back(every_run_);
    sigemptyset(&flag_signals);
    any_flag_signal = false;
}

bool signal_watch::break_pending() const { return installed_ && break_arrived != 0; }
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

bool signal_pending(woken_by what) {
    if (break_arrived != 0) return true;
    return what == woken_by::any_signal &&
           (suspend_arrived != 0 || continue_arrived != 0 || resize_arrived != 0);
}

int poll_unless_signalled(pollfd* fds, nfds_t count, int timeout_ms, woken_by what) {
    if (!any_flag_signal) return ::poll(fds, count, timeout_ms);
    sigset_t before;
    if (::sigprocmask(SIG_BLOCK, &flag_signals, &before) != 0)
        return ::poll(fds, count, timeout_ms);
    int result = -1;
    if (signal_pending(what)) {
        errno = EINTR;
    } else {
        const timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
        result = ::ppoll(fds, count, timeout_ms < 0 ? nullptr : &limit, &before);
    }
    const int saved_errno = errno;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
    return result;
}

} // namespace octaloop
