// The unrounded steps of F2XM1 and FYL2X in the wide format, apart from their special cases and
// their one rounding (soft_operations.hpp has the operations themselves). Kept visible so that a
// test can measure their accuracy against an independent high-precision reference.
#pragma once

#include "console/faults/units/software/soft_wide.hpp"

namespace octaloop::soft {

// 2^x - 1 for a finite x with 0 < |x| < 1.
wide two_to_x_minus_1_wide(const operand& x);

// log2 x for a finite positive x other than 1; `exact` tells whether the result is exact (x a
// power of two, log2 x then a whole number).
wide log2_wide(const operand& x, bool& exact);

} // namespace octaloop::soft
