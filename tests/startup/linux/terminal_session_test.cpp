// Taking a real (pseudo-)terminal for the run and giving it back exactly as it was found.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <optional>

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "console/startup/linux/signal_watch.hpp"
#include "console/startup/linux/terminal_modes.hpp"
#include "console/startup/linux/terminal_session.hpp"
#include "tests/startup/linux/pseudo_terminal.hpp"

namespace octaloop {
namespace {

using testing::pseudo_terminal;
using testing::same_modes;

// Bytes the program writes at start and at the end, written out here on their own (not taken
// from the program's constants) so that a changed constant shows. At start the cursor's column
// is not known here (nothing answers), so the output starts at column 0.
constexpr std::string_view take_bytes = "\r\x1b[0m\x1b[?7l\x1b[?25l";
constexpr std::string_view give_back_bytes = "\x1b[0m\x1b[?7h\x1b[?25h";
constexpr std::string_view query_bytes = "\x1b[6n\x1b[?25$p\x1b[?7$p\x1b[c";

class terminal_session_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        found = pty.modes();
    }

    console_facts both_terminals() const { return {true, true, 80, true}; }

    // Takes the terminal the way start-up does when the terminal answered nothing.
    static void take(terminal_session& session) {
        session.take_input();
        session.take_output(terminal_found{}, start_move::to_column_0);
    }

    void set_columns(unsigned short columns) const {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = columns;
        ::ioctl(pty.slave(), TIOCSWINSZ, &size);
    }

    pseudo_terminal pty;
    termios found{};
};

TEST_F(terminal_session_test, takes_raw_modes_and_gives_back_exactly_what_it_found) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    take(session);
    EXPECT_TRUE(same_modes(pty.modes(), raw_mode_from(found)));
    EXPECT_EQ(pty.output(), take_bytes);

    session.give_back();
    EXPECT_TRUE(same_modes(pty.modes(), found));
    EXPECT_EQ(pty.output(), give_back_bytes);
}

TEST_F(terminal_session_test, giving_back_twice_does_nothing_the_second_time) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    take(session);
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
    take(session);
    EXPECT_EQ(pty.input(), "12");
}

TEST_F(terminal_session_test, takes_again_after_a_suspend_with_the_cursor_as_it_was) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    take(session);
    session.give_back();
    pty.output();

    EXPECT_TRUE(session.take_again(true)) << "drawn: what stood there is to be drawn again";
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
        terminal_session session(pty.slave(), pty.slave(), {true, false, 80, true});
        EXPECT_FALSE(session.ask_state());
        take(session);
        EXPECT_TRUE(same_modes(pty.modes(), raw_mode_from(found)));
        EXPECT_FALSE(session.take_again(false)) << "nothing drawn, nothing to draw again";
        session.give_back();
        EXPECT_TRUE(same_modes(pty.modes(), found));
        EXPECT_EQ(pty.output(), "");
    }
    {
        terminal_session session(pty.slave(), pty.slave(), {false, true, 80, false});
        EXPECT_FALSE(session.ask_state()) << "the answers could not be read";
        take(session);
        EXPECT_TRUE(same_modes(pty.modes(), found));
        EXPECT_EQ(pty.output(), take_bytes);
    }
    // The destructor gave it back.
    EXPECT_EQ(pty.output(), give_back_bytes);
}

TEST_F(terminal_session_test, the_queries_go_out_only_once_the_input_is_raw) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    EXPECT_FALSE(session.ask_state()) << "in the shell's modes the answers would be echoed";
    EXPECT_EQ(pty.output(), "");
    session.take_input();
    EXPECT_TRUE(session.ask_state());
    EXPECT_EQ(pty.output(), query_bytes);
}

TEST_F(terminal_session_test, input_and_output_on_two_terminals_are_not_asked) {
    console_facts facts = both_terminals();
    facts.one_terminal = false; // the answer would come on the other terminal's input
    terminal_session session(pty.slave(), pty.slave(), facts);
    session.take_input();
    EXPECT_FALSE(session.ask_state());
    EXPECT_EQ(pty.output(), "");
}

// What the terminal said about auto-wrap and the cursor at start is what it gets back, on every
// way out; where it said nothing, auto-wrap on and the cursor shown.
struct found_modes_case {
    const char* name;
    std::optional<bool> autowrap;
    std::optional<bool> cursor_visible;
    std::string_view given_back;
};

class given_back_as_found : public terminal_session_test,
                            public ::testing::WithParamInterface<found_modes_case> {};

TEST_P(given_back_as_found, at_the_end_and_while_suspended) {
    const found_modes_case& c = GetParam();
    terminal_found answered;
    answered.autowrap = c.autowrap;
    answered.cursor_visible = c.cursor_visible;
    answered.cursor_column = 16;
    answered.cursor_row = 4;
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    session.take_input();
    session.take_output(answered, start_move::none);
    // The column is known: no "\r" before the output.
    EXPECT_EQ(pty.output(), "\x1b[0m\x1b[?7l\x1b[?25l");
    session.give_back(); // a suspend
    EXPECT_EQ(pty.output(), c.given_back);
    session.take_again(true);
    pty.output();
    give_terminal_back_in_signal_handler(); // a crash
    EXPECT_EQ(pty.output(), c.given_back);
}

INSTANTIATE_TEST_SUITE_P(
    modes, given_back_as_found,
    ::testing::Values(
        found_modes_case{"both_off", false, false, "\x1b[0m\x1b[?7l\x1b[?25l"},
        found_modes_case{"both_on", true, true, "\x1b[0m\x1b[?7h\x1b[?25h"},
        found_modes_case{"cursor_hidden", true, false, "\x1b[0m\x1b[?7h\x1b[?25l"},
        found_modes_case{"wrap_off_cursor_unsaid", false, std::nullopt, "\x1b[0m\x1b[?7l\x1b[?25h"},
        found_modes_case{"wrap_unsaid_cursor_hidden", std::nullopt, false,
                         "\x1b[0m\x1b[?7h\x1b[?25l"},
        found_modes_case{"nothing_said", std::nullopt, std::nullopt, give_back_bytes}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(terminal_session_test, a_terminal_narrower_than_the_screen_wraps_by_itself) {
    set_columns(30); // below 40: the screen is 40 columns wide, the terminal narrower
    console_facts facts = both_terminals();
    facts.width = 40;
    terminal_session session(pty.slave(), pty.slave(), facts);
    take(session);
    EXPECT_EQ(pty.output(), "\r\x1b[0m\x1b[?7h\x1b[?25l");
    // Widened to 40 columns and more: the screen model wraps again, the terminal must not.
    set_columns(40);
    session.follow_width();
    EXPECT_EQ(pty.output(), "\x1b[?7l");
    session.follow_width(); // no change, no bytes
    set_columns(80);
    session.follow_width();
    EXPECT_EQ(pty.output(), "");
    set_columns(39);
    session.follow_width();
    EXPECT_EQ(pty.output(), "\x1b[?7h");
    // Taken again after a suspend: still narrow, still wrapping.
    session.give_back();
    pty.output();
    session.take_again(false);
    EXPECT_EQ(pty.output(), "\x1b[0m\x1b[?7h\x1b[?25l");
}

TEST_F(terminal_session_test, the_signal_handler_path_gives_back_once) {
    terminal_session session(pty.slave(), pty.slave(), both_terminals());
    take(session);
    pty.output();
    give_terminal_back_in_signal_handler();
    EXPECT_TRUE(same_modes(pty.modes(), found));
    EXPECT_EQ(pty.output(), give_back_bytes);
    session.give_back();
    EXPECT_EQ(pty.output(), "");
}

TEST_F(terminal_session_test, only_one_session_takes_the_terminal_at_a_time) {
    terminal_session first(pty.slave(), pty.slave(), both_terminals());
    take(first);
    pty.output();
    terminal_session second(pty.slave(), pty.slave(), both_terminals());
    take(second);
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
        take(session);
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
