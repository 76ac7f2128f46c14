// The logarithm and the powers over the fault-checked arithmetic: the two mathematical steps the
// loop formulas call, the natural logarithm and raising to a power, and the 2 to the power y both
// the power and the number conversions are built on.
#pragma once

#include "console/faults/arithmetic.hpp"

namespace octaloop {

// 2 to the power y as the unit forms it: y split into its whole part k, toward minus infinity,
// and its fraction f in [0, 1); then (2^f - 1) + 1, scaled by 2^k. Needs a finite y whose whole
// part the scaling can take.
extended two_to_power(arithmetic& math, extended y);

// ln x as ln 2 times log2 x, one correctly rounded unit operation. Rejects, as an invalid operation
// (5), every argument that is not a positive, finite, normal value: zeros, negatives, infinities,
// not-a-number values and denormals; what it gives then is meaningless.
extended natural_log(arithmetic& math, extended x);

// base raised to exponent, first matching case first:
//   exponent zero                          -> 1 (the base is not examined)
//   base zero, exponent positive           -> the base itself
//   base zero, exponent negative           -> the indefinite value, with no fault
//   whole exponent, |n| < 65536            -> repeated squaring (any non-zero base)
//   whole exponent, 65536 <= |n| < 2^64    -> 2^(n log2 |base|), negated for an odd n and a
//                                             negative base
//   any other exponent                     -> 2^(exponent log2 base); a negative base is invalid
// Not-a-number operands are invalid (5) at the comparisons with zero; the logarithm route rejects
// a base as natural_log does (5); 2^y is invalid (5) for 2048 <= |y| < 16384 and an invalid
// integer conversion (6) from 16384 up.
extended power(arithmetic& math, extended base, extended exponent);

} // namespace octaloop
