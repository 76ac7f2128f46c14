// The run's signal handlers, with real signals sent to the test process itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/startup/linux/posix_io.hpp"
#include "console/startup/linux/signal_watch.hpp"
#include "tests/startup/linux/pseudo_terminal.hpp"

namespace octaloop {
namespace {

using namespace std::chrono_literals;

// A pipe with nothing in it, to wait on.
struct empty_pipe {
    int ends[2] = {-1, -1};
    empty_pipe() {
        if (::pipe(ends) != 0) std::abort();
    }
    ~empty_pipe() {
        ::close(ends[0]);
        ::close(ends[1]);
    }
};

// What a wait on an empty pipe gives: "ended" when a signal ended it, "timed out", "error".
std::string wait_on(const empty_pipe& pipe, int timeout_ms, woken_by what) {
    pollfd input{pipe.ends[0], POLLIN, 0};
    const int result = poll_unless_signalled(&input, 1, timeout_ms, what);
    if (result < 0 && errno == EINTR) return "ended";
    return result == 0 ? "timed out" : "error";
}

bool blocked(int number) {
    sigset_t now;
    ::sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, number) == 1;
}

class signal_watch_test : public ::testing::TestWithParam<int> {};

TEST_P(signal_watch_test, a_break_signal_sets_the_request_once_and_ends_a_wait) {
    signal_watch signals;
    empty_pipe pipe;
    EXPECT_FALSE(signals.take_break());
    EXPECT_EQ(wait_on(pipe, 0, woken_by::any_signal), "timed out");

    ::raise(GetParam());
    // Arrived before the wait: the wait ends at once, for a break of either kind.
    EXPECT_TRUE(signals.break_pending());
    EXPECT_EQ(wait_on(pipe, -1, woken_by::any_signal), "ended");
    EXPECT_EQ(wait_on(pipe, -1, woken_by::a_break), "ended");
    EXPECT_TRUE(signals.take_break());
    EXPECT_FALSE(signals.take_break()) << "taking the request clears it";
    EXPECT_FALSE(signals.take_suspend());
    EXPECT_FALSE(signals.take_continued());
    EXPECT_FALSE(blocked(GetParam())) << "blocked only inside the wait";
}

INSTANTIATE_TEST_SUITE_P(break_signals, signal_watch_test,
                         ::testing::Values(SIGQUIT, SIGINT, SIGTERM, SIGHUP));

TEST(signal_watch, a_break_signal_during_a_wait_ends_it_at_once) {
    signal_watch signals;
    empty_pipe pipe;
    const pthread_t waiter = ::pthread_self();
    std::thread sender([&] {
        std::this_thread::sleep_for(50ms);
        ::pthread_kill(waiter, SIGTERM);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wait_on(pipe, 10000, woken_by::a_break), "ended");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    sender.join();
    EXPECT_TRUE(signals.take_break());
}

TEST(signal_watch, suspend_continue_and_resize_are_flags_of_their_own) {
    signal_watch signals;
    signals.watch_terminal();
    empty_pipe pipe;
    ::raise(SIGTSTP); // caught: the test process does not stop
    ::raise(SIGCONT);
    ::raise(SIGWINCH); // a resize ends the key wait too, so the width is followed at once
    EXPECT_EQ(wait_on(pipe, -1, woken_by::any_signal), "ended");
    // A wait that only a break ends goes on.
    EXPECT_EQ(wait_on(pipe, 20, woken_by::a_break), "timed out");
    EXPECT_FALSE(signals.take_break());
    EXPECT_TRUE(signals.take_suspend());
    EXPECT_TRUE(signals.take_continued());
    EXPECT_TRUE(signals.take_resized());
    EXPECT_FALSE(signals.take_suspend());
    EXPECT_FALSE(signals.take_continued());
    EXPECT_FALSE(signals.take_resized());
    EXPECT_EQ(wait_on(pipe, 0, woken_by::any_signal), "timed out");
}

TEST(signal_watch, a_break_signal_from_outside_is_never_forgotten) {
    // raise() sends as the process itself, as kill(1) or timeout(1) would.
    for (const int number : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
        signal_watch signals;
        ::raise(number);
        signals.clear_break();
        EXPECT_TRUE(signals.take_break()) << number;
    }
}

// A write blocked on a terminal that has stopped reading can only be ended by a signal: after a
// break signal, the ticks of the run's last second interrupt it until the second has passed,
// also when it blocked only after the signal came.
TEST(signal_watch, a_write_blocked_on_a_terminal_ends_within_the_last_second) {
    signal_watch signals;
    signals.watch_terminal();
    testing::pseudo_terminal terminal;
    ASSERT_TRUE(terminal.ok());
    terminal.fill_output();
    // A little room again: the terminal says it takes bytes, and the write blocks in the kernel.
    char taken[2048];
    ASSERT_GT(::read(terminal.master(), taken, sizeof taken), 0);
    ::raise(SIGTERM);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(posix_io::write_all(terminal.slave(), std::string(8192, 'y'), -1),
              posix_io::write_result::timed_out);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GT(took, 900ms);
    EXPECT_LT(took, 1500ms);
    EXPECT_TRUE(signals.take_break());
}

TEST(signal_watch, a_hangup_is_told_apart_from_the_other_break_signals) {
    for (const int number : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
        signal_watch signals;
        ::raise(number);
        EXPECT_EQ(hangup_signalled(), number == SIGHUP) << number;
        EXPECT_TRUE(signals.take_break()) << number;
    }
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
    const int terminal_only[] = {SIGTSTP, SIGCONT,   SIGWINCH, SIGSEGV, SIGABRT,  SIGUSR1,
                                 SIGUSR2, SIGALRM,   SIGPROF,  SIGXCPU, SIGXFSZ,  SIGSYS,
                                 SIGTRAP, SIGVTALRM, SIGIO,    SIGPWR,  SIGRTMIN, SIGRTMAX};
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
