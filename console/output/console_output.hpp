// The character output and the three print operations the dialogue uses.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/faults/arithmetic.hpp"
#include "console/output/screen_model.hpp"

namespace octaloop {

// The print operations here have no break check point: the run-time adds it in front of them.
class console_output {
  public:
    // `math` forms the number display form.
    console_output(screen_model& screen, arithmetic& math) : screen_(&screen), math_(&math) {}

    // The character output: no fit test. Returns with everything drawn.
    void write_text(std::string_view codes);
    // The line end (code 13): no fit test.
    void print_line_end();
    // The fit test, then write_text.
    void print_text(std::string_view text);
    // The number display form, the fit test, then write_text. A value that is not finite has no
    // display form: false, and nothing of it is shown.
    [[nodiscard]] bool print_number(single value);

    screen_model& screen() { return *screen_; }

  private:
    void fit(std::size_t length);

    screen_model* screen_;
    arithmetic* math_;
};

} // namespace octaloop
