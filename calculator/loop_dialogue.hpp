// The program itself: the banner, the four questions, the loop model and the result listing.
#pragma once

#include <cstddef>

#include "console/startup/program_services/program_services.hpp"

namespace octaloop {

// The questions the dialogue asks, each answered by one line: a front end reads no key beyond
// the Enter of the last one.
inline constexpr std::size_t loop_dialogue_answers = 4;

// Runs the dialogue once, top to bottom. Returns after its last result line, to the process
// entry, which ends the program; an error stop, a break or the end of the input end it from
// inside through program_end(), which unwinds to that same entry.
void run_loop_dialogue(program_services& run);

} // namespace octaloop
