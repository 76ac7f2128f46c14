#include "console/startup/linux/console_probe.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

namespace octaloop {

namespace {

// The terminal's width in columns, or 0 when it does not say.
int terminal_columns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

} // namespace

console_facts probe_console(int input_fd, int output_fd, const char* term) {
    console_facts facts;
    facts.input_is_terminal = ::isatty(input_fd) == 1;
    facts.output_is_terminal = output_is_terminal(::isatty(output_fd) == 1, term);
    facts.width = screen_width_for(facts.output_is_terminal,
                                   facts.output_is_terminal ? terminal_columns(output_fd) : 0);
    return facts;
}

} // namespace octaloop
