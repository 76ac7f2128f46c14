#include "console/startup/linux/standard_descriptors.hpp"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "console/startup/linux/posix_io.hpp"

namespace octaloop {

void occupy_closed_standard_descriptors() {
    const int saved_errno = errno;
    // One poll() with no events and no wait looks at all three: it marks a descriptor that is
    // not open POLLNVAL (and an O_PATH one too, which fcntl() then tells apart). When it cannot
    // tell, each one is asked.
    pollfd standard[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
    const bool polled = ::poll(standard, 3, 0) >= 0;
    // open() takes the lowest free descriptor, so going from 0 up each one lands where it is
    // missing.
    for (const pollfd& each : standard) {
        const int fd = each.fd;
        if (polled && (each.revents & POLLNVAL) == 0) continue;
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int flags = fd == STDERR_FILENO ? O_WRONLY : O_RDONLY;
        const int opened = posix_io::retry_on_eintr([&] { return ::open("/dev/null", flags); });
        // Anywhere else it would be a descriptor of no use; without /dev/null the descriptor
        // stays closed and reads and writes on it fail as they did.
        if (opened >= 0 && opened != fd) ::close(opened);
    }
    errno = saved_errno;
}

} // namespace octaloop
