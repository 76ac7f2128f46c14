// The program's calls on file descriptors that a signal can interrupt or a full descriptor can
// hold up, handled in one place: every reader and writer of the terminal front end uses these.
#pragma once

#include <cerrno>
#include <string_view>

namespace octaloop::posix_io {

// Starts a call interrupted by a signal again until it gives a result or another error: for calls
// that do not wait, or whose wait a signal need not end. A wait that a signal of the run must
// end is a poll_unless_signalled() (signal_watch.hpp) instead.
template <typename Call> auto retry_on_eintr(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

inline bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

enum class write_result {
    written,  // every byte
    failed,   // the descriptor failed (errno says how) or took nothing without an error
    timed_out // it took no more within the wait: a reader that stopped reading, no failure
};

// Writes every byte of `bytes` to `fd`, retrying interrupted and short writes. Before each write
// it waits for the descriptor to take bytes, at most `wait_ms` milliseconds (-1: without limit),
// and a piece goes in one write no larger than a pipe takes at once without blocking. Once the
// run is ending (write_deadline.hpp) no wait and no write interrupted by a signal goes on past
// the end of its second: what a reader that stopped reading has not taken by then is not
// written. Async-signal-safe (poll, write and clock_gettime only); errno is left as the failing
// call set it.
write_result write_all(int fd, std::string_view bytes, int wait_ms);

} // namespace octaloop::posix_io
