// The run's signal handlers, with real signals sent to the test process itself.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/startup/linux/signal_watch.hpp"

namespace octaloop {
namespace {

bool wake_fd_readable(int fd) {
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0;
}

void drain(int fd) {
    char buffer[64];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

class signal_watch_test : public ::testing::TestWithParam<int> {};

TEST_P(signal_watch_test, a_break_signal_sets_the_request_once_and_wakes_the_key_wait) {
    signal_watch signals;
    ASSERT_GE(signals.wake_fd(), 0);
    EXPECT_FALSE(signals.take_break());
    EXPECT_FALSE(wake_fd_readable(signals.wake_fd()));

    ::raise(GetParam());
    EXPECT_TRUE(wake_fd_readable(signals.wake_fd()));
    EXPECT_TRUE(signals.take_break());
    EXPECT_FALSE(signals.take_break()) << "taking the request clears it";
    EXPECT_FALSE(signals.take_suspend());
    EXPECT_FALSE(signals.take_continued());
}

INSTANTIATE_TEST_SUITE_P(break_signals, signal_watch_test,
                         ::testing::Values(SIGQUIT, SIGINT, SIGTERM, SIGHUP));

TEST(signal_watch, suspend_continue_and_resize_are_flags_of_their_own) {
    signal_watch signals;
    signals.watch_terminal();
    ::raise(SIGTSTP); // caught: the test process does not stop
    EXPECT_TRUE(wake_fd_readable(signals.wake_fd()));
    drain(signals.wake_fd());
    ::raise(SIGCONT);
    EXPECT_TRUE(wake_fd_readable(signals.wake_fd()));
    drain(signals.wake_fd());
    ::raise(SIGWINCH); // a resize wakes the key wait too, so the width is followed at once
    EXPECT_TRUE(wake_fd_readable(signals.wake_fd()));
    EXPECT_FALSE(signals.take_break());
    EXPECT_TRUE(signals.take_suspend());
    EXPECT_TRUE(signals.take_continued());
    EXPECT_TRUE(signals.take_resized());
    EXPECT_FALSE(signals.take_suspend());
    EXPECT_FALSE(signals.take_continued());
    EXPECT_FALSE(signals.take_resized());
}

TEST(signal_watch, an_early_break_can_be_forgotten) {
    signal_watch signals;
    ::raise(SIGINT);
    signals.clear_break();
    EXPECT_FALSE(signals.take_break());
}

TEST(signal_watch, a_reader_going_away_is_no_signal) {
    signal_watch signals;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    // Without SIGPIPE ignored this write would kill the test process.
    EXPECT_EQ(::write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[1]);
}

TEST(signal_watch, a_signal_ignored_at_start_stays_ignored_and_handlers_are_put_back) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before_hup {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before_hup), 0);
    struct sigaction before_term {};
    ::sigaction(SIGTERM, nullptr, &before_term);
    ASSERT_EQ(before_term.sa_handler, SIG_DFL);
    {
        signal_watch signals;
        ::raise(SIGHUP); // as under nohup: nothing happens
        EXPECT_FALSE(signals.take_break());
        struct sigaction now {};
        ::sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, SIG_DFL) << "SIGTERM is watched during the run";
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
    ::sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
    ::sigaction(SIGHUP, &before_hup, nullptr);
}

TEST(signal_watch, a_run_without_a_terminal_leaves_suspend_and_crashes_to_the_system) {
    // Compared with what was there before, not with SIG_DFL: a sanitizer run-time has handlers of
    // its own for the crash signals.
    const int terminal_only[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGSEGV, SIGABRT};
    auto handler_of = [](int number) {
        struct sigaction now {};
        ::sigaction(number, nullptr, &now);
        return now.sa_handler;
    };
    std::vector<void (*)(int)> before;
    for (const int number : terminal_only)
        before.push_back(handler_of(number));
    signal_watch signals;
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(handler_of(terminal_only[i]), before[i]) << "signal " << terminal_only[i];
    signals.watch_terminal();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NE(handler_of(terminal_only[i]), before[i]) << "signal " << terminal_only[i];
    signals.restore();
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(handler_of(terminal_only[i]), before[i]) << "signal " << terminal_only[i];
}

TEST(signal_watch, stopping_for_a_suspend_waits_for_the_continue) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A process group of its own, whose parent is in the same session: not orphaned, so the
        // system really stops it.
        ::setpgid(0, 0);
        signal_watch signals;
        signals.watch_terminal();
        signals.stop_until_continued();
        // The handler is back in place: a second suspend is caught, not obeyed.
        ::raise(SIGTSTP);
        ::_exit(signals.take_continued() && signals.take_suspend() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    if (WIFSTOPPED(status)) { // the second suspend was obeyed: the handler was not put back
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "stopped again";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace octaloop
