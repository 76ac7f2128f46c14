// The program itself: the banner, the four questions, the loop model and the result listing.
#pragma once

#include "console/startup/run_time/run_time.hpp"

namespace octaloop {

// Runs the dialogue once, top to bottom. It never returns: it ends with program_end(), after its
// last result line, at an error stop or at a break.
[[noreturn]] void run_loop_dialogue(run_time& run);

} // namespace octaloop
