#include "terminal_session.hpp"

#include <cerrno>
#include <string_view>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "terminal_modes.hpp"

namespace octaloop {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flags are read in signal handlers");
static_assert(std::atomic<terminal_session*>::is_always_lock_free,
              "the session pointer is read in signal handlers");

// The session that is taken, for give_terminal_back_in_signal_handler().
std::atomic<terminal_session*> taken_session{nullptr};

// How long one blocked write of the few terminal bytes may wait for the terminal. A terminal
// that takes nothing for that long is not going to show them; the end must not hang on it.
constexpr int output_wait_ms = 1000;

// Writes all of `bytes`, retrying interrupted and short writes; gives up on any other error
// (the terminal went away: nothing left to put right). Async-signal-safe: write and poll only.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{fd, POLLOUT, 0};
            if (::poll(&out, 1, output_wait_ms) > 0) continue;
        }
        return;
    }
}

void set_modes(int fd, const termios& modes) {
    while (::tcsetattr(fd, TCSANOW, &modes) != 0 && errno == EINTR) {
    }
}

} // namespace

terminal_session::terminal_session(int input_fd, int output_fd, const console_facts& facts)
    : input_fd_(input_fd), output_fd_(output_fd), facts_(facts) {}

terminal_session::~terminal_session() {
    give_back();
    terminal_session* self = this;
    taken_session.compare_exchange_strong(self, nullptr);
}

void terminal_session::take() {
    terminal_session* none = nullptr;
    if (!taken_session.compare_exchange_strong(none, this) && none != this) return;

    const int saved_errno = errno;
    if (facts_.input_is_terminal && !modes_saved_ && ::tcgetattr(input_fd_, &saved_) == 0)
        modes_saved_ = true;
    if (facts_.input_is_terminal && modes_saved_) {
        // Taken before the modes change, so a crash in between still puts back the saved ones.
        input_taken_ = true;
        set_modes(input_fd_, raw_mode_from(saved_));
        int waiting = 0;
        if (::ioctl(input_fd_, FIONREAD, &waiting) == 0 && waiting > 0) {
            typed_ahead_ = static_cast<std::size_t>(waiting);
        }
    }
    if (facts_.output_is_terminal) {
        output_taken_ = true;
        write_all(output_fd_, terminal_take_bytes);
    }
    errno = saved_errno;
}

void terminal_session::give_back() {
    // Runs in crash handlers too: whatever errno the interrupted code had, it keeps.
    const int saved_errno = errno;
    if (input_taken_.exchange(false)) set_modes(input_fd_, saved_);
    if (output_taken_.exchange(false)) write_all(output_fd_, terminal_give_back_bytes);
    errno = saved_errno;
}

void terminal_session::take_again(bool cursor_shown) {
    if (taken_session.load() != this) return;
    const int saved_errno = errno;
    if (modes_saved_) {
        input_taken_ = true;
        set_modes(input_fd_, raw_mode_from(saved_));
    }
    if (facts_.output_is_terminal) {
        output_taken_ = true;
        write_all(output_fd_, terminal_retake_bytes);
        write_all(output_fd_,
                  cursor_shown ? terminal_cursor_shown_bytes : terminal_cursor_hidden_bytes);
    }
    errno = saved_errno;
}

void give_terminal_back_in_signal_handler() {
    if (terminal_session* session = taken_session.load()) session->give_back();
}

} // namespace octaloop
