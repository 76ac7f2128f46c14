// The signal handlers of the run, and the one wait that a signal of the run ends at once.
#pragma once

#include <csignal>
#include <memory>

#include <poll.h>

#include "console/startup/linux/pending_signals.hpp"

namespace octaloop {

// Installs the run's handlers: on construction those every run needs, with watch_terminal() those
// a run on a terminal needs as well. Puts every previous one back on destruction (or restore()),
// unless leave_installed() says that the process ends anyway. One per process: the handlers talk
// to it through process-wide flags.
//
// Every run:
// - SIGQUIT, SIGINT, SIGTERM and SIGHUP from outside stand for the break key. Their handlers only
//   set a flag, which the dialogue's thread acts on at its break check points, and start the
//   second in which the ending run writes what it still has to (write_deadline.hpp). A break
//   signal is never forgotten, however early it comes. They are installed without SA_RESTART, so
//   a read or write that blocks is interrupted by them, and every wait of the program is a
//   poll_unless_signalled().
// - SIGPIPE is ignored: writing to a reader that has gone away fails with EPIPE instead, which
//   ends the program quietly.
// A run on a terminal:
// - SIGTSTP is a suspend, SIGCONT a continue, SIGWINCH a resize, flags as above: the terminal is
//   given back before the process stops and taken again after, and its auto-wrap follows its
//   width.
// - SIGALRM carries the ticks of the ending run's second, which interrupt a write blocked on the
//   terminal; one sent from outside ends the process as the signals below do.
// - Every other signal whose default action ends the process, and that can be caught: the crash
//   signals (SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL) and the others (SIGUSR1, SIGUSR2,
//   SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS, SIGTRAP, SIGPWR, SIGSTKFLT, SIGIO and the
//   real-time signals) give the terminal back (async-signal-safe calls only), then the signal's
//   default action runs, so the process ends by that signal, as its parent sees, with a sane
//   terminal. They run on a stack of their own, so that a crash of the stack is no exception.
// A piped run needs none of the terminal's handlers and no descriptor at all.
// Each handler goes in with one sigaction(), which also gives the previous one back. A signal that
// was ignored when the program started (under nohup, say) stays ignored: its previous action is
// put back at once.
class signal_watch final : public pending_signals {
  public:
    signal_watch();
    ~signal_watch();
    signal_watch(const signal_watch&) = delete;
    signal_watch& operator=(const signal_watch&) = delete;

    // The handlers of a run on a terminal (suspend, continue, resize, the ending signals); a
    // second call does nothing.
    void watch_terminal();

    // Every handler back as it was before; a second call does nothing.
    void restore();
    // The process ends next: destruction then leaves the handlers to the system, which drops
    // them at exit.
    void leave_installed() { installed_ = false; }

    bool break_pending() const override;
    bool take_break() override;
    bool take_suspend() override;
    bool take_continued() override;
    bool take_resized() override;
    // Forgets a break only when the terminal's own keys sent it.
    void clear_break() override;
    void stop_until_continued() override;

  private:
    // The action a handler of ours replaced, kept to be put back.
    struct saved_handler {
        int number;
        struct sigaction previous;
    };
    // Room for the previous actions of one kind of handler, filled from the front.
    struct saved_handlers {
        saved_handler* entries;
        int capacity;
        int count = 0;
    };

    // Installs the signals of `for_terminal` kind.
    void install(bool for_terminal);
    void install_one(int number, const struct sigaction& ours, bool sets_a_flag,
                     saved_handlers& into);
    // SIGALRM's handler, which takes the ticks of an ending run (write_deadline.hpp).
    void install_alarm();
    static void put_back(saved_handlers& from);

    // The break signals and SIGPIPE, which every run replaces. The terminal's many more are kept
    // on the heap, and only by a run that watches a terminal: a piped run neither zeroes nor
    // touches room for them.
    static constexpr int every_run_signals = 5;
    saved_handler every_run_entries_[every_run_signals];
    saved_handlers every_run_{every_run_entries_, every_run_signals};
    std::unique_ptr<saved_handler[]> terminal_entries_;
    saved_handlers terminal_{nullptr, 0};
    bool installed_ = false;
    bool terminal_watched_ = false;
    std::unique_ptr<unsigned char[]> crash_stack_;
    stack_t previous_stack_{};
    bool alternate_stack_set_ = false;
};

// What a wait is ended by: any signal whose flag the watch sets, or a break alone (a wait that
// cannot act on a suspend or a resize, which the next break check point does).
enum class woken_by { any_signal, a_break };

// poll() that a signal of the run ends at once, with no descriptor of its own: with the watched
// signals blocked, one whose flag (of `what` kind) is already set fails it at once; the wait
// itself (ppoll) lets them in, so one arriving during it fails it, and none can slip in between
// the look at the flags and the wait. Fails with EINTR then; returns what ppoll() returns
// otherwise. Without a watch it is a plain poll().
int poll_unless_signalled(pollfd* fds, nfds_t count, int timeout_ms, woken_by what);

// A SIGHUP has arrived during the run: the terminal may have been hung up.
bool hangup_signalled();

// A signal of `what` kind has set its flag, and the flag has not been taken.
bool signal_pending(woken_by what);

} // namespace octaloop
