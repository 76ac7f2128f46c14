#include "console/faults/units/software/wide.hpp"

namespace octaloop::software {
namespace {

constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

// A non-zero 128-bit magnitude worth magnitude x 2^(exponent - 127) before normalising.
wide normalised(bool negative, int exponent, u128 magnitude) {
    const int shift = leading_zeros(magnitude);
    return {negative, exponent - shift, shift_left(magnitude, shift)};
}

} // namespace

wide to_wide(const operand& x) {
    if (x.kind == operand_class::zero) return {x.negative, 0, {}};
    return {x.negative, x.exponent, u128{x.significand, 0}};
}

wide to_wide(int value) {
    if (value == 0) return {};
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    return normalised(negative, 127, u128{0, magnitude});
}

wide negated(wide a) {
    a.negative = !a.negative;
    return a;
}

// Larger magnitude first; the smaller one shifted into line, its lost bits truncated. A sum that
// carries out of 128 bits loses its lowest bit; a difference is renormalised. Both operands
// within 128 bits of each other and without bits below those kept give the exact result
// whenever it fits in 128 bits.
wide add(const wide& a, const wide& b) {
    if (is_zero(a)) return b;
    if (is_zero(b)) return a;
    const bool a_first = a.exponent > b.exponent ||
                         (a.exponent == b.exponent && !less(a.significand, b.significand));
    const wide& big = a_first ? a : b;
    const wide& small = a_first ? b : a;
    const u128 aligned = shift_right(small.significand, big.exponent - small.exponent);
    if (big.negative == small.negative) {
        const u128 sum = add(big.significand, aligned);
        if (less(sum, big.significand)) { // carried out of bit 127
            const u128 halved = shift_right(sum, 1);
            return {big.negative, big.exponent + 1, u128{halved.high | top_bit, halved.low}};
        }
        return {big.negative, big.exponent, sum};
    }
    const u128 difference = subtract(big.significand, aligned);
    if (is_zero(difference)) return {};
    return normalised(big.negative, big.exponent, difference);
}

// The top 128 bits of the 256-bit product, from four 64 x 64 products.
wide multiply(const wide& a, const wide& b) {
    const bool negative = a.negative != b.negative;
    if (is_zero(a) || is_zero(b)) return {negative, 0, {}};
    const u128 p11 = multiply(a.significand.high, b.significand.high);
    const u128 p10 = multiply(a.significand.high, b.significand.low);
    const u128 p01 = multiply(a.significand.low, b.significand.high);
    const u128 p00 = multiply(a.significand.low, b.significand.low);
    // bits 64..127 of the product, with their carries into bit 128
    const u128 middle = add(add(u128{0, p00.high}, u128{0, p10.low}), u128{0, p01.low});
    const u128 top = add(add(add(p11, u128{0, p10.high}), u128{0, p01.high}), u128{0, middle.high});
    // The significands being at least 2^127 each, the top half is at least 2^126.
    if ((top.high & top_bit) != 0) return {negative, a.exponent + b.exponent + 1, top};
    const u128 shifted = shift_left(top, 1);
    return {negative, a.exponent + b.exponent,
            u128{shifted.high, shifted.low | (middle.low >> 63)}};
}

// Restoring long division, one quotient bit a step. The running remainder stays below twice the
// divisor, so it needs one bit beyond 128 (`carry`).
wide divide(const wide& a, const wide& b) {
    const bool negative = a.negative != b.negative;
    if (is_zero(a)) return {negative, 0, {}};
    const u128& d = b.significand;
    u128 r = a.significand;
    bool carry = false;
    int exponent = a.exponent - b.exponent;
    if (less(r, d)) { // quotient below 1: start from twice the dividend
        carry = (r.high & top_bit) != 0;
        r = shift_left(r, 1);
        --exponent;
    }
    u128 q;
    for (int i = 0; i < 128; ++i) {
        q = shift_left(q, 1);
        if (carry || !less(r, d)) {
            r = subtract(r, d); // exact modulo 2^128: the true difference is below d
            q.low |= 1;
        }
        carry = (r.high & top_bit) != 0;
        r = shift_left(r, 1);
    }
    return {negative, exponent, q};
}

unit_result round_to_extended(const wide& a, bool irrational, bool known_inexact) {
    const u128 significand{a.significand.high, a.significand.low | (irrational ? 1u : 0u)};
    return round_pack(a.negative, a.exponent, significand, known_inexact || irrational);
}

} // namespace octaloop::software
