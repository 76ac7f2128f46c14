#include "console/startup/linux/fd_keyboard.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "console/startup/linux/posix_io.hpp"
#include "console/startup/linux/signal_watch.hpp"

namespace octaloop {

namespace {

using posix_io::retry_on_eintr;
using posix_io::would_block;
using clock = std::chrono::steady_clock;

// drop_waiting() reads away at most this much, so an endless source such as /dev/zero cannot
// hold the program's end.
constexpr std::size_t drop_limit = std::size_t{1} << 20;

constexpr short readable = POLLIN | POLLHUP | POLLERR | POLLNVAL;

// Milliseconds from now until `deadline`, rounded up; 0 or less once it has passed.
long long milliseconds_until(clock::time_point deadline) {
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
}

// The program holds the terminal: it is in the terminal's foreground process group, or the
// terminal is no controlling one and has no such group. In the background the keys waiting
// there are the shell's, and a read would stop the program.
bool holds_the_terminal(int fd) {
    const pid_t owner = ::tcgetpgrp(fd);
    return owner < 0 || owner == ::getpgrp();
}

} // namespace

fd_keyboard::fd_keyboard(int input_fd, bool is_terminal)
    : is_terminal_(is_terminal), bytes_(input_fd, is_terminal),
      decoder_(/*newline_is_enter=*/!is_terminal) {}

std::size_t fd_keyboard::take_block(key* keys, std::size_t room) {
    std::size_t taken = 0;
    while (taken < room && !ready_.empty()) {
        keys[taken] = take();
        if (keys[taken++].kind == key_kind::enter) return taken;
    }
    if (!is_terminal_) {
        // Piped bytes are decoded in one run: no answer is waited for, no LF rule changes, no
        // break key comes.
        const std::size_t held = bytes_.held();
        const key_decoder::batch made =
            decoder_.feed_run(bytes_.data(), held, keys + taken, room - taken);
        if (made.keys_taken > 0) {
            used_end_ = bytes_.total() - (held - made.last_key_end);
            used_ends_in_cr_ = made.last_key_ends_in_cr;
        }
        bytes_.use(made.bytes_used);
        return taken + made.keys_made;
    }
    // A break key stops the block: no key after it may be taken before the break check.
    while (taken < room && !scanner_.break_seen() && decode_held_bytes() && !ready_.empty()) {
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
    if (scanner_.break_seen()) return wait_result::woken;
    if (!ready_.empty() || decode_held_bytes()) return wait_result::key_ready;
    if (ended_ || reading_over()) {
        // Whatever was left unfinished at the end is a key of its own (a lone Esc, say).
        queue_finished(decoder_.finish());
        return ready_.empty() ? wait_result::input_ended : wait_result::key_ready;
    }

    pollfd input{fd(), POLLIN, 0};
    // Only an unfinished key on a terminal has a deadline, a long one once a sequence has begun;
    // otherwise sleep until something arrives. A look without blocking only asks what is there
    // now.
    int timeout = 0;
    if (may_block) {
        timeout = !is_terminal_ || !decoder_.has_pending() ? -1
                  : decoder_.sequence_begun()              ? sequence_wait_ms
                                                           : escape_wait_ms;
    }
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
        if (!is_terminal_ && bytes_.may_read_without_waiting()) {
            // A pipe is read without waiting, with no look before: it gives what it holds now,
            // the end, or nothing (EAGAIN).
            const bool more = read_more(/*without_waiting=*/true);
            if (bytes_.may_read_without_waiting()) {
                if (!more) {
                    ended_ = true;
                } else if (bytes_.found_nothing()) {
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
        // The pause after an Esc, or the long one in a sequence: nothing more belongs to it.
        if (may_block) {
            queue_finished(decoder_.finish());
            scanner_.pause();
        }
        nothing_now_ = !may_block;
        return std::nullopt;
    }
    if ((input.revents & readable) != 0) {
        if (!read_more()) {
            ended_ = true;
            return std::nullopt;
        }
        // On a terminal everything there now is read, one byte at a time, so that a break key
        // behind other keys is seen before they are taken.
        look_ahead();
        // poll() saw only the bytes, but the signal came with them: a break must end the entry
        // before any key of them shows.
        if (woken_meanwhile()) return wait_result::woken;
    }
    return std::nullopt;
}

bool fd_keyboard::take_break_key() {
    if (!scanner_.break_seen()) look_ahead();
    return scanner_.take_break();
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
    if (k) ready_.push_back({*k, bytes_.total(), false});
}

terminal_found fd_keyboard::collect_answers(int wait_ms) {
    const clock::time_point asked = clock::now();
    answers_.asked(asked);
    const clock::time_point deadline = asked + std::chrono::milliseconds(wait_ms);
    for (;;) {
        while (bytes_.held() > 0 && answers_.owed())
            decode_held_bytes();
        if (!answers_.owed() || ended_ || reading_over()) break;
        const long long left = milliseconds_until(deadline);
        if (left <= 0) break;
        pollfd input{fd(), POLLIN, 0};
        const int events = ::poll(&input, 1, static_cast<int>(left));
        // A break signal ends the run at the dialogue's first check point: no more waiting.
        if (events < 0 && (errno != EINTR || signal_pending(woken_by::a_break))) break;
        if (events > 0 && (input.revents & readable) != 0 && !read_more()) ended_ = true;
    }
    return answers_.found();
}

bool fd_keyboard::may_collect_answers() {
    look_ahead();
    // An answer among the keys read has come, though no key of them has been taken yet.
    while (bytes_.held() > 0 && answers_.owed())
        decode_held_bytes();
    return is_terminal_ && !scanner_.break_seen() && !answers_.owed() && !ended_ &&
           !reading_over() && bytes_.waiting() == 0 && holds_the_terminal(fd());
}

bool fd_keyboard::decode_held_bytes() {
    while (bytes_.held() > 0) {
        // Keys typed before raw mode went through the terminal's own handling: Enter came as LF,
        // and the break key as a signal.
        decoder_.set_newline_is_enter(!is_terminal_ || typed_ahead_ > 0);
        decoder_.set_break_keys(is_terminal_ && typed_ahead_ == 0);
        const std::uint8_t byte = bytes_.data()[0];
        const key_decoder::step step = decoder_.feed(byte);
        if (step.byte_taken) {
            bytes_.use(1);
            if (typed_ahead_ > 0) --typed_ahead_;
        }
        // An answer is no key: the one waited for at start is kept, a late one only tells that
        // it came.
        if (step.report) answers_.note(*step.report);
        // The break key was seen when its bytes were read (break_scanner); here it is passed.
        if (step.produced) {
            // The key's bytes end before the next one held (the byte not taken is not its own).
            const std::uint64_t end = bytes_.total() - bytes_.held();
            const bool cr =
                step.produced->kind == key_kind::enter && step.byte_taken && byte == '\r';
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

bool fd_keyboard::read_more(bool without_waiting) {
    if (reading_over()) return true;
    if (!bytes_.read_more(without_waiting)) return false;
    if (is_terminal_ && bytes_.last_read() > 0) {
        scanner_.scan(bytes_.data()[bytes_.held() - 1]);
        // Whatever waits behind the last answer's Enter was typed for the next reader.
        if (reading_over()) waiting_at_last_enter_ = bytes_.waiting() > 0;
    }
    return true;
}

bool fd_keyboard::look_ahead() {
    if (!is_terminal_ || ended_) return false;
    const std::size_t held_before = bytes_.held();
    // One byte at a time, as long as more are there now, the buffer has room and the last
    // answer's Enter is not in; the kernel is asked again only once those it told of are read.
    for (std::size_t there = bytes_.waiting(); there > 0; --there) {
        if (reading_over() || bytes_.held() == buffer_size) break;
        if (!read_more()) {
            ended_ = true;
            break;
        }
        if (bytes_.last_read() == 0) break;
        if (there == 1) there = bytes_.waiting() + 1;
    }
    return bytes_.held() != held_before;
}

bool fd_keyboard::read_ahead_for_break(bool& read_something) {
    read_something = !scanner_.break_seen() && look_ahead();
    return scanner_.take_break();
}

void fd_keyboard::leave_unused_input() {
    if (is_terminal_) {
        // An answer among the bytes read and never decoded has come all the same.
        while (bytes_.held() > 0)
            decode_held_bytes();
        ready_.clear();
        decoder_.reset();
        drop_late_answers();
        return;
    }
    // A run whose input holds exactly its answers (LF line ends) uses every byte and needs no
    // call at all; otherwise a pipe fails the first lseek with ESPIPE, and that is all.
    if (bytes_.total() != used_end_ || used_ends_in_cr_) leave_file_after_last_key();
}

void fd_keyboard::drop_late_answers() {
    if (!answers_.owed() || ended_ || !holds_the_terminal(fd())) return;
    // Keys that were waiting behind the last answer's Enter (or, when the run ended before it,
    // keys waiting now) come before any answer still on its way: they stay for the next reader,
    // and so does the answer behind them.
    if (reading_over() ? waiting_at_last_enter_ : bytes_.waiting() > 0) return;
    for (;;) {
        const long long left = milliseconds_until(answers_.wait_until());
        if (left <= 0) return;
        pollfd input{fd(), POLLIN, 0};
        const int events =
            poll_unless_signalled(&input, 1, static_cast<int>(left), woken_by::a_break);
        if (events < 0 && errno == EINTR && !signal_pending(woken_by::a_break)) continue;
        if (events <= 0 || (input.revents & readable) == 0) return;
        std::uint8_t byte = 0;
        if (retry_on_eintr([&] { return ::read(fd(), &byte, 1); }) != 1) return;
        if (answers_.take_late_byte(decoder_, byte) != answer_collector::late_byte::more) return;
    }
}

bool fd_keyboard::leave_file_after_last_key() {
    if (!bytes_.leave_file_after(used_end_, used_ends_in_cr_)) return false;
    // What was read beyond is unread now: nothing of it may be used again.
    ready_.clear();
    decoder_.reset();
    used_end_ = 0;
    used_ends_in_cr_ = false;
    return true;
}

void fd_keyboard::drop_waiting() {
    // A file is left just after the last key used, as at every end: nothing of it is read away.
    const bool file_left = !is_terminal_ && leave_file_after_last_key();
    ready_.clear();
    bytes_.drop();
    typed_ahead_ = 0;
    decoder_.reset();
    scanner_.reset();
    // Past the last answer's Enter the keys in the terminal are not the program's to drop.
    if (reading_over()) return;
    // Only while the program holds the terminal: after a suspend, in the background, the keys
    // waiting there are the shell's. A terminal that is not the controlling one has no owner.
    if (is_terminal_ && holds_the_terminal(fd())) ::tcflush(fd(), TCIFLUSH);
    if (ended_ || file_left) return;

    std::size_t dropped = 0;
    std::uint8_t away[buffer_size];
    while (dropped < drop_limit) {
        pollfd now{fd(), POLLIN, 0};
        if (retry_on_eintr([&] { return ::poll(&now, 1, 0); }) <= 0 ||
            (now.revents & readable) == 0)
            return;
        const ssize_t got = retry_on_eintr([&] { return ::read(fd(), away, sizeof away); });
        if (got <= 0) {
            if (got == 0 || !would_block(errno)) ended_ = true;
            return;
        }
        dropped += static_cast<std::size_t>(got);
    }
}

} // namespace octaloop
