// The pure decisions of start-up: which arithmetic runs, whether the output is a terminal, the
// screen width.
#include <gtest/gtest.h>

#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/startup/console_facts.hpp"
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

} // namespace
} // namespace octaloop
