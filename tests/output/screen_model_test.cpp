// The screen model: where each control code leaves the output position, what is stored, the
// wrap at the last column, scrolling of the 24-row window and row 24 below it.

#include <gtest/gtest.h>

#include <string>

#include "console/output/screen_model.hpp"

namespace octaloop {
namespace {

// "L" and the row number, the text of one numbered row.
std::string numbered_row(int n) { return std::string("L").append(std::to_string(n)); }

// One row of the table below: a new screen of `width` columns with the output position at the
// start row and column, the text written to it, and the position expected afterwards. `name` is
// printed when a case fails, so it should say which code and which edge is meant.
struct position_case {
    const char* name;
    int width;
    int start_row, start_column;
    // A plain C string, so code 0 can't be tested here: the text would end at it.
    const char* codes;
    int end_row, end_column;
};

TEST(screen_model, where_each_code_leaves_the_output_position) {
    // The names give codes in decimal, the strings mostly in hex: 28 to 31 are \x1c to \x1f. A tab
    // writes blanks up to the next multiple of 8: from column 13 that is 3 blanks to column 16,
    // and from column 79 a single one, which fills the row and wraps.
    const position_case cases[] = {
        {"29 at row 0, column 0 does not move", 80, 0, 0, "\x1d", 0, 0},
        {"29 at column 0 of row 5 goes to the last column of row 4", 80, 5, 0, "\x1d", 4, 79},
        {"29 at column 0 of row 5, 40 columns", 40, 5, 0, "\x1d", 4, 39},
        {"29 inside a row goes one column left", 80, 3, 10, "\x1d", 3, 9},
        {"29 at column 0 of row 24 goes into the window", 80, 24, 0, "\x1d", 23, 79},
        {"30 goes one row up", 80, 7, 5, "\x1e", 6, 5},
        {"30 on row 0 does not move", 80, 0, 5, "\x1e", 0, 5},
        {"30 on row 24 goes to row 23", 80, 24, 3, "\x1e", 23, 3},
        {"31 goes one row down", 80, 10, 4, "\x1f", 11, 4},
        {"31 on row 23 does not move", 80, 23, 4, "\x1f", 23, 4},
        {"31 on row 24 does not move", 80, 24, 4, "\x1f", 24, 4},
        {"28 goes one column right", 80, 2, 3, "\x1c", 2, 4},
        {"28 in the last column goes on to the next row", 80, 2, 79, "\x1c", 3, 0},
        {"VT goes to row 0, column 0", 80, 12, 30, "\x0b", 0, 0},
        {"LF is the next-row step", 80, 4, 17, "\n", 5, 0},
        {"CR is the next-row step", 80, 4, 17, "\r", 5, 0},
        {"BEL does not move", 80, 4, 17, "\a", 4, 17},
        {"TAB at column 0 writes 8 blanks", 80, 0, 0, "\t", 0, 8},
        {"TAB at column 8 writes 8 blanks", 80, 0, 8, "\t", 0, 16},
        {"TAB at column 13 goes to column 16", 80, 0, 13, "\t", 0, 16},
        {"TAB at column 79 writes one blank, which wraps", 80, 0, 79, "\t", 1, 0},
        {"TAB at column 39 of a 40-column screen wraps", 40, 0, 39, "\t", 1, 0},
        {"code 8 advances like a printable character", 80, 0, 5, "\b", 0, 6},
        {"a character in the last column wraps", 80, 6, 79, "x", 7, 0},
        {"a character in the last column of row 23 stays on row 23", 80, 23, 79, "x", 23, 0},
        {"a character in the last column of row 24 comes to row 23", 80, 24, 79, "x", 23, 0},
    };
    for (const position_case& c : cases) {
        // A new screen for each case, so no case inherits cells or a position from the one before.
        // No renderer is given and nothing is flushed: the model's state can be read right after
        // write_text.
        screen_model screen(c.width, c.start_row, c.start_column);
        screen.write_text(c.codes);
        EXPECT_EQ(screen.cursor_row(), c.end_row) << c.name;
        EXPECT_EQ(screen.cursor_column(), c.end_column) << c.name;
    }
}

TEST(screen_model, the_last_column_wraps_to_column_0_of_the_next_row) {
    screen_model screen(80, 0, 0);
    screen.write_text(std::string(80, 'a') + "b");
    // The 80th 'a' already moves the position to row 1, column 0, so "b" lands there and leaves
    // the position at column 1.
    EXPECT_EQ(screen.row_text(0), std::string(80, 'a'));
    EXPECT_EQ(screen.row_text(1), "b");
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 1);
}

TEST(screen_model, codes_below_32_other_than_the_ten_controls_are_stored) {
    std::string stored;
    for (int c = 0; c < 32; ++c) {
        // Skips the six controls 7 and 9 to 13, and the four moves 28 to 31: 32 - 10 leaves 22
        // codes.
        if (c == 7 || c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c >= 28) continue;
        // Code 0 is the first one added. It survives because a std::string carries its length and
        // doesn't end at a zero byte.
        stored += static_cast<char>(c);
    }
    ASSERT_EQ(stored.size(), 22u); // 0 to 6, 8, 14 to 27
    screen_model screen(80, 0, 0);
    screen.write_text(stored);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(screen.cell(0, static_cast<int>(i)), static_cast<std::uint8_t>(stored[i]));
    }
    EXPECT_EQ(screen.cursor_column(), 22);
}

TEST(screen_model, codes_from_128_up_are_stored) {
    screen_model screen(80, 0, 0);
    screen.write_text("\x80\xff");
    // The cell must come back unsigned: as a signed char, 0x80 would be -128 and not equal 128.
    EXPECT_EQ(screen.cell(0, 0), 0x80);
    EXPECT_EQ(screen.cell(0, 1), 0xFF);
    EXPECT_EQ(screen.cursor_column(), 2);
}

// The literal is split after \x0b because a hex escape takes in every hex digit that follows, and
// "ab" would be read as part of it.
TEST(screen_model, moves_store_nothing_and_tab_blanks_overwrite) {
    screen_model screen(80, 0, 0);
    screen.write_text(std::string(20, 'x'));
    // Home, two letters, a tab to column 8; then the moves, which must leave the cells alone.
    screen.write_text("\x0b"
                      "ab\t\x1c\x1d\x1e\x1f\a");
    // "ab" leaves column 2, so the tab blanks columns 2 to 7 and the last 12 of the 20 x's stay.
    // Then 28 goes to column 9, 29 back to 8, 30 has no row above, and 31 goes down to row 1.
    EXPECT_EQ(screen.row_text(0), "ab      " + std::string(12, 'x'));
    EXPECT_EQ(screen.cursor_row(), 1); // 31 from row 0
    EXPECT_EQ(screen.cursor_column(), 8);
}

TEST(screen_model, line_end_on_row_23_scrolls_rows_1_to_23_up_and_leaves_row_24) {
    // Something on row 24 first: a screen whose cursor started there.
    screen_model screen(80, 24, 0);
    // VT leaves row 24 without a line end, so the numbered rows start at row 0. A line end would
    // have led to row 23 instead.
    screen.write_text("KEEP\x0b");
    for (int n = 0; n < 24; ++n)
        screen.write_text(numbered_row(n) + "\r");
    // L0 to L22 filled rows 0 to 22; L23 went on row 23 and its line end scrolled once.
    for (int row = 0; row < 23; ++row)
        EXPECT_EQ(screen.row_text(row), numbered_row(row + 1));
    EXPECT_EQ(screen.row_text(23), "");
    EXPECT_EQ(screen.row_text(24), "KEEP");
    EXPECT_EQ(screen.cursor_row(), 23);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(screen_model, a_run_started_on_row_24_keeps_its_first_row_there) {
    screen_model screen(80, 24, 0);
    screen.write_text("FIRST\r");
    EXPECT_EQ(screen.cursor_row(), 23);
    // The position is already on row 23, so each of the 30 line ends scrolls. L30 ends on row 22
    // and L8 on row 0; L1 to L7 have left the window.
    for (int n = 1; n <= 30; ++n)
        screen.write_text(numbered_row(n) + "\r");
    // The last 23 lines stand on rows 0 to 22, row 23 is the empty row after the last line end.
    for (int row = 0; row < 23; ++row)
        EXPECT_EQ(screen.row_text(row), numbered_row(row + 8));
    EXPECT_EQ(screen.row_text(23), "");
    EXPECT_EQ(screen.row_text(24), "FIRST");
}

TEST(screen_model, rows_keep_their_order_and_cells_after_scrolling_round_the_window_twice) {
    screen_model screen(40, 0, 0);
    for (int n = 0; n < 60; ++n)
        screen.write_text(numbered_row(n) + "\r");
    // 60 line ends from row 0: 37 scrolls, the last 23 lines on rows 0 to 22.
    for (int row = 0; row < 23; ++row)
        EXPECT_EQ(screen.row_text(row), numbered_row(row + 37)) << row;
    // A row filled to the margin scrolls once more; the erase takes the z off the new row 23.
    screen.write_text(std::string(39, 'x') + "yz\x1d \x1d");
    // The 'y' in column 39 wraps on row 23, which is scroll 38: L59 moves from row 22 to 21 and
    // the filled row to 22.
    EXPECT_EQ(screen.row_text(21), numbered_row(59));
    EXPECT_EQ(screen.row_text(22), std::string(39, 'x') + "y");
    EXPECT_EQ(screen.cell(22, 39), 'y');
    // The erase left a blank in column 0, yet the text is empty: row_text leaves out trailing
    // blanks.
    EXPECT_EQ(screen.row_text(23), "");
    EXPECT_EQ(screen.cursor_row(), 23);
    EXPECT_EQ(screen.cursor_column(), 0);
    EXPECT_EQ(screen.row_text(24), "");
}

TEST(screen_model, a_wrap_on_row_24_continues_on_row_23) {
    screen_model screen(80, 24, 75);
    screen.write_text("abcdefgh");
    // Columns 75 to 79 take five letters. The blanks before them count as text, unlike those after
    // the last character.
    EXPECT_EQ(screen.row_text(24), std::string(75, ' ') + "abcde");
    EXPECT_EQ(screen.row_text(23), "fgh");
    EXPECT_EQ(screen.cursor_row(), 23);
    EXPECT_EQ(screen.cursor_column(), 3);
}

TEST(screen_model, form_feed_blanks_all_25_rows_and_goes_home) {
    screen_model screen(80, 24, 0);
    // Puts text both on row 24 and inside the window, so a form feed that blanked only the window
    // would leave "bottom" behind.
    screen.write_text("bottom\x0btop");
    screen.write_text("\x0c");
    for (int row = 0; row < screen_rows; ++row)
        EXPECT_EQ(screen.row_text(row), "") << row;
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST(screen_model, a_long_text_is_shown_in_full_over_as_many_rows_as_it_needs) {
    screen_model screen(40, 0, 0);
    std::string text;
    // The alphabet's 26 letters don't divide the 40 columns, so the rows start differently, with
    // 'a', 'o', 'c' and 'q', and a swapped or repeated row would be noticed. 130 characters make
    // three full rows and 10 more on row 3.
    for (int i = 0; i < 130; ++i)
        text += static_cast<char>('a' + i % 26);
    screen.write_text(text);
    EXPECT_EQ(screen.row_text(0), text.substr(0, 40));
    EXPECT_EQ(screen.row_text(1), text.substr(40, 40));
    EXPECT_EQ(screen.row_text(2), text.substr(80, 40));
    EXPECT_EQ(screen.row_text(3), text.substr(120));
    EXPECT_EQ(screen.cursor_row(), 3);
    EXPECT_EQ(screen.cursor_column(), 10);
}

TEST(screen_model, the_cursor_flag_starts_hidden_and_follows_show_cursor) {
    screen_model screen(80, 0, 0);
    EXPECT_FALSE(screen.cursor_is_shown());
    screen.show_cursor(true);
    EXPECT_TRUE(screen.cursor_is_shown());
    screen.show_cursor(false);
    EXPECT_FALSE(screen.cursor_is_shown());
}

} // namespace
} // namespace octaloop
