// Taking a real (pseudo-)terminal for the run and giving it back exactly as it was found.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>

#include "console/startup/linux/signal_watch.hpp"
#include "console/startup/linux/terminal_modes.hpp"
#include "console/startup/linux/terminal_session.hpp"
#include "tests/startup/pseudo_terminal.hpp"

namespace octaloop {
namespace {

using testing::pseudo_terminal;
using testing::same_modes;

// Bytes the program writes at start and at the end, written out here on their own (not taken
// from the program's constants) so that a changed constant shows.
constexpr std::string_view take_bytes = "\r\x1b[0m\x1b[?7l\x1b[?25l";
constexpr std::string_view give_back_bytes = "\x1b[0m\x1b[?7h\x1b[?25h";

class terminal_session_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        found = pty.modes();
    }

    console_facts both_terminals() const { return {true, true, 80}; }

    pseudo_terminal pty;
    termios found{};
};

TEST_F(terminal_session_test, takes_raw_modes_and_gives_back_exactly_what_it_found) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    session.take();
    EXPECT_TRUE(same_modes(pty.modes(), raw_mode_from(found)));
    EXPECT_EQ(pty.output(), take_bytes);

    session.give_back();
    EXPECT_TRUE(same_modes(pty.modes(), found));
    EXPECT_EQ(pty.output(), give_back_bytes);
}

TEST_F(terminal_session_test, giving_back_twice_does_nothing_the_second_time) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    session.take();
    session.give_back();
    pty.output();

    // Someone changes the modes after the program has given the terminal back: a second give
    // back must not put the old ones over them.
    termios changed = found;
    changed.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    pty.set_modes(changed);
    session.give_back();
    EXPECT_TRUE(same_modes(pty.modes(), changed));
    EXPECT_EQ(pty.output(), "");
}

TEST_F(terminal_session_test, keys_typed_before_the_start_are_kept) {
    pty.type("12");
    pty.output(); // the terminal's own echo of them, before the program runs
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    session.take();
    EXPECT_EQ(pty.input(), "12");
}

TEST_F(terminal_session_test, takes_again_after_a_suspend_with_the_cursor_as_it_was) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    session.take();
    session.give_back();
    pty.output();

    session.take_again(true);
    EXPECT_TRUE(same_modes(pty.modes(), raw_mode_from(found)));
    // No "\r": the output goes on where it stopped.
    EXPECT_EQ(pty.output(), "\x1b[0m\x1b[?7l\x1b[?25h");

    session.take_again(false);
    EXPECT_EQ(pty.output(), "\x1b[0m\x1b[?7l\x1b[?25l");

    session.give_back();
    EXPECT_TRUE(same_modes(pty.modes(), found));
    EXPECT_EQ(pty.output(), give_back_bytes);
}

TEST_F(terminal_session_test, a_piped_output_gets_no_bytes_and_a_piped_input_keeps_its_modes) {
    {
        terminal_session session(pty.slave(), pty.slave(), {true, false, 80});
        session.take();
        EXPECT_TRUE(same_modes(pty.modes(), raw_mode_from(found)));
        session.give_back();
        EXPECT_TRUE(same_modes(pty.modes(), found));
        EXPECT_EQ(pty.output(), "");
    }
    {
        terminal_session session(pty.slave(), pty.slave(), {false, true, 80});
        session.take();
        EXPECT_TRUE(same_modes(pty.modes(), found));
        EXPECT_EQ(pty.output(), take_bytes);
    }
    // The destructor gave it back.
    EXPECT_EQ(pty.output(), give_back_bytes);
}

TEST_F(terminal_session_test, the_signal_handler_path_gives_back_once) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    session.take();
    pty.output();
    give_terminal_back_in_signal_handler();
    EXPECT_TRUE(same_modes(pty.modes(), found));
    EXPECT_EQ(pty.output(), give_back_bytes);
    session.give_back();
    EXPECT_EQ(pty.output(), "");
}

TEST_F(terminal_session_test, only_one_session_takes_the_terminal_at_a_time) {
    terminal_session first(pty.slave(), pty.slave(), both_terminals());
    first.take();
    pty.output();
    terminal_session second(pty.slave(), pty.slave(), both_terminals());
    second.take();
    EXPECT_FALSE(second.input_taken());
    EXPECT_EQ(pty.output(), "");
}

// A process that takes the terminal and then dies of `crash`: it must die of exactly that
// signal, with the terminal given back on the way.
class crash_test : public terminal_session_test, public ::testing::WithParamInterface<int> {};

TEST_P(crash_test, the_terminal_is_given_back_before_the_process_dies) {
    const int crash = GetParam();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        signal_watch signals;
        signals.watch_terminal();
        terminal_session session(pty.slave(), pty.slave(), both_terminals());
        session.take();
        if (crash == SIGABRT) std::abort();
        ::raise(crash);
        ::_exit(0); // not reached when the signal kills
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), crash);
    EXPECT_TRUE(same_modes(pty.modes(), found));
    EXPECT_EQ(pty.output(), std::string(take_bytes) + std::string(give_back_bytes));
}

INSTANTIATE_TEST_SUITE_P(crash_signals, crash_test,
                         ::testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL));

} // namespace
} // namespace octaloop
