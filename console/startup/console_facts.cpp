/*
 * Decides escape-sequence use and screen width from the arguments alone, with no system calls.
 */
#include "console/startup/console_facts.hpp"

#include <string_view>

namespace octaloop {

bool output_is_terminal(bool output_isatty, const char* term) {
    // A string_view built from null is undefined, so null leaves first.
    if (!output_isatty || term == nullptr) return false;
    const std::string_view type(term);
    return !type.empty() && type != "dumb";
}

int screen_width_for(bool output_isatty, int terminal_columns) {
    if (output_isatty && terminal_columns > 0 && terminal_columns < 80) return 40;
    return 80;
}

} // namespace octaloop
