// The one-row error report that ends a run stopped by a run-time error.
#pragma once

#include <cstdint>

#include "console/faults/arithmetic.hpp"
#include "console/output/console_output.hpp"

namespace octaloop {

// Writes the report with the character output, without fit tests: a line end, "Error", the
// number and the location in the number display form, with " at pgm-ctr:" between them, and no
// line end after it. `math`, which forms the numbers, must have no fault pending.
void write_error_report(console_output& output, arithmetic& math, std::uint16_t number,
                        std::uint32_t location);

} // namespace octaloop
