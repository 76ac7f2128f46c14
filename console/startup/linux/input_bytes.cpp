#include "console/startup/linux/input_bytes.hpp"

#include <algorithm>
#include <cerrno>

#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include "console/startup/linux/posix_io.hpp"

namespace octaloop {

bool input_bytes::read_more(bool without_waiting) {
    last_read_ = 0;
    found_nothing_ = false;
    if (begin_ == end_) {
        begin_ = 0;
        end_ = 0;
    } else if (end_ == buffer_.size()) {
        // Keys read ahead fill the buffer: move them to its front to make room behind them.
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t room = buffer_.size() - end_;
    // A full buffer of keys read ahead: they are decoded first, the rest waits in the kernel.
    if (room == 0) return true;
    // A terminal is read one byte at a time, as a shell's `read` does, so that whatever the
    // dialogue does not use stays in the kernel for the next reader, in order.
    const std::size_t wanted = is_terminal_ ? 1 : room;
    const ssize_t got =
        posix_io::retry_on_eintr([&] { return read_input(wanted, without_waiting); });
    if (got > 0) {
        last_read_ = static_cast<std::size_t>(got);
        end_ += last_read_;
        total_ += last_read_;
        return true;
    }
    if (got == 0) {
        read_found_the_end_ = true;
        return false;
    }
    // A non-blocking descriptor with nothing after all: poll again.
    found_nothing_ = posix_io::would_block(errno);
    if (found_nothing_) return true;
    // Any other error means no key can come any more. A terminal that has gone away (EIO) is
    // the end of its input; anything else (a directory, a descriptor open for writing only) is
    // a failure to tell.
    if (!(is_terminal_ && errno == EIO)) error_ = errno;
    return false;
}

ssize_t input_bytes::read_input(std::size_t wanted, bool without_waiting) {
    std::uint8_t* const at = buffer_.data() + end_;
#ifdef RWF_NOWAIT
    if (without_waiting && may_read_without_waiting_) {
        iovec piece{at, wanted};
        const ssize_t got = ::preadv2(fd_, &piece, 1, -1, RWF_NOWAIT);
        if (got >= 0 || (errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS)) return got;
        // Not for this kind of descriptor (a file, a device) or this system: a look first.
        may_read_without_waiting_ = false;
        errno = EAGAIN;
        return -1;
    }
#else
    may_read_without_waiting_ = false;
#endif
    if (without_waiting) {
        errno = EAGAIN;
        return -1;
    }
    return ::read(fd_, at, wanted);
}

std::size_t input_bytes::waiting() const {
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

bool input_bytes::leave_file_after(std::uint64_t used_end, bool ends_in_cr) {
    const off_t now = ::lseek(fd_, 0, SEEK_CUR);
    if (now < 0) return false;
    off_t after = now - static_cast<off_t>(total_ - used_end);
    std::uint8_t next = 0;
    if (ends_in_cr &&
        posix_io::retry_on_eintr([&] { return ::pread(fd_, &next, 1, after); }) == 1 &&
        next == '\n')
        ++after;
    if (after != now && ::lseek(fd_, after, SEEK_SET) < 0) return false;
    drop();
    total_ = 0;
    return true;
}

} // namespace octaloop
