// The run-time services the loop dialogue calls, put together: output with its break check
// points, input, the fault latch, the statements with their end check, and the error stop.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/faults/arithmetic.hpp"
#include "console/input/break_check.hpp"
#include "console/input/keyboard.hpp"
#include "console/input/outside_events.hpp"
#include "console/output/console_output.hpp"
#include "console/output/screen_model.hpp"

namespace octaloop {

class program_services {
  public:
    // `events` may be null when nothing can arrive from outside (tests, fuzzing).
    program_services(const arithmetic_unit& unit, screen_model& screen, keyboard& keys,
                     outside_events* events = nullptr);

    arithmetic& math() { return math_; }

    // The dialogue's first step: nothing pending, no break request, no fault latched.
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

    // The print operations of the console output, each behind the break check point (and the
    // current row drawn again when the terminal was given away meanwhile). A number that is not
    // finite stops the program with error 6 before anything of it shows.
    void print_text(std::string_view text);
    void print_number(single value);
    // No break check point: the line end always happens.
    void print_line_end() { output_.print_line_end(); }

  private:
    // Reports run-time error `number` (a pending fault takes its place) and ends the program.
    [[noreturn]] void error_stop(std::uint16_t number);
    void check_point();
    void end_of_statement();

    arithmetic math_;
    screen_model* screen_;
    console_output output_;
    keyboard* keys_;
    break_check breaks_;
    std::uint32_t location_ = 0;
};

} // namespace octaloop
