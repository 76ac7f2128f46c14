// The break check point: where a break request, and a suspend, continue or resize of the
// terminal, is acted on. Line entry calls it before every key; the run-time calls it before every
// item the dialogue prints.
#pragma once

#include <utility>

#include "console/input/keyboard.hpp"
#include "console/input/outside_events.hpp"

namespace octaloop {

class break_check {
  public:
    // `events` may be null when nothing can arrive from outside (tests, fuzzing).
    break_check(keyboard& keys, outside_events* events) : keys_(&keys), events_(events) {}

    // Forgets a break pressed before the dialogue started, typed or signalled.
    void forget_earlier_break() {
        keys_->take_break_key();
        if (events_) events_->clear_break_request();
    }

    // Returns only when no break is pending, typed (the keyboard looks at what has been typed
    // without waiting) or signalled; otherwise drops the keys typed ahead and ends the program
    // (program_end). What a suspend, continue or resize asked for is done first.
    void poll_break();

    // True once after a check point found that the terminal had been given back and taken again
    // (a suspend and a continue): the shell may have written over the screen and moved the
    // cursor, so the caller draws again what the user needs to go on. A screen that is never
    // given away never asks for this.
    bool take_redraw_request() { return std::exchange(redraw_requested_, false); }

  private:
    keyboard* keys_;
    outside_events* events_;
    bool redraw_requested_ = false;
};

} // namespace octaloop
