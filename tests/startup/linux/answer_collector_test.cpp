// The terminal's answers to the start-up queries: what is still owed, until when a late one is
// waited for, and which bytes at the end may be taken as part of one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/startup/linux/answer_collector.hpp"

namespace octaloop {
namespace {

using late_byte = answer_collector::late_byte;
using kind = terminal_report::kind;

TEST(answer_collector, an_answer_is_owed_from_the_queries_to_the_device_attributes) {
    answer_collector answers;
    EXPECT_FALSE(answers.owed()) << "nothing asked";
    const answer_collector::clock::time_point asked{std::chrono::seconds(5)};
    answers.asked(asked);
    EXPECT_TRUE(answers.owed());
    EXPECT_EQ(answers.wait_until(), asked + std::chrono::seconds(1));
    // The cursor position and the modes come first; the device attributes, always sent last,
    // are what ends the debt (a terminal that knows no mode query never answers those).
    answers.note({kind::cursor_position, 3, 7});
    answers.note({kind::mode_state, 25, 2});
    EXPECT_TRUE(answers.owed());
    answers.note({kind::device_attributes, 0, 0});
    EXPECT_FALSE(answers.owed());
    EXPECT_EQ(answers.found().cursor_row, 2);
    EXPECT_EQ(answers.found().cursor_column, 6);
    EXPECT_EQ(answers.found().cursor_visible, false);
}

struct late_case {
    const char* name;
    std::string bytes;
    // One verdict per byte, up to the first that is not `more`: m more, d all come, k a key.
    const char* verdicts;
};

const late_case late_cases[] = {
    {"the device attributes", "\x1b[?62;22c", "mmmmmmmmd"},
    {"every answer, the last one ends it", "\x1b[2;1R\x1b[?7;1$y\x1b[?1c",
     "mmmmmm"
     "mmmmmmmm"
     "mmmmd"},
    {"a key that begins no answer", "x", "k"},
    {"Enter", "\r", "k"},
    {"a lone Esc and then a key",
     "\x1b"
     "a",
     "mk"},
    {"an arrow key is no answer", "\x1b[A", "mmk"},
    {"a colour answer is taken whole, then more are owed", "\x1b]11;rgb:0/0/0\x07\x1b[?1c",
     "mmmmmmmmmmmmmmm"
     "mmmmd"},
};

TEST(answer_collector, at_the_end_only_what_begins_an_answer_is_taken) {
    for (const late_case& c : late_cases) {
        answer_collector answers;
        answers.asked(answer_collector::clock::now());
        key_decoder decoder(/*newline_is_enter=*/false);
        decoder.set_break_keys(true);
        std::string verdicts;
        for (const char byte : c.bytes) {
            const late_byte v = answers.take_late_byte(decoder, static_cast<std::uint8_t>(byte));
            verdicts += v == late_byte::more ? 'm' : v == late_byte::all_come ? 'd' : 'k';
            if (v != late_byte::more) break;
        }
        EXPECT_EQ(verdicts, c.verdicts) << c.name;
    }
}

} // namespace
} // namespace octaloop
