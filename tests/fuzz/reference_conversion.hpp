// What a typed line must convert to, worked out from the rules of the two number forms alone,
// apart from the program's own conversion, so that the conversion fuzzer can hold them against
// each other. The forms are written down as patterns of the whole text that stands at the start
// of the line, and the value is read from their parts, where the program scans character by
// character. The rules, in short: blanks first are passed over; "&" and a base letter (H; O or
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
// g++ 12 warns of a member "maybe used uninitialized" deep inside std::regex's own state copies
// when sanitizers are on (a known false positive of the library's code, not of this file). clang,
// which builds the fuzz targets, has no such warning and would warn of the unknown name instead.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <string>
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

// The digits without their leading zeros; "" for none or only zeros.
inline std::string significant(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// "&", its base letter and the longest run of that base's digits after it. The base-8 pattern
// comes last: with no base letter, the character after "&" is already a digit position.
inline bool radix_form(const std::string& text, expected_conversion& e) {
    static const std::regex hexadecimal("^ *&[Hh]([0-9A-Fa-f]*)");
    static const std::regex binary("^ *&[Bb]([01]*)");
    static const std::regex octal("^ *&[OoQq]?([0-7]*)");
    std::smatch match;
    int base = 16;
    if (!std::regex_search(text, match, hexadecimal)) {
        base = 2;
        if (!std::regex_search(text, match, binary)) {
            base = 8;
            if (!std::regex_search(text, match, octal)) return false;
        }
    }
    e = expected_conversion{};
    const std::string digits = match[1].str();
    const std::string value_digits = significant(digits);
    // 16 digits of any of the three bases fit in 64 bits; more are far above 65535 anyway.
    if (digits.empty() || value_digits.size() > 16) return true;
    const std::uint64_t value = value_digits.empty() ? 0 : std::stoull(value_digits, nullptr, base);
    if (value > 65535) return true; // +0: there is no sign in this form
    e.what = expected_conversion::kind::exact;
    e.negative = value >= 32768;
    e.mantissa = e.negative ? 65536 - value : value;
    return true;
}

} // namespace detail

inline expected_conversion expected_for(std::string_view typed) {
    const std::string text(typed);
    expected_conversion e;
    if (detail::radix_form(text, e)) return e;

    // Sign, whole digits, point and fraction digits, and the exponent letter with its sign and
    // digits (the digits may be missing: the form then gives 0).
    static const std::regex decimal(
        "^ *([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:([EeDd])([+-]?)([0-9]*))?");
    std::smatch match;
    std::regex_search(text, match, decimal); // every text matches: each part may be empty
    const std::string whole = match[2].str(), fraction = match[3].str();
    const std::string mantissa_digits = whole + fraction;
    if (mantissa_digits.empty()) return expected_conversion{};
    e.negative = match[1].str() == "-";
    e.what = expected_conversion::kind::zero;
    if (mantissa_digits.size() > 18) return e;
    e.mantissa = std::stoull(mantissa_digits);

    int t = -static_cast<int>(fraction.size());
    if (match[4].matched) {
        const std::string exponent = detail::significant(match[6].str());
        if (match[6].str().empty() || exponent.size() > 3) return e;
        const int value = exponent.empty() ? 0 : std::stoi(exponent);
        if (value > 324) return e;
        t += match[5].str() == "-" ? -value : value;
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
