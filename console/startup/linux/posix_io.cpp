#include "console/startup/linux/posix_io.hpp"

#include <poll.h>
#include <unistd.h>

namespace octaloop::posix_io {

bool write_all(int fd, std::string_view bytes, int wait_ms) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // A descriptor that takes nothing and reports no error would never take the rest.
        if (written == 0) return false;
        if (errno == EINTR) continue;
        if (!would_block(errno)) return false;
        pollfd out{fd, POLLOUT, 0};
        const int ready = ::poll(&out, 1, wait_ms);
        if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
        return false;
    }
    return true;
}

} // namespace octaloop::posix_io
