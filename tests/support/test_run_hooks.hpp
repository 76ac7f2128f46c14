// The run_hooks of every test: counts the break check points, can have a break pending from one
// of them on, and turns the error stop into an exception the test can catch. A pending break ends
// the program the way the run-time's does, with program_end().
#pragma once

#include <cstdint>
#include <functional>

#include "console/output/run_hooks.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

struct error_stopped {
    std::uint16_t number;
};

class test_run_hooks final : public run_hooks {
  public:
    // Called at every break check point, before a break is acted on (for looking at the
    // screen while the entry waits).
    std::function<void()> on_poll;
    // From the check point with this number on (1 for the first) a break is pending; 0 for never.
    long break_from_poll = 0;

    void poll_break() override {
        ++polls;
        if (on_poll) on_poll();
        if (break_from_poll != 0 && polls >= break_from_poll) program_end();
    }
    [[noreturn]] void error_stop(std::uint16_t number) override { throw error_stopped{number}; }

    long polls = 0;
};

} // namespace octaloop
