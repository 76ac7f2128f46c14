#include "console/startup/linux/signal_outside_events.hpp"

namespace octaloop {

namespace {

// How many times the cursor is asked while the width keeps changing (a window being dragged).
constexpr int max_width_tries = 3;

} // namespace

bool signal_outside_events::handle_pending_events() {
    bool take_again = false;
    if (signals_->take_suspend()) {
        screen_->flush();
        terminal_->give_back();
        signals_->stop_until_continued();
        take_again = true;
    }
    // Taken after the stop, so the continue that ended it is not acted on a second time. A
    // continue of someone else's counts when the terminal lost the run's modes meanwhile (the
    // shell whose job was stopped set its own): one that finds them as they were (a stray
    // SIGCONT, a stop that nobody saw) moved nothing.
    const bool continued = signals_->take_continued();
    if (continued && !take_again && !terminal_->modes_kept()) take_again = true;
    // Taking the terminal again looks at its width anyway. A resize that leaves the width as it
    // was (a change of height) moves nothing on the rows.
    const bool resized = signals_->take_resized();
    // A break that came while the program was stopped (`kill %1` sends SIGTERM, then SIGCONT)
    // ends the run at the check point: the terminal is the shell's again, and taking it from
    // the background would only stop the program once more.
    if (signals_->break_pending()) return false;
    bool drawn = false;
    if (take_again) {
        drawn = terminal_->take_again(screen_->cursor_is_shown());
        columns_ = terminal_->columns();
    } else if (resized && terminal_->columns() != columns_) {
        columns_ = terminal_->columns();
        if (drawn_ == nullptr) {
            terminal_->follow_width();
            return false;
        }
        // What was drawn goes out first: the cursor's answer is to say where all of it left it.
        screen_->flush();
        std::optional<int> cursor_column;
        for (int tries = 0; tries < max_width_tries; ++tries) {
            terminal_->follow_width();
            if (cursor_ == nullptr || !screen_->cursor_is_shown()) break;
            cursor_column = cursor_->cursor_column();
            // The width changed again while the answer was on its way: it may tell of either.
            const int now = terminal_->columns();
            if (now == columns_) break;
            columns_ = now;
            cursor_column.reset();
        }
        drawn_->terminal_width_changed(columns_, cursor_column);
        return true;
    }
    if (drawn && drawn_ != nullptr) drawn_->set_widths(screen_->width(), terminal_->columns());
    return drawn;
}

} // namespace octaloop
