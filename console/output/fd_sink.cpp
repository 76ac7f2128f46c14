#include "fd_sink.hpp"

#include <cerrno>
#include <cstddef>

#include <poll.h>
#include <unistd.h>

#include "program_end.hpp"

namespace octaloop {

namespace {
// Enough for any row of the dialogue and a whole screen of a long text, without holding much.
constexpr std::size_t buffer_limit = 4096;
} // namespace

void fd_sink::write(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= buffer_limit) flush();
}

void fd_sink::flush() {
    if (buffer_.empty()) return;
    // Emptied before sending: if the program ends on the way, nothing is sent twice.
    std::string bytes;
    bytes.swap(buffer_);
    send_all(bytes);
}

// The one place that talks to the descriptor.
void fd_sink::send_all(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // A descriptor that takes nothing and reports no error would never take the rest.
        if (written == 0) program_end();
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A non-blocking descriptor that is full: sleep until it takes bytes again.
            pollfd wait_for{fd_, POLLOUT, 0};
            if (::poll(&wait_for, 1, -1) >= 0 || errno == EINTR) continue;
        }
        program_end();
    }
}

} // namespace octaloop
