// One interface for the extended operations the program uses, so the x87 unit and a software
// implementation can stand behind the same statements and the same number display form.
#pragma once

#include <cstdint>

#include "console/faults/units/number_formats.hpp"

namespace octaloop {

// The exceptions an operation raised, as the unit's status flags report them.
namespace exception_flag {
inline constexpr std::uint8_t invalid = 0x01;
inline constexpr std::uint8_t denormal = 0x02;
inline constexpr std::uint8_t zero_divide = 0x04;
inline constexpr std::uint8_t overflow = 0x08;
inline constexpr std::uint8_t underflow = 0x10;
inline constexpr std::uint8_t precision = 0x20;
} // namespace exception_flag

struct unit_result {
    extended value;
    std::uint8_t exceptions = 0;
};

struct single_result {
    single value = 0;
    std::uint8_t exceptions = 0;
};

enum class ordering { less, equal, greater, unordered };

struct compare_result {
    ordering order = ordering::unordered;
    std::uint8_t exceptions = 0;
};

enum class rounding { to_nearest_even, toward_minus_infinity };

// Every operation works under the program's arithmetic settings: 64-bit significand, round to
// nearest even (unless a rounding is named), every exception masked so that the result is the
// unit's default response and the exceptions this operation raised, and only those, are reported
// in `exceptions`. Deciding which exceptions are faults is the caller's business (see
// arithmetic.hpp).
class arithmetic_unit {
  public:
    virtual ~arithmetic_unit() = default;

    virtual const char* name() const = 0;

    // Exact widenings; they raise nothing for the finite values the program passes.
    virtual extended from_double(double value) const = 0;
    virtual extended from_single(single value) const = 0;
    virtual extended from_integer(std::int64_t value) const = 0;

    virtual unit_result add(extended a, extended b) const = 0;
    virtual unit_result subtract(extended a, extended b) const = 0; // a - b
    virtual unit_result multiply(extended a, extended b) const = 0;
    virtual unit_result divide(extended a, extended b) const = 0; // a / b
    virtual unit_result square_root(extended x) const = 0;

    // x rounded to a whole number in the given direction (FRNDINT).
    virtual unit_result round_to_integer(extended x, rounding direction) const = 0;
    // x times 2 to the power of `power` truncated toward zero (FSCALE).
    virtual unit_result scale(extended x, extended power) const = 0;
    // 2 to the power x, minus 1, for -1 <= x <= 1 (F2XM1), correctly rounded on every unit.
    virtual unit_result two_to_x_minus_1(extended x) const = 0;
    // y times the base-2 logarithm of x, as one operation (FYL2X), correctly rounded on every unit.
    virtual unit_result y_log2_x(extended y, extended x) const = 0;

    // Rounding to the nearest single, ties to even; too large a magnitude raises overflow.
    virtual single_result to_single(extended x) const = 0;
    // A comparison that raises invalid when either value is not a number (FCOM).
    virtual compare_result compare(extended a, extended b) const = 0;

    // The unit's built-in constants, rounded to nearest.
    virtual extended ln_2() const = 0;    // FLDLN2
    virtual extended log10_2() const = 0; // FLDLG2
    virtual extended log2_10() const = 0; // FLDL2T
};

} // namespace octaloop
