#include "console/startup/linux/signal_watch.hpp"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <iterator>
#include <memory>

#include <time.h>

#include "console/startup/linux/terminal_session.hpp"
#include "console/startup/linux/write_deadline.hpp"

namespace octaloop {

namespace {

// Written by the handlers, taken by the dialogue's thread. Each is written whole.
volatile std::sig_atomic_t break_arrived = 0;
// Of the break signals, one that did not come from the terminal's keys.
volatile std::sig_atomic_t outside_break_arrived = 0;
volatile std::sig_atomic_t suspend_arrived = 0;
volatile std::sig_atomic_t continue_arrived = 0;
volatile std::sig_atomic_t resize_arrived = 0;
// A SIGHUP among the break signals: the terminal may have gone, and its EIO is no failure.
volatile std::sig_atomic_t hangup_arrived = 0;
// SIGALRM from outside is to be ignored: it was ignored when the program started.
volatile std::sig_atomic_t outside_alarm_ignored = 0;

// The signals whose handler sets one of the flags above: blocked while a wait looks at the
// flags, let in by the wait itself. Used on the dialogue's thread only.
sigset_t flag_signals;
bool any_flag_signal = false;

std::atomic<bool> watch_exists{false};

// The run ends at its next check point; what it still writes from now on has a second for it.
// The terminal's own interrupt and quit keys, before the terminal is in raw mode, send their
// signals as the kernel: that is the break key pressed during start-up, which start-up forgets.
// Any other break signal is never forgotten (its sender waits for the run to end), a hangup
// least of all, whoever sends it.
extern "C" void on_break_signal(int number, siginfo_t* info, void*) {
    if (number == SIGHUP) hangup_arrived = 1;
    const bool typed = number != SIGHUP && info != nullptr && info->si_code == SI_KERNEL;
    if (!typed) outside_break_arrived = 1;
    break_arrived = 1;
    if (!typed) write_deadline::start();
}
extern "C" void on_suspend_signal(int) { suspend_arrived = 1; }
extern "C" void on_continue_signal(int) { continue_arrived = 1; }
extern "C" void on_resize_signal(int) { resize_arrived = 1; }

// Installed with SA_RESETHAND and SA_NODEFER: the default action is back in place on entry, so
// raising the signal again ends the process the way the signal itself would have.
extern "C" void on_ending_signal(int number) {
    write_deadline::start();
    give_terminal_back_in_signal_handler();
    ::raise(number);
}

// SIGALRM: the ticks of an ending run only interrupt a blocked write. One sent from outside ends
// the process as the other ending signals do (unless it was ignored at the start); the handler
// stays installed for the ticks, so the default action is put back here.
extern "C" void on_alarm_signal(int number, siginfo_t* info, void*) {
    if (write_deadline::is_tick(info) || outside_alarm_ignored != 0) return;
    struct sigaction by_default {};
    sigemptyset(&by_default.sa_mask);
    by_default.sa_handler = SIG_DFL;
    ::sigaction(number, &by_default, nullptr);
    on_ending_signal(number);
}

// The size of the crash handlers' own stack: a crash of the stack itself (too deep a recursion, a
// tight `ulimit -s`) leaves no room on it for a handler, and the terminal would stay raw.
constexpr std::size_t crash_stack_size = 64 * 1024;

// An action with nothing blocked during the handler. None has SA_RESTART: a read or write that
// blocks returns, so the caller looks at the flags (and a tick makes a blocked write return).
struct sigaction action_of(void (*handler)(int), int flags) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    return action;
}

struct sigaction action_of(void (*handler)(int, siginfo_t*, void*), int flags) {
    struct sigaction action = action_of(SIG_DFL, flags | SA_SIGINFO);
    action.sa_sigaction = handler;
    return action;
}

struct sigaction flag_action(void (*handler)(int)) {
    return action_of(handler, 0);
}

struct sigaction break_action() {
    return action_of(on_break_signal, 0);
}

// On the crash handlers' own stack.
struct sigaction ending_action() {
    return action_of(on_ending_signal, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
}

// SA_NODEFER: an outside SIGALRM raised again from the handler ends the process at once.
struct sigaction alarm_action() {
    return action_of(on_alarm_signal, SA_NODEFER | SA_ONSTACK);
}

void forget_flag_of(int number) {
    if (number == SIGTSTP)
        suspend_arrived = 0;
    else if (number == SIGCONT)
        continue_arrived = 0;
    else if (number == SIGWINCH)
        resize_arrived = 0;
    else {
        break_arrived = 0;
        outside_break_arrived = 0;
    }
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
    SIGSEGV,   SIGBUS,  SIGFPE,  SIGABRT, SIGILL, SIGUSR1, SIGUSR2,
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
    outside_break_arrived = 0;
    suspend_arrived = 0;
    continue_arrived = 0;
    resize_arrived = 0;
    hangup_arrived = 0;
    write_deadline::forget();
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
            install_one(number, break_action(), true, every_run_);
        struct sigaction ignore {};
        sigemptyset(&ignore.sa_mask);
        ignore.sa_handler = SIG_IGN;
        install_one(SIGPIPE, ignore, false, every_run_);
        return;
    }
    // Only a run on a terminal makes it, on the heap, where its pages are touched only when a
    // handler runs on it (in the program's static data it would spread what a piped run touches
    // over more pages).
    crash_stack_ = std::make_unique_for_overwrite<unsigned char[]>(crash_stack_size);
    stack_t crash{};
    crash.ss_sp = crash_stack_.get();
    crash.ss_size = crash_stack_size;
    alternate_stack_set_ = ::sigaltstack(&crash, &previous_stack_) == 0;
    const int real_time = SIGRTMAX >= SIGRTMIN ? SIGRTMAX - SIGRTMIN + 1 : 0;
    terminal_.capacity = 4 + static_cast<int>(std::size(ending_signals)) + real_time;
    terminal_entries_ = std::make_unique_for_overwrite<saved_handler[]>(terminal_.capacity);
    terminal_.entries = terminal_entries_.get();
    install_one(SIGTSTP, flag_action(on_suspend_signal), true, terminal_);
    install_one(SIGCONT, flag_action(on_continue_signal), true, terminal_);
    install_one(SIGWINCH, flag_action(on_resize_signal), true, terminal_);
    install_alarm();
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

void signal_watch::install_alarm() {
    if (terminal_.count == terminal_.capacity) return;
    saved_handler& saved = terminal_.entries[terminal_.count];
    saved.number = SIGALRM;
    const struct sigaction ours = alarm_action();
    if (::sigaction(SIGALRM, &ours, &saved.previous) != 0) return;
    // Kept even where SIGALRM was ignored: the ticks need it; the handler ignores the rest.
    outside_alarm_ignored = saved.previous.sa_handler == SIG_IGN ? 1 : 0;
    ++terminal_.count;
    write_deadline::allow_ticks(true);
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
    if (terminal_watched_) {
        write_deadline::stop_ticks();
        write_deadline::allow_ticks(false);
    }
    put_back(terminal_);
    if (alternate_stack_set_) ::sigaltstack(&previous_stack_, nullptr);
    alternate_stack_set_ = false;
    put_back(every_run_);
    sigemptyset(&flag_signals);
    any_flag_signal = false;
}

bool signal_watch::break_pending() const { return installed_ && break_arrived != 0; }
bool signal_watch::take_break() {
    if (!installed_ || !take(break_arrived)) return false;
    // Acted on now: the run ends, and what it still writes has its second.
    write_deadline::start();
    return true;
}
bool signal_watch::take_suspend() { return installed_ && take(suspend_arrived); }
bool signal_watch::take_continued() { return installed_ && take(continue_arrived); }
bool signal_watch::take_resized() { return installed_ && take(resize_arrived); }
void signal_watch::clear_break() {
    if (installed_ && outside_break_arrived == 0) break_arrived = 0;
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

bool hangup_signalled() { return hangup_arrived != 0; }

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
