// F2XM1 and FYL2X: 2^x - 1 and y log2 x, each formed in the wide format (wide.hpp) and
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

#include "console/faults/units/software/transcendental.hpp"

#include "console/faults/units/software/operations.hpp"

namespace octaloop::software {
namespace {

using enum operand_class;

// ln 2 = B17217F7D1CF79ABC9E3B39803F2F6AF 40... x 2^-128 (hexadecimal), truncated to 128 bits.
const wide ln_2_wide{false, -1, u128{0xB17217F7D1CF79ABULL, 0xC9E3B39803F2F6AFULL}};
// log2 e = 1/ln 2 = B8AA3B295C17F0BBBE87FED0691D3E88 EB... x 2^-127, rounded up to 128 bits.
const wide log2_e_wide{false, 0, u128{0xB8AA3B295C17F0BBULL, 0xBE87FED0691D3E89ULL}};
// sqrt 2 x 2^63 = 0xB504F333F9DE6484.597D89B3...: significands above this are reduced by halving.
constexpr std::uint64_t sqrt_2_significand = 0xB504F333F9DE6484ULL;

} // namespace

// Written out rather than formed at the first use, which would take 62 wide divisions, more than
// the whole rest of a run's software arithmetic. Each is the wide quotient 1/n! exactly as the
// wide division (wide.hpp) gives it; the software unit's tests divide them out again and compare.
constexpr std::array<wide, expm1_terms + 1> inverse_factorials = {{
    {false, 0, u128{0x8000000000000000ULL, 0x0000000000000000ULL}},    // 1/0!
    {false, 0, u128{0x8000000000000000ULL, 0x0000000000000000ULL}},    // 1/1!
    {false, -1, u128{0x8000000000000000ULL, 0x0000000000000000ULL}},   // 1/2!
    {false, -3, u128{0xAAAAAAAAAAAAAAAAULL, 0xAAAAAAAAAAAAAAAAULL}},   // 1/3!
    {false, -5, u128{0xAAAAAAAAAAAAAAAAULL, 0xAAAAAAAAAAAAAAAAULL}},   // 1/4!
    {false, -7, u128{0x8888888888888888ULL, 0x8888888888888888ULL}},   // 1/5!
    {false, -10, u128{0xB60B60B60B60B60BULL, 0x60B60B60B60B60B5ULL}},  // 1/6!
    {false, -13, u128{0xD00D00D00D00D00DULL, 0x00D00D00D00D00CEULL}},  // 1/7!
    {false, -16, u128{0xD00D00D00D00D00DULL, 0x00D00D00D00D00CEULL}},  // 1/8!
    {false, -19, u128{0xB8EF1D2AB6399C7DULL, 0x560E4472800B8EF0ULL}},  // 1/9!
    {false, -22, u128{0x93F27DBBC4FAE397ULL, 0x780B69F5333C7259ULL}},  // 1/10!
    {false, -26, u128{0xD7322B3FAA271C7FULL, 0x3A3F25C1BEE38F0DULL}},  // 1/11!
    {false, -29, u128{0x8F76C77FC6C4BDAAULL, 0x26D4C3D67F425F5EULL}},  // 1/12!
    {false, -33, u128{0xB092309D43684BE5ULL, 0x1C198E91D7B4269BULL}},  // 1/13!
    {false, -37, u128{0xC9CBA54603E4E905ULL, 0xD6F8A2EFD1F27543ULL}},  // 1/14!
    {false, -41, u128{0xD73F9F399DC0F88EULL, 0xC32B58774657F48BULL}},  // 1/15!
    {false, -45, u128{0xD73F9F399DC0F88EULL, 0xC32B58774657F48BULL}},  // 1/16!
    {false, -49, u128{0xCA963B81856A5359ULL, 0x3028CBBB8D7FF537ULL}},  // 1/17!
    {false, -53, u128{0xB413C31DCBECBBDDULL, 0x8024435161554BBFULL}},  // 1/18!
    {false, -57, u128{0x97A4DA340A0AB926ULL, 0x50F61DBDCB3A5ABBULL}},  // 1/19!
    {false, -62, u128{0xF2A15D201011283DULL, 0x4E5695FC785D5DF8ULL}},  // 1/20!
    {false, -66, u128{0xB8DC77B6E7AB8C5FULL, 0x78A37E77372290BCULL}},  // 1/21!
    {false, -70, u128{0x8671CB6DBFC294A2ULL, 0x86485BF99C763AB7ULL}},  // 1/22!
    {false, -75, u128{0xBB0DA098B1C0CECBULL, 0xDC3826EBFB13CC20ULL}},  // 1/23!
    {false, -80, u128{0xF96780CB97ABBE65ULL, 0x25A033E54EC5102AULL}},  // 1/24!
    {false, -84, u128{0x9F9E66E8B2FD46A7ULL, 0x22520CBBB7885C43ULL}},  // 1/25!
    {false, -89, u128{0xC4742FE35272CD1CULL, 0x790285D3580A4A2BULL}},  // 1/26!
    {false, -94, u128{0xE8D58E16E6751905ULL, 0x4D0C78AEA13B9A45ULL}},  // 1/27!
    {false, -98, u128{0x850C5131A842E9B9ULL, 0xE2E28E1AA546A14CULL}},  // 1/28!
    {false, -103, u128{0x92CFCC5A1AC56BD5ULL, 0xF1873BB378948EACULL}}, // 1/29!
    {false, -108, u128{0x9C9962823EB07306ULL, 0x56F6A614C4E2BA51ULL}}, // 1/30!
    {false, -113, u128{0xA1A6973C1FADE217ULL, 0x0F7237D35FE1C895ULL}}, // 1/31!
    {false, -118, u128{0xA1A6973C1FADE217ULL, 0x0F7237D35FE1C895ULL}}, // 1/32!
    {false, -123, u128{0x9CC092A6E86A8DA9ULL, 0xC166FFD4BA113EA0ULL}}, // 1/33!
    {false, -128, u128{0x9388118E07EBD09FULL, 0xC515A57CEB5B863CULL}}, // 1/34!
}};

constexpr std::array<wide, atanh_terms> inverse_odd_numbers = {{
    {false, 0, u128{0x8000000000000000ULL, 0x0000000000000000ULL}},  // 1/1
    {false, -2, u128{0xAAAAAAAAAAAAAAAAULL, 0xAAAAAAAAAAAAAAAAULL}}, // 1/3
    {false, -3, u128{0xCCCCCCCCCCCCCCCCULL, 0xCCCCCCCCCCCCCCCCULL}}, // 1/5
    {false, -3, u128{0x9249249249249249ULL, 0x2492492492492492ULL}}, // 1/7
    {false, -4, u128{0xE38E38E38E38E38EULL, 0x38E38E38E38E38E3ULL}}, // 1/9
    {false, -4, u128{0xBA2E8BA2E8BA2E8BULL, 0xA2E8BA2E8BA2E8BAULL}}, // 1/11
    {false, -4, u128{0x9D89D89D89D89D89ULL, 0xD89D89D89D89D89DULL}}, // 1/13
    {false, -4, u128{0x8888888888888888ULL, 0x8888888888888888ULL}}, // 1/15
    {false, -5, u128{0xF0F0F0F0F0F0F0F0ULL, 0xF0F0F0F0F0F0F0F0ULL}}, // 1/17
    {false, -5, u128{0xD79435E50D79435EULL, 0x50D79435E50D7943ULL}}, // 1/19
    {false, -5, u128{0xC30C30C30C30C30CULL, 0x30C30C30C30C30C3ULL}}, // 1/21
    {false, -5, u128{0xB21642C8590B2164ULL, 0x2C8590B21642C859ULL}}, // 1/23
    {false, -5, u128{0xA3D70A3D70A3D70AULL, 0x3D70A3D70A3D70A3ULL}}, // 1/25
    {false, -5, u128{0x97B425ED097B425EULL, 0xD097B425ED097B42ULL}}, // 1/27
    {false, -5, u128{0x8D3DCB08D3DCB08DULL, 0x3DCB08D3DCB08D3DULL}}, // 1/29
    {false, -5, u128{0x8421084210842108ULL, 0x4210842108421084ULL}}, // 1/31
    {false, -6, u128{0xF83E0F83E0F83E0FULL, 0x83E0F83E0F83E0F8ULL}}, // 1/33
    {false, -6, u128{0xEA0EA0EA0EA0EA0EULL, 0xA0EA0EA0EA0EA0EAULL}}, // 1/35
    {false, -6, u128{0xDD67C8A60DD67C8AULL, 0x60DD67C8A60DD67CULL}}, // 1/37
    {false, -6, u128{0xD20D20D20D20D20DULL, 0x20D20D20D20D20D2ULL}}, // 1/39
    {false, -6, u128{0xC7CE0C7CE0C7CE0CULL, 0x7CE0C7CE0C7CE0C7ULL}}, // 1/41
    {false, -6, u128{0xBE82FA0BE82FA0BEULL, 0x82FA0BE82FA0BE82ULL}}, // 1/43
    {false, -6, u128{0xB60B60B60B60B60BULL, 0x60B60B60B60B60B6ULL}}, // 1/45
    {false, -6, u128{0xAE4C415C9882B931ULL, 0x0572620AE4C415C9ULL}}, // 1/47
    {false, -6, u128{0xA72F05397829CBC1ULL, 0x4E5E0A72F0539782ULL}}, // 1/49
    {false, -6, u128{0xA0A0A0A0A0A0A0A0ULL, 0xA0A0A0A0A0A0A0A0ULL}}, // 1/51
    {false, -6, u128{0x9A90E7D95BC609A9ULL, 0x0E7D95BC609A90E7ULL}}, // 1/53
    {false, -6, u128{0x94F2094F2094F209ULL, 0x4F2094F2094F2094ULL}}, // 1/55
}};

wide two_to_x_minus_1_wide(const operand& x) {
    const wide t = multiply(to_wide(x), ln_2_wide);
    const auto& c = inverse_factorials;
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
    const auto& d = inverse_odd_numbers;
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

} // namespace octaloop::software
