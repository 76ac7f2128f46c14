// The end of every front end's run: the dialogue run until the program ends, then what the screen
// still holds back shown.
#pragma once

#include <string>
#include <string_view>

#include "console/output/screen_model.hpp"
#include "console/startup/program_services/program_services.hpp"

namespace octaloop {

// An exception nobody expected is an internal error of the program: the front end still gives
// everything back, prints nothing and tells it by this exit status (EX_SOFTWARE).
inline constexpr int internal_error_status = 70;

// The output could not be written: a full disk, an I/O error, a descriptor that takes no bytes
// (EX_IOERR). The front end tells it, after giving everything back, with output_error_message on
// standard error. A reader that has gone away is no failure.
inline constexpr int output_error_status = 74;

// The input could not be read: a directory, a descriptor open for writing only, an I/O error.
// Told the same way, with input_error_message; the end of the input is no failure.
inline constexpr int input_error_status = 74;

// The line that tells a failure of `what` ("cannot write the output"); `reason` is the system's
// text for the error ("No space left on device").
inline std::string failure_message(std::string_view what, std::string_view reason) {
    std::string line = "octaloop: ";
    line += what;
    line += ": ";
    line += reason;
    line += '\n';
    return line;
}
inline std::string output_error_message(std::string_view reason) {
    return failure_message("cannot write the output", reason);
}
inline std::string input_error_message(std::string_view reason) {
    return failure_message("cannot read the input", reason);
}

// Where the output is left at the end. A terminal or a text stream ends on a fresh row: when the
// run stopped inside a row (an error report, a break, the input ending at a question), a line end
// follows, so that whatever comes next (the shell's prompt) starts a row of its own and a piped
// transcript ends with a line end like every text stream. A page leaves its cursor where the
// dialogue stopped.
enum class output_end { on_a_fresh_row, where_it_stopped };

// Runs `dialogue` on `run` until it returns or the program ends (program_ended), ends the row as
// `end` says, then flushes `screen`; output that cannot be written by then ends nothing a second
// time (the front end's sink tells whether that was a failure). Gives the exit status: 0 for
// every end the program makes itself, internal_error_status for anything else the dialogue threw.
int complete_dialogue(program_services& run, screen_model& screen,
                      void (&dialogue)(program_services&), output_end end);

} // namespace octaloop
