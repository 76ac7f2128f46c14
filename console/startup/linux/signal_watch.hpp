// The signal handlers of the run: what they catch, and the self-pipe that wakes the key wait.
#pragma once

#include <csignal>

#include "console/startup/linux/pending_signals.hpp"

namespace octaloop {

// Installs the run's handlers: on construction those every run needs, with watch_terminal() those
// a run on a terminal needs as well. Puts every previous one back on destruction (or restore()),
// unless leave_installed() says that the process ends anyway. One per process: the handlers talk
// to it through process-wide flags.
//
// Every run:
// - SIGQUIT, SIGINT, SIGTERM and SIGHUP from outside stand for the break key. Their
//   handlers only set a flag and write one byte to the wake pipe, so a key wait in poll()
//   returns at once. The flags are acted on by the dialogue's thread, at its break check points.
// - SIGPIPE is ignored: writing to a reader that has gone away fails with EPIPE instead, which
//   ends the program quietly.
// A run on a terminal:
// - SIGTSTP is a suspend, SIGCONT a continue, flags and a wake-up as above: the terminal is given
//   back before the process stops and taken again after. SIGWINCH is a resize, the same way: the
//   terminal's auto-wrap follows its width.
// - SIGSEGV, SIGBUS, SIGFPE, SIGABRT and SIGILL give the terminal back (async-signal-safe calls
//   only), then the default action runs, so the process dies of the signal with a sane terminal.
// Each handler goes in with one sigaction(), which also gives the previous one back. A signal that
// was ignored when the program started (under nohup, say) stays ignored: its previous action is
// put back at once.
class signal_watch final : public pending_signals {
  public:
    // When the wake pipe cannot be made, wake_fd() is -1 and the key wait still notices a
    // signal through its interrupted poll(), only less promptly.
    signal_watch();
    ~signal_watch();
    signal_watch(const signal_watch&) = delete;
    signal_watch& operator=(const signal_watch&) = delete;

    // The read end of the self-pipe (non-blocking, close-on-exec), for the keyboard's wait.
    int wake_fd() const { return wake_read_fd_; }

    // The handlers of a run on a terminal (suspend, continue, crashes); a second call does nothing.
    void watch_terminal();

    // Every handler back as it was before; a second call does nothing.
    void restore();
    // The process ends next: destruction then leaves the handlers and the wake pipe to the
    // system, which drops them at exit.
    void leave_installed() { installed_ = false; }

    bool take_break() override;
    bool take_suspend() override;
    bool take_continued() override;
    bool take_resized() override;
    void clear_break() override;
    void stop_until_continued() override;

  private:
    static constexpr int watched_count = 13;
    struct saved_handler {
        int number = 0;
        bool replaced = false;
        struct sigaction previous {};
    };

    // Installs the watched signals of `for_terminal` kind that are not installed yet.
    void install(bool for_terminal);

    saved_handler saved_[watched_count]{};
    int wake_read_fd_ = -1;
    int wake_write_fd_ = -1;
    bool installed_ = false;
    bool terminal_watched_ = false;
};

} // namespace octaloop
