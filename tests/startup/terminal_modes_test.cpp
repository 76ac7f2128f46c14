// The raw modes of the run, computed from the modes found at start.
#include <gtest/gtest.h>

#include <cstring>

#include <termios.h>
#include <unistd.h>

#include "console/startup/linux/terminal_modes.hpp"

namespace octaloop {
namespace {

// A terminal as a login shell usually leaves it (what `stty sane` sets), with the common control
// characters.
termios cooked_terminal() {
    // Starts from all zeros, so flags and control characters not set below are 0 and not leftover
    // stack contents.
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
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // The speeds are set after c_cflag is assigned, because Linux keeps speed bits inside that
    // field and a later assignment would wipe them.
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    return t;
}

TEST(raw_mode, keys_arrive_one_by_one_unechoed_and_untranslated) {
    const termios raw = raw_mode_from(cooked_terminal());
    EXPECT_EQ(raw.c_lflag & ECHO, 0u) << "line entry echoes itself";
    EXPECT_EQ(raw.c_lflag & ICANON, 0u) << "keys are needed one at a time, not per line";
    EXPECT_EQ(raw.c_lflag & IEXTEN, 0u) << "Ctrl+V and Ctrl+O would otherwise be taken";
    EXPECT_EQ(raw.c_iflag & ICRNL, 0u) << "Enter must arrive as CR";
    EXPECT_EQ(raw.c_iflag & IXON, 0u) << "Ctrl+S must not freeze the output";
    // With canonical mode off, these two rule how a read returns: it waits until at least one byte
    // is there, with no time limit.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST(raw_mode, only_the_quit_key_still_makes_a_signal) {
    const termios raw = raw_mode_from(cooked_terminal());
    // ISIG switches the quit, interrupt and suspend keys together. To keep only the quit key, the
    // flag stays on and the other two characters are disabled one by one.
    EXPECT_NE(raw.c_lflag & ISIG, 0u) << "the quit key must still send SIGQUIT";
    EXPECT_EQ(raw.c_cc[VQUIT], 0x1c) << "Ctrl+backslash is the break key";
    EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE) << "Ctrl+C is an ordinary key";
    EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE) << "Ctrl+Z is an ordinary key";
}

TEST(raw_mode, signals_are_switched_on_even_where_they_were_off) {
    termios found = cooked_terminal();
    // The cast comes before the complement so that the mask is computed in the unsigned flag type
    // and not in a signed int.
    found.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    EXPECT_NE(raw_mode_from(found).c_lflag & ISIG, 0u);
}

TEST(raw_mode, a_terminal_that_drops_or_turns_cr_still_delivers_it) {
    termios found = cooked_terminal();
    // IGNCR discards a received CR and INLCR turns NL into CR; with either left on, the program
    // could not tell what was really typed.
    found.c_iflag |= IGNCR | INLCR;
    const termios raw = raw_mode_from(found);
    EXPECT_EQ(raw.c_iflag & (IGNCR | INLCR), 0u);
}

TEST(raw_mode, everything_else_stays_as_found) {
    const termios found = cooked_terminal();
    const termios raw = raw_mode_from(found);
    EXPECT_EQ(raw.c_oflag, found.c_oflag) << "output processing (OPOST, ONLCR) is untouched";
    EXPECT_EQ(raw.c_cflag, found.c_cflag);
    // The expected value is the found one with exactly the named bits cleared, so a change to
    // another bit fails too. Here BRKINT, IMAXBEL and IUTF8 must remain.
    EXPECT_EQ(raw.c_iflag, found.c_iflag & ~static_cast<tcflag_t>(ICRNL | IXON));
    EXPECT_EQ(raw.c_lflag, found.c_lflag & ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN));
    EXPECT_EQ(cfgetispeed(&raw), cfgetispeed(&found));
    EXPECT_EQ(cfgetospeed(&raw), cfgetospeed(&found));
    // VINTR and VSUSP are left out because raw mode disables them on purpose.
    for (const int i : {VERASE, VKILL, VEOF})
        EXPECT_EQ(raw.c_cc[i], found.c_cc[i]) << i;
}

} // namespace
} // namespace octaloop
