// The keyboard over real descriptors: pipes and files, and the run's signals. Bytes
// arriving in pieces, the lone Esc at the end and after a pause, the end of the input, signals,
// keys typed ahead, dropping what waits, and reading megabytes lazily.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "console/startup/linux/fd_keyboard.hpp"
#include "console/startup/linux/signal_watch.hpp"
#include "tests/input/key_printing.hpp"
#include "tests/startup/linux/pseudo_terminal.hpp"

namespace octaloop {
namespace {

using namespace std::chrono_literals;
using wait_result = keyboard::wait_result;

const key left{key_kind::left, 0};
const key escape{key_kind::escape, 0};
const key enter{key_kind::enter, 0};
const key ignored{key_kind::ignored, 0};
key printable(char c) { return key{key_kind::printable, static_cast<std::uint8_t>(c)}; }

// One pipe; both ends closed at the end of the test unless closed before.
struct test_pipe {
    int read_end = -1;
    int write_end = -1;
    test_pipe() {
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        read_end = fds[0];
        write_end = fds[1];
    }
    ~test_pipe() {
        close_write();
        if (read_end >= 0) ::close(read_end);
    }
    void write(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t n = ::write(write_end, bytes.data(), bytes.size());
            if (n <= 0) std::abort();
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void close_write() {
        if (write_end >= 0) ::close(write_end);
        write_end = -1;
    }
};

// Takes keys until the input ends, skipping wake-ups by signals.
std::vector<key> keys_until_end(keyboard& keys) {
    std::vector<key> taken;
    for (;;) {
        const wait_result r = keys.wait();
        if (r == wait_result::input_ended) return taken;
        if (r == wait_result::key_ready) taken.push_back(keys.take());
    }
}

// Processor time used by the calling thread so far.
std::chrono::nanoseconds thread_cpu_time() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

key next_key(keyboard& keys) {
    const wait_result r = keys.wait();
    EXPECT_EQ(r, wait_result::key_ready);
    return r == wait_result::key_ready ? keys.take() : key{};
}

TEST(fd_keyboard, sequences_split_over_several_writes) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/false);
    // The writer pauses between the pieces, so the keyboard reads them one by one and has to
    // carry each unfinished sequence over to the next read.
    std::thread writer([&] {
        for (const std::string_view piece :
             {"\x1b", "[", "1;5", "D", "\x1b", "O", "D", "\xe2\x82", "\xac", "7\r", "\n"}) {
            input.write(piece);
            std::this_thread::sleep_for(5ms);
        }
        input.close_write();
    });
    const std::vector<key> taken = keys_until_end(keys);
    writer.join();
    EXPECT_EQ(taken, (std::vector<key>{left, left, ignored, printable('7'), enter}));
}

TEST(fd_keyboard, lone_escape_at_the_end_then_the_end_stays) {
    test_pipe input;
    input.write("12\x1b");
    input.close_write();
    fd_keyboard keys(input.read_end, false);
    EXPECT_EQ(keys_until_end(keys), (std::vector<key>{printable('1'), printable('2'), escape}));
    EXPECT_EQ(keys.wait(), wait_result::input_ended);
    EXPECT_EQ(keys.wait(), wait_result::input_ended);
}

TEST(fd_keyboard, empty_input_ends_at_once) {
    test_pipe input;
    input.close_write();
    fd_keyboard keys(input.read_end, false);
    EXPECT_EQ(keys.wait(), wait_result::input_ended);
}

TEST(fd_keyboard, on_a_pipe_the_next_byte_decides_about_an_escape) {
    // No pause counts on a pipe: ESC followed later by "a" is Esc and a, however long the gap,
    // and ESC followed later by "[D" is the Left arrow.
    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    std::thread writer([&] {
        input.write("\x1b");
        std::this_thread::sleep_for(100ms); // twice the terminal's Esc wait
        input.write("a\x1b");
        std::this_thread::sleep_for(100ms);
        input.write("[D\n");
        input.close_write();
    });
    const std::vector<key> taken = keys_until_end(keys);
    writer.join();
    EXPECT_EQ(taken, (std::vector<key>{escape, printable('a'), left, enter}));
}

TEST(fd_keyboard, on_a_terminal_a_pause_after_escape_makes_it_a_lone_esc) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    input.write("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(next_key(keys), escape);
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(fd_keyboard::escape_wait_ms));
    // A whole sequence in one write is one key; on a terminal Enter is CR and LF is Ctrl+J.
    input.write("\x1b[D\r\n");
    EXPECT_EQ(next_key(keys), left);
    EXPECT_EQ(next_key(keys), enter);
    EXPECT_EQ(next_key(keys), ignored);
}

// What the terminal's reader (its pipe here) still holds.
std::string unread(test_pipe& input) {
    input.close_write();
    std::string rest;
    char piece[256];
    for (ssize_t got; (got = ::read(input.read_end, piece, sizeof piece)) > 0;)
        rest.append(piece, static_cast<std::size_t>(got));
    return rest;
}

// A terminal is read one byte at a time and not beyond the Enter of the last answer: what comes
// after it, typed before the start or during the run, pasted with the answers or typed while
// the last one is taken, is left in order for the next reader of the terminal (the shell after
// the program's end), however the keys are looked at.
TEST(fd_keyboard, on_a_terminal_nothing_is_read_beyond_the_last_answer) {
    struct look_case {
        const char* name;
        std::size_t typed_ahead; // of the bytes, typed before raw mode
        std::string bytes;
        std::size_t answers;
        std::string left; // what the next reader gets
    };
    const look_case cases[] = {
        {"typed before the start", 19, "7\nleft for the shell", 1, "left for the shell"},
        {"pasted during the run", 0, "7\rleft for the shell", 1, "left for the shell"},
        {"two answers and two commands", 0, "1\r2\rcd box\rpwd\r", 2, "cd box\rpwd\r"},
        {"typed ahead, then in raw mode", 2, "1\n2\r\x1b[A\r", 2, "\x1b[A\r"},
        {"a 0xFF the terminal doubled stays doubled", 0, "1\r\xff\xff", 1, "\xff\xff"},
    };
    for (const look_case& c : cases) {
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        keys.read_up_to_enters(c.answers);
        input.write(c.bytes);
        keys.count_as_typed_ahead(c.typed_ahead);
        std::size_t enters = 0;
        while (enters < c.answers) {
            EXPECT_FALSE(keys.take_break_key()) << c.name;
            if (next_key(keys) == enter) ++enters;
        }
        // Looking for the break key, as the output's wait does, reads nothing more either.
        EXPECT_FALSE(keys.take_break_key()) << c.name;
        bool read_something = true;
        EXPECT_FALSE(keys.read_ahead_for_break(read_something)) << c.name;
        EXPECT_FALSE(read_something) << c.name;
        EXPECT_EQ(keys.break_key_fd(), -1) << c.name;
        EXPECT_EQ(keys.wait(), wait_result::input_ended) << c.name;
        keys.leave_unused_input();
        EXPECT_EQ(unread(input), c.left) << c.name;
    }
}

// The break key on a terminal: Ctrl+\ among keys typed in one go is seen before any of them is
// taken, and looking for it without a wait reads only what was typed after the start.
TEST(fd_keyboard, on_a_terminal_the_break_key_is_seen_before_the_keys_around_it) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    input.write("3\x1c"
                "4\r");
    EXPECT_EQ(keys.wait(), wait_result::woken);
    EXPECT_TRUE(keys.take_break_key());
    EXPECT_FALSE(keys.take_break_key()) << "once per break key";
}

TEST(fd_keyboard, looking_for_the_break_reads_ahead_and_keeps_the_keys_in_order) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    input.write("56");
    EXPECT_FALSE(keys.take_break_key());
    // Read already: the two keys come without the pipe holding them.
    pollfd waiting{input.read_end, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 0), 0);
    input.write("\x1c");
    EXPECT_TRUE(keys.take_break_key()) << "seen without a wait, behind keys not yet taken";
    // Had no break come, the keys would still be there in order; a break drops them.
    keys.drop_waiting();
    input.write("8");
    EXPECT_EQ(next_key(keys), printable('8'));
}

TEST(fd_keyboard, keys_read_before_the_last_answer_and_not_used_are_dropped) {
    // An end before the last answer (a break, an error stop) leaves the keys read ahead unused:
    // nothing of them goes back into the terminal, and what was never read stays as typed.
    testing::pseudo_terminal pty;
    ASSERT_TRUE(pty.ok());
    termios raw = pty.modes();
    cfmakeraw(&raw);
    pty.set_modes(raw);
    pty.type("7\r8");
    fd_keyboard keys(pty.slave(), /*is_terminal=*/true);
    keys.read_up_to_enters(2);
    EXPECT_EQ(next_key(keys), printable('7'));
    keys.leave_unused_input();
    pty.type("9");
    EXPECT_EQ(pty.input(), "9");
}

TEST(fd_keyboard, the_break_key_is_no_key_before_raw_mode_nor_on_a_pipe) {
    {
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/false);
        input.write("\x1c"
                    "1");
        EXPECT_EQ(next_key(keys), ignored);
        EXPECT_EQ(next_key(keys), printable('1'));
        EXPECT_FALSE(keys.take_break_key());
    }
    {
        // Typed before raw mode, the terminal itself took Ctrl+\ (as its quit character).
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        input.write("\x1c"
                    "1");
        keys.count_as_typed_ahead(2);
        EXPECT_EQ(next_key(keys), ignored);
        EXPECT_EQ(next_key(keys), printable('1'));
        EXPECT_FALSE(keys.take_break_key());
    }
}

TEST(fd_keyboard, on_a_terminal_lf_is_enter_only_in_the_keys_typed_before_raw_mode) {
    // Typed before raw mode, the terminal turned Enter into LF; typed after, LF is Ctrl+J.
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    keys.count_as_typed_ahead(3);
    input.write("2\n1\n\r");
    EXPECT_EQ(next_key(keys), printable('2'));
    EXPECT_EQ(next_key(keys), enter);
    EXPECT_EQ(next_key(keys), printable('1'));
    EXPECT_EQ(next_key(keys), ignored);
    EXPECT_EQ(next_key(keys), enter);
}

// The terminal's answers at start, read among the keys typed before and while they arrive.
TEST(fd_keyboard, answers_are_collected_and_the_keys_among_them_kept_in_order) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    keys.count_as_typed_ahead(2); // "1" and an LF typed before raw mode
    input.write("1\n\x1b[5;17R2\x1b[?25;2$y\x1b[?7;1$y\x1b[?64;1;2c3");
    const terminal_found found = keys.collect_answers(5000);
    EXPECT_TRUE(found.all_answered);
    EXPECT_EQ(found.cursor_row, 4);
    EXPECT_EQ(found.cursor_column, 16);
    EXPECT_EQ(found.cursor_visible, false);
    EXPECT_EQ(found.autowrap, true);
    // The last answer ended the reading: the 3 typed after it is still in the input.
    pollfd waiting{input.read_end, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 0), 1);
    EXPECT_EQ(next_key(keys), printable('1'));
    EXPECT_EQ(next_key(keys), enter);
    EXPECT_EQ(next_key(keys), printable('2'));
    EXPECT_EQ(next_key(keys), printable('3'));
}

TEST(fd_keyboard, no_answer_ends_the_collecting_at_its_deadline_and_a_late_one_is_dropped) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    input.write("7");
    const auto start = std::chrono::steady_clock::now();
    const terminal_found found = keys.collect_answers(100);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_FALSE(found.all_answered);
    EXPECT_FALSE(found.cursor_column);
    // The answers come after all, behind the key typed meanwhile: they are no keys.
    input.write("\x1b[5;17R\x1b[?25;1$y\x1b[?1;2c8");
    EXPECT_EQ(next_key(keys), printable('7'));
    EXPECT_EQ(next_key(keys), printable('8'));
}

// Asked again during the dialogue (after a change of width): the keys typed so far are read
// first and kept, the new answer replaces what start-up found, and nothing after it is read.
TEST(fd_keyboard, the_cursor_asked_again_is_collected_among_the_keys) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    input.write("\x1b[25;1R\x1b[?62;22c");
    EXPECT_TRUE(keys.collect_answers(5000).all_answered);
    input.write("0.7");
    EXPECT_TRUE(keys.may_collect_answers());
    input.write("4\x1b[3;9R5\x1b[?62;22c6");
    const terminal_found found = keys.collect_answers(5000);
    EXPECT_TRUE(found.all_answered);
    EXPECT_EQ(found.cursor_row, 2);
    EXPECT_EQ(found.cursor_column, 8);
    pollfd waiting{input.read_end, POLLIN, 0};
    EXPECT_EQ(::poll(&waiting, 1, 0), 1); // the 6
    for (const char c : std::string("0.7456"))
        EXPECT_EQ(next_key(keys), printable(c));
}

// Not asked where the answer could be taken for the one owed before, or would queue behind the
// last answer's Enter, or a break key waits.
TEST(fd_keyboard, the_cursor_is_not_asked_again_where_its_answer_could_go_astray) {
    {
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        EXPECT_FALSE(keys.collect_answers(10).all_answered);
        EXPECT_FALSE(keys.may_collect_answers()) << "an answer owed";
        input.write("\x1b[25;1R\x1b[?62;22c");
        EXPECT_TRUE(keys.may_collect_answers()) << "the late answer came";
    }
    {
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        keys.read_up_to_enters(1);
        input.write("7\rls\r");
        EXPECT_FALSE(keys.may_collect_answers()) << "keys behind the last answer's Enter";
        EXPECT_EQ(next_key(keys), printable('7'));
        EXPECT_EQ(next_key(keys), enter);
    }
    {
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        input.write("\x1c");
        EXPECT_FALSE(keys.may_collect_answers()) << "the break key";
    }
}

// At the end, an answer still owed is read and dropped, up to one second after the queries, but
// only answers, and only when nothing was waiting behind the last answer's Enter.
TEST(fd_keyboard, at_the_end_late_answers_are_dropped_and_nothing_else_read) {
    const std::string answers = "\x1b[25;1R\x1b[?25;1$y\x1b[?7;1$y\x1b[?62;22c";
    struct end_case {
        const char* name;
        std::string with_the_answer; // typed with the last answer
        std::string after;           // typed after the keyboard took it
        std::string left;            // what the next reader gets
    };
    const end_case cases[] = {
        {"the answers, then a command", "", answers + "echo\r", "echo\r"},
        {"an answer split by a pause", "", "\x1b[25;", "echo\r"},
        {"a key first: it ends the wait and is lost", "", "xecho\r" + answers, "echo\r" + answers},
        {"keys waiting behind the Enter: nothing read", "echo\r", answers, "echo\r" + answers},
    };
    for (const end_case& c : cases) {
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        keys.read_up_to_enters(1);
        EXPECT_FALSE(keys.collect_answers(10).all_answered) << c.name;
        input.write("7\r" + c.with_the_answer);
        EXPECT_EQ(next_key(keys), printable('7')) << c.name;
        EXPECT_EQ(next_key(keys), enter) << c.name;
        input.write(c.after);
        std::thread rest_of_the_answer;
        if (c.after == "\x1b[25;") {
            rest_of_the_answer = std::thread([&] {
                std::this_thread::sleep_for(200ms);
                input.write(answers.substr(c.after.size()) + "echo\r");
            });
        }
        keys.leave_unused_input();
        if (rest_of_the_answer.joinable()) rest_of_the_answer.join();
        EXPECT_EQ(unread(input), c.left) << c.name;
    }
}

TEST(fd_keyboard, at_the_end_an_answer_owed_is_waited_for_until_a_second_after_the_queries) {
    using std::chrono::steady_clock;
    {
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        const steady_clock::time_point asked = steady_clock::now();
        keys.collect_answers(10);
        keys.leave_unused_input();
        const auto waited = steady_clock::now() - asked;
        EXPECT_GE(waited, 950ms);
        EXPECT_LT(waited, 1500ms);
    }
    {
        // A run that lasted longer does not wait at all.
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        keys.collect_answers(10);
        std::this_thread::sleep_for(1100ms);
        const steady_clock::time_point end = steady_clock::now();
        keys.leave_unused_input();
        EXPECT_LT(steady_clock::now() - end, 100ms);
    }
    {
        // Nothing owed: every answer came at the start, or nothing was asked.
        test_pipe input;
        fd_keyboard keys(input.read_end, /*is_terminal=*/true);
        input.write("\x1b[?62;22c");
        EXPECT_TRUE(keys.collect_answers(1000).all_answered);
        const steady_clock::time_point end = steady_clock::now();
        keys.leave_unused_input();
        EXPECT_LT(steady_clock::now() - end, 100ms);
    }
}

// Once a sequence has begun, a pause longer than a lone Esc's does not end it: a terminal's
// answer split by a slow link is still dropped whole. A control byte still ends it at once.
TEST(fd_keyboard, on_a_terminal_a_sequence_split_by_a_pause_is_still_one_key) {
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/true);
    input.write("\x1b[24;");
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * fd_keyboard::escape_wait_ms));
        input.write("1R5\x1b[M !!3\r");
    });
    EXPECT_EQ(next_key(keys), printable('5'));
    EXPECT_EQ(next_key(keys), ignored) << "the mouse report, whole";
    EXPECT_EQ(next_key(keys), printable('3'));
    EXPECT_EQ(next_key(keys), enter);
    writer.join();

    input.write("\x1b[24;\r");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(next_key(keys), ignored);
    EXPECT_EQ(next_key(keys), enter);
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(fd_keyboard::sequence_wait_ms / 2));
    // A sequence never finished ends after the long wait, as one key.
    input.write("\x1b[2");
    EXPECT_EQ(next_key(keys), ignored);
    EXPECT_GE(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(fd_keyboard::sequence_wait_ms));
}

TEST(fd_keyboard, a_break_signal_before_the_wait_gives_woken) {
    signal_watch signals;
    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    ::raise(SIGTERM);
    ::raise(SIGTERM); // two signals before the wait count as one
    input.write("5");
    EXPECT_EQ(keys.wait(), wait_result::woken);
    EXPECT_TRUE(signals.take_break());
    EXPECT_EQ(next_key(keys), printable('5'));
}

TEST(fd_keyboard, a_break_signal_while_blocked_returns_at_once) {
    signal_watch signals;
    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    const pthread_t waiter = pthread_self();
    std::thread signaller([&] {
        std::this_thread::sleep_for(20ms);
        pthread_kill(waiter, SIGINT);
    });
    EXPECT_EQ(keys.wait(), wait_result::woken);
    signaller.join();
    EXPECT_TRUE(signals.take_break());
}

// A key typed 200 ms from now is the next key, and waiting for it takes next to no processor
// time: a loop around poll() would burn the whole 200 ms, a blocked thread uses nothing.
void expect_a_wait_without_processor_time(fd_keyboard& keys, test_pipe& input) {
    std::thread writer([&] {
        std::this_thread::sleep_for(200ms);
        input.write("9");
    });
    const std::chrono::nanoseconds before = thread_cpu_time();
    EXPECT_EQ(next_key(keys), printable('9'));
    EXPECT_LT(thread_cpu_time() - before, 20ms);
    writer.join();
}

TEST(fd_keyboard, waiting_takes_no_processor_time) {
    signal_watch signals;
    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    expect_a_wait_without_processor_time(keys, input);
}

void on_usr1(int) {}

TEST(fd_keyboard, a_signal_interrupting_the_wait_is_no_end) {
    struct sigaction action {};
    struct sigaction saved {};
    action.sa_handler = on_usr1;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: poll() fails with EINTR
    ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);

    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    const pthread_t waiter = pthread_self();
    std::thread other([&] {
        std::this_thread::sleep_for(20ms);
        pthread_kill(waiter, SIGUSR1);
        std::this_thread::sleep_for(20ms);
        input.write("4");
    });
    EXPECT_EQ(next_key(keys), printable('4'));
    other.join();
    sigaction(SIGUSR1, &saved, nullptr);
}

TEST(fd_keyboard, keys_typed_ahead_wait_in_order) {
    test_pipe input;
    input.write("1\r\n2\n");
    fd_keyboard keys(input.read_end, false);
    EXPECT_EQ(next_key(keys), printable('1'));
    EXPECT_EQ(next_key(keys), enter);
    // A second entry later: what was typed for it is still there.
    EXPECT_EQ(next_key(keys), printable('2'));
    EXPECT_EQ(next_key(keys), enter);
    input.close_write();
    EXPECT_EQ(keys.wait(), wait_result::input_ended);
}

TEST(fd_keyboard, drop_waiting_drops_what_is_there_without_blocking) {
    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    // More than one buffer's worth: part of it is still in the pipe when the first key is taken.
    input.write("a" + std::string(3 * fd_keyboard::buffer_size, 'b'));
    EXPECT_EQ(next_key(keys), printable('a'));
    // The writer is still open: dropping must not wait for more.
    keys.drop_waiting();
    input.write("D");
    input.close_write();
    EXPECT_EQ(keys_until_end(keys), (std::vector<key>{printable('D')}));
}

TEST(fd_keyboard, drop_waiting_forgets_an_unfinished_sequence) {
    signal_watch signals;
    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    input.write("a\x1b[");
    EXPECT_EQ(next_key(keys), printable('a'));
    // The next wait decodes "\x1b[" and then finds the break: the sequence is left unfinished.
    ::raise(SIGTERM);
    EXPECT_EQ(keys.wait(), wait_result::woken);
    EXPECT_TRUE(signals.take_break());
    keys.drop_waiting();
    // So "D" is a key of its own, not the end of a Left arrow.
    input.write("D");
    input.close_write();
    EXPECT_EQ(keys_until_end(keys), (std::vector<key>{printable('D')}));
}

TEST(fd_keyboard, nul_bytes_and_invalid_utf8_are_ignored_keys) {
    test_pipe input;
    input.write(std::string_view("\0\xff\xc3"
                                 "1\n",
                                 5));
    input.close_write();
    fd_keyboard keys(input.read_end, false);
    EXPECT_EQ(keys_until_end(keys),
              (std::vector<key>{ignored, ignored, ignored, printable('1'), enter}));
}

// Megabytes of one line are read only as fast as their keys are taken: the read position of a
// file never runs more than the buffer ahead of the keys taken.
TEST(fd_keyboard, megabytes_are_read_lazily_from_a_file) {
    char name[] = "/tmp/octaloop_keys_XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::unlink(name);
    const std::size_t size = 4u << 20;
    const std::string chunk(1u << 16, 'x');
    for (std::size_t written = 0; written < size; written += chunk.size())
        ASSERT_EQ(::write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
    ASSERT_EQ(::write(fd, "\n", 1), 1);
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);

    fd_keyboard keys(fd, false);
    for (std::size_t taken = 1; taken <= 100'000; ++taken) {
        ASSERT_EQ(next_key(keys), printable('x'));
        const off_t position = ::lseek(fd, 0, SEEK_CUR);
        ASSERT_LE(static_cast<std::size_t>(position), taken + fd_keyboard::buffer_size);
    }
    std::size_t rest = 0;
    key last{};
    for (wait_result r; (r = keys.wait()) != wait_result::input_ended;) {
        if (r != wait_result::key_ready) continue;
        last = keys.take();
        ++rest;
    }
    EXPECT_EQ(rest, size - 100'000 + 1);
    EXPECT_EQ(last, enter);
    ::close(fd);
}

TEST(fd_keyboard, megabytes_through_a_pipe_arrive_whole) {
    test_pipe input;
    fd_keyboard keys(input.read_end, false);
    const std::size_t size = 3u << 20;
    std::thread writer([&] {
        const std::string chunk(1u << 16, '7');
        for (std::size_t written = 0; written < size; written += chunk.size())
            input.write(chunk);
        input.close_write();
    });
    std::size_t count = 0;
    bool all_sevens = true;
    for (wait_result r; (r = keys.wait()) != wait_result::input_ended;) {
        if (r != wait_result::key_ready) continue;
        all_sevens = all_sevens && keys.take() == printable('7');
        ++count;
    }
    writer.join();
    EXPECT_EQ(count, size);
    EXPECT_TRUE(all_sevens);
}

// key_waiting() looks without blocking; whatever it found, wait() then gives at once.
TEST(fd_keyboard_look_ahead, tells_whether_a_wait_would_block) {
    signal_watch signals;
    test_pipe input;
    fd_keyboard keys(input.read_end, /*is_terminal=*/false);
    EXPECT_FALSE(keys.key_waiting()) << "an empty pipe";
    input.write("7");
    EXPECT_TRUE(keys.key_waiting());
    EXPECT_EQ(keys.wait(), wait_result::key_ready);
    EXPECT_EQ(keys.take(), printable('7'));
    EXPECT_FALSE(keys.key_waiting());
    ::raise(SIGHUP);
    EXPECT_TRUE(keys.key_waiting()) << "a signal";
    EXPECT_EQ(keys.wait(), wait_result::woken);
    EXPECT_TRUE(signals.take_break());
    input.write("\x1b");
    EXPECT_FALSE(keys.key_waiting()) << "an Esc that the next byte may still continue";
    input.close_write();
    EXPECT_TRUE(keys.key_waiting()) << "the end of the input settles it";
    EXPECT_EQ(keys.wait(), wait_result::key_ready);
    EXPECT_EQ(keys.take(), escape);
    EXPECT_TRUE(keys.key_waiting());
    EXPECT_EQ(keys.wait(), wait_result::input_ended);
}

// A file's offset is put back just after the last byte used, the LF of a CR LF included,
// whether the run ends or a break drops the keys; a pipe's bytes stay read.
TEST(fd_keyboard_look_ahead, a_file_is_left_after_the_last_key_used) {
    struct file_case {
        const char* what;
        std::string before; // read by someone else before the keyboard starts
        std::string bytes;
        std::size_t keys_taken;
        bool break_then;    // drop_waiting() after the keys, as a break does
        std::size_t offset; // where the file is left, from the start of `before`
    };
    const std::string long_line(fd_keyboard::buffer_size - 1, 'x');
    const file_case cases[] = {
        {"LF", "", "12\nrest", 3, false, 3},
        {"CR LF: the LF goes with its line", "", "12\r\nrest", 3, false, 4},
        {"CR LF at the end of the file", "", "12\r\n", 3, false, 4},
        {"a CR alone leaves the next byte", "", "12\rrest", 3, false, 3},
        {"two line ends: only the first is used", "", "12\n\nrest", 3, false, 3},
        {"the LF of a CR LF not read yet", "", long_line + "\r\nrest", long_line.size() + 1, false,
         long_line.size() + 2},
        {"a file read in part before", "ab", "12\r\nrest", 3, false, 6},
        {"a break after the first answer", "", "1\r\n2\n3\n", 2, true, 3},
        {"a break before any key", "", "1\n2\n", 0, true, 0},
        {"a break in a long line", "", std::string(100000, '7') + "\n", 5000, true, 5000},
    };
    for (const file_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const int fd = ::fileno(file);
        const std::string all = c.before + c.bytes;
        ASSERT_EQ(::write(fd, all.data(), all.size()), static_cast<ssize_t>(all.size()));
        ASSERT_EQ(::lseek(fd, static_cast<off_t>(c.before.size()), SEEK_SET),
                  static_cast<off_t>(c.before.size()));
        fd_keyboard keys(fd, /*is_terminal=*/false);
        for (std::size_t i = 0; i < c.keys_taken; ++i) {
            ASSERT_EQ(keys.wait(), wait_result::key_ready);
            keys.take();
        }
        if (c.break_then) keys.drop_waiting();
        keys.leave_unused_input();
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(c.offset));
        std::fclose(file);
    }
}

} // namespace
} // namespace octaloop
