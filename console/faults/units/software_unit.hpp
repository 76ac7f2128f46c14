// The software arithmetic path: the x87's operations on the same 80-bit values, in portable C++
// (64-bit integer arithmetic only), for machines without the unit and for `87=F`.
#pragma once

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop {

// The unit itself; available on every build. Its results and exception flags are the x87's under
// the program's settings, bit for bit, for every operation that the x87 rounds correctly; F2XM1
// and FYL2X are correctly rounded here, which the x87 is not always (see transcendental.cpp).
// The denormal-operand flag follows the x87 as far as it has been observed.
const arithmetic_unit& software_unit();

} // namespace octaloop
