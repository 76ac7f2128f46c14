#include "console/startup/linux/standard_descriptors.hpp"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "console/startup/linux/posix_io.hpp"

namespace octaloop {

void occupy_closed_standard_descriptors() {
    const int saved_errno = errno;
    // open() takes the lowest free descriptor, so going from 0 up each one lands where it is
    // missing.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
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
