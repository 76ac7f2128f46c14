// The end of a statement and the error stop: where a fault latched inside a statement is reported
// and the run ends.
#pragma once

#include <cstdint>

#include "console/faults/arithmetic.hpp"
#include "console/output/console_output.hpp"

namespace octaloop {

// The end-of-statement check at statement `location`: returns when no fault of the statement is
// latched in `math`; otherwise stops with that fault. Every operation of the statement has
// finished by then, since faults are found inside each one.
void end_of_statement(console_output& output, arithmetic& math, std::uint32_t location);

// Writes the error report for run-time error `number` at statement `location` (a fault still
// pending takes the number's place), with fresh arithmetic settings, and ends the program
// (program_end). Never returns.
[[noreturn]] void error_stop(console_output& output, arithmetic& math, std::uint16_t number,
                             std::uint32_t location);

} // namespace octaloop
