// Line entry and input_number against a memory screen: what the editing keys store and show, the
// 255-character limit, erasing across wrapped rows, the end of the input, the break check points,
// and the whole input statement with its line end and conversion.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "console/input/number_input.hpp"
#include "console/output/console_output.hpp"
#include "console/output/screen_model.hpp"
#include "console/output/stream_renderer.hpp"
#include "console/startup/program_end.hpp"
#include "tests/support/arithmetic_paths.hpp"
#include "tests/support/memory_sink.hpp"
#include "tests/support/scripted_keyboard.hpp"
#include "tests/support/test_outside_events.hpp"

namespace octaloop {
namespace {

const key backspace = scripted_keyboard::of(key_kind::backspace);
const key left = scripted_keyboard::of(key_kind::left);
const key escape = scripted_keyboard::of(key_kind::escape);
const key enter = scripted_keyboard::of(key_kind::enter);
const key ignored = scripted_keyboard::of(key_kind::ignored);

// An 80-column memory screen; the entry starts where the test puts the output position.
class line_entry : public ::testing::Test {
  protected:
    void start_at(int row, int column) { screen = screen_model(80, row, column); }
    std::string read_line() { return read_input_line(output, keys, breaks); }
    // Row texts 0 to 24, trailing blanks removed.
    std::vector<std::string> rows() const {
        std::vector<std::string> all;
        for (int row = 0; row < screen_rows; ++row)
            all.push_back(screen.row_text(row));
        return all;
    }
    void expect_cursor(int row, int column) const {
        EXPECT_EQ(screen.cursor_row(), row);
        EXPECT_EQ(screen.cursor_column(), column);
    }

    screen_model screen{80, 0, 0};
    arithmetic math{unit_for_tests()};
    test_outside_events events;
    console_output output{screen, math};
    scripted_keyboard keys;
    break_check breaks{keys, &events};
};

TEST_F(line_entry, cursor_shown_while_waiting_and_hidden_again) {
    std::vector<bool> shown_at_polls;
    events.on_poll = [&] { shown_at_polls.push_back(screen.cursor_is_shown()); };
    keys.type("7");
    keys.add(enter);
    ASSERT_FALSE(screen.cursor_is_shown());
    read_line();
    EXPECT_EQ(shown_at_polls, (std::vector<bool>{true, true}));
    EXPECT_FALSE(screen.cursor_is_shown());

    // Shown before: it stays shown.
    screen.show_cursor(true);
    keys.add(enter);
    read_line();
    EXPECT_TRUE(screen.cursor_is_shown());
}

TEST_F(line_entry, break_check_before_every_wait_including_wake_ups) {
    keys = scripted_keyboard{scripted_keyboard::wake{}, scripted_keyboard::printable('1'),
                             scripted_keyboard::wake{}, enter};
    read_line();
    // Two keys and two wake-ups: four passes, each with its check first.
    EXPECT_EQ(keys.waits(), 4);
    EXPECT_EQ(events.polls, 4);
}

TEST_F(line_entry, break_during_entry_ends_at_once_and_leaves_the_line_shown) {
    output.write_text("Q? ");
    keys.type("12");
    keys.add_wake(); // the break's signal
    keys.type("3");
    keys.add(enter);
    events.break_from_poll = 4; // the check after the wake-up finds the break
    EXPECT_THROW(read_line(), program_ended);
    EXPECT_EQ(screen.row_text(0), "Q? 12");
    EXPECT_EQ(keys.taken(), 2);
}

// What the editing keys store and show. Each case starts the entry at `start` (row, column),
// writes its prompt there, plays its keys and an Enter, and checks the line read, the whole
// screen (the rows not listed are empty; trailing blanks are not shown) and where the cursor
// rests.
using typed = std::variant<std::string_view, key>; // printable text, or one other key

struct position {
    int row, column;
};

struct typing_case {
    const char* name;
    position start;
    const char* prompt;
    std::vector<typed> keys;
    std::string line;
    std::vector<std::pair<int, std::string>> rows;
    position cursor;
};

const std::string x255(255, 'x');
const std::string full_row(80, 'x');

const typing_case typing_cases[] = {
    // Enter itself moves nothing: the line end is input_number's.
    {"typed_characters_are_stored_and_echoed",
     {0, 0},
     "Q? ",
     {"1.5e3 x"},
     "1.5e3 x",
     {{0, "Q? 1.5e3 x"}},
     {0, 10}},
    {"backspace_and_left_each_erase_the_last_character",
     {0, 0},
     "Q? ",
     {"123", backspace, left, "4"},
     "14",
     {{0, "Q? 14"}},
     {0, 5}},
    {"erasing_an_empty_line_changes_nothing",
     {0, 0},
     "Q? ",
     {backspace, left, escape},
     "",
     {{0, "Q?"}},
     {0, 3}},
    {"escape_erases_everything_back_to_the_prompt",
     {4, 0},
     "Q? ",
     {"-12.5", escape, "6"},
     "6",
     {{4, "Q? 6"}},
     {4, 4}},
    {"ignored_keys_change_nothing",
     {0, 0},
     "Q? ",
     {"1", ignored, ignored, ignored, ignored, ignored, "2"},
     "12",
     {{0, "Q? 12"}},
     {0, 5}},
    // 255 characters from (0,0): three full rows and 15 on the fourth; the 256th never showed.
    {"the_256th_printable_key_is_ignored",
     {0, 0},
     "",
     {x255, "x"},
     x255,
     {{0, full_row}, {1, full_row}, {2, full_row}, {3, std::string(15, 'x')}},
     {3, 15}},
    // y takes the place Backspace freed, z is over the limit again.
    {"backspace_at_the_limit_makes_room_again",
     {0, 0},
     "",
     {x255, "x", backspace, "yz"},
     x255.substr(1) + "y",
     {{0, full_row}, {1, full_row}, {2, full_row}, {3, std::string(14, 'x') + "y"}},
     {3, 15}},
    // b in the last column moves the cursor to (3,0); the blank written into column 79 wrapped
    // once more, and the second step came back.
    {"erasing_across_a_wrapped_row",
     {2, 78},
     "",
     {"ab", backspace},
     "a",
     {{2, std::string(78, ' ') + "a"}},
     {2, 79}},
    // The entry starts on the window's last row: the echo of columns 73 to 79 and then 3 on the
    // next row scrolls the window once. The prompt moved up one row with the scroll; nothing
    // else scrolled while erasing.
    {"escape_across_rows_wrapped_at_the_bottom_of_the_window",
     {23, 70},
     "Q? ",
     {"1234567890", escape, "9"},
     "9",
     {{22, std::string(70, ' ') + "Q? 9"}},
     {22, 74}},
};

void PrintTo(const typing_case& c, std::ostream* os) { *os << c.name; }

class typing : public line_entry, public ::testing::WithParamInterface<typing_case> {};

TEST_P(typing, stores_shows_and_leaves_the_cursor) {
    const typing_case& c = GetParam();
    start_at(c.start.row, c.start.column);
    output.write_text(c.prompt);
    for (const typed& k : c.keys) {
        if (const auto* text = std::get_if<std::string_view>(&k))
            keys.type(*text);
        else
            keys.add(std::get<key>(k));
    }
    keys.add(enter);
    EXPECT_EQ(read_line(), c.line);
    std::vector<std::string> expected(screen_rows);
    for (const auto& [row, text] : c.rows)
        expected[static_cast<std::size_t>(row)] = text;
    EXPECT_EQ(rows(), expected);
    expect_cursor(c.cursor.row, c.cursor.column);
}

INSTANTIATE_TEST_SUITE_P(edits, typing, ::testing::ValuesIn(typing_cases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(line_entry, end_of_input_before_any_key_ends_the_program) {
    keys = scripted_keyboard{scripted_keyboard::wake{}}; // a wake-up is no key
    EXPECT_THROW(read_line(), program_ended);
}

TEST_F(line_entry, end_of_input_after_a_key_is_an_enter) {
    keys.type("12");
    EXPECT_EQ(read_line(), "12");
    // Even an ignored key counts as a key of the line.
    keys.add(ignored);
    EXPECT_EQ(read_line(), "");
    // The next entry has no key at all.
    EXPECT_THROW(read_line(), program_ended);
}

// A script whose first `waiting` looks find a key there already, as keys typed ahead or piped in
// are; after that every wait would block.
class typed_ahead_keyboard final : public keyboard {
  public:
    typed_ahead_keyboard(scripted_keyboard& script, int waiting)
        : script_(&script), waiting_(waiting) {}
    wait_result wait() override { return script_->wait(); }
    bool key_waiting() override { return waiting_-- > 0; }
    key take() override { return script_->take(); }
    void drop_waiting() override { script_->drop_waiting(); }

  private:
    scripted_keyboard* script_;
    int waiting_;
};

TEST(line_entry_output, is_shown_only_when_the_entry_would_wait) {
    // keys waiting before the entry blocks: what the sink got, and in how many flushes
    struct wait_case {
        int waiting;
        const char* delivered;
        int flushes;
    };
    for (const wait_case c :
         {wait_case{3, "", 0}, wait_case{2, "Q? 12", 1}, wait_case{0, "Q? 12", 3}}) {
        memory_sink sink;
        stream_renderer renderer(sink);
        screen_model screen(80, 0, 0, &renderer);
        arithmetic math{unit_for_tests()};
        console_output output{screen, math};
        scripted_keyboard script;
        script.type("12");
        script.add(enter);
        typed_ahead_keyboard keys(script, c.waiting);
        test_outside_events events;
        break_check breaks{keys, &events};
        output.write_text("Q? ");
        EXPECT_EQ(read_input_line(output, keys, breaks), "12");
        EXPECT_EQ(sink.delivered(), c.delivered) << c.waiting << " keys there at once";
        EXPECT_EQ(sink.flushes(), c.flushes) << c.waiting << " keys there at once";
    }
}

TEST_F(line_entry, each_entry_starts_empty) {
    keys.type("12");
    keys.add(enter);
    keys.type("3");
    keys.add(enter);
    EXPECT_EQ(read_line(), "12");
    EXPECT_EQ(read_line(), "3");
}

// The whole input statement.
class input_statement : public line_entry {};

TEST_F(input_statement, prompt_question_mark_entry_line_end_value) {
    keys.type("1.5");
    keys.add(enter);
    EXPECT_EQ(input_number(output, keys, breaks, math, "Length of Section in Feet -- "), 1.5f);
    EXPECT_EQ(screen.row_text(0), "Length of Section in Feet -- ? 1.5");
    expect_cursor(1, 0);
    EXPECT_EQ(math.pending_fault(), 0);
}

TEST_F(input_statement, a_prompt_at_the_margin_wraps_without_a_line_end) {
    start_at(0, 70);
    keys.type("2");
    keys.add(enter);
    input_number(output, keys, breaks, math, "Frequency -- ");
    // 13 prompt characters from column 70: ten on row 0, "-- " and "? 2" on row 1.
    EXPECT_EQ(screen.row_text(0), std::string(70, ' ') + "Frequency"); // its blank in column 79
    EXPECT_EQ(screen.row_text(1), "-- ? 2");
    expect_cursor(2, 0);
}

TEST_F(input_statement, echo_ending_in_the_last_column_leaves_one_empty_row) {
    keys.type(std::string(77, '1')); // "P? " and 77 characters fill row 0 exactly
    keys.add(enter);
    input_number(output, keys, breaks, math, "P");
    output.print_text("next");
    EXPECT_EQ(screen.row_text(0), "P? " + std::string(77, '1'));
    EXPECT_EQ(screen.row_text(1), "");
    EXPECT_EQ(screen.row_text(2), "next");
}

TEST_F(input_statement, too_large_a_value_latches_overflow) {
    keys.type("1E40");
    keys.add(enter);
    EXPECT_EQ(input_number(output, keys, breaks, math, "D -- "), 0.0f);
    EXPECT_EQ(math.pending_fault(), error_overflow);
    expect_cursor(1, 0); // the line end came first
}

TEST_F(input_statement, no_number_gives_zero_and_nothing_more_is_shown) {
    keys.type("abc");
    keys.add(enter);
    EXPECT_EQ(input_number(output, keys, breaks, math, "W -- "), 0.0f);
    EXPECT_EQ(screen.row_text(0), "W -- ? abc");
    EXPECT_EQ(screen.row_text(1), "");
    expect_cursor(1, 0);
}

} // namespace
} // namespace octaloop
