// F2XM1 and FYL2X: 2^x - 1 and y log2 x, each formed in the wide format (soft_wide.hpp) and
// rounded once, so that they are correctly rounded except in cases rarer than one in 2^50. The
// x87's own instructions are not (about 2 results in 100 are one unit off, and x87s of different
// makers differ among themselves), so the x87 unit takes these two steps from here as well: in
// whole-number arithmetic alone, they give the same bits on every machine.
//
// 2^x - 1 = expm1(t) with t = x ln 2, |t| <= ln 2, by its Taylor series t (1 + t/2! + t^2/3! +
// ...) in Horner form. Forming expm1 rather than 2^x and subtracting 1 keeps the full relative
// precision for small x, down to the denormals. With |t| <= 0.6932 the terms after t^33/34! are
// below 2^-130 of the sum, and for a negative t every Horner step takes from 1/k! less than half
// of it, so nothing cancels.
//
// log2 x = e + log2 m with x = m 2^e and m in [1/sqrt 2, sqrt 2), and log2 m = 2 log2(e)
// atanh(u) = 2 log2(e) (u + u^3/3 + u^5/5 + ...) with u = (m - 1)/(m + 1), |u| <= 0.1716. Both
// m - 1 and m + 1 are exact in the wide format, so u keeps its relative precision when m is near
// 1, and with u^2 <= 0.0295 the terms after u^55/55 are below 2^-130 of the sum. For x a power of
// two u is 0 and log2 x = e exactly, and y e is then exact in the wide format.

#include <array>

#include "console/faults/units/software/soft_transcendental.hpp"

#include "console/faults/units/software/soft_operations.hpp"

namespace octaloop::soft {
namespace {

using enum operand_class;

// ln 2 = B17217F7D1CF79ABC9E3B39803F2F6AF 40... x 2^-128 (hexadecimal), truncated to 128 bits.
const wide ln_2_wide{false, -1, u128{0xB17217F7D1CF79ABULL, 0xC9E3B39803F2F6AFULL}};
// log2 e = 1/ln 2 = B8AA3B295C17F0BBBE87FED0691D3E88 EB... x 2^-127, rounded up to 128 bits.
const wide log2_e_wide{false, 0, u128{0xB8AA3B295C17F0BBULL, 0xBE87FED0691D3E89ULL}};
// sqrt 2 x 2^63 = 0xB504F333F9DE6484.597D89B3...: significands above this are reduced by halving.
constexpr std::uint64_t sqrt_2_significand = 0xB504F333F9DE6484ULL;

constexpr int expm1_terms = 34; // 1/1! ... 1/34!
constexpr int atanh_terms = 28; // 1/1, 1/3, ..., 1/55

// 1/k! for k = 0 .. expm1_terms.
const std::array<wide, expm1_terms + 1>& inverse_factorials() {
    static const std::array<wide, expm1_terms + 1> table = [] {
        std::array<wide, expm1_terms + 1> t;
        t[0] = to_wide(1);
        for (int k = 1; k <= expm1_terms; ++k)
            t[k] = divide(t[k - 1], to_wide(k));
        return t;
    }();
    return table;
}

// 1/(2k + 1) for k = 0 .. atanh_terms - 1.
const std::array<wide, atanh_terms>& inverse_odd_numbers() {
    static const std::array<wide, atanh_terms> table = [] {
        std::array<wide, atanh_terms> t;
        for (int k = 0; k < atanh_terms; ++k)
            t[k] = divide(to_wide(1), to_wide(2 * k + 1));
        return t;
    }();
    return table;
}

} // namespace

wide two_to_x_minus_1_wide(const operand& x) {
    const wide t = multiply(to_wide(x), ln_2_wide);
    const auto& c = inverse_factorials();
    wide s = c[expm1_terms];
    for (int k = expm1_terms - 1; k >= 1; --k)
        s = add(c[k], multiply(t, s));
    return multiply(t, s);
}

wide log2_wide(const operand& x, bool& exact) {
    int e = x.exponent;
    wide m{false, 0, u128{x.significand, 0}};
    if (x.significand > sqrt_2_significand) {
        m.exponent = -1;
        ++e;
    }
    const wide one = to_wide(1);
    const wide numerator = add(m, negated(one));
    exact = is_zero(numerator);
    if (exact) return to_wide(e);
    const wide u = divide(numerator, add(m, one));
    const wide u2 = multiply(u, u);
    const auto& d = inverse_odd_numbers();
    wide s = d[atanh_terms - 1];
    for (int k = atanh_terms - 2; k >= 0; --k)
        s = add(d[k], multiply(u2, s));
    wide log2_m = multiply(multiply(u, s), log2_e_wide);
    ++log2_m.exponent; // times 2
    return add(to_wide(e), log2_m);
}

unit_result two_to_x_minus_1(extended a) {
    const operand x = unpack(a);
    if (is_special(x)) return special_result(x);
    switch (x.kind) {
    case zero: return {a, 0};
    case infinity: // 2^+inf - 1 = +inf, 2^-inf - 1 = -1
        return {x.negative ? pack_normal(true, 0, extended_integer_bit) : a, 0};
    default: break;
    }
    unit_result r;
    if (x.exponent >= 0) {
        // |x| >= 1. Exactly +-1 gives 1 and -1/2, flagged inexact as the unit does; outside the
        // range -1..1 the unit leaves the operand as it is, also flagged inexact.
        if (x.exponent == 0 && x.significand == extended_integer_bit) {
            r = {pack_normal(x.negative, x.negative ? -1 : 0, extended_integer_bit),
                 exception_flag::precision};
        } else {
            r = {a, exception_flag::precision};
        }
    } else {
        r = round_to_extended(two_to_x_minus_1_wide(x), true, true);
    }
    return with_denormal_flag(r, x.denormal);
}

// The cases follow the unit's table for FYL2X: a negative x (even -0 is not, it counts as zero)
// is invalid; x = 0 gives an infinity of the sign opposite to y, a division by zero when y is
// finite, invalid when y is zero; x = +inf gives an infinity of y's sign, invalid when y is zero;
// x = 1 gives a zero of y's sign, invalid when y is infinite; otherwise a zero or infinite y
// gives a zero or infinity whose sign is y's, flipped for x < 1. Every other result is flagged
// inexact, even an exact one (x a power of two), as the unit does.
unit_result y_log2_x(extended b, extended a) {
    const operand y = unpack(b), x = unpack(a);
    if (is_special(y) || is_special(x)) return special_result(y, x);
    const bool any_denormal = y.denormal || x.denormal;
    unit_result r;
    if (x.negative && x.kind != zero) {
        r = invalid_result();
    } else if (x.kind == zero) {
        if (y.kind == zero)
            r = invalid_result();
        else
            r = {pack_infinity(!y.negative),
                 y.kind == infinity ? std::uint8_t{0} : exception_flag::zero_divide};
    } else if (x.kind == infinity) {
        r = y.kind == zero ? invalid_result() : unit_result{pack_infinity(y.negative), 0};
    } else if (is_one(x)) {
        r = y.kind == infinity ? invalid_result() : unit_result{pack_zero(y.negative), 0};
    } else {
        const bool below_one = x.exponent < 0;
        const bool negative = y.negative != below_one;
        if (y.kind == zero) {
            r = {pack_zero(negative), 0};
        } else if (y.kind == infinity) {
            r = {pack_infinity(negative), 0};
        } else {
            bool exact = false;
            const wide log2_x = log2_wide(x, exact);
            r = round_to_extended(multiply(to_wide(y), log2_x), !exact, true);
        }
    }
    return with_denormal_flag(r, any_denormal);
}

} // namespace octaloop::soft
