#include "console/startup/linux/fd_sink.hpp"

#include <cstddef>

#include "console/startup/linux/posix_io.hpp"
#include "console/startup/program_end.hpp"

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

void fd_sink::send_all(std::string_view bytes) {
    // A full non-blocking descriptor is waited on without limit: the reader decides the pace.
    if (!posix_io::write_all(fd_, bytes, -1)) program_end();
}

} // namespace octaloop
