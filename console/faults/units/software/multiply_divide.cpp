// Multiplication and division.

#include "console/faults/units/software/operations.hpp"
#include "console/faults/units/software/packing.hpp"

namespace octaloop::software {
namespace {

using enum operand_class;

// The exact 128-bit product of the significands lies in [2^126, 2^128); one shift normalises it.
unit_result multiply_finite(const operand& a, const operand& b, bool negative) {
    const u128 product = multiply(a.significand, b.significand);
    if ((product.high & extended_integer_bit) != 0) {
        return round_pack(negative, a.exponent + b.exponent + 1, product);
    }
    return round_pack(negative, a.exponent + b.exponent, shift_left(product, 1));
}

// The quotient of the significands to 128 bits plus a jammed remainder. With the first quotient
// bit q1 (1 when a's significand is not below b's) taken off by one subtraction, two 128 / 64
// steps give 128 more quotient bits, each step's numerator being below the divisor.
unit_result divide_finite(const operand& a, const operand& b, bool negative) {
    const std::uint64_t d = b.significand;
    const bool q1 = a.significand >= d;
    const std::uint64_t r0 = q1 ? a.significand - d : a.significand;
    const quotient_remainder step2 = divide(u128{r0, 0}, d);
    const quotient_remainder step3 = divide(u128{step2.remainder, 0}, d);
    const std::uint64_t sticky = step3.remainder != 0 ? 1 : 0;
    if (q1) { // quotient 1.q2q3 in [1, 2)
        const u128 q = shift_right_jam(u128{step2.quotient, step3.quotient}, 1);
        return round_pack(negative, a.exponent - b.exponent,
                          u128{q.high | extended_integer_bit, q.low | sticky});
    }
    // quotient 0.q2q3 in [1/2, 1): q2 has its top bit set
    return round_pack(negative, a.exponent - b.exponent - 1,
                      u128{step2.quotient, step3.quotient | sticky});
}

} // namespace

unit_result multiply(extended a, extended b) {
    const operand x = unpack(a), y = unpack(b);
    if (is_special(x) || is_special(y)) return special_result(x, y);
    const bool negative = x.negative != y.negative;
    unit_result r;
    if ((x.kind == infinity && y.kind == zero) || (x.kind == zero && y.kind == infinity)) {
        r = invalid_result();
    } else if (x.kind == infinity || y.kind == infinity) {
        r = {pack_infinity(negative), 0};
    } else if (x.kind == zero || y.kind == zero) {
        r = {pack_zero(negative), 0};
    } else {
        r = multiply_finite(x, y, negative);
    }
    return with_denormal_flag(r, x.denormal || y.denormal);
}

unit_result divide(extended a, extended b) {
    const operand x = unpack(a), y = unpack(b);
    if (is_special(x) || is_special(y)) return special_result(x, y);
    const bool negative = x.negative != y.negative;
    unit_result r;
    if ((x.kind == infinity && y.kind == infinity) || (x.kind == zero && y.kind == zero)) {
        r = invalid_result();
    } else if (x.kind == infinity) {
        r = {pack_infinity(negative), 0}; // infinity / 0 too, with no division-by-zero flag
    } else if (y.kind == infinity) {
        r = {pack_zero(negative), 0};
    } else if (y.kind == zero) {
        r = {pack_infinity(negative), exception_flag::zero_divide};
    } else if (x.kind == zero) {
        r = {pack_zero(negative), 0};
    } else {
        r = divide_finite(x, y, negative);
    }
    return with_denormal_flag(r, x.denormal || y.denormal);
}

} // namespace octaloop::software
