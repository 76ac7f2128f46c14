#include "console/startup/linux/signal_run_events.hpp"

namespace octaloop {

bool signal_run_events::handle_pending_events() {
    bool take_again = false;
    if (signals_->take_suspend()) {
        screen_->flush();
        terminal_->give_back();
        signals_->stop_until_continued();
        take_again = true;
    }
    // Taken after the stop, so the continue that ended it is not acted on a second time.
    if (signals_->take_continued()) take_again = true;
    // Taking the terminal again looks at its width anyway.
    const bool resized = signals_->take_resized();
    // A break that came while the program was stopped (`kill %1` sends SIGTERM, then SIGCONT)
    // ends the run at the check point: the terminal is the shell's again, and taking it from
    // the background would only stop the program once more.
    if (signals_->break_pending()) return false;
    bool drawn = false;
    if (take_again) {
        drawn = terminal_->take_again(screen_->cursor_is_shown());
    } else if (resized) {
        terminal_->follow_width();
        drawn = drawn_ != nullptr;
    }
    if (drawn && drawn_ != nullptr) drawn_->set_widths(screen_->width(), terminal_->columns());
    return drawn;
}

} // namespace octaloop
