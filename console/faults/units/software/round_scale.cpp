// Rounding to a whole number (FRNDINT) and scaling by a power of two (FSCALE).

#include "console/faults/units/software/operations.hpp"
#include "console/faults/units/software/packing.hpp"

namespace octaloop::software {
namespace {

using enum operand_class;

// A whole magnitude below 2^64, packed exactly; 0 gives a zero of the given sign (FRNDINT keeps
// the sign of a value that rounds to zero).
extended pack_whole(bool negative, std::uint64_t magnitude) {
    if (magnitude == 0) return pack_zero(negative);
    const int shift = leading_zeros(magnitude);
    return pack_normal(negative, 63 - shift, magnitude << shift);
}

// |power| beyond this moves any finite non-zero extended value (between 2^-16445 and 2^16384)
// out of the range, so larger powers need not be told apart.
constexpr int scale_limit = 1 << 20;

// The power of FSCALE truncated toward zero and limited to +-scale_limit.
int truncated_power(const operand& power) {
    if (power.kind == zero || power.exponent < 0) return 0;
    const int magnitude = power.exponent >= 20
                              ? scale_limit
                              : static_cast<int>(power.significand >> (63 - power.exponent));
    return power.negative ? -magnitude : magnitude;
}

} // namespace

unit_result round_to_integer(extended a, rounding direction) {
    const operand x = unpack(a);
    if (is_special(x)) return special_result(x);
    if (x.kind != finite || x.exponent >= 63) return {a, 0}; // zeros, infinities, whole already

    // |x| = whole + fraction, the fraction not 0, and how it compares with one half. Below 1
    // the whole part is 0 and only the binade [1/2, 1) reaches one half.
    std::uint64_t whole = 0;
    bool above_half, exactly_half;
    if (x.exponent >= 0) {
        const int fraction_bits = 63 - x.exponent;
        const std::uint64_t fraction = x.significand & ((std::uint64_t{1} << fraction_bits) - 1);
        if (fraction == 0) return {a, 0};
        const std::uint64_t half = std::uint64_t{1} << (fraction_bits - 1);
        whole = x.significand >> fraction_bits;
        above_half = fraction > half;
        exactly_half = fraction == half;
    } else {
        const bool one_half_binade = x.exponent == -1;
        above_half = one_half_binade && x.significand != extended_integer_bit;
        exactly_half = one_half_binade && x.significand == extended_integer_bit;
    }
    const bool up = direction == rounding::toward_minus_infinity
                        ? x.negative // with a fraction, only a negative value grows in magnitude
                        : above_half || (exactly_half && (whole & 1) != 0);
    const unit_result r{pack_whole(x.negative, whole + (up ? 1 : 0)), exception_flag::precision};
    return with_denormal_flag(r, x.denormal);
}

unit_result scale(extended a, extended b) {
    const operand x = unpack(a), power = unpack(b);
    if (is_special(x) || is_special(power)) return special_result(x, power);
    unit_result r;
    if (power.kind == infinity && power.negative) { // x times 2^-infinity
        r = x.kind == infinity ? invalid_result() : unit_result{pack_zero(x.negative), 0};
    } else if (power.kind == infinity) { // x times 2^+infinity
        r = x.kind == zero ? invalid_result() : unit_result{pack_infinity(x.negative), 0};
    } else if (x.kind == zero) {
        r = {pack_zero(x.negative), 0};
    } else if (x.kind == infinity) {
        r = {pack_infinity(x.negative), 0};
    } else {
        r = round_pack(x.negative, x.exponent + truncated_power(power), u128{x.significand, 0});
    }
    return with_denormal_flag(r, x.denormal || power.denormal);
}

} // namespace octaloop::software
