#include "console/startup/linux/console_probe.hpp"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace octaloop {

namespace {

// The terminal's width in columns, or 0 when it does not say.
int terminal_columns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

bool same_device(int fd_a, int fd_b) {
    struct stat a {};
    struct stat b {};
    return ::fstat(fd_a, &a) == 0 && ::fstat(fd_b, &b) == 0 && a.st_rdev == b.st_rdev;
}

} // namespace

console_facts probe_console(int input_fd, int output_fd, const char* term) {
    console_facts facts;
    facts.input_is_terminal = ::isatty(input_fd) == 1;
    const bool output_isatty = ::isatty(output_fd) == 1;
    facts.output_is_terminal = output_is_terminal(output_isatty, term);
    // The width comes from the terminal's size whatever its type: a terminal without escape
    // sequences still has its columns.
    facts.width = screen_width_for(output_isatty, output_isatty ? terminal_columns(output_fd) : 0);
    facts.one_terminal =
        facts.input_is_terminal && output_isatty && same_device(input_fd, output_fd);
    return facts;
}

} // namespace octaloop
