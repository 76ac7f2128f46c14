#include "console/startup/linux/fd_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <utility>

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "console/startup/linux/posix_io.hpp"
#include "console/startup/linux/signal_watch.hpp"
#include "console/startup/linux/write_deadline.hpp"
#include "console/startup/program_end.hpp"

namespace octaloop {

namespace {
// A whole piped run of the dialogue is under 1 KB and a terminal's listing about 1.4 KB, so each
// goes in one write; a long text is sent in pieces of this size without holding much.
constexpr std::size_t buffer_limit = 4096;
// Room for a whole piped run from the start, so that it allocates once; a terminal's listing
// grows it once. No more: with it the run's few allocations fit in the heap page that the C++
// run-time's own allocation at start-up has touched already, and each further page costs the
// run a page fault.
constexpr std::size_t buffer_start = 1024;

// A pipe that says it takes bytes takes this many at once without blocking.
constexpr std::size_t write_limit = PIPE_BUF;

constexpr short readable = POLLIN | POLLHUP | POLLERR | POLLNVAL;

bool opened_for_reading_only(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDONLY;
}
} // namespace

fd_sink::fd_sink(int fd, fd_keyboard* keys, bool is_terminal)
    : fd_(fd), keys_(keys), is_terminal_(is_terminal) {
    buffer_.reserve(buffer_start);
}

void fd_sink::write(std::string_view bytes) {
    if (failed_) return;
    buffer_ += bytes;
    if (buffer_.size() >= buffer_limit) flush();
}

void fd_sink::flush() {
    if (buffer_.empty() || failed_) return;
    // A full descriptor is waited on without limit while the run goes on: the reader decides the
    // pace. Once the run is ending, what is left has the run's last second.
    errno = 0;
    const posix_io::write_result sent = send(buffer_);
    buffer_.clear();
    if (sent != posix_io::write_result::written) {
        failed_ = true;
        // A write that took nothing and gave no error leaves errno 0: still a failure.
        if (sent == posix_io::write_result::failed && !reader_gone(errno))
            write_error_ = errno != 0 ? errno : EIO;
        program_end();
    }
    // A break met while writing: what was shown is out, and the run ends here.
    if (std::exchange(break_met_, false)) program_end();
}

bool fd_sink::reader_gone(int error) const {
    if (error == EPIPE) return true;
    // A terminal that was hung up (closed, or its connection lost) fails every write with EIO.
    // Only a hangup or the end of its input tells that; an EIO without them is a fault.
    return error == EIO && is_terminal_ &&
           (hangup_signalled() || (keys_ != nullptr && keys_->read_found_the_end()));
}

ssize_t fd_sink::write_without_waiting(const char* data, std::size_t size) {
    if (!may_write_without_waiting_) return -2;
    // The break key is watched during the look before a write, so a terminal's keyboard keeps it.
    if (keys_ && keys_->break_key_fd() >= 0) return -2;
#ifdef RWF_NOWAIT
    iovec piece{const_cast<char*>(data), size};
    const ssize_t written = ::pwritev2(fd_, &piece, 1, -1, RWF_NOWAIT);
    // Not for this kind of descriptor (a terminal, a file, /dev/full) or this system.
    if (written < 0 && (errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)) {
        may_write_without_waiting_ = false;
        return -2;
    }
    return written;
#else
    (void)data;
    (void)size;
    may_write_without_waiting_ = false;
    return -2;
#endif
}

posix_io::write_result fd_sink::send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!ending_ && signal_pending(woken_by::a_break)) begin_ending();
        if (ending_ || write_deadline::ms_left() >= 0)
            return posix_io::write_all(fd_, bytes, write_deadline::bound_ms);
        const std::size_t size = std::min(bytes.size(), write_limit);
        ssize_t written = write_without_waiting(bytes.data(), size);
        // Not known to take bytes, or full: the wait, then the write after it.
        if (written == -2 || (written < 0 && posix_io::would_block(errno))) {
            if (!wait_until_writable()) continue; // a break: the rest within the last second
            written = ::write(fd_, bytes.data(), size);
        }
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        // A descriptor that takes nothing and reports no error would never take the rest.
        if (written == 0) return posix_io::write_result::failed;
        // A signal cut the write short, or a non-blocking descriptor is full: the wait again.
        if (errno == EINTR || posix_io::would_block(errno)) continue;
        return posix_io::write_result::failed;
    }
    return posix_io::write_result::written;
}

bool fd_sink::wait_until_writable() {
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {keys_ ? keys_->break_key_fd() : -1, POLLIN, 0}};
    nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    // First a look without waiting: almost always the descriptor takes the bytes at once.
    for (bool first = true;; first = false) {
        if (signal_pending(woken_by::a_break)) {
            begin_ending();
            return false;
        }
        const int ready = first ? ::poll(fds, count, 0)
                                : poll_unless_signalled(fds, count, -1, woken_by::a_break);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return true; // poll() itself failed: the write tells what holds
        }
        if (count == 2 && (fds[1].revents & readable) != 0) {
            bool read_something = false;
            if (keys_->read_ahead_for_break(read_something)) {
                begin_ending();
                return false;
            }
            // Keys that stay in the terminal (typed before the start) or no room for more:
            // the input would stay readable, so this wait stops watching it.
            if (!read_something) count = 1;
        }
        if (fds[0].revents != 0) return true;
        // Not writable now: a full descriptor, or one open for reading only, which never will
        // be and whose write fails at once (EBADF).
        if (first && opened_for_reading_only(fd_)) return true;
    }
}

void fd_sink::begin_ending() {
    ending_ = true;
    break_met_ = true;
    write_deadline::start();
    if (keys_) keys_->drop_waiting();
}

} // namespace octaloop
