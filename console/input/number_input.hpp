// Reading one typed number: the prompt, line entry and conversion.
#pragma once

#include <string_view>

#include "console/faults/arithmetic.hpp"
#include "console/input/break_check.hpp"
#include "console/input/keyboard.hpp"
#include "console/input/line_entry.hpp"
#include "console/input/scan_number.hpp"
#include "console/output/console_output.hpp"

namespace octaloop {

// The prompt, "? ", line entry, the line end, conversion and rounding to single. A value too large
// for a single is an overflow latched in `math` (the result is then 0), reported by the
// statement's end-of-statement check.
single input_number(console_output& output, keyboard& keys, break_check& breaks, arithmetic& math,
                    std::string_view prompt);

} // namespace octaloop
