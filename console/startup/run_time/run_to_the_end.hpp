// The end of every front end's run: the dialogue run until the program ends, then what the screen
// still holds back shown.
#pragma once

#include "console/output/screen_model.hpp"
#include "console/startup/run_time/run_time.hpp"

namespace octaloop {

// An exception nobody expected is an internal error of the program: the front end still gives
// everything back, prints nothing and tells it by this exit status (EX_SOFTWARE).
inline constexpr int internal_error_status = 70;

// Runs `dialogue` on `run` until it returns or the program ends (program_ended), then flushes
// `screen`; a reader of the output that has gone away by then is no failure. Gives the exit
// status: 0 for every end the program makes itself, internal_error_status for anything else the
// dialogue threw.
int run_to_the_end(run_time& run, screen_model& screen, void (&dialogue)(run_time&));

} // namespace octaloop
