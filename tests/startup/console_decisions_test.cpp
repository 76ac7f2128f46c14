// The pure decisions of start-up: which arithmetic runs, whether the output is a terminal, the
// screen width, what the terminal's answers say and where the output begins.
#include <gtest/gtest.h>

#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/startup/console_facts.hpp"
#include "console/startup/linux/terminal_found.hpp"
#include "console/startup/unit_choice.hpp"

namespace octaloop {
namespace {

TEST(unit_choice, the_setting_decides_where_a_unit_is_fitted_and_nothing_helps_where_none_is) {
    struct {
        setting_answer unit_87;
        bool fitted;
        bool hardware;
    } const cases[] = {
        {setting_answer::yes, true, true},
        {setting_answer::absent, true, true}, // the probe finds the unit
        {setting_answer::no, true, false},    // unit there, left unused
        {setting_answer::yes, false, false},  // nothing to use: software path
        {setting_answer::absent, false, false},
        {setting_answer::no, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hardware_unit_chosen(c.unit_87, c.fitted), c.hardware)
            << "setting " << static_cast<int>(c.unit_87) << ", fitted " << c.fitted;
    }
}

TEST(unit_choice, the_units_given_on_this_machine) {
    EXPECT_EQ(&chosen_unit(setting_answer::no), &software_unit());
    if (!x87_unit_built()) {
        EXPECT_EQ(&chosen_unit(setting_answer::yes), &software_unit());
        EXPECT_EQ(&chosen_unit(setting_answer::absent), &software_unit());
        return;
    }
    EXPECT_EQ(&chosen_unit(setting_answer::yes), &x87_unit());
    EXPECT_EQ(&chosen_unit(setting_answer::absent), &x87_unit());
}

TEST(console_kind, escape_sequences_need_a_terminal_of_a_known_kind) {
    struct {
        bool isatty;
        const char* term;
        bool terminal;
    } const cases[] = {
        {true, "xterm-256color", true},
        {true, "screen", true},
        {true, "linux", true},
        {true, nullptr, false}, // TERM unset
        {true, "", false},
        {true, "dumb", false},
        {false, "xterm", false}, // a pipe or a file, whatever TERM says
        {false, nullptr, false},
        {true, "dumb-ish", true}, // only "dumb" itself is refused
    };
    for (const auto& c : cases) {
        EXPECT_EQ(output_is_terminal(c.isatty, c.term), c.terminal)
            << "isatty " << c.isatty << ", TERM " << (c.term ? c.term : "(unset)");
    }
}

TEST(console_kind, forty_columns_only_on_a_terminal_narrower_than_eighty) {
    struct {
        bool terminal;
        int columns;
        int width;
    } const cases[] = {
        {true, 80, 80},  {true, 79, 40},  {true, 40, 40},
        {true, 1, 40},   {true, 132, 80}, {true, 0, 80}, // a terminal that does not tell its width
        {false, 30, 80}, {false, 0, 80},                 // a stream has no width of its own
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screen_width_for(c.terminal, c.columns), c.width)
            << "terminal " << c.terminal << ", columns " << c.columns;
    }
}

TEST(terminal_found, answers_fill_in_what_the_terminal_said) {
    using kind = terminal_report::kind;
    terminal_found found;
    found.note({kind::cursor_position, 1, 2});  // Shift+F3 typed before the start looks alike
    found.note({kind::cursor_position, 5, 17}); // the terminal's own answer comes last
    found.note({kind::mode_state, 25, 2});
    found.note({kind::mode_state, 7, 3});
    found.note({kind::mode_state, 12, 1}); // a mode not asked for tells nothing
    EXPECT_FALSE(found.all_answered);
    found.note({kind::device_attributes, 0, 0});
    EXPECT_TRUE(found.all_answered);
    EXPECT_EQ(found.cursor_row, 4);
    EXPECT_EQ(found.cursor_column, 16);
    EXPECT_EQ(found.cursor_visible, false);
    EXPECT_EQ(found.autowrap, true);

    // State 0: the terminal does not know the mode; 4: reset for good.
    terminal_found unknown;
    unknown.note({kind::mode_state, 25, 0});
    unknown.note({kind::mode_state, 7, 4});
    EXPECT_EQ(unknown.cursor_visible, std::nullopt);
    EXPECT_EQ(unknown.autowrap, false);
}

TEST(terminal_found, the_output_begins_where_the_cursor_stands) {
    const auto at = [](int row, int column) {
        terminal_found found;
        found.cursor_row = row;
        found.cursor_column = column;
        return found;
    };
    struct {
        terminal_found found;
        int width;
        int row, column;
        start_move move;
    } const cases[] = {
        // Not answered: column 0 of the window's last row, as before anything was asked.
        {terminal_found{}, 80, 23, 0, start_move::to_column_0},
        {at(0, 16), 80, 0, 16, start_move::none}, // after "Output follows: "
        {at(7, 79), 80, 7, 79, start_move::none},
        {at(24, 0), 80, 24, 0, start_move::none}, // the bottom row of 25, outside the window
        {at(40, 3), 80, 24, 3, start_move::none}, // below the 25th row of a tall terminal
        // Beyond the last column of the width in use (a terminal of 100 columns): the start of
        // the next row, as after a character in the last column.
        {at(5, 80), 80, 6, 0, start_move::to_the_next_row},
        {at(23, 95), 80, 23, 0, start_move::to_the_next_row},
        {at(24, 40), 40, 23, 0, start_move::to_the_next_row},
    };
    for (const auto& c : cases) {
        const start_position start = start_position_for(c.found, c.width);
        EXPECT_EQ(start.row, c.row) << c.found.cursor_row.value_or(-1);
        EXPECT_EQ(start.column, c.column) << c.found.cursor_column.value_or(-1);
        EXPECT_EQ(start.move, c.move) << c.found.cursor_column.value_or(-1);
    }
}

} // namespace
} // namespace octaloop
