// The keyboard's bytes as they are read: one at a time from a terminal, as many as fit from a
// pipe, the reads that cannot wait, the failures that are told, and a file left after the last
// byte used.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "console/startup/linux/input_bytes.hpp"

namespace octaloop {
namespace {

// A pipe for one test that closes whatever ends are still open when it goes. A failed set-up
// aborts the whole run, since no check after it would mean anything.
struct test_pipe {
    int fds[2] = {-1, -1};
    test_pipe() {
        if (::pipe(fds) != 0) std::abort();
    }
    ~test_pipe() {
        for (const int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    // Meant for a few bytes: nobody reads at the same time, so a text larger than the pipe holds
    // would block here for good.
    void write(std::string_view bytes) const {
        if (::write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
    }
    // Gives the reader its end of input. The -1 keeps the destructor from closing the same number
    // again, which might by then belong to another open file.
    void close_write() {
        ::close(fds[1]);
        fds[1] = -1;
    }
};

std::string held(const input_bytes& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.held());
}

TEST(input_bytes, a_terminal_is_read_one_byte_at_a_time_a_pipe_as_far_as_it_fits) {
    // A plain pipe serves here: the flag given to the constructor, not the kind of descriptor,
    // selects reading byte by byte.
    test_pipe terminal_like;
    terminal_like.write("abc");
    input_bytes one_by_one(terminal_like.fds[0], /*is_terminal=*/true);
    ASSERT_TRUE(one_by_one.read_more());
    EXPECT_EQ(held(one_by_one), "a");
    EXPECT_EQ(one_by_one.waiting(), 2u) << "the rest stays in the kernel";
    ASSERT_TRUE(one_by_one.read_more());
    // Using the "a" removes it from the front of what is held, while total() still counts both
    // bytes read.
    one_by_one.use(1);
    EXPECT_EQ(held(one_by_one), "b");
    EXPECT_EQ(one_by_one.total(), 2u);

    test_pipe piped;
    piped.write("abc");
    input_bytes at_once(piped.fds[0], /*is_terminal=*/false);
    ASSERT_TRUE(at_once.read_more());
    EXPECT_EQ(held(at_once), "abc");
    EXPECT_EQ(at_once.waiting(), 0u);
}

TEST(input_bytes, the_end_is_no_failure_and_a_read_that_cannot_wait_finds_nothing) {
    test_pipe input;
    input_bytes bytes(input.fds[0], /*is_terminal=*/false);
    // The pipe is empty but its write end is open, so this is not the end: the read succeeds and
    // found_nothing() tells that no byte came.
    EXPECT_TRUE(bytes.read_more(/*without_waiting=*/true));
    EXPECT_TRUE(bytes.found_nothing());
    EXPECT_EQ(bytes.held(), 0u);
    input.close_write();
    EXPECT_FALSE(bytes.read_more());
    EXPECT_EQ(bytes.error(), 0);
}

TEST(input_bytes, a_read_that_fails_is_told) {
    // A directory opens for reading without complaint; only the read itself fails.
    const int directory = ::open("/", O_RDONLY | O_CLOEXEC);
    const int write_only = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(directory, 0);
    ASSERT_GE(write_only, 0);
    input_bytes from_directory(directory, /*is_terminal=*/false);
    EXPECT_FALSE(from_directory.read_more());
    EXPECT_EQ(from_directory.error(), EISDIR);
    input_bytes from_write_only(write_only, /*is_terminal=*/false);
    EXPECT_FALSE(from_write_only.read_more());
    EXPECT_EQ(from_write_only.error(), EBADF);
    ::close(directory);
    ::close(write_only);
}

TEST(input_bytes, a_file_is_left_after_the_bytes_used_and_past_the_lf_of_a_cr_lf) {
    char name[] = "/tmp/octaloop-input-bytes-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::unlink(name);
    const std::string_view text = "12\r\nrest";
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::lseek(fd, 0, SEEK_SET);
    input_bytes bytes(fd, /*is_terminal=*/false);
    ASSERT_TRUE(bytes.read_more());
    ASSERT_EQ(bytes.total(), text.size());
    // "12" and the CR were used: the LF after it belongs to that line.
    EXPECT_TRUE(bytes.leave_file_after(3, /*ends_in_cr=*/true));
    // Three bytes used plus the LF skipped make 4, so the next reader of the file starts at
    // "rest".
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 4);
    EXPECT_EQ(bytes.held(), 0u);
    EXPECT_EQ(bytes.total(), 0u);
    ::close(fd);

    test_pipe piped;
    piped.write("12\n");
    input_bytes from_pipe(piped.fds[0], /*is_terminal=*/false);
    ASSERT_TRUE(from_pipe.read_more());
    EXPECT_FALSE(from_pipe.leave_file_after(1, false)) << "a pipe cannot seek";
    // The bytes cannot be put back into the pipe, so all three stay held after the refusal.
    EXPECT_EQ(from_pipe.held(), 3u);
}

} // namespace
} // namespace octaloop
