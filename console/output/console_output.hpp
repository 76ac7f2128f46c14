// The character output and the three print operations the dialogue uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/faults/arithmetic.hpp"
#include "console/output/run_hooks.hpp"
#include "console/output/screen_model.hpp"

namespace octaloop {

class console_output {
  public:
    console_output(screen_model& screen, arithmetic& math, run_hooks& hooks)
        : screen_(&screen), math_(&math), hooks_(&hooks) {}

    // The character output: no fit test, no break check. Returns with everything drawn.
    void write_text(std::string_view codes);
    // The line end (code 13): no fit test, no break check.
    void print_line_end();
    // Break check (and the current row drawn again when the terminal was given away meanwhile),
    // fit test, then write_text.
    void print_text(std::string_view text);
    // The same break check, the number display form (error 6 for a value that is not finite,
    // nothing of it shown), fit test, then write_text.
    void print_number(single value);

    screen_model& screen() { return *screen_; }
    arithmetic& math() { return *math_; }

  private:
    // The break check point, and the redraw a suspend asks for.
    void check_point();
    void fit(std::size_t length);

    screen_model* screen_;
    arithmetic* math_;
    run_hooks* hooks_;
};

} // namespace octaloop
