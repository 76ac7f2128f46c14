#include "console/startup/run_time/run_to_the_end.hpp"

#include "console/startup/program_end.hpp"

namespace octaloop {

int run_to_the_end(run_time& run, screen_model& screen, void (&dialogue)(run_time&), run_end end) {
    int status = 0;
    try {
        dialogue(run);
    } catch (const program_ended&) {
    } catch (...) {
        status = internal_error_status;
    }
    try {
        // The next-row step of the character output, as any line end.
        if (end == run_end::on_a_fresh_row && screen.cursor_column() != 0) screen.write_text("\n");
        screen.flush();
    } catch (const program_ended&) {
        // The output cannot take anything more (its reader has gone away, or the write failed):
        // there is nobody left to show anything to.
    }
    return status;
}

} // namespace octaloop
