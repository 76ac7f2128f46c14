// Ending the program from anywhere inside the dialogue.
#pragma once

namespace octaloop {

// Thrown by program_end() and caught once, at the process's entry, which then gives the console
// back and exits with status 0. Unwinding to there runs every clean-up on the way, so every way
// out (normal end, error report, break, end of input, a reader that went away) ends the same way.
struct program_ended {};

[[noreturn]] inline void program_end() { throw program_ended{}; }

} // namespace octaloop
