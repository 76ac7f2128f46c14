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

// Writes every byte of `bytes` to `fd`, retrying interrupted and short writes. When the
// descriptor is non-blocking and full, waits for it to take bytes again, at most `wait_ms`
// milliseconds each time (-1: without limit). False when the descriptor failed, took nothing
// without an error, or stayed full past the wait: the rest is not written. Async-signal-safe
// (write and poll only) and errno is left as the failing call set it.
bool write_all(int fd, std::string_view bytes, int wait_ms);

} // namespace octaloop::posix_io
