// The x87 floating-point unit as an arithmetic_unit (x86 machines only).
#pragma once

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop {

// True when this build can use the x87 unit at all (an x86 target).
bool x87_unit_built();

// The unit itself: every operation on the x87, except 2^x - 1 and y log2 x, which are the
// software path's correctly rounded steps (x87_unit.cpp says why). Only call when
// x87_unit_built() is true. Invalid, division by zero and overflow it reports as each
// operation's own; the denormal, underflow and precision flags may include ones an earlier
// operation raised (arithmetic_unit.hpp).
const arithmetic_unit& x87_unit();

// The same unit with every reported exception the operation's own, for the tests that hold each
// flag against the software unit. The program never uses it.
const arithmetic_unit& x87_exact_flags_unit();

// The same unit with the x87's own F2XM1 and FYL2X, for the tests and the search that hold the
// correctly rounded steps against the instructions (their flags, their special cases, the
// arguments where their last bit reaches a listing). The program never uses it.
const arithmetic_unit& x87_instructions_unit();

} // namespace octaloop
