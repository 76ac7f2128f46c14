/*
 * Splits 80-bit x87 values into sign, class, exponent and a significand normalised to bit 63, and
 * builds such values again with the exception flags they raise. An arithmetic routine unpacks its
 * operands, hands NaNs and refused encodings to special_result, and passes a computed significand
 * to round_pack. Rounding is decided from a 128-bit significand whose high half is kept and whose
 * low half is only compared with one half. Nothing is stored between calls.
 */
#include "console/faults/units/software/packing.hpp"

namespace octaloop::software {
namespace {

constexpr int largest_biased_exponent = extended_exponent_mask; // infinities and NaNs
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
constexpr std::uint64_t half = std::uint64_t{1} << 63; // the round bit of the low half

std::uint16_t sign_field(bool negative) { return negative ? extended_sign_bit : 0; }

// Round-to-nearest-even of `kept` given the bits below it (`rest`, its top bit being the round
// bit); true when `kept` must grow by one.
bool rounds_up(std::uint64_t kept, std::uint64_t rest) {
    // On a tie an odd kept value goes up and an even one stays, so 5 and a half gives 6, and 4 and
    // a half gives 4.
    return rest > half || (rest == half && (kept & 1) != 0);
}

} // namespace

operand unpack(extended x) {
    operand r;
    r.negative = ::octaloop::is_negative(x);
    const int biased = biased_exponent(x);
    const std::uint64_t s = x.significand;
    const bool integer_bit = (s & extended_integer_bit) != 0;
    if (biased == largest_biased_exponent) {
        r.significand = s;
        if (!integer_bit)
            r.kind = operand_class::unsupported;
        else if ((s << 1) == 0)
            r.kind = operand_class::infinity;
        else
            r.kind = (s & quiet_bit) != 0 ? operand_class::quiet_nan : operand_class::signaling_nan;
        return r;
    }
    if (biased == 0) {
        // The defaults of operand already describe a zero, and its sign was set above. Returning
        // here also keeps 0 away from the normalising shift, which needs a set bit.
        if (s == 0) return r; // a zero of either sign
        // Denormals and pseudo-denormals both mean s x 2^(1 - 16383 - 63).
        const int shift = leading_zeros(s);
        r.kind = operand_class::finite;
        r.significand = s << shift;
        // The smallest denormal, s = 1, has shift 63 and so exponent 1 - 16383 - 63 = -16445. A
        // pseudo-denormal has shift 0 and gets -16382, the exponent of the smallest normal.
        r.exponent = 1 - extended_exponent_bias - shift;
        r.denormal = true;
        return r;
    }
    // Must follow the exponent 0 case, where a clear integer bit marks an ordinary denormal.
    if (!integer_bit) {
        r.kind = operand_class::unsupported;
        return r;
    }
    r.kind = operand_class::finite;
    r.exponent = biased - extended_exponent_bias;
    r.significand = s;
    return r;
}

extended pack_zero(bool negative) { return {0, sign_field(negative)}; }

extended pack_infinity(bool negative) {
    return {extended_integer_bit,
            static_cast<std::uint16_t>(sign_field(negative) | largest_biased_exponent)};
}

extended pack_normal(bool negative, int exponent, std::uint64_t significand) {
    // The biased exponent is ORed in beside the sign, so it must lie within 1 to 32766; a negative
    // sum would corrupt the sign bit.
    return {significand,
            static_cast<std::uint16_t>(sign_field(negative) | (exponent + extended_exponent_bias))};
}

unit_result round_pack(bool negative, int exponent, u128 significand, bool known_inexact) {
    int biased = exponent + extended_exponent_bias;
    if (biased >= 1) {
        std::uint64_t kept = significand.high;
        const std::uint64_t rest = significand.low;
        const bool inexact = rest != 0 || known_inexact;
        if (rounds_up(kept, rest)) {
            ++kept;
            if (kept == 0) { // carried out of the top bit: 1.111...1 became 10.000...0
                kept = extended_integer_bit;
                ++biased;
            }
        }
        // Tested after the carry, because rounding up the largest finite magnitude takes biased
        // from 32766 to 32767.
        if (biased >= largest_biased_exponent) {
            return {pack_infinity(negative), exception_flag::overflow | exception_flag::precision};
        }
        const extended value{kept, static_cast<std::uint16_t>(sign_field(negative) | biased)};
        return {value, inexact ? exception_flag::precision : std::uint8_t{0}};
    }

    // Tiny before rounding. It stays tiny after rounding unless it lies just below 2^-16382 and
    // rounding to 64 bits would carry into the next binade.
    const bool tiny_after_rounding = !(biased == 0 && significand.high == ~std::uint64_t{0} &&
                                       rounds_up(significand.high, significand.low));
    // Field 0 has the same scale as field 1, hence a shift of 1 for biased 0 and 2 for biased -1.
    // The full 128 bits are shifted, so the value is rounded once. For 2^-16446 the shift is 64,
    // leaving kept 0 and rest exactly one half, a tie that gives zero.
    const u128 denormalised = shift_right_jam(significand, 1 - biased);
    std::uint64_t kept = denormalised.high;
    const std::uint64_t rest = denormalised.low;
    const bool inexact = rest != 0 || known_inexact;
    if (rounds_up(kept, rest)) ++kept; // may reach 2^63: the smallest normal, exponent field 1
    const int field = (kept & extended_integer_bit) != 0 ? 1 : 0;
    const extended value{kept, static_cast<std::uint16_t>(sign_field(negative) | field)};
    std::uint8_t flags = 0;
    if (inexact) {
        flags |= exception_flag::precision;
        if (tiny_after_rounding) flags |= exception_flag::underflow;
    }
    return {value, flags};
}

unit_result special_result(const operand& x) {
    if (x.kind == operand_class::unsupported) return invalid_result();
    // Setting the quiet bit leaves the sign and the other significand bits of the operand intact.
    const extended quiet{
        x.significand | quiet_bit,
        static_cast<std::uint16_t>(sign_field(x.negative) | largest_biased_exponent)};
    return {quiet,
            x.kind == operand_class::signaling_nan ? exception_flag::invalid : std::uint8_t{0}};
}

unit_result special_result(const operand& a, const operand& b) {
    // Checked first, so a refused encoding outranks a NaN in the other operand.
    if (a.kind == operand_class::unsupported || b.kind == operand_class::unsupported) {
        return invalid_result();
    }
    if (!is_nan(b)) return special_result(a);
    if (!is_nan(a)) return special_result(b);
    // Taken from both operands, since a winning quiet NaN would otherwise hide that the loser was
    // signaling.
    const std::uint8_t invalid =
        (a.kind == operand_class::signaling_nan || b.kind == operand_class::signaling_nan)
            ? exception_flag::invalid
            : std::uint8_t{0};
    operand winner;
    if (a.kind != b.kind) {
        winner = a.kind == operand_class::quiet_nan ? a : b;
    } else if (a.significand != b.significand) {
        winner = a.significand > b.significand ? a : b;
    } else {
        winner = a;
        winner.negative = a.negative && b.negative;
    }
    unit_result r = special_result(winner);
    r.exceptions |= invalid;
    return r;
}

} // namespace octaloop::software
