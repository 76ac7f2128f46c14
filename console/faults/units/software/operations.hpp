// The operations of the software arithmetic path, one function each, with the x87's results and
// flags under the program's settings (64-bit significand, round to nearest even, every exception
// masked). software_unit.cpp puts them behind the arithmetic_unit interface.
#pragma once

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop::software {

// Correctly rounded.
unit_result add(extended a, extended b);
unit_result subtract(extended a, extended b); // a - b
unit_result multiply(extended a, extended b);
unit_result divide(extended a, extended b); // a / b
unit_result square_root(extended x);

// FRNDINT and FSCALE.
unit_result round_to_integer(extended x, rounding direction);
unit_result scale(extended x, extended power);

// F2XM1 and FYL2X, formed in a wider format and rounded once (see wide.hpp); the x87 unit
// uses these two as well.
unit_result two_to_x_minus_1(extended x);
unit_result y_log2_x(extended y, extended x);

// Conversions and the comparison.
extended from_double(double value);
extended from_single(single value);
extended from_integer(std::int64_t value);
single_result to_single(extended x);
compare_result compare(extended a, extended b);

} // namespace octaloop::software
