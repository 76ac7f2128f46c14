// The program's two number formats: `single`, the type of every stored quantity, and `extended`,
// the 80-bit format of every value inside a statement, as plain bits shared by every arithmetic
// path.
#pragma once

#include <cstdint>

namespace octaloop {

using single = float;
static_assert(sizeof(single) == 4, "single is IEEE 754 binary32");

// One extended value: a 64-bit significand with an explicit integer bit (bit 63) and a 16-bit
// word holding the sign (bit 15) and the exponent biased by 16383. On an x86 machine the fields sit
// in memory exactly as the x87 loads and stores them, so the x87 unit hands a value to it by
// address; everything else reads and writes the fields only, never their bytes, and so works in
// either byte order.
struct extended {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;

    friend bool operator==(const extended&, const extended&) = default;
};

inline constexpr int extended_exponent_bias = 16383;
inline constexpr std::uint16_t extended_exponent_mask = 0x7FFF;
inline constexpr std::uint16_t extended_sign_bit = 0x8000;
inline constexpr std::uint64_t extended_integer_bit = std::uint64_t{1} << 63;

inline bool is_negative(extended x) { return (x.sign_exponent & extended_sign_bit) != 0; }
inline int biased_exponent(extended x) { return x.sign_exponent & extended_exponent_mask; }
inline bool is_zero(extended x) { return biased_exponent(x) == 0 && x.significand == 0; }
// Infinities and not-a-number values: the largest exponent.
inline bool is_nonfinite(extended x) { return biased_exponent(x) == extended_exponent_mask; }
inline bool is_nan(extended x) { return is_nonfinite(x) && (x.significand << 1) != 0; }
// A normal number has its integer bit set and an exponent inside the range; zeros, denormals,
// unnormals, infinities and not-a-number values are not normal.
inline bool is_normal(extended x) {
    int e = biased_exponent(x);
    return e != 0 && e != extended_exponent_mask && (x.significand & extended_integer_bit) != 0;
}

// The magnitude of a whole number |x| < 2^64, read exactly from its bits (x zero or normal).
// Larger magnitudes give the largest 64-bit value, which keeps the shift defined.
inline std::uint64_t whole_magnitude(extended x) {
    const int shift = biased_exponent(x) - extended_exponent_bias;
    if (is_zero(x) || shift < 0) return 0;
    if (shift > 63) return UINT64_MAX;
    return x.significand >> (63 - shift);
}

inline extended negated(extended x) {
    x.sign_exponent ^= extended_sign_bit;
    return x;
}
inline extended absolute(extended x) {
    x.sign_exponent &= extended_exponent_mask;
    return x;
}

// The value the unit gives for an invalid operation under masked exceptions: negative, quiet,
// with only the top fraction bit set.
inline constexpr extended indefinite_nan{0xC000000000000000ULL, 0xFFFF};

} // namespace octaloop
