#include "console/startup/linux/fd_keyboard.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include <algorithm>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include "console/startup/linux/posix_io.hpp"
#include "console/startup/linux/signal_watch.hpp"

namespace octaloop {

namespace {

using posix_io::retry_on_eintr;
using posix_io::would_block;

// drop_waiting() reads away at most this much, so an endless source such as /dev/zero cannot
// hold the program's end.
constexpr std::size_t drop_limit = std::size_t{1} << 20;

constexpr short readable = POLLIN | POLLHUP | POLLERR | POLLNVAL;

} // namespace

fd_keyboard::fd_keyboard(int input_fd, bool is_terminal)
    : input_fd_(input_fd), is_terminal_(is_terminal), decoder_(/*newline_is_enter=*/!is_terminal) {}

std::size_t fd_keyboard::take_block(key* keys, std::size_t room) {
    std::size_t taken = 0;
    while (taken < room && !ready_.empty()) {
        keys[taken] = take();
        if (keys[taken++].kind == key_kind::enter) return taken;
    }
    if (!is_terminal_) {
        // Piped bytes are decoded in one run: no answer is waited for, no LF rule changes, no
        // break key comes.
        const key_decoder::run made = decoder_.feed_run(
            buffer_.data() + held_begin_, held_end_ - held_begin_, keys + taken, room - taken);
        if (made.keys_taken > 0) {
            used_end_ = read_total_ - (held_end_ - held_begin_ - made.last_key_end);
            used_ends_in_cr_ = made.last_key_ends_in_cr;
        }
        held_begin_ += made.bytes_used;
        return taken + made.keys_made;
    }
    // A break key stops the block: no key after it may be taken before the break check.
    while (taken < room && !break_typed_ && decode_held_bytes() && !ready_.empty()) {
        keys[taken] = take();
        if (keys[taken++].kind == key_kind::enter) break;
    }
    return taken;
}

keyboard::wait_result fd_keyboard::wait() {
    for (;;) {
        if (const std::optional<wait_result> result = look(/*may_block=*/true)) return *result;
    }
}

bool fd_keyboard::key_waiting() {
    // Looks until something holds or the descriptors have nothing now. What is found stays for
    // wait(): a key in ready_, a wake-up in woken_, the end in ended_.
    while (!nothing_now_) {
        const std::optional<wait_result> result = look(/*may_block=*/false);
        if (!result) continue;
        if (*result == wait_result::woken) woken_ = true;
        return true;
    }
    nothing_now_ = false;
    return false;
}

std::optional<keyboard::wait_result> fd_keyboard::look(bool may_block) {
    nothing_now_ = false;
    // A wake-up found by key_waiting() goes first: it may have come with the byte that look read
    // then, which is a key typed after the signal.
    if (woken_) {
        woken_ = false;
        return wait_result::woken;
    }
    // A break key ends the entry before any key typed ahead of it is taken.
    if (break_typed_) return wait_result::woken;
    if (!ready_.empty() || decode_held_bytes()) return wait_result::key_ready;
    if (ended_) {
        // Whatever was left unfinished at the end is a key of its own (a lone Esc, say).
        queue_finished(decoder_.finish());
        return ready_.empty() ? wait_result::input_ended : wait_result::key_ready;
    }

    pollfd input{input_fd_, POLLIN, 0};
    // Only an unfinished key on a terminal has a deadline; otherwise sleep until something
    // arrives. A look without blocking only asks what is there now.
    const int timeout = !may_block                               ? 0
                        : is_terminal_ && decoder_.has_pending() ? escape_wait_ms
                                                                 : -1;
    int events = 0;
    if (may_block) {
        events = poll_unless_signalled(&input, 1, timeout, woken_by::any_signal);
        if (events < 0 && errno == EINTR) {
            // A signal of the run is for the caller to act on; any other only cut the wait short.
            if (signal_pending(woken_by::any_signal)) return wait_result::woken;
            return std::nullopt;
        }
    } else {
        if (signal_pending(woken_by::any_signal)) return wait_result::woken;
        if (!is_terminal_ && may_read_without_waiting_) {
            // A pipe is read without waiting, with no look before: it gives what it holds now,
            // the end, or nothing (EAGAIN).
            reading_without_waiting_ = true;
            const bool more = read_more();
            reading_without_waiting_ = false;
            if (may_read_without_waiting_) {
                if (!more) {
                    ended_ = true;
                } else if (found_nothing_) {
                    nothing_now_ = true;
                } else if (woken_meanwhile()) {
                    return wait_result::woken;
                }
                return std::nullopt;
            }
        }
        events = retry_on_eintr([&] { return ::poll(&input, 1, 0); });
    }
    if (events < 0) {
        // poll() itself failed (no memory for it): nothing can be read any more.
        ended_ = true;
        return std::nullopt;
    }
    if (events == 0) {
        // The pause after an Esc: nothing more belongs to it.
        if (may_block) {
            queue_finished(decoder_.finish());
        }
        nothing_now_ = !may_block;
        return std::nullopt;
    }
    if ((input.revents & readable) != 0) {
        if (!read_more()) {
            ended_ = true;
        } else if (woken_meanwhile()) {
            // poll() saw only the bytes, but the signal came with them: a break must end the
            // entry before any key of them shows.
            return wait_result::woken;
        }
    }
    return std::nullopt;
}

bool fd_keyboard::take_break_key() {
    if (!break_typed_) look_ahead();
    return std::exchange(break_typed_, false);
}

key fd_keyboard::take() {
    if (ready_.empty()) return key{};
    const queued_key k = ready_.front();
    ready_.pop_front();
    used_end_ = k.end;
    used_ends_in_cr_ = k.ends_in_cr;
    return k.k;
}

void fd_keyboard::queue_finished(std::optional<key> k) {
    if (k) ready_.push_back({*k, read_total_, false});
}

terminal_found fd_keyboard::collect_answers(int wait_ms) {
    using clock = std::chrono::steady_clock;
    terminal_found found;
    collecting_ = &found;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        while (held_begin_ < held_end_ && !found.all_answered)
            decode_held_bytes();
        if (found.all_answered || ended_) break;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        pollfd input{input_fd_, POLLIN, 0};
        // A signal meanwhile only shortens this wait: what it asks for is done at the
        // dialogue's first check point.
        const int events = ::poll(&input, 1, static_cast<int>(left));
        if (events < 0 && errno != EINTR) break;
        if (events > 0 && (input.revents & readable) != 0 && !read_more(1)) ended_ = true;
    }
    collecting_ = nullptr;
    return found;
}

bool fd_keyboard::decode_held_bytes() {
    while (held_begin_ < held_end_) {
        // Keys typed before raw mode went through the terminal's own handling: Enter came as LF,
        // and the break key as a signal.
        decoder_.set_newline_is_enter(!is_terminal_ || typed_ahead_ > 0);
        decoder_.set_break_keys(is_terminal_ && typed_ahead_ == 0);
        const key_decoder::step step = decoder_.feed(buffer_[held_begin_]);
        if (step.byte_taken) {
            ++held_begin_;
            if (typed_ahead_ > 0) --typed_ahead_;
        }
        // An answer is kept only while it is waited for; a late or stray one is dropped here.
        if (step.report && collecting_ != nullptr) collecting_->note(*step.report);
        // The break key was seen when its bytes were read (scan_for_break); here it is passed.
        if (step.produced) {
            // The key's bytes end before the next one held (the byte not taken is not its own).
            const std::uint64_t end = read_total_ - (held_end_ - held_begin_);
            const bool cr = step.produced->kind == key_kind::enter && step.byte_taken &&
                            buffer_[held_begin_ - 1] == '\r';
            ready_.push_back({*step.produced, end, cr});
            return true;
        }
    }
    return false;
}

bool fd_keyboard::woken_meanwhile() const {
    // A signal that arrives while read() runs is handled as read() returns, so its flag is set
    // by now. A break that came with the bytes wins over them: on a terminal they were typed
    // after it, and a file is left just before them.
    return signal_pending(woken_by::any_signal);
}

bool fd_keyboard::read_more(std::size_t most) {
    if (held_begin_ == held_end_) {
        held_begin_ = 0;
        held_end_ = 0;
        scanned_ = 0;
    } else if (held_end_ == buffer_.size()) {
        // Keys read ahead fill the buffer: move them to its front to make room behind them.
        std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(held_begin_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(held_end_), buffer_.begin());
        held_end_ -= held_begin_;
        scanned_ -= held_begin_;
        held_begin_ = 0;
    }
    const std::size_t room = buffer_.size() - held_end_;
    // A full buffer of keys read ahead: they are decoded first, the rest waits in the kernel.
    if (room == 0) return true;
    const std::size_t wanted = std::min(most, is_terminal_ ? terminal_read_size(room) : room);
    found_nothing_ = false;
    const ssize_t got = retry_on_eintr([&] { return read_input(wanted); });
    if (got > 0) {
        held_end_ += static_cast<std::size_t>(got);
        read_total_ += static_cast<std::uint64_t>(got);
        kernel_typed_ahead_ -= std::min(kernel_typed_ahead_, static_cast<std::size_t>(got));
        if (is_terminal_) scan_for_break();
        return true;
    }
    if (got == 0) return false;
    found_nothing_ = would_block(errno);
    // A non-blocking descriptor with nothing after all: poll again. Any other error (EIO from a
    // terminal that has gone away, EBADF) means no key can come any more.
    return would_block(errno);
}

ssize_t fd_keyboard::read_input(std::size_t wanted) {
    unsigned char* const at = buffer_.data() + held_end_;
#ifdef RWF_NOWAIT
    if (reading_without_waiting_) {
        iovec piece{at, wanted};
        const ssize_t got = ::preadv2(input_fd_, &piece, 1, -1, RWF_NOWAIT);
        if (got >= 0 || (errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS)) return got;
        // Not for this kind of descriptor (a file, a device) or this system: a look first.
        may_read_without_waiting_ = false;
        errno = EAGAIN;
        return -1;
    }
#else
    may_read_without_waiting_ = false;
    if (reading_without_waiting_) {
        errno = EAGAIN;
        return -1;
    }
#endif
    return ::read(input_fd_, at, wanted);
}

std::size_t fd_keyboard::terminal_read_size(std::size_t room) const {
    // Everything there now is read, so that a break key behind other keys is seen before they
    // are taken. Only while nothing but keys typed before the start waits is the terminal read
    // one byte at a time: keys typed ahead beyond the dialogue's answers, a command for the
    // shell, then stay in the kernel for the shell.
    if (kernel_typed_ahead_ > 0 && bytes_waiting() <= kernel_typed_ahead_) return 1;
    return room;
}

std::size_t fd_keyboard::bytes_waiting() const {
    int waiting = 0;
    if (::ioctl(input_fd_, FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return static_cast<std::size_t>(waiting);
}

void fd_keyboard::scan_for_break() {
    // The scan runs ahead of the decoding of keys, on bytes just read, with a decoder of its
    // own: only the break key is looked for, and each byte is scanned once.
    while (scanned_ < held_end_) {
        const bool before_raw_mode = scanned_ - held_begin_ < typed_ahead_;
        scanner_.set_newline_is_enter(before_raw_mode);
        scanner_.set_break_keys(!before_raw_mode);
        const key_decoder::step step = scanner_.feed(buffer_[scanned_]);
        if (step.byte_taken) ++scanned_;
        if (step.break_key) break_typed_ = true;
    }
}

bool fd_keyboard::look_ahead() {
    if (!is_terminal_ || ended_) return false;
    if (bytes_waiting() <= kernel_typed_ahead_) return false;
    const std::size_t held_before = held_end_ - held_begin_;
    if (!read_more()) ended_ = true;
    return held_end_ - held_begin_ != held_before;
}

bool fd_keyboard::read_ahead_for_break(bool& read_something) {
    read_something = !break_typed_ && look_ahead();
    return std::exchange(break_typed_, false);
}

void fd_keyboard::leave_unused_input() {
    if (is_terminal_) {
        if (held_end_ != held_begin_) give_back_to_the_terminal();
        return;
    }
    // A run whose input holds exactly its answers (LF line ends) uses every byte and needs no
    // call at all; otherwise a pipe fails the first lseek with ESPIPE, and that is all.
    if (read_total_ != used_end_ || used_ends_in_cr_) leave_file_after_last_key();
}

bool fd_keyboard::leave_file_after_last_key() {
    const off_t now = ::lseek(input_fd_, 0, SEEK_CUR);
    if (now < 0) return false;
    off_t after = now - static_cast<off_t>(read_total_ - used_end_);
    // The LF of a CR LF belongs to the line its CR ended, whether it was read yet or not.
    unsigned char next = 0;
    if (used_ends_in_cr_ &&
        retry_on_eintr([&] { return ::pread(input_fd_, &next, 1, after); }) == 1 && next == '\n')
        ++after;
    if (after != now && ::lseek(input_fd_, after, SEEK_SET) < 0) return false;
    // What was read beyond is unread now: nothing of it may be used or put back again.
    ready_.clear();
    decoder_.reset();
    held_begin_ = 0;
    held_end_ = 0;
    scanned_ = 0;
    read_total_ = 0;
    used_end_ = 0;
    used_ends_in_cr_ = false;
    return true;
}

void fd_keyboard::give_back_to_the_terminal() {
    // The keys read ahead of the dialogue and never taken go back into the terminal's input, in
    // order, for whatever reads it next, where the system lets a program do that (TIOCSTI). The
    // terminal is still in raw mode, so it echoes nothing; a 0xFF it doubled is one key again.
    for (std::size_t i = held_begin_; i < held_end_; ++i) {
        const unsigned char byte = buffer_[i];
        const bool doubled = byte == 0xFF && i + 1 < held_end_ && buffer_[i + 1] == 0xFF &&
                             i - held_begin_ >= typed_ahead_;
        if (::ioctl(input_fd_, TIOCSTI, &byte) != 0) break;
        if (doubled) ++i;
    }
    held_begin_ = held_end_;
}

void fd_keyboard::drop_waiting() {
    // A file is left just after the last key used, as at every end: nothing of it is read away.
    const bool file_left = !is_terminal_ && leave_file_after_last_key();
    ready_.clear();
    break_typed_ = false;
    held_begin_ = 0;
    held_end_ = 0;
    scanned_ = 0;
    typed_ahead_ = 0;
    kernel_typed_ahead_ = 0;
    decoder_.reset();
    scanner_.reset();
    // Only while the program holds the terminal: after a suspend, in the background, the keys
    // waiting there are the shell's. A terminal that is not the controlling one has no owner.
    if (is_terminal_) {
        const pid_t owner = ::tcgetpgrp(input_fd_);
        if (owner < 0 || owner == ::getpgrp()) ::tcflush(input_fd_, TCIFLUSH);
    }
    if (ended_ || file_left) return;

    std::size_t dropped = 0;
    while (dropped < drop_limit) {
        pollfd now{input_fd_, POLLIN, 0};
        if (retry_on_eintr([&] { return ::poll(&now, 1, 0); }) <= 0 ||
            (now.revents & readable) == 0)
            return;
        const ssize_t got =
            retry_on_eintr([&] { return ::read(input_fd_, buffer_.data(), buffer_.size()); });
        if (got <= 0) {
            if (got == 0 || !would_block(errno)) ended_ = true;
            return;
        }
        dropped += static_cast<std::size_t>(got);
    }
}

} // namespace octaloop
