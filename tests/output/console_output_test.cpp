// The print operations: the fit test, the line end, a value that is not finite shown as nothing,
// and the layouts of the dialogue's rows on 80 and 40 columns.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/output/console_output.hpp"
#include "tests/support/arithmetic_paths.hpp"

namespace octaloop {
namespace {

// One console on a memory screen, the output position starting at (row, column).
struct console {
    // The starting position and width go only to the screen; the output is given no position of
    // its own, so a test moves the start by passing other numbers here.
    console(int width, int row, int column) : screen(width, row, column) {}

    // Members are constructed in the order they are declared. The output is built from the screen
    // and math, so both must stay declared before it.
    arithmetic math{unit_for_tests()};
    screen_model screen;
    console_output output{screen, math};
};

// The fixture holds nothing: each test builds its own console, because the width and starting
// position differ from test to test.
class console_output_test : public ::testing::Test {
  protected:
};

// A 24-character number text: " 1.000000027256422E+016 ".
const float widest_number = 1e16f;

// The first line end moves from row 0 to row 1, column 0. The second one starts there and still
// moves down, so row 1 stays empty and "two" lands on row 2.
TEST_F(console_output_test, line_end_at_column_0_leaves_an_empty_row) {
    console c(80, 0, 0);
    c.output.print_text("one");
    c.output.print_line_end();
    c.output.print_line_end();
    c.output.print_text("two");
    EXPECT_EQ(c.screen.row_text(0), "one");
    EXPECT_EQ(c.screen.row_text(1), "");
    EXPECT_EQ(c.screen.row_text(2), "two");
}

TEST_F(console_output_test, a_full_row_and_its_line_end_leave_an_empty_row) {
    console c(80, 0, 0);
    c.output.print_text(std::string(80, '='));
    EXPECT_EQ(c.screen.cursor_row(), 1); // the last character already moved on
    EXPECT_EQ(c.screen.cursor_column(), 0);
    // The cursor already stands at row 1, column 0, so this line end gives up row 1 instead of
    // finishing row 0.
    c.output.print_line_end();
    c.output.print_text("next");
    EXPECT_EQ(c.screen.row_text(1), "");
    EXPECT_EQ(c.screen.row_text(2), "next");
}

// One text printed from a given column of row 2, and whether it is expected to start on row 3
// instead.
struct fit_case {
    const char* name;
    int width;
    int column;
    std::string text;
    bool moved_to_next_row;
};

TEST_F(console_output_test, fit_test_moves_only_what_does_not_fit_in_the_rest_of_the_row) {
    const fit_case cases[] = {
        {"exactly the rest of the row stays", 80, 70, std::string(10, 'a'), false},
        {"one more than the rest of the row moves", 80, 70, std::string(11, 'a'), true},
        {"an empty text never moves", 80, 79, "", false},
        {"a whole row at column 0 stays", 80, 0, std::string(80, 'a'), false},
        {"longer than a row moves even from column 0", 80, 0, std::string(81, 'a'), true},
        {"control codes count like characters", 80, 79, "a\x1d", true},
        {"40 columns: exactly the rest stays", 40, 30, std::string(10, 'a'), false},
        {"40 columns: one more moves", 40, 30, std::string(11, 'a'), true},
    };
    for (const fit_case& f : cases) {
        // A fresh console for each case keeps the text of earlier cases out of the cells checked
        // below.
        console c(f.width, 2, f.column);
        c.output.print_text(f.text);
        // An empty text leaves no cell to look at, so the cursor itself must show that nothing
        // moved.
        if (f.text.empty()) {
            EXPECT_EQ(c.screen.cursor_row(), 2) << f.name;
            EXPECT_EQ(c.screen.cursor_column(), f.column) << f.name;
            continue;
        }
        // Each text that gets here begins with 'a', so the cell holding it shows where printing
        // began. From column 70 of 80, ten characters fill columns 70 to 79 and stay; eleven start
        // at row 3, column 0.
        const int first_row = f.moved_to_next_row ? 3 : 2;
        const int first_column = f.moved_to_next_row ? 0 : f.column;
        EXPECT_EQ(c.screen.cell(first_row, first_column), 'a') << f.name;
        // The old row must be blank: the move comes before the first character, not after part of
        // the text.
        if (f.moved_to_next_row) {
            EXPECT_EQ(c.screen.row_text(2), "") << f.name;
        }
    }
}

TEST_F(console_output_test, a_row_longer_than_the_screen_leaves_an_empty_row_and_wraps) {
    // 100 characters exceed the 80 left even at column 0, so a line end comes first and row 0
    // stays empty. The text then wraps by itself, 80 characters on row 1 and 20 on row 2.
    console c(80, 0, 0);
    c.output.print_text(std::string(100, 'b'));
    EXPECT_EQ(c.screen.row_text(0), "");
    EXPECT_EQ(c.screen.row_text(1), std::string(80, 'b'));
    EXPECT_EQ(c.screen.row_text(2), std::string(20, 'b'));
}

// 56 + 24 = 80, so the text just fits. Its trailing blank takes column 79 and moves the cursor on
// to row 4; row_text leaves out blanks at the end of a row, so the expected text stops at the last
// digit.
TEST_F(console_output_test, a_24_character_number_at_column_56_ends_in_the_last_column) {
    console c(80, 3, 56);
    EXPECT_TRUE(c.output.print_number(widest_number));
    EXPECT_EQ(c.screen.row_text(3), std::string(56, ' ') + " 1.000000027256422E+016");
    EXPECT_EQ(c.screen.cursor_row(), 4);
    EXPECT_EQ(c.screen.cursor_column(), 0);
}

// 57 + 24 = 81 is one too many, so the whole number moves down. The cursor at column 24 shows that
// the trailing blank was written too.
TEST_F(console_output_test, a_24_character_number_at_column_57_starts_the_next_row) {
    console c(80, 3, 57);
    EXPECT_TRUE(c.output.print_number(widest_number));
    EXPECT_EQ(c.screen.row_text(3), "");
    EXPECT_EQ(c.screen.row_text(4), " 1.000000027256422E+016");
    EXPECT_EQ(c.screen.cursor_row(), 4);
    EXPECT_EQ(c.screen.cursor_column(), 24);
}

// print_number reports such a value by returning false, and must leave both the cursor and the
// screen as they were.
TEST_F(console_output_test, a_value_that_is_not_finite_has_no_display_form_and_shows_nothing) {
    const float values[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (const float value : values) {
        console c(80, 5, 10);
        EXPECT_FALSE(c.output.print_number(value));
        EXPECT_EQ(c.screen.cursor_row(), 5);
        EXPECT_EQ(c.screen.cursor_column(), 10);
        for (int row = 0; row < screen_rows; ++row)
            EXPECT_EQ(c.screen.row_text(row), "");
    }
}

// With only two columns left at 78, print_text would have moved all four characters to row 1;
// write_text splits them across the two rows.
TEST_F(console_output_test, write_text_and_line_end_have_no_fit_test) {
    console c(80, 0, 78);
    c.output.write_text("abcd"); // no fit test: "ab" end row 0, "cd" wrap onto row 1
    c.output.print_line_end();
    EXPECT_EQ(c.screen.row_text(0), std::string(78, ' ') + "ab");
    EXPECT_EQ(c.screen.row_text(1), "cd");
    EXPECT_EQ(c.screen.cursor_row(), 2);
}

TEST_F(console_output_test, result_rows_have_two_blanks_around_the_number) {
    console c(80, 0, 0);
    c.output.print_text("Radiation Resistance = ");
    EXPECT_TRUE(c.output.print_number(0.5f));
    c.output.print_text(" Ohms.");
    c.output.print_line_end();
    c.output.print_text("Q = ");
    EXPECT_TRUE(c.output.print_number(100.5f));
    EXPECT_EQ(c.screen.cursor_column(), 4 + 7); // " 100.5 ", trailing blank included
    c.output.print_line_end();
    // Each pair of blanks has two sources: the one ending the label and the number's sign
    // position, then the number's trailing blank and the one starting " Ohms.".
    EXPECT_EQ(c.screen.row_text(0), "Radiation Resistance =  .5  Ohms.");
    EXPECT_EQ(c.screen.row_text(1), "Q =  100.5");
    EXPECT_EQ(c.screen.cursor_row(), 2);
}

// The label has 26 characters and the longest number text 24, so the row ends at column 50 with no
// move.
TEST_F(console_output_test, the_longest_result_row_fits_in_80_columns) {
    console c(80, 0, 0);
    c.output.print_text("Distributed Capacitance = ");
    EXPECT_TRUE(c.output.print_number(widest_number));
    EXPECT_EQ(c.screen.cursor_row(), 0);
    EXPECT_EQ(c.screen.cursor_column(), 50);
}

TEST_F(console_output_test, banner_heading_credit_and_result_on_40_columns) {
    const std::string banner_1 = "PROGRAM TO CALCULATE PARAMETERS OF AN OCTAGONAL";
    const std::string banner_2 = "LOOP ANTENNA OF SMALL DIMENSION. ORIGINAL ARTICLE";
    const std::string banner_3 = "           TAKEN FROM JUNE, 1986 YOV";
    const std::string credit = "     a credit line of forty characters..";
    const std::string heading = "PARAMETERS OF OCTAGONAL LOOP ARE AS FOLLOWS:";
    // The rows expected below follow from these lengths, so a changed text stops the test here
    // instead of failing row by row.
    ASSERT_EQ(banner_1.size(), 47u);
    ASSERT_EQ(banner_2.size(), 49u);
    ASSERT_EQ(banner_3.size(), 36u);
    ASSERT_EQ(credit.size(), 40u);
    ASSERT_EQ(heading.size(), 44u);

    console c(40, 0, 0);
    auto& out = c.output;
    auto line = [&](const std::string& text) {
        out.print_text(text);
        out.print_line_end();
    };
    line(banner_1);
    line(banner_2);
    line(banner_3);
    out.print_line_end();
    // The credit fills row 8 and the cursor wraps to row 9. Its own line end uses up row 9, and
    // the three that follow leave rows 10 to 12 empty.
    line(credit);
    for (int i = 0; i < 3; ++i)
        out.print_line_end();
    line(heading);
    out.print_text("Distributed Capacitance = ");
    EXPECT_TRUE(out.print_number(0.1f)); // " .1000000014901161 ", a 19-character text
    out.print_line_end();

    const std::vector<std::string> expected = {
        "",                     // banner 1 does not fit at column 0: a line end first
        banner_1.substr(0, 40), //
        banner_1.substr(40),    // wrapped after 40 characters
        "",                     // the same for banner 2
        banner_2.substr(0, 40), //
        banner_2.substr(40),    //
        banner_3,               // 36 characters fit
        "",                     // the blank line
        credit,                 // exactly fills the row
        "",                     // so its line end leaves an empty row
        "",
        "",
        "",                          // three blank lines
        "",                          // the heading's fit test line end
        heading.substr(0, 40),       //
        heading.substr(40),          //
        "Distributed Capacitance =", // 26 + 19 > 40: the number goes to the next row
        " .1000000014901161",        //
    };
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(c.screen.row_text(static_cast<int>(row)), expected[row]) << "row " << row;
    }
    // The 18 expected rows are 0 to 17; the line end after the number on row 17 leaves the cursor
    // on row 18.
    EXPECT_EQ(c.screen.cursor_row(), static_cast<int>(expected.size()));
    EXPECT_EQ(c.screen.cursor_column(), 0);
}

} // namespace
} // namespace octaloop
