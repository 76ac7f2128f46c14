// The extended format taken apart and put back together for the software arithmetic path: the
// operand classes as the x87 sees them, the one rounding step every result goes through, and the
// x87's rules for not-a-number operands.
#pragma once

#include <cstdint>

#include "console/faults/units/arithmetic_unit.hpp"
#include "console/faults/units/software/u128.hpp"

namespace octaloop::software {

// What an operand is to the x87. `unsupported` covers the encodings the unit refuses with an
// invalid operation: unnormals (an exponent inside the range without the integer bit, which
// includes the pseudo-zeros), pseudo-infinities and pseudo-NaNs (the largest exponent without
// the integer bit).
enum class operand_class { zero, finite, infinity, quiet_nan, signaling_nan, unsupported };

// One operand taken apart. For a finite operand the value is significand x 2^(exponent - 63) with
// bit 63 of the significand set: denormals and pseudo-denormals are normalised here, their
// exponent then lying below -16382, and `denormal` remembers that the unit flags them.
struct operand {
    operand_class kind = operand_class::zero;
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
    bool denormal = false;
};

operand unpack(extended x);

inline bool is_nan(const operand& x) {
    return x.kind == operand_class::quiet_nan || x.kind == operand_class::signaling_nan;
}
// True when the operand stops the operation before any arithmetic: a not-a-number value or an
// encoding the unit refuses.
inline bool is_special(const operand& x) {
    return is_nan(x) || x.kind == operand_class::unsupported;
}
// Exactly one, finite, with exponent 0 and nothing but the integer bit.
inline bool is_one(const operand& x) {
    return x.kind == operand_class::finite && !x.negative && x.exponent == 0 &&
           x.significand == extended_integer_bit;
}

extended pack_zero(bool negative);
extended pack_infinity(bool negative);
// A finite operand with exponent -16382 or more, packed as it is (no rounding needed).
extended pack_normal(bool negative, int exponent, std::uint64_t significand);

// The rounding step: the value significand x 2^(exponent - 127), whose significand has bit 127
// set, rounded to nearest even into the extended format with the x87's masked responses:
// - a magnitude that rounds to 2^16384 or more gives infinity with overflow and precision;
// - a magnitude below 2^-16382 is denormalised first and then rounded at the fixed denormal
//   position (a carry out of it gives the smallest normal); underflow is raised when the result
//   is inexact and the value is tiny after rounding, that is when rounding it to 64 bits with an
//   unbounded exponent would still leave it below 2^-16382 (the unit decides tininess after
//   rounding);
// - precision when any bit is lost.
// Bits below the 128 kept must have been jammed into bit 0 by the caller. `known_inexact` makes
// the result count as inexact whatever its bits say, for the operations where the unit reports
// precision even for a result it formed exactly.
unit_result round_pack(bool negative, int exponent, u128 significand, bool known_inexact = false);

// The result of an operation with an operand that `is_special`: an unsupported encoding gives the
// indefinite value with invalid; otherwise the not-a-number operand, made quiet, with invalid
// when it was signaling. Of two not-a-number operands a quiet one wins over a signaling one, and
// else the larger significand wins; with equal significands the result is negative only when
// both operands are.
unit_result special_result(const operand& x);
unit_result special_result(const operand& a, const operand& b);

inline unit_result invalid_result() { return {indefinite_nan, exception_flag::invalid}; }

// The denormal-operand flag as the unit raises it: for a denormal (or pseudo-denormal) operand of
// an operation that ends neither in invalid nor in a division by zero.
inline unit_result with_denormal_flag(unit_result r, bool any_denormal_operand) {
    if (any_denormal_operand &&
        (r.exceptions & (exception_flag::invalid | exception_flag::zero_divide)) == 0) {
        r.exceptions |= exception_flag::denormal;
    }
    return r;
}

} // namespace octaloop::software
