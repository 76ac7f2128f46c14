// Addition and subtraction.

#include "console/faults/units/software/operations.hpp"
#include "console/faults/units/software/packing.hpp"

namespace octaloop::software {
namespace {

// a + b for two finite non-zero operands. The larger magnitude goes first, both significands are
// placed one bit below the top of 128 bits (room for the carry of a sum), and the smaller one is
// shifted into line with jamming. Bits are lost only when the exponents are 64 or more apart;
// the result's top bit then lies within one place of the larger operand's, so the jammed bit
// stays far below the rounding position. Otherwise the sum or difference is exact.
unit_result add_finite(operand a, operand b) {
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        const operand t = a;
        a = b;
        b = t;
    }
    const u128 big = shift_right(u128{a.significand, 0}, 1);
    const u128 small =
        shift_right_jam(shift_right(u128{b.significand, 0}, 1), a.exponent - b.exponent);
    const u128 sum = a.negative == b.negative ? add(big, small) : subtract(big, small);
    if (is_zero(sum))
        return {pack_zero(false), 0}; // exact cancellation gives +0 when rounding to nearest
    const int shift = leading_zeros(sum);
    return round_pack(a.negative, a.exponent + 1 - shift, shift_left(sum, shift));
}

// a + b once any not-a-number or unsupported operand has been dealt with. `b` may carry a sign
// already flipped for a subtraction.
unit_result add_operands(const operand& a, const operand& b) {
    using enum operand_class;
    if (a.kind == infinity || b.kind == infinity) {
        if (a.kind == infinity && b.kind == infinity && a.negative != b.negative) {
            return invalid_result();
        }
        return {pack_infinity(a.kind == infinity ? a.negative : b.negative), 0};
    }
    if (a.kind == zero && b.kind == zero) return {pack_zero(a.negative && b.negative), 0};
    // One zero: the other operand, through the rounding step so that a pseudo-denormal comes out
    // in its normal encoding.
    if (a.kind == zero) return round_pack(b.negative, b.exponent, u128{b.significand, 0});
    if (b.kind == zero) return round_pack(a.negative, a.exponent, u128{a.significand, 0});
    return add_finite(a, b);
}

} // namespace

unit_result add(extended a, extended b) {
    const operand x = unpack(a), y = unpack(b);
    if (is_special(x) || is_special(y)) return special_result(x, y);
    return with_denormal_flag(add_operands(x, y), x.denormal || y.denormal);
}

unit_result subtract(extended a, extended b) {
    const operand x = unpack(a);
    operand y = unpack(b);
    // A not-a-number operand keeps its own sign: the subtraction flips only a number's sign.
    if (is_special(x) || is_special(y)) return special_result(x, y);
    y.negative = !y.negative;
    return with_denormal_flag(add_operands(x, y), x.denormal || y.denormal);
}

} // namespace octaloop::software
