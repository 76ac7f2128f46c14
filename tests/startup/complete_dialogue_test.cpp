// The end of a front end's run: where the output is left, a line end only when the run stopped
// inside a row, and the exit status.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "console/output/stream_renderer.hpp"
#include "console/startup/program_end.hpp"
#include "console/startup/program_services/complete_dialogue.hpp"
#include "tests/support/arithmetic_paths.hpp"
#include "tests/support/memory_sink.hpp"
#include "tests/support/scripted_keyboard.hpp"

namespace octaloop {
namespace {

// Leaves the cursor after the trailing blank with no line end, so a newline in the transcript can
// only come from the ending.
void stops_inside_a_row(program_services& run) {
    run.print_text("Error 11  at pgm-ctr: 397 ");
    program_end();
}
// The row is already closed here, so a fresh row needs nothing more: the transcript holds one
// newline, not two.
void stops_at_the_start_of_a_row(program_services& run) {
    run.print_text("last result row");
    run.print_line_end();
    program_end();
}
void returns_inside_a_row(program_services& run) { run.print_text("? 12"); }
// The exception must be turned into a returned status; the open "? " row still gets its line end.
void throws_something_else(program_services& run) {
    run.print_text("? ");
    throw std::runtime_error("unexpected");
}

TEST(complete_dialogue, a_run_that_stopped_inside_a_row_ends_on_a_fresh_one_where_asked) {
    struct end_case {
        const char* what;
        void (&dialogue)(program_services&);
        output_end end;
        std::string transcript;
        int status;
    };
    // The first and last cases run the same dialogue and differ only in `end`, which alone
    // accounts for the extra newline.
    const end_case cases[] = {
        {"an error report", stops_inside_a_row, output_end::on_a_fresh_row,
         "Error 11  at pgm-ctr: 397 \n", 0},
        {"a row already ended", stops_at_the_start_of_a_row, output_end::on_a_fresh_row,
         "last result row\n", 0},
        {"a dialogue that returns inside a row", returns_inside_a_row, output_end::on_a_fresh_row,
         "? 12\n", 0},
        {"an internal error", throws_something_else, output_end::on_a_fresh_row, "? \n",
         internal_error_status},
        {"a page keeps its cursor", stops_inside_a_row, output_end::where_it_stopped,
         "Error 11  at pgm-ctr: 397 ", 0},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        // New objects for each case keep transcripts apart; locals are destroyed in reverse order,
        // so the sink outlasts the renderer and screen built on it.
        memory_sink sink;
        stream_renderer renderer(sink);
        screen_model screen(80, 23, 0, &renderer);
        scripted_keyboard keys;
        program_services run(unit_for_tests(), screen, keys);
        EXPECT_EQ(complete_dialogue(run, screen, c.dialogue, c.end), c.status);
        // Read while renderer and screen still exist, so the text must have reached the sink by
        // the time complete_dialogue returns.
        EXPECT_EQ(sink.delivered(), c.transcript);
    }
}

} // namespace
} // namespace octaloop
