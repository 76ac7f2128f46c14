// Conversion of the number at the start of a typed line, on its own so it needs nothing of the
// console.
#pragma once

#include <string_view>

#include "console/faults/arithmetic.hpp"

namespace octaloop {

// The number at the start of `text` as an extended value; anything that is not a number gives 0.
// Blanks first are passed over; then either "&" with a base letter (H, O or Q, B; any other
// character means base 8) and 16-bit digits read as a signed number, or a decimal number with
// optional sign, point and exponent (E, e, D or d). A minus sign before a mantissa of zeros gives
// negative zero. Never latches a fault.
extended scan_number(arithmetic& math, std::string_view text);

} // namespace octaloop
