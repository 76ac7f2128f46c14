// Conversion of the number at the start of a typed line. It never fails: every way a line can
// fail to hold a number gives 0, listed where it happens:
//   - no mantissa digit (empty line, a word, a lone sign or point, a sign before a blank or "&");
//   - more than 18 mantissa digits, zeros included;
//   - an exponent letter with no digit after it (or after its sign);
//   - an exponent value above 324, or a total exponent outside -306 to 306;
//   - "&" with no digit of its base, or a value above 65535.
// All arithmetic runs through `arithmetic` in extended precision, so the x87 steps that form the
// large powers of ten decide the result exactly as they do everywhere else in the program.

#include <cstdint>
#include <string_view>

#include "console/faults/logarithm_and_powers.hpp"
#include "console/faults/powers_of_ten.hpp"
#include "console/input/scan_number.hpp"

namespace octaloop {

namespace {

constexpr int most_mantissa_digits = 18;
constexpr int largest_exponent_value = 324;
constexpr int largest_total_exponent = 306;
// The largest power of ten the table holds exactly.
constexpr int exact_power_limit = static_cast<int>(exact_powers_of_ten.size()) - 1;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of `base`, or -1.
int digit_value(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    return value < base ? value : -1;
}

// "&" followed by the base letter and digits, from the character after the "&". The digits form
// an unsigned 16-bit number, read as a signed one.
extended scan_radix(arithmetic& math, std::string_view text) {
    std::size_t at = 0;
    int base = 8;
    if (at < text.size()) {
        switch (text[at]) {
        case 'H':
        case 'h':
            base = 16;
            ++at;
            break;
        case 'O':
        case 'o':
        case 'Q':
        case 'q': ++at; break;
        case 'B':
        case 'b':
            base = 2;
            ++at;
            break;
        default: break; // base 8, and this character is the first digit position
        }
    }
    std::uint32_t value = 0;
    bool any_digit = false;
    for (; at < text.size(); ++at) {
        const int digit = digit_value(text[at], base);
        if (digit < 0) break;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        if (value > 0xFFFF) return math.from_integer(0);
        any_digit = true;
    }
    if (!any_digit) return math.from_integer(0);
    const std::int64_t as_signed = value <= 0x7FFF ? value : std::int64_t{value} - 0x10000;
    return math.from_integer(as_signed);
}

// 10 to the power `n` (n > 18) as 2 to the power (n log2 10).
extended large_power_of_ten(arithmetic& math, int n) {
    return two_to_power(math, math.multiply(math.from_integer(n), math.unit().log2_10()));
}

// Sign, mantissa, optional exponent, from the first character after the blanks.
extended scan_decimal(arithmetic& math, std::string_view text) {
    const extended zero = math.from_integer(0);
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }

    // Every mantissa digit counts towards N, leading and trailing zeros too; the digits are
    // only gathered into M while N allows a result at all.
    int digits = 0;          // N
    int fraction_digits = 0; // F
    std::int64_t mantissa = 0;
    auto take_digits = [&](bool after_point) {
        for (; at < text.size() && is_digit(text[at]); ++at) {
            if (++digits <= most_mantissa_digits) mantissa = mantissa * 10 + (text[at] - '0');
            if (after_point) ++fraction_digits;
        }
    };
    take_digits(false);
    if (at < text.size() && text[at] == '.') {
        ++at;
        take_digits(true);
    }
    if (digits == 0 || digits > most_mantissa_digits) return zero;

    int total_exponent = -fraction_digits;
    if (at < text.size() &&
        (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        ++at;
        bool exponent_negative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            exponent_negative = text[at] == '-';
            ++at;
        }
        if (at >= text.size() || !is_digit(text[at])) return zero;
        int exponent = 0;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            exponent = exponent * 10 + (text[at] - '0');
            if (exponent > largest_exponent_value) return zero;
        }
        total_exponent += exponent_negative ? -exponent : exponent;
    }
    if (total_exponent < -largest_total_exponent || total_exponent > largest_total_exponent)
        return zero;

    const extended m = math.from_integer(mantissa);
    extended value = m;
    if (total_exponent > exact_power_limit) {
        value = math.multiply(m, large_power_of_ten(math, total_exponent));
    } else if (total_exponent > 0) {
        value = math.multiply(
            m, math.from_integer(exact_powers_of_ten[static_cast<std::size_t>(total_exponent)]));
    } else if (total_exponent < -exact_power_limit) {
        value = math.divide(m, large_power_of_ten(math, -total_exponent));
    } else if (total_exponent < 0) {
        value = math.divide(
            m, math.from_integer(exact_powers_of_ten[static_cast<std::size_t>(-total_exponent)]));
    }
    // The sign goes on last and exactly, so "-0" stays a negative zero.
    return negative ? negated(value) : value;
}

} // namespace

extended scan_number(arithmetic& math, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    text.remove_prefix(at);
    if (!text.empty() && text.front() == '&') return scan_radix(math, text.substr(1));
    return scan_decimal(math, text);
}

} // namespace octaloop
