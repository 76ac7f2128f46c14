// The number display form: a sign position, the value to 16 significant digits, a trailing blank.
#pragma once

#include <string>

#include "console/faults/arithmetic.hpp"

namespace octaloop {

// The display text of `value`: " " or "-", the figure in plain notation from 0.1 up to below
// 10^16 (no 0 before the point) or in exponent notation ("E+016", "E-002") otherwise, trailing
// zeros after the point removed, and one blank at the end; 3 to 24 characters for the values
// this program shows. Zeros, denormals and unnormals show as " 0 ".
//
// Needs a finite `value` and `math` with no fault pending (a pending fault would spoil every
// step). Every step runs on `math`, so the last digit is the one the arithmetic unit gives; for
// the singles and the whole numbers below 2^31 this program shows, no step faults.
std::string format_number(arithmetic& math, extended value);

} // namespace octaloop
