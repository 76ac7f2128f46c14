#include "console/startup/program_services/complete_dialogue.hpp"

#include "console/startup/program_end.hpp"

namespace octaloop {

int complete_dialogue(program_services& run, screen_model& screen,
                      void (&dialogue)(program_services&), output_end end) {
    int status = 0;
    try {
        dialogue(run);
    } catch (const program_ended&) {
    } catch (...) {
        status = internal_error_status;
    }
    try {
        // The next-row step of the character output, as any line end.
        if (end == output_end::on_a_fresh_row && screen.cursor_column() != 0)
            screen.write_text("\n");
        screen.flush();
    } catch (const program_ended&) {
        // The output cannot take anything more (its reader has gone away, or the write failed):
        // there is nobody left to show anything to.
    }
    return status;
}

} // namespace octaloop
