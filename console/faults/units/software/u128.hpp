// 128-bit unsigned integers for the software arithmetic path, built from two 64-bit halves so the
// path needs nothing but 64-bit integer arithmetic. Where the compiler has unsigned __int128 the
// two widening steps (64 x 64 -> 128 products and 128 / 64 quotients) use it; the portable forms
// of those two steps are kept beside them under their own names, so that a test can hold them
// against the native ones. The other steps are plain enough that the halves cost nothing.
#pragma once

#include <bit>
#include <cstdint>

namespace octaloop::software {

#if defined(__SIZEOF_INT128__)
#define OCTALOOP_SOFT_HAVE_INT128 1
__extension__ typedef unsigned __int128 native_u128;
#endif

struct u128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    friend bool operator==(const u128&, const u128&) = default;
};

inline bool is_zero(u128 a) { return (a.high | a.low) == 0; }

inline bool less(u128 a, u128 b) { return a.high < b.high || (a.high == b.high && a.low < b.low); }

inline u128 add(u128 a, u128 b) {
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1u : 0u), low};
}

// a - b modulo 2^128 (callers that need a true difference make sure a >= b).
inline u128 subtract(u128 a, u128 b) {
    return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

// Needs 0 <= count; counts of 128 and more give 0.
inline u128 shift_left(u128 a, int count) {
    if (count == 0) return a;
    if (count >= 128) return {};
    if (count >= 64) return {a.low << (count - 64), 0};
    return {(a.high << count) | (a.low >> (64 - count)), a.low << count};
}

// Needs 0 <= count; counts of 128 and more give 0.
inline u128 shift_right(u128 a, int count) {
    if (count == 0) return a;
    if (count >= 128) return {};
    if (count >= 64) return {0, a.high >> (count - 64)};
    return {a.high >> count, (a.low >> count) | (a.high << (64 - count))};
}

// Shift right, "jamming" every bit shifted out into bit 0: the result is then inexact exactly
// when a bit was lost, which is all a later rounding needs to know of the lost bits, as long as
// bit 0 lies below the rounding position. Needs 0 <= count; any count is allowed.
inline u128 shift_right_jam(u128 a, int count) {
    if (count == 0) return a;
    if (count >= 128) return {0, is_zero(a) ? 0u : 1u};
    const u128 kept = shift_right(a, count);
    const bool lost = !(shift_left(kept, count) == a);
    return {kept.high, kept.low | (lost ? 1u : 0u)};
}

inline std::uint64_t shift_right_jam(std::uint64_t a, int count) {
    if (count == 0) return a;
    if (count >= 64) return a != 0 ? 1u : 0u;
    return (a >> count) | ((a << (64 - count)) != 0 ? 1u : 0u);
}

// Leading zero bits; 64 for 0. One instruction where the processor has one: every conversion
// and every normalising step counts them.
inline int leading_zeros(std::uint64_t a) { return std::countl_zero(a); }

// Leading zero bits; 128 for 0.
inline int leading_zeros(u128 a) {
    return a.high != 0 ? leading_zeros(a.high) : 64 + leading_zeros(a.low);
}

// The full 128-bit product of two 64-bit numbers, from four 32 x 32 -> 64 products.
inline u128 multiply_portable(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a1 = a >> 32, a0 = a & 0xFFFFFFFFu, b1 = b >> 32, b0 = b & 0xFFFFFFFFu;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

struct quotient_remainder {
    std::uint64_t quotient;
    std::uint64_t remainder;
};

// (n.high : n.low) / d for a normalised divisor (bit 63 set) and n.high < d, so that the quotient
// fits in 64 bits. Schoolbook division in base 2^32: two quotient digits, each estimated from the
// top digits and corrected at most twice (the divisor being normalised).
inline quotient_remainder divide_portable(u128 n, std::uint64_t d) {
    const std::uint64_t base = std::uint64_t{1} << 32;
    const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
    const std::uint64_t n1 = n.low >> 32, n0 = n.low & 0xFFFFFFFFu;

    std::uint64_t q1 = n.high / d1, r = n.high - q1 * d1;
    while (q1 >= base || q1 * d0 > ((r << 32) | n1)) {
        --q1;
        r += d1;
        if (r >= base) break;
    }
    // The partial remainder, below d; the products wrap modulo 2^64 but the difference is exact.
    const std::uint64_t middle = (n.high << 32) + n1 - q1 * d;

    std::uint64_t q0 = middle / d1;
    r = middle - q0 * d1;
    while (q0 >= base || q0 * d0 > ((r << 32) | n0)) {
        --q0;
        r += d1;
        if (r >= base) break;
    }
    return {(q1 << 32) | q0, (middle << 32) + n0 - q0 * d};
}

inline u128 multiply(std::uint64_t a, std::uint64_t b) {
#if defined(OCTALOOP_SOFT_HAVE_INT128)
    const native_u128 p = static_cast<native_u128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return multiply_portable(a, b);
#endif
}

inline quotient_remainder divide(u128 n, std::uint64_t d) {
#if defined(OCTALOOP_SOFT_HAVE_INT128)
    const native_u128 numerator = (static_cast<native_u128>(n.high) << 64) | n.low;
    return {static_cast<std::uint64_t>(numerator / d), static_cast<std::uint64_t>(numerator % d)};
#else
    return divide_portable(n, d);
#endif
}

} // namespace octaloop::software
