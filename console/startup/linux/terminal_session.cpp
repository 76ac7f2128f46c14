#include "console/startup/linux/terminal_session.hpp"

#include <cerrno>
#include <string_view>

#include <sys/ioctl.h>
#include <unistd.h>

#include "console/output/escape_sequences.hpp"
#include "console/startup/linux/posix_io.hpp"
#include "console/startup/linux/terminal_modes.hpp"

namespace octaloop {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flags are read in signal handlers");
static_assert(std::atomic<terminal_session*>::is_always_lock_free,
              "the session pointer is read in signal handlers");

// The session that is taken, for give_terminal_back_in_signal_handler().
std::atomic<terminal_session*> taken_session{nullptr};

// How long one wait of a write of the few terminal bytes may last.
constexpr int output_wait_ms = 1000;

// The few terminal bytes are written with a bounded wait; a terminal that takes nothing for that
// long is not going to show them. A write that blocks in the kernel (a terminal that says it takes
// bytes, then takes too few) is held up until a signal comes: a break signal ends the run, and
// from then on the write is bounded by the run's last second (write_deadline.hpp).
bool write_all(int fd, std::string_view bytes) {
    return posix_io::write_all(fd, bytes, output_wait_ms) == posix_io::write_result::written;
}

void set_modes(int fd, const termios& modes) {
    posix_io::retry_on_eintr([&] { return ::tcsetattr(fd, TCSANOW, &modes); });
}

std::string_view move_bytes(start_move move) {
    switch (move) {
    case start_move::none: return {};
    case start_move::to_column_0: return escape_sequences::to_column_0;
    case start_move::to_the_next_row: return escape_sequences::to_the_next_row;
    }
    return {};
}

} // namespace

terminal_session::terminal_session(int input_fd, int output_fd, const console_facts& facts)
    : input_fd_(input_fd), output_fd_(output_fd), facts_(facts) {}

terminal_session::~terminal_session() {
    give_back();
    terminal_session* self = this;
    taken_session.compare_exchange_strong(self, nullptr);
}

void terminal_session::take_input() {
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
    errno = saved_errno;
}

bool terminal_session::ask_state() {
    if (taken_session.load() != this || !input_taken_ || !facts_.one_terminal ||
        !facts_.output_is_terminal)
        return false;
    // The answers would queue behind keys already typed, and reading up to them would take
    // away those that the dialogue never asks for: a command typed ahead for the shell.
    if (typed_ahead_ > 0) return false;
    const int saved_errno = errno;
    // A terminal that took no queries (it has stopped reading) owes no answers.
    const bool sent = write_all(output_fd_, escape_sequences::ask_state);
    errno = saved_errno;
    return sent;
}

bool terminal_session::ask_cursor() {
    if (taken_session.load() != this || !input_taken_ || !output_taken_ || !facts_.one_terminal)
        return false;
    const int saved_errno = errno;
    const bool sent = write_all(output_fd_, escape_sequences::ask_cursor);
    errno = saved_errno;
    return sent;
}

void terminal_session::take_output(const terminal_found& found, start_move move) {
    if (taken_session.load() != this || !facts_.output_is_terminal) return;
    const int saved_errno = errno;
    give_back_bytes_ = escape_sequences::give_back(found.autowrap.value_or(true),
                                                   found.cursor_visible.value_or(true));
    output_taken_ = true;
    autowrap_on_ = narrower_than_the_screen();
    write_all(output_fd_, escape_sequences::take(move_bytes(move), autowrap_on_, false));
    errno = saved_errno;
}

void terminal_session::give_back() {
    // Runs in crash handlers too: whatever errno the interrupted code had, it keeps.
    const int saved_errno = errno;
    if (input_taken_.exchange(false)) set_modes(input_fd_, saved_);
    if (output_taken_.exchange(false)) write_all(output_fd_, give_back_bytes_);
    errno = saved_errno;
}

bool terminal_session::take_again(bool cursor_shown) {
    if (taken_session.load() != this) return false;
    const int saved_errno = errno;
    if (modes_saved_) {
        input_taken_ = true;
        set_modes(input_fd_, raw_mode_from(saved_));
    }
    const bool drawn = facts_.output_is_terminal && !give_back_bytes_.empty();
    if (drawn) {
        output_taken_ = true;
        autowrap_on_ = narrower_than_the_screen();
        write_all(output_fd_, escape_sequences::take("", autowrap_on_, cursor_shown));
    }
    errno = saved_errno;
    return drawn;
}

void terminal_session::follow_width() {
    if (!output_taken_) return;
    const bool wrap = narrower_than_the_screen();
    if (wrap == autowrap_on_) return;
    autowrap_on_ = wrap;
    const int saved_errno = errno;
    write_all(output_fd_, wrap ? escape_sequences::autowrap_on : escape_sequences::autowrap_off);
    errno = saved_errno;
}

int terminal_session::columns() const {
    winsize size{};
    if (::ioctl(output_fd_, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

bool terminal_session::modes_kept() const {
    termios now{};
    if (!input_taken_ || ::tcgetattr(input_fd_, &now) != 0) return false;
    const termios ours = raw_mode_from(saved_);
    return now.c_iflag == ours.c_iflag && now.c_oflag == ours.c_oflag &&
           now.c_cflag == ours.c_cflag && now.c_lflag == ours.c_lflag &&
           now.c_cc[VMIN] == ours.c_cc[VMIN] && now.c_cc[VTIME] == ours.c_cc[VTIME];
}

bool terminal_session::narrower_than_the_screen() const {
    const int now = columns();
    return now > 0 && now < facts_.width;
}

void give_terminal_back_in_signal_handler() {
    if (terminal_session* session = taken_session.load()) session->give_back();
}

} // namespace octaloop
