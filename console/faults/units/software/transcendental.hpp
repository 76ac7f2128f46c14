// The unrounded steps of F2XM1 and FYL2X in the wide format, apart from their special cases and
// their one rounding (operations.hpp has the operations themselves). Kept visible so that a
// test can measure their accuracy against an independent high-precision reference.
#pragma once

#include <array>

#include "console/faults/units/software/wide.hpp"

namespace octaloop::software {

inline constexpr int expm1_terms = 34; // 1/1! ... 1/34!
inline constexpr int atanh_terms = 28; // 1/1, 1/3, ..., 1/55

// The series' coefficients: 1/k! for k = 0 .. expm1_terms, and 1/(2k + 1) for k = 0 ..
// atanh_terms - 1, each the wide quotient truncated to 128 bits.
extern const std::array<wide, expm1_terms + 1> inverse_factorials;
extern const std::array<wide, atanh_terms> inverse_odd_numbers;

// 2^x - 1 for a finite x with 0 < |x| < 1.
wide two_to_x_minus_1_wide(const operand& x);

// log2 x for a finite positive x other than 1; `exact` tells whether the result is exact (x a
// power of two, log2 x then a whole number).
wide log2_wide(const operand& x, bool& exact);

} // namespace octaloop::software
