// Learning the console from the system: isatty, TERM, the terminal's width, and whether input
// and output are one terminal.
#pragma once

#include "console/startup/console_facts.hpp"

namespace octaloop {

// Looks at `input_fd` and `output_fd` once (isatty, fstat, and TIOCGWINSZ on a terminal output);
// `term` is the TERM setting or null. Changes nothing.
console_facts probe_console(int input_fd, int output_fd, const char* term);

} // namespace octaloop
