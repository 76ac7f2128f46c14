// The raw modes of the run on a real (pseudo-)terminal: set from the modes a login shell leaves
// there, what the program's side then reads of the keys typed, what the terminal echoes, which
// key makes a signal (none), and what the program's writes look like on the other side.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "console/startup/linux/terminal_modes.hpp"
#include "tests/startup/linux/pseudo_terminal.hpp"

namespace octaloop {
namespace {

using testing::pseudo_terminal;

// A terminal as a login shell usually leaves it (what `stty sane` sets), with the common control
// characters. VMIN means nothing while ICANON is on, so a shell may leave any number there.
termios cooked_terminal() {
    termios t{};
    t.c_iflag = BRKINT | ICRNL | IMAXBEL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_lflag = ISIG | ICANON | IEXTEN | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE;
    t.c_cc[VINTR] = 3;    // Ctrl+C
    t.c_cc[VQUIT] = 0x1c; // Ctrl+backslash
    t.c_cc[VERASE] = 0x7f;
    t.c_cc[VKILL] = 0x15;
    t.c_cc[VEOF] = 4;
    t.c_cc[VSUSP] = 0x1a; // Ctrl+Z
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;    // Ctrl+S
    t.c_cc[VLNEXT] = 0x16;   // Ctrl+V
    t.c_cc[VDISCARD] = 0x0f; // Ctrl+O
    t.c_cc[VMIN] = 4;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

// A write that does not wait: output the terminal holds back shows as nothing written.
ssize_t write_without_waiting(int fd, std::string_view bytes) {
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    ::fcntl(fd, F_SETFL, flags);
    return written;
}

class raw_modes : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(pty.ok()); }

    // The terminal as `found`, then taken for the run.
    void take_from(const termios& found) {
        pty.set_modes(found);
        pty.set_modes(raw_mode_from(pty.modes()));
    }

    pseudo_terminal pty;
};

TEST_F(raw_modes, keys_arrive_one_by_one_unechoed_and_untranslated) {
    take_from(cooked_terminal());
    // One key is there to read on its own, with no line end after it and whatever VMIN was.
    pty.type("1");
    EXPECT_EQ(pty.input(), "1");
    // Enter arrives as CR. Ctrl+V and Ctrl+O arrive as keys, not as "literal next" and
    // "discard". Ctrl+S arrives as a key and does not hold back the output.
    pty.type("\r");
    EXPECT_EQ(pty.input(), "\r");
    pty.type("\x16\x0f"
             "a\x13");
    EXPECT_EQ(pty.input(), "\x16\x0f"
                           "a\x13");
    EXPECT_EQ(write_without_waiting(pty.slave(), "z"), 1) << "the output is not held back";
    // Line entry echoes itself: the terminal echoed none of the keys.
    EXPECT_EQ(pty.output(), "z");
    // Linux takes Ctrl+V and Ctrl+O only while it edits lines; other systems take them in any
    // mode unless IEXTEN is off, so that is all a test here can see of them.
    EXPECT_EQ(pty.modes().c_lflag & IEXTEN, 0u);
}

TEST_F(raw_modes, a_terminal_that_drops_or_turns_cr_still_delivers_it) {
    termios found = cooked_terminal();
    found.c_iflag |= IGNCR | INLCR;
    take_from(found);
    pty.type("\r\n");
    EXPECT_EQ(pty.input(), "\r\n");
}

// The output processing stays as found: a terminal that turns "\n" into "\r\n" still does.
TEST_F(raw_modes, the_output_is_processed_as_the_terminal_was_set) {
    take_from(cooked_terminal());
    ASSERT_EQ(::write(pty.slave(), "a\n", 2), 2);
    EXPECT_EQ(pty.output(), "a\r\n");

    termios plain_output = cooked_terminal();
    plain_output.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    take_from(plain_output);
    ASSERT_EQ(::write(pty.slave(), "a\n", 2), 2);
    EXPECT_EQ(pty.output(), "a\n");
}

TEST_F(raw_modes, the_line_settings_and_editing_characters_stay_as_found) {
    termios found = cooked_terminal();
    found.c_cflag = (found.c_cflag & ~static_cast<tcflag_t>(HUPCL)) | CLOCAL;
    cfsetispeed(&found, B9600);
    cfsetospeed(&found, B9600);
    take_from(found);
    const termios taken = pty.modes();
    EXPECT_EQ(taken.c_cflag & (HUPCL | CLOCAL), static_cast<tcflag_t>(CLOCAL));
    EXPECT_EQ(cfgetispeed(&taken), B9600);
    EXPECT_EQ(cfgetospeed(&taken), B9600);
    // The editing characters mean nothing to a terminal without line editing; they stay for
    // whoever reads the modes while the program runs.
    for (const int i : {VERASE, VKILL, VEOF})
        EXPECT_EQ(taken.c_cc[i], found.c_cc[i]) << i;
}

// Whether Ctrl+C, Ctrl+Z or Ctrl+backslash reach the terminal's foreground process as a signal,
// which would reach the shell or script that runs the program as well: a child that has the
// pseudo-terminal as its controlling terminal reports each signal it gets as one letter on a pipe.
int report_fd = -1;

extern "C" void report_signal(int number) {
    const char letter = number == SIGINT ? 'I' : number == SIGTSTP ? 'Z' : 'Q';
    [[maybe_unused]] const ssize_t n = ::write(report_fd, &letter, 1);
}

std::string reported(int fd) {
    std::string got;
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, 500) > 0) {
        char letter = 0;
        if (::read(fd, &letter, 1) != 1) break;
        got += letter;
    }
    return got;
}

class signal_keys : public raw_modes, public ::testing::WithParamInterface<bool> {};

TEST_P(signal_keys, no_key_makes_a_signal_and_the_break_key_arrives_as_a_key) {
    termios found = cooked_terminal();
    if (!GetParam()) found.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    take_from(found);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        report_fd = report[1];
        struct sigaction action {};
        action.sa_handler = report_signal;
        for (const int number : {SIGINT, SIGTSTP, SIGQUIT})
            ::sigaction(number, &action, nullptr);
        if (::setsid() < 0 || ::ioctl(pty.slave(), TIOCSCTTY, 0) != 0) ::_exit(1);
        [[maybe_unused]] const ssize_t n = ::write(report_fd, "R", 1);
        for (;;)
            ::pause();
    }
    ::close(report[1]);
    ASSERT_EQ(reported(report[0]), "R") << "the child has the terminal";

    pty.type("\x03\x1a");
    EXPECT_EQ(pty.input(), "\x03\x1a") << "Ctrl+C and Ctrl+Z are ordinary keys";
    pty.type("\x1c");
    EXPECT_EQ(pty.input(), "\x1c") << "Ctrl+backslash is read by the program";
    EXPECT_EQ(reported(report[0]), "") << "no key sends a signal";
    // The terminal marks its break condition with 0xFF, so a 0xFF typed as a character comes
    // doubled (a pseudo-terminal has no break condition to send).
    pty.type("\xff");
    EXPECT_EQ(pty.input(), "\xff\xff");

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(report[0]);
}

INSTANTIATE_TEST_SUITE_P(found_with_and_without_signals, signal_keys, ::testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "signals_on" : "signals_off");
                         });

} // namespace
} // namespace octaloop
