// The program on a pseudo-terminal whose other side answers the start-up queries the way xterm
// documents its answers (tmux 3.3 answers no mode query, so this is where the answered modes are
// tried): the output starts at the column reported, the cursor's visibility and auto-wrap go back
// as reported, keys typed before the answers stay in order, and a terminal that answers nothing,
// or too late, costs one bounded wait and no stray keys.
//
// Usage: octaloop_answering_terminal_test PATH_TO_OCTALOOP [gtest options]
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/startup/linux/pseudo_terminal.hpp"
#include "tests/support/worked_examples.hpp"

namespace octaloop {
namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

const char* program_path = nullptr;

constexpr std::string_view queries = "\x1b[6n\x1b[?25$p\x1b[?7$p\x1b[c";
// xterm's primary device attributes (a VT420 with its usual options).
constexpr std::string_view device_attributes = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
constexpr std::string_view title = examples::title_rows[0];
constexpr std::string_view first_prompt = examples::prompts[0];
const std::string second_prompt(examples::prompts[1]);
// The last result row of the first worked example, its trailing blank included.
const std::string last_result =
    std::string(examples::labels[9]) + std::string(examples::first.numbers[9]);

// The text a terminal would show of `bytes`: CSI sequences (ESC [ parameters, intermediates,
// final byte) taken out, everything else kept.
std::string without_csi(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            i += 2;
            while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e))
                ++i;
            continue;
        }
        text += bytes[i];
    }
    return text;
}

// One run of the program on the slave side, as a session leader with the slave as its
// controlling terminal, 80 columns by 25 rows, TERM=xterm.
class program_on_a_pty {
  public:
    program_on_a_pty() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ::ioctl(pty_.slave(), TIOCSWINSZ, &size);
        child_ = ::fork();
        if (child_ == 0) {
            ::setsid();
            ::ioctl(pty_.slave(), TIOCSCTTY, 0);
            for (int fd = 0; fd <= 2; ++fd)
                ::dup2(pty_.slave(), fd);
            ::setenv("TERM", "xterm", 1);
            ::unsetenv("87");
            ::execl(program_path, program_path, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~program_on_a_pty() {
        if (child_ > 0 && !ended_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }

    // Everything the program has written so far, once `needle` is in it (or 10 s went by).
    const std::string& read_until(std::string_view needle) {
        const auto deadline = clock_type::now() + 10s;
        while (seen_.find(needle) == std::string::npos && clock_type::now() < deadline)
            read_some(50);
        return seen_;
    }
    // The same for text as shown, escape sequences left out.
    void read_until_shown(std::string_view text) {
        const auto deadline = clock_type::now() + 10s;
        while (without_csi(seen_).find(text) == std::string::npos && clock_type::now() < deadline)
            read_some(50);
    }
    void type(std::string_view keys) { pty_.type(keys); }

    // The exit status after the program has ended; everything it wrote is read by then.
    int wait_for_exit() {
        int status = -1;
        const auto deadline = clock_type::now() + 10s;
        while (clock_type::now() < deadline) {
            read_some(20);
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                ended_ = true;
                break;
            }
        }
        read_some(100);
        return ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& seen() const { return seen_; }

  private:
    void read_some(int wait_ms) {
        pollfd ready{pty_.master(), POLLIN, 0};
        if (::poll(&ready, 1, wait_ms) <= 0 || (ready.revents & POLLIN) == 0) return;
        char buffer[4096];
        const ssize_t got = ::read(pty_.master(), buffer, sizeof buffer);
        if (got > 0) seen_.append(buffer, static_cast<std::size_t>(got));
    }

    testing::pseudo_terminal pty_;
    pid_t child_ = -1;
    bool ended_ = false;
    std::string seen_;
};

// Answers the queries as xterm does for a cursor at (row, column), both from 1, and the two
// modes in the states given (1 set, 2 reset, 0 not known).
std::string xterm_answers(int row, int column, int cursor_state, int autowrap_state) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'R' + "\x1b[?25;" +
           std::to_string(cursor_state) + "$y" + "\x1b[?7;" + std::to_string(autowrap_state) +
           "$y" + std::string(device_attributes);
}

void answer_the_four_questions(program_on_a_pty& run) {
    run.read_until_shown(first_prompt);
    run.type("2\r14\r0.75\r100\r");
}

// What the program writes after the last result row: the cursor's hiding after the entry, the
// line end, then the give-back.
bool ends_with(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

TEST(answering_terminal, the_queries_come_first_and_nothing_is_written_before_them) {
    program_on_a_pty run;
    const std::string& seen = run.read_until(queries);
    EXPECT_EQ(seen.substr(0, queries.size()), queries);
    run.type(xterm_answers(5, 17, 1, 1));
    answer_the_four_questions(run);
    EXPECT_EQ(run.wait_for_exit(), 0);
}

struct found_modes {
    const char* name;
    int cursor_state;
    int autowrap_state;
    std::string_view given_back;
};

class modes_as_found : public ::testing::TestWithParam<found_modes> {};

TEST_P(modes_as_found, go_back_at_the_end) {
    const found_modes& c = GetParam();
    program_on_a_pty run;
    run.read_until(queries);
    run.type(xterm_answers(5, 17, c.cursor_state, c.autowrap_state));
    answer_the_four_questions(run);
    ASSERT_EQ(run.wait_for_exit(), 0);
    EXPECT_TRUE(ends_with(run.seen(), last_result + "\r\r\n" + std::string(c.given_back)))
        << run.seen().substr(run.seen().size() - 80);
}

INSTANTIATE_TEST_SUITE_P(
    xterm, modes_as_found,
    ::testing::Values(
        // A cursor hidden at start stays hidden at the end; auto-wrap off stays off.
        found_modes{"both_reset", 2, 2, "\x1b[0m\x1b[?7l\x1b[?25l"},
        found_modes{"both_set", 1, 1, "\x1b[0m\x1b[?7h\x1b[?25h"},
        found_modes{"cursor_hidden_wrap_on", 2, 1, "\x1b[0m\x1b[?7h\x1b[?25l"},
        // A mode the terminal does not know: as a terminal has it by default.
        found_modes{"not_known", 0, 0, "\x1b[0m\x1b[?7h\x1b[?25h"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(answering_terminal, the_banner_starts_at_the_column_reported) {
    program_on_a_pty run;
    run.read_until(queries);
    run.type(xterm_answers(5, 17, 1, 1)); // column 16 from 0: 16 + 47 fit in 80
    const std::string& seen = run.read_until(title);
    // Taken without a move to column 0: the title follows at once.
    EXPECT_NE(seen.find(std::string("\x1b[0m\x1b[?7l\x1b[?25l") + std::string(title)),
              std::string::npos)
        << seen;
    answer_the_four_questions(run);
    EXPECT_EQ(run.wait_for_exit(), 0);
}

TEST(answering_terminal, at_a_column_where_the_title_does_not_fit_it_starts_on_the_next_row) {
    program_on_a_pty run;
    run.read_until(queries);
    run.type(xterm_answers(5, 47, 1, 1)); // column 46: 46 + 47 > 80
    const std::string& seen = run.read_until(title);
    EXPECT_NE(seen.find(std::string("\x1b[?25l\r\r\n") + std::string(title)), std::string::npos)
        << seen;
    answer_the_four_questions(run);
    EXPECT_EQ(run.wait_for_exit(), 0);
}

TEST(answering_terminal, keys_typed_before_and_among_the_answers_stay_in_order) {
    program_on_a_pty run;
    run.read_until(queries);
    // "2", a CPR answer, Enter and "1", the rest of the answers, "4": as keys come from a fast
    // typist while the terminal answers.
    run.type("2\x1b[5;17R\r1\x1b[?25;1$y\x1b[?7;1$y");
    run.type(device_attributes);
    run.type("4");
    run.read_until_shown(second_prompt + "14");
    run.type("\r0.75\r100\r");
    ASSERT_EQ(run.wait_for_exit(), 0);
    const std::string shown = without_csi(run.seen());
    EXPECT_NE(shown.find(std::string(first_prompt) + "2\r\r\n" + second_prompt + "14\r\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find(last_result), std::string::npos);
}

// Answers and control strings of any length, 7-bit and 8-bit, among the keys: none of their bytes
// reaches an answer.
TEST(answering_terminal, long_answers_and_control_strings_never_reach_an_answer) {
    // A terminal reporting many features: device attributes of well over 64 bytes.
    std::string attributes = "\x1b[?65";
    for (int feature = 1; feature <= 30; ++feature)
        attributes.append(";").append(std::to_string(feature));
    attributes += "c";
    ASSERT_GT(attributes.size(), 64u);
    program_on_a_pty run;
    run.read_until(queries);
    run.type("\x1b[5;17R\x1b[?25;1$y\x1b[?7;1$y" + attributes);
    run.read_until_shown(first_prompt);
    // Late answers of every kind while the first answer is typed: the same long attributes in the
    // 8-bit form, an OSC colour answer ended by ST and one ended by BEL, a DCS answer, and an
    // 8-bit OSC ended by the 8-bit ST.
    run.type("2" + attributes + "\x9b?65;1;9c\x1b]11;rgb:ffff/ffff/ffff\x1b\\1");
    run.type("\x1b]10;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\\x9d"
             "4;1;rgb:0/0/0\x9c\r");
    run.read_until_shown(second_prompt);
    run.type("14\r0.75\r100\r");
    ASSERT_EQ(run.wait_for_exit(), 0);
    const std::string shown = without_csi(run.seen());
    EXPECT_NE(shown.find(std::string(first_prompt) + "21\r\r\n" + second_prompt + "14\r\r\n"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find(examples::labels[0]), std::string::npos) << shown;
}

TEST(answering_terminal, nothing_answered_costs_one_bounded_wait_then_column_0) {
    program_on_a_pty run;
    run.read_until(queries);
    const auto asked = clock_type::now();
    const std::string& seen = run.read_until(title);
    const auto waited = clock_type::now() - asked;
    EXPECT_GE(waited, 190ms) << "the program waits for answers";
    EXPECT_LT(waited, 5s);
    // As before anything was asked: column 0 of the row, the modes given back as a terminal
    // has them by default.
    EXPECT_NE(seen.find(std::string("\r\x1b[0m\x1b[?7l\x1b[?25l") + std::string(title)),
              std::string::npos);
    // The answers arrive long after: they are dropped, never typed into the answer.
    run.read_until_shown(first_prompt);
    run.type(xterm_answers(5, 17, 2, 2));
    run.type("2\r14\r0.75\r100\r");
    ASSERT_EQ(run.wait_for_exit(), 0);
    const std::string shown = without_csi(run.seen());
    EXPECT_NE(shown.find(std::string(first_prompt) + "2\r\r\n"), std::string::npos) << shown;
    EXPECT_TRUE(ends_with(run.seen(), "\x1b[0m\x1b[?7h\x1b[?25h"));
}

} // namespace
} // namespace octaloop

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH_TO_OCTALOOP [gtest options]\n", argv[0]);
        return 2;
    }
    octaloop::program_path = argv[1];
    return RUN_ALL_TESTS();
}
