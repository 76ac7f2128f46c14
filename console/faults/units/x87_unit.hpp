// The x87 floating-point unit as an arithmetic_unit (x86 machines only).
#pragma once

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop {

// True when this build can use the x87 unit at all (an x86 target).
bool x87_unit_built();

// The unit itself: every operation on the x87, except 2^x - 1 and y log2 x, which are the
// software path's correctly rounded steps (x87_unit.cpp says why). Only call when
// x87_unit_built() is true.
const arithmetic_unit& x87_unit();

} // namespace octaloop
