// The run-time's print operations: the break check point before each item and none before a line
// end, and the error stop of a number that is not finite.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "console/startup/program_end.hpp"
#include "console/startup/program_services/program_services.hpp"
#include "tests/support/arithmetic_paths.hpp"
#include "tests/support/scripted_keyboard.hpp"
#include "tests/support/test_outside_events.hpp"

namespace octaloop {
namespace {

// Runs the print operations against an in-memory screen, with a scripted keyboard and a fake event
// source that counts polls and can report a break. Each text or number is expected to poll first
// and show afterwards, so a break or an error stop leaves on the screen only what earlier items
// put there. Both ends of the run arrive as program_ended, and the tests then read the cursor and
// the rows.
class program_services_print : public ::testing::Test {
  protected:
    // Column 70 of 80 leaves 10 columns, too few for the 24-character label below.
    screen_model screen{80, 0, 70};
    scripted_keyboard keys;
    test_outside_events events;
    // Declared last because members are built in order and this one takes the other three.
    program_services run{unit_for_tests(), screen, keys, &events};
};

TEST_F(program_services_print, a_pending_break_ends_print_text_and_print_number_before_they_show) {
    events.break_from_poll = 1;
    EXPECT_THROW(run.print_text("label that would not fit"), program_ended);
    EXPECT_THROW(run.print_number(1.5f), program_ended);
    // Not even the fit test's line end happened.
    EXPECT_EQ(screen.cursor_row(), 0);
    EXPECT_EQ(screen.cursor_column(), 70);
    EXPECT_EQ(screen.row_text(0), "");
}

TEST_F(program_services_print, a_line_end_has_no_break_check_point) {
    events.break_from_poll = 1;
    run.print_line_end();
    EXPECT_EQ(events.polls, 0);
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 0);
}

TEST_F(program_services_print, every_item_of_a_result_row_passes_its_check_point_in_order) {
    std::string shown_at_polls;
    // Runs inside the poll, so it records the row before the current item shows.
    events.on_poll = [&] { shown_at_polls += screen.row_text(1) + "|"; };
    // Leaves column 70 of row 0, so the items land on row 1, which the callback reads.
    run.print_line_end();
    run.print_text("Radiation Resistance = ");
    run.print_number(0.5f);
    run.print_text(" Ohms.");
    run.print_line_end();
    EXPECT_EQ(events.polls, 3);
    // The first entry is empty, and row_text() leaves out the label's trailing blank.
    EXPECT_EQ(shown_at_polls, "|Radiation Resistance =|Radiation Resistance =  .5|");
    EXPECT_EQ(screen.row_text(1), "Radiation Resistance =  .5  Ohms.");
}

TEST_F(program_services_print,
       a_number_that_is_not_finite_stops_with_error_6_after_the_check_point) {
    const float values[] = {std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (const float value : values) {
        // Assigned in place, since run goes on writing to this same object.
        screen = screen_model(80, 0, 0);
        events.polls = 0;
        run.program_start();
        EXPECT_THROW(run.statement(823,
                                   [&] {
                                       run.print_text("Q = ");
                                       run.print_number(value);
                                   }),
                     program_ended);
        // One poll for the label, one for the number.
        EXPECT_EQ(events.polls, 2) << "the break check point comes before the error stop";
        // Nothing of the value shows: the report's line end follows the label.
        EXPECT_EQ(screen.row_text(0), "Q =");
        EXPECT_EQ(screen.row_text(1), "Error 6  at pgm-ctr: 823");
    }
}

} // namespace
} // namespace octaloop
