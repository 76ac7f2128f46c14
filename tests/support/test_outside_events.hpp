// The run events of every test: counts the break check points, can have a break pending from one
// of them on, and can ask for a redraw at one of them. Under a break_check, a pending break ends
// the program as it does in a run, with program_end().
#pragma once

#include <functional>

#include "console/input/outside_events.hpp"

namespace octaloop {

class test_outside_events final : public outside_events {
  public:
    // Called at every break check point, before a break is acted on (for looking at the
    // screen while the entry waits).
    std::function<void()> on_poll;
    // From the check point with this number on (1 for the first) a break is pending; 0 for never.
    long break_from_poll = 0;
    // The check point with this number (1 for the first) finds the terminal taken again and
    // drawn, so what stood on the screen is to be drawn again; 0 for never.
    long redraw_at_poll = 0;

    // A break check point asks for the pending events first, then for the break.
    bool handle_pending_events() override {
        ++polls;
        if (on_poll) on_poll();
        return redraw_at_poll != 0 && polls == redraw_at_poll;
    }
    bool take_break_request() override { return break_from_poll != 0 && polls >= break_from_poll; }
    void clear_break_request() override {}

    long polls = 0;
};

} // namespace octaloop
