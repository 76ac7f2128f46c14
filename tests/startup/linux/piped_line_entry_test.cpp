// Line entry and input_number over the Linux front end's keyboard on a real pipe: keys typed
// ahead serve one entry after another, and a huge line keeps its first 255 characters.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <unistd.h>

#include "console/input/number_input.hpp"
#include "console/output/console_output.hpp"
#include "console/output/screen_model.hpp"
#include "console/startup/linux/fd_keyboard.hpp"
#include "console/startup/program_end.hpp"
#include "tests/support/arithmetic_paths.hpp"
#include "tests/support/test_outside_events.hpp"

namespace octaloop {
namespace {

// An 80-column memory screen from its top-left cell.
class piped_line_entry : public ::testing::Test {
  protected:
    screen_model screen{80, 0, 0};
    arithmetic math{unit_for_tests()};
    test_outside_events events;
    console_output output{screen, math};
};

// Keys typed ahead through a real pipe: the first entry takes its line, the second finds its own
// waiting, and an input that has ended before the third ends the program.
TEST_F(piped_line_entry, keys_typed_ahead_through_a_pipe_serve_two_entries) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string piped_in = "12\r\n-.5\n";
    ASSERT_EQ(::write(fds[1], piped_in.data(), piped_in.size()),
              static_cast<ssize_t>(piped_in.size()));
    ::close(fds[1]);
    fd_keyboard piped(fds[0], /*is_terminal=*/false);
    break_check piped_breaks{piped, &events};

    EXPECT_EQ(input_number(output, piped, piped_breaks, math, "A -- "), 12.0f);
    EXPECT_EQ(input_number(output, piped, piped_breaks, math, "B -- "), -0.5f);
    EXPECT_THROW(input_number(output, piped, piped_breaks, math, "C -- "), program_ended);
    EXPECT_EQ(screen.row_text(0), "A -- ? 12");
    EXPECT_EQ(screen.row_text(1), "B -- ? -.5");
    EXPECT_EQ(screen.row_text(2), "C -- ?"); // the prompt shows; then the input has ended
    ::close(fds[0]);
}

TEST_F(piped_line_entry, a_huge_piped_line_keeps_its_first_255_characters) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    fd_keyboard piped(fds[0], false);
    break_check piped_breaks{piped, &events};
    const int write_end = fds[1];
    std::thread writer([write_end] {
        const std::string chunk(1u << 16, '9');
        for (int i = 0; i < 32; ++i) { // 2 MB of digits without a newline
            if (::write(write_end, chunk.data(), chunk.size()) < 0) return;
        }
        [[maybe_unused]] const auto ended = ::write(write_end, "\n", 1);
        ::close(write_end);
    });
    EXPECT_EQ(read_input_line(output, piped, piped_breaks), std::string(255, '9'));
    writer.join();
    ::close(fds[0]);
}

} // namespace
} // namespace octaloop
