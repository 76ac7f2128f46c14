#include "console/startup/linux/fd_sink.hpp"

#include <cerrno>
#include <cstddef>

#include "console/startup/linux/posix_io.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

namespace {
// A whole run of the dialogue is about 1.4 KB, so it goes in one write; a long text is sent in
// pieces of this size without holding much.
constexpr std::size_t buffer_limit = 4096;
// Room for a whole run from the start, so that it allocates once; a longer text grows it once.
// No more, as each page of it a run touches costs that run a page fault.
constexpr std::size_t buffer_start = 2048;
} // namespace

fd_sink::fd_sink(int fd) : fd_(fd) { buffer_.reserve(buffer_start); }

void fd_sink::write(std::string_view bytes) {
    if (failed_) return;
    buffer_ += bytes;
    if (buffer_.size() >= buffer_limit) flush();
}

void fd_sink::flush() {
    if (buffer_.empty() || failed_) return;
    // A full non-blocking descriptor is waited on without limit: the reader decides the pace.
    errno = 0;
    const bool sent = posix_io::write_all(fd_, buffer_, -1);
    buffer_.clear();
    if (!sent) {
        failed_ = true;
        // A write that took nothing and gave no error leaves errno 0: still a failure.
        if (errno != EPIPE) write_error_ = errno != 0 ? errno : EIO;
        program_end();
    }
}

} // namespace octaloop
