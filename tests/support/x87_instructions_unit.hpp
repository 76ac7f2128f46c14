// The x87 unit with the x87's own F2XM1 and FYL2X in place of the correctly rounded 2^x - 1 and
// y log2 x, for the tests and the search that hold those steps against the instructions (their
// flags, their special cases, the arguments where their last bit reaches a listing).
#pragma once

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop {

// Only call when x87_unit_built() is true.
const arithmetic_unit& x87_instructions_unit();

} // namespace octaloop
