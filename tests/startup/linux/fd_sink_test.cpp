// The descriptor sink: everything arrives in order by the end of flush(), a reader that has gone
// away ends the program quietly, and any other failed write ends it with the error kept.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "console/output/screen_model.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/startup/linux/fd_keyboard.hpp"
#include "console/startup/linux/fd_sink.hpp"
#include "console/startup/linux/signal_watch.hpp"
#include "console/startup/program_end.hpp"
#include "tests/startup/linux/pseudo_terminal.hpp"

namespace octaloop {
namespace {

struct pipe_ends {
    pipe_ends() {
        int fds[2];
        if (::pipe(fds) != 0) ADD_FAILURE() << "pipe failed";
        read_end = fds[0];
        write_end = fds[1];
    }
    ~pipe_ends() {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
    }
    // Everything readable now, without waiting.
    std::string drain() {
        ::fcntl(read_end, F_SETFL, ::fcntl(read_end, F_GETFL) | O_NONBLOCK);
        std::string got;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(read_end, buffer, sizeof buffer)) > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }
    int read_end = -1;
    int write_end = -1;
};

TEST(fd_sink, a_write_is_all_delivered_when_flush_returns) {
    pipe_ends p;
    fd_sink sink(p.write_end);
    stream_renderer renderer(sink);
    screen_model screen(80, 0, 0, &renderer);
    screen.write_text("Frequency in MHz -- ? ");
    EXPECT_EQ(p.drain(), "") << "held until the flush";
    screen.flush();
    EXPECT_EQ(p.drain(), "Frequency in MHz -- ? ");
}

TEST(fd_sink, a_large_write_arrives_whole_and_in_order) {
    // Far more than a pipe holds, so the writes block and continue while the reader catches up.
    std::string text;
    for (int i = 0; i < 300000; ++i)
        text += static_cast<char>('a' + i % 26);
    pipe_ends p;
    std::string received;
    std::thread reader([&] {
        char buffer[1000];
        ssize_t n;
        while ((n = ::read(p.read_end, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(n));
    });
    {
        fd_sink sink(p.write_end);
        sink.write(text.substr(0, 1000));
        sink.write(text.substr(1000));
        sink.flush();
    }
    ::close(p.write_end);
    p.write_end = -1;
    reader.join();
    EXPECT_EQ(received, text);
}

TEST(fd_sink, a_reader_that_went_away_ends_the_program) {
    // As the program does at start, so that the write reports EPIPE instead of a signal.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    pipe_ends p;
    ::close(p.read_end);
    p.read_end = -1;
    fd_sink sink(p.write_end);
    sink.write("lost");
    EXPECT_THROW(sink.flush(), program_ended);
    EXPECT_EQ(sink.write_error(), 0) << "a reader that went away is no failure";
    // The end's own flush after that finds nobody to send to and ends nothing a second time.
    sink.write("more");
    EXPECT_NO_THROW(sink.flush());
    std::signal(SIGPIPE, previous);
}

TEST(fd_sink, any_other_write_error_ends_the_program_and_is_kept) {
    struct failing {
        const char* what;
        int fd;
        int error;
    };
    pipe_ends p;
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const failing cases[] = {
        {"the read end of a pipe cannot be written", p.read_end, EBADF},
        {"a full device", full, ENOSPC},
    };
    for (const failing& c : cases) {
        SCOPED_TRACE(c.what);
        fd_sink sink(c.fd);
        sink.write("x");
        EXPECT_THROW(sink.flush(), program_ended);
        EXPECT_EQ(sink.write_error(), c.error);
        sink.write("more");
        EXPECT_NO_THROW(sink.flush());
        EXPECT_EQ(sink.write_error(), c.error) << "the first failure is the one told";
    }
    ::close(full);
}

TEST(fd_sink, a_break_still_writes_what_was_shown_then_ends_the_program) {
    signal_watch signals;
    pipe_ends p;
    fd_sink sink(p.write_end);
    sink.write("Q = ");
    ::raise(SIGINT); // while "Q = " is being shown
    EXPECT_THROW(sink.flush(), program_ended);
    // The end's line end after it goes out too, and ends nothing a second time.
    sink.write("\n");
    EXPECT_NO_THROW(sink.flush());
    EXPECT_EQ(p.drain(), "Q = \n");
    EXPECT_EQ(sink.write_error(), 0);
}

TEST(fd_sink, a_reader_that_takes_nothing_in_the_last_second_is_no_failure) {
    signal_watch signals;
    pipe_ends p;
    // A full pipe whose reader never reads.
    ::fcntl(p.write_end, F_SETFL, ::fcntl(p.write_end, F_GETFL) | O_NONBLOCK);
    const std::string page(4096, 'x');
    while (::write(p.write_end, page.data(), page.size()) > 0) {
    }
    ::fcntl(p.write_end, F_SETFL, ::fcntl(p.write_end, F_GETFL) & ~O_NONBLOCK);
    fd_sink sink(p.write_end);
    sink.write("Bandwidth = ");
    ::raise(SIGTERM);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_THROW(sink.flush(), program_ended);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1500));
    EXPECT_EQ(sink.write_error(), 0) << "a write that timed out is not a failed one";
}

TEST(fd_sink, a_terminal_that_fails_with_eio_went_away_only_after_its_input_ended) {
    // The master closed: the slave is hung up, every write to it fails with EIO and every read
    // gives the end of the input. No SIGHUP comes (it is nobody's controlling terminal), so only
    // a read that found the end tells that the EIO is the terminal going away.
    for (const bool read_first : {false, true}) {
        SCOPED_TRACE(read_first ? "after a read found the end" : "before any read");
        testing::pseudo_terminal terminal;
        ASSERT_TRUE(terminal.ok());
        const int slave = terminal.slave();
        terminal.close_master();
        fd_keyboard keys(slave, /*is_terminal=*/true);
        if (read_first) {
            EXPECT_EQ(keys.wait(), keyboard::wait_result::input_ended);
        }
        fd_sink sink(slave, &keys, /*is_terminal=*/true);
        sink.write("x");
        EXPECT_THROW(sink.flush(), program_ended);
        EXPECT_EQ(sink.write_error(), read_first ? 0 : EIO);
    }
}

} // namespace
} // namespace octaloop
