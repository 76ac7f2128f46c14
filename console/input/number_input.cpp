// One typed number: the prompt, the entry, the line end, conversion and rounding to single.

#include <string>

#include "console/input/number_input.hpp"

namespace octaloop {

single input_number(console_output& output, keyboard& keys, break_check& breaks, arithmetic& math,
                    std::string_view prompt) {
    // No fit test: a prompt that reaches the right margin simply wraps there.
    output.write_text(prompt);
    output.write_text("? ");
    const std::string line =
        read_input_line(output, keys, breaks, /*lead=*/std::string(prompt) + "? ");
    output.print_line_end();
    // A value too large for a single latches error 6 here, reported at the statement's end.
    return math.to_single(scan_number(math, line));
}

} // namespace octaloop
