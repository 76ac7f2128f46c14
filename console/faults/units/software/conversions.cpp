// The widenings into extended, the rounding to single, and the comparison.

#include <cstring>

#include "console/faults/units/software/operations.hpp"
#include "console/faults/units/software/packing.hpp"

namespace octaloop::software {
namespace {

using enum operand_class;

// A binary interchange format (binary64 or binary32) widened exactly: `fraction_bits` fraction
// bits below an implicit integer bit, `bias` the exponent bias. A signaling NaN comes out quiet,
// as the unit's load makes it.
extended widen(bool negative, int biased, std::uint64_t fraction, int fraction_bits,
               int largest_biased, int bias) {
    if (biased == largest_biased) {
        if (fraction == 0) return pack_infinity(negative);
        const std::uint64_t payload = fraction << (63 - fraction_bits);
        return {extended_integer_bit | (std::uint64_t{1} << 62) | payload,
                static_cast<std::uint16_t>((negative ? extended_sign_bit : 0) |
                                           extended_exponent_mask)};
    }
    if (biased == 0) {
        if (fraction == 0) return pack_zero(negative);
        // fraction x 2^(1 - bias - fraction_bits), normalised
        const int shift = leading_zeros(fraction);
        return pack_normal(negative, 1 - bias - fraction_bits + 63 - shift, fraction << shift);
    }
    return pack_normal(negative, biased - bias,
                       extended_integer_bit | (fraction << (63 - fraction_bits)));
}

constexpr int single_bias = 127;
constexpr std::uint32_t single_sign = 0x80000000u;
constexpr std::uint32_t single_infinity = 0x7F800000u;
constexpr std::uint32_t single_quiet_bit = 0x00400000u;
constexpr std::uint32_t single_indefinite = 0xFFC00000u;

single_result single_from_bits(std::uint32_t bits, std::uint8_t flags) {
    single_result r;
    std::memcpy(&r.value, &bits, sizeof bits);
    r.exceptions = flags;
    return r;
}

// Round-to-nearest-even of `kept` given the bits below it, `half` being the weight of the round
// bit among them; true when `kept` must grow by one.
bool rounds_up(std::uint64_t kept, std::uint64_t rest, std::uint64_t half) {
    return rest > half || (rest == half && (kept & 1) != 0);
}

// -1, 0 or 1 as a's magnitude is below, equal to or above b's, both finite and normalised.
int compare_magnitudes(const operand& a, const operand& b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
    if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
    return 0;
}

// -1, 0 or 1 as a < b, a = b or a > b, for operands that are neither NaNs nor unsupported: the
// signs first (zeros of either sign lying between the negatives and the positives), then the
// magnitudes, an infinity being the largest.
int compare_ordered(const operand& a, const operand& b) {
    auto sign_class = [](const operand& x) {
        if (x.kind == zero) return 0;
        return x.negative ? -1 : 1;
    };
    const int sa = sign_class(a), sb = sign_class(b);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    // same sign, both non-zero: infinity is the largest magnitude
    int magnitude;
    if (a.kind == infinity || b.kind == infinity) {
        magnitude = (a.kind == infinity) - (b.kind == infinity);
    } else {
        magnitude = compare_magnitudes(a, b);
    }
    return sa < 0 ? -magnitude : magnitude;
}

} // namespace

extended from_double(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return widen((bits >> 63) != 0, static_cast<int>((bits >> 52) & 0x7FF),
                 bits & ((std::uint64_t{1} << 52) - 1), 52, 0x7FF, 1023);
}

extended from_single(single value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return widen((bits >> 31) != 0, static_cast<int>((bits >> 23) & 0xFF), bits & 0x7FFFFFu, 23,
                 0xFF, single_bias);
}

extended from_integer(std::int64_t value) {
    if (value == 0) return pack_zero(false);
    const bool negative = value < 0;
    // the magnitude in unsigned arithmetic, so that the most negative value has one too
    const std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    const int shift = leading_zeros(magnitude);
    return pack_normal(negative, 63 - shift, magnitude << shift);
}

// The 64-bit significand rounded at the single's 24 bits, with the extended unit's responses for
// a single destination: overflow at a magnitude that rounds to 2^128 (from 2^128 - 2^103 up);
// below 2^-126 the value is denormalised and rounded at the fixed subnormal position, underflow
// being raised when inexact and tiny after rounding, as for the extended results (see
// round_pack). A denormal extended operand raises no denormal flag here.
single_result to_single(extended a) {
    const operand x = unpack(a);
    const std::uint32_t sign = x.negative ? single_sign : 0;
    switch (x.kind) {
    case unsupported: return single_from_bits(single_indefinite, exception_flag::invalid);
    case quiet_nan:
    case signaling_nan: {
        // the top 23 fraction bits, made quiet
        const std::uint32_t fraction = static_cast<std::uint32_t>(x.significand >> 40) & 0x7FFFFFu;
        return single_from_bits(sign | single_infinity | single_quiet_bit | fraction,
                                x.kind == signaling_nan ? exception_flag::invalid : 0);
    }
    case infinity: return single_from_bits(sign | single_infinity, 0);
    case zero: return single_from_bits(sign, 0);
    case finite: break;
    }

    constexpr int dropped = 40; // 64 - 24 significand bits
    constexpr std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    constexpr std::uint64_t rest_mask = (std::uint64_t{1} << dropped) - 1;
    int biased = x.exponent + single_bias;
    if (biased >= 1) {
        std::uint64_t kept = x.significand >> dropped;
        const std::uint64_t rest = x.significand & rest_mask;
        if (rounds_up(kept, rest, half)) {
            ++kept;
            if (kept == (std::uint64_t{1} << 24)) {
                kept >>= 1;
                ++biased;
            }
        }
        const std::uint8_t inexact = rest != 0 ? exception_flag::precision : 0;
        if (biased >= 0xFF) {
            return single_from_bits(sign | single_infinity,
                                    exception_flag::overflow | exception_flag::precision);
        }
        return single_from_bits(sign | (static_cast<std::uint32_t>(biased) << 23) |
                                    (static_cast<std::uint32_t>(kept) & 0x7FFFFFu),
                                inexact);
    }

    const bool tiny_after_rounding = !(biased == 0 && (x.significand >> dropped) == 0xFFFFFFu &&
                                       rounds_up(0xFFFFFFu, x.significand & rest_mask, half));
    const std::uint64_t denormalised = shift_right_jam(x.significand, 1 - biased);
    std::uint64_t kept = denormalised >> dropped;
    const std::uint64_t rest = denormalised & rest_mask;
    if (rounds_up(kept, rest, half)) ++kept; // 2^23 is the smallest normal, exponent field 1
    std::uint8_t flags = 0;
    if (rest != 0) {
        flags = exception_flag::precision;
        if (tiny_after_rounding) flags |= exception_flag::underflow;
    }
    return single_from_bits(sign | static_cast<std::uint32_t>(kept), flags);
}

compare_result compare(extended a, extended b) {
    const operand x = unpack(a), y = unpack(b);
    if (is_special(x) || is_special(y)) return {ordering::unordered, exception_flag::invalid};
    const std::uint8_t flags = x.denormal || y.denormal ? exception_flag::denormal : 0;
    const int c = compare_ordered(x, y);
    return {c < 0 ? ordering::less : c > 0 ? ordering::greater : ordering::equal, flags};
}

} // namespace octaloop::software
