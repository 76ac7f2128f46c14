// A run_hooks for tests: counts the break check points, can make one of them a break, and turns
// the error stop into an exception the test can catch.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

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
    // The check point with this number (1 for the first) finds a break pending; 0 for never.
    int break_at_poll = 0;

    void poll_break() override {
        ++polls;
        if (on_poll) on_poll();
        if (polls == break_at_poll) program_end();
    }
    [[noreturn]] void error_stop(std::uint16_t number) override { throw error_stopped{number}; }

    int polls = 0;
};

} // namespace octaloop
