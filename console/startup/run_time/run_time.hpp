// The run-time services the loop dialogue calls, put together: output, input, the fault latch,
// the break check point and the error stop.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/faults/arithmetic.hpp"
#include "console/input/keyboard.hpp"
#include "console/output/console_output.hpp"
#include "console/output/run_hooks.hpp"
#include "console/output/screen_model.hpp"
#include "console/startup/run_time/run_events.hpp"

namespace octaloop {

class run_time final : public run_hooks {
  public:
    // `events` may be null when nothing can arrive from outside (tests, fuzzing).
    run_time(const arithmetic_unit& unit, screen_model& screen, keyboard& keys,
             run_events* events = nullptr);

    arithmetic& math() { return math_; }
    console_output& output() { return output_; }

    // The dialogue's first step: nothing pending, no break request, fresh arithmetic settings.
    void program_start();

    // The statement with end-of-statement check at `location`: runs `body`, then reports a fault
    // it latched (error_stop does not return). Error stops of the console services inside the
    // statement report the same location.
    template <typename Body> void statement(std::uint32_t location, Body&& body) {
        location_ = location;
        body();
        end_of_statement();
    }

    single input_number(std::string_view prompt);

    void poll_break() override;
    [[noreturn]] void error_stop(std::uint16_t number) override;
    bool take_redraw_request() override;

  private:
    void end_of_statement();

    arithmetic math_;
    console_output output_;
    keyboard* keys_;
    run_events* events_;
    std::uint32_t location_ = 0;
    bool redraw_requested_ = false;
};

} // namespace octaloop
