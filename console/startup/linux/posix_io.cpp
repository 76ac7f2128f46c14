#include "console/startup/linux/posix_io.hpp"

#include <algorithm>
#include <climits>

#include <poll.h>
#include <unistd.h>

#include "console/startup/linux/write_deadline.hpp"

namespace octaloop::posix_io {

write_result write_all(int fd, std::string_view bytes, int wait_ms) {
    while (!bytes.empty()) {
        pollfd out{fd, POLLOUT, 0};
        const int ready = ::poll(&out, 1, write_deadline::wait_left(wait_ms));
        if (ready == 0) return write_result::timed_out;
        // Interrupted: the wait again, shortened by a second that has started meanwhile. A poll()
        // that failed otherwise leaves it to the write to tell what holds.
        if (ready < 0 && errno == EINTR) continue;
        const std::size_t piece = std::min<std::size_t>(bytes.size(), PIPE_BUF);
        const ssize_t written = ::write(fd, bytes.data(), piece);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // A descriptor that takes nothing and reports no error would never take the rest.
        if (written == 0) return write_result::failed;
        // A write blocked on a terminal ends only when a signal interrupts it; the ticks of an
        // ending run do so until its second has passed.
        if (errno == EINTR) {
            if (write_deadline::ms_left() == 0) return write_result::timed_out;
            continue;
        }
        if (!would_block(errno)) return write_result::failed;
    }
    return write_result::written;
}

} // namespace octaloop::posix_io
