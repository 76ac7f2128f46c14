// Reading one typed number: the prompt, line entry and conversion.
#pragma once

#include <string>
#include <string_view>

#include "arithmetic.hpp"
#include "console_output.hpp"
#include "keyboard.hpp"
#include "run_hooks.hpp"
#include "scan_number.hpp"

namespace octaloop {

inline constexpr std::size_t input_line_limit = 255;

// Fills a line from the keyboard with the editing keys, echoing through `output`. Calls
// hooks.poll_break() before taking each key and on every pass of the wait. Ends the program
// (program_end) when the input ends before any key of this line; a partly typed line at the end
// of input is taken as if Enter had been pressed.
std::string read_input_line(console_output& output, keyboard& keys, run_hooks& hooks);

// scan_number (scan_number.hpp): the number at the start of the typed line.

// The prompt, "? ", line entry, the line end, conversion and rounding to single. A value too large
// for a single is an overflow latched in `output.math()` (the result is then 0), reported by the
// statement's end-of-statement check.
float input_number(console_output& output, keyboard& keys, run_hooks& hooks,
                   std::string_view prompt);

} // namespace octaloop
