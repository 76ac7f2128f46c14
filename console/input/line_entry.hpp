// Line entry: one typed answer, taken key by key with the editing keys and echoed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/input/break_check.hpp"
#include "console/input/keyboard.hpp"
#include "console/output/console_output.hpp"

namespace octaloop {

inline constexpr std::size_t input_line_limit = 255;

// Fills a line from the keyboard with the editing keys, echoing through `output`. Calls
// breaks.poll_break() before taking each key and on every pass of the wait, and makes the output
// visible (screen_model::flush) before a wait that would block. Ends the program
// (program_end) when the input ends before any key of this line; a partly typed line at the end
// of input is taken as if Enter had been pressed. `lead` is what stands before the entry (the
// prompt and "? "): when a check point asks for a redraw (breaks.take_redraw_request()), the
// entry is drawn again on a fresh start of the row, `lead` and the characters typed so far.
std::string read_input_line(console_output& output, keyboard& keys, break_check& breaks,
                            std::string_view lead = {});

} // namespace octaloop
