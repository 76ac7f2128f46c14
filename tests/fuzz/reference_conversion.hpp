// What a typed line must convert to, worked out from the rules of the two number forms alone,
// apart from the program's own conversion, so that the conversion fuzzer can hold them against
// each other. The rules, in short: blanks first are passed over; "&" and a base letter (H; O or
// Q; B; anything else means base 8 and is read as a digit position) start 16-bit digits read as a
// signed number, 0 when there is no digit or the value passes 65535; otherwise a sign, N mantissa
// digits with F of them after a point, and an exponent letter (E, e, D, d) with an optional sign
// and at least one digit. No digit gives +0; more than 18 digits, an exponent letter without a
// digit, an exponent above 324 or a total exponent t outside -306 to 306 give 0. The value is then
// M x 10^t.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace octaloop::fuzz {

struct expected_conversion {
    enum class kind {
        positive_zero, // no number at all: +0, always positive
        zero,          // a number form that gives 0; the rules leave its sign open
        exact,         // M x 10^t with |t| <= 18 (or a radix value): one rounding, known bits
        near,          // M x 10^t with |t| > 18: the power is formed, so only close to exact
    };
    kind what = kind::positive_zero;
    bool negative = false;      // the sign typed; a zero mantissa then gives -0
    std::uint64_t mantissa = 0; // M, below 10^18
    int total_exponent = 0;     // t
};

namespace detail {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline int digit_of_base(char c, int base) {
    int value = 99;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < base ? value : -1;
}

// From the character after "&".
inline expected_conversion radix_form(std::string_view text) {
    expected_conversion e;
    std::size_t at = 0;
    int base = 8;
    if (at < text.size()) {
        const char letter = text[at];
        if (letter == 'H' || letter == 'h') base = 16;
        if (letter == 'B' || letter == 'b') base = 2;
        if (base != 8 || letter == 'O' || letter == 'o' || letter == 'Q' || letter == 'q') ++at;
    }
    std::uint64_t value = 0;
    bool any = false;
    for (; at < text.size() && digit_of_base(text[at], base) >= 0; ++at) {
        value = value * static_cast<std::uint64_t>(base) +
                static_cast<std::uint64_t>(digit_of_base(text[at], base));
        any = true;
        if (value > 65535) return e; // +0: there is no sign in this form
    }
    if (!any) return e;
    e.what = expected_conversion::kind::exact;
    e.negative = value >= 32768;
    e.mantissa = e.negative ? 65536 - value : value;
    return e;
}

} // namespace detail

inline expected_conversion expected_for(std::string_view text) {
    using detail::is_digit;
    expected_conversion e;
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && text[at] == '&') return detail::radix_form(text.substr(at + 1));

    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        e.negative = text[at] == '-';
        ++at;
    }
    int digits = 0, after_point = 0;
    for (bool point = false;; ++at) {
        if (at < text.size() && text[at] == '.' && !point) {
            point = true;
            continue;
        }
        if (at >= text.size() || !is_digit(text[at])) break;
        ++digits;
        if (point) ++after_point;
        if (digits <= 18) e.mantissa = e.mantissa * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    if (digits == 0) return expected_conversion{};
    e.what = expected_conversion::kind::zero;
    if (digits > 18) return e;

    int t = -after_point;
    if (at < text.size() &&
        (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            exponent_negative = text[at] == '-';
            ++at;
        }
        if (at >= text.size() || !is_digit(text[at])) return e;
        int value = 0;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            value = value * 10 + (text[at] - '0');
            if (value > 324) return e;
        }
        t += exponent_negative ? -value : value;
    }
    if (t < -306 || t > 306) return e;
    e.total_exponent = t;
    e.what =
        t >= -18 && t <= 18 ? expected_conversion::kind::exact : expected_conversion::kind::near;
    return e;
}

#if LDBL_MANT_DIG == 64
// Where long double is the x87's 80-bit format it gives an independent reckoning of M x 10^t:
// for kind exact rounded once, as the result must be (M and 10^|t| are both exact in 64 bits);
// for kind near with the library's power function, close to the exact value but not to the bit.
inline long double reference_value(const expected_conversion& e) {
    const int magnitude = e.total_exponent < 0 ? -e.total_exponent : e.total_exponent;
    long double power = 1;
    if (e.what == expected_conversion::kind::near) {
        power = std::pow(10.0L, static_cast<long double>(magnitude));
    } else {
        for (int i = 0; i < magnitude; ++i)
            power *= 10;
    }
    const long double m = static_cast<long double>(e.mantissa);
    const long double value = e.total_exponent >= 0 ? m * power : m / power;
    return e.negative ? -value : value;
}

// The magnitude from which rounding to single overflows: 2^128 - 2^103, halfway between the
// largest finite single and 2^128 (a tie goes to the even neighbour, 2^128 itself).
inline long double single_overflow_threshold() {
    return std::ldexp(1.0L, 128) - std::ldexp(1.0L, 103);
}

enum class verdict { no, yes, unsure };

// Whether the typed value is too large for a single (error 6 at the end of its input statement).
// A value of kind near that lies within 2^-40 of the threshold is left open.
inline verdict overflows_single(const expected_conversion& e) {
    using kind = expected_conversion::kind;
    if (e.what == kind::positive_zero || e.what == kind::zero) return verdict::no;
    const long double magnitude = std::fabs(reference_value(e));
    const long double threshold = single_overflow_threshold();
    if (e.what == kind::exact) return magnitude >= threshold ? verdict::yes : verdict::no;
    const long double margin = std::ldexp(threshold, -40);
    if (magnitude >= threshold + margin) return verdict::yes;
    if (magnitude <= threshold - margin) return verdict::no;
    return verdict::unsure;
}
#endif

} // namespace octaloop::fuzz
