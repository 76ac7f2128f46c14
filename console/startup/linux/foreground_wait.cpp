#include "console/startup/linux/foreground_wait.hpp"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace octaloop {

bool wait_for_the_foreground(int terminal_fd, pending_signals& signals) {
    const int saved_errno = errno;
    bool foreground = true;
    for (;;) {
        const pid_t owner = ::tcgetpgrp(terminal_fd);
        if (owner < 0 || owner == ::getpgrp()) break;
        if (signals.break_pending()) {
            foreground = false;
            break;
        }
        signals.take_continued();
        // Delivered to this process before kill() returns: it has stopped and been continued by
        // the time the continue handler's flag is looked at.
        if (::kill(0, SIGTTIN) != 0 || !signals.take_continued()) {
            foreground = false;
            break;
        }
    }
    errno = saved_errno;
    return foreground;
}

} // namespace octaloop
