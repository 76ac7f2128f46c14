/*
 * Computes powers and natural logarithms, leaving any fault latched in `math` for the caller to
 * find. power() sorts its operands by sign and by whether the exponent is whole, then either
 * multiplies repeatedly or forms exponent × log2 base, whose range two_to_the() checks before
 * two_to_power() splits and scales it.
 */
#include "console/faults/logarithm_and_powers.hpp"

#include <cstdint>

namespace octaloop {
namespace {

// The argument test of the logarithm: true for a positive, finite, normal value.
bool logarithm_accepts(extended x) { return is_normal(x) && !is_negative(x); }

// 2 to the power y, for y = exponent × log2 base already formed.
extended two_to_the(arithmetic& math, extended y) {
    if (is_nan(y) || is_nonfinite(y)) {
        math.latch(error_invalid_operation);
        return indefinite_nan;
    }
    if (is_zero(y)) return math.from_integer(1);
    const extended magnitude = absolute(y);
    // The larger bound has to come first: 20000 would also meet the 2048 test and be numbered 5
    // instead of 6.
    if (math.compare(magnitude, math.from_integer(16384)) != ordering::less) {
        math.latch(error_overflow); // beyond the integer conversion of the exponent
        return indefinite_nan;
    }
    if (math.compare(magnitude, math.from_integer(2048)) != ordering::less) {
        math.latch(error_invalid_operation);
        return indefinite_nan;
    }
    return two_to_power(math, y);
}

extended by_logarithm(arithmetic& math, extended base, extended exponent) {
    if (!logarithm_accepts(base)) {
        math.latch(error_invalid_operation);
        return indefinite_nan;
    }
    return two_to_the(math, math.y_log2_x(exponent, base));
}

extended by_repeated_squaring(arithmetic& math, extended base, std::uint64_t n, bool negative) {
    int bit = 63;
    // Finds the highest set bit. n must not be zero, or the search would run past bit 0; power()
    // has already returned for a zero exponent.
    while (((n >> bit) & 1) == 0)
        --bit;
    extended running = base;
    // The top bit is covered by starting at base. For n = 5 (binary 101): square to base^2, square
    // to base^4, multiply to base^5.
    for (--bit; bit >= 0; --bit) {
        running = math.multiply(running, running);
        if ((n >> bit) & 1) running = math.multiply(running, base);
    }
    return negative ? math.divide(math.from_integer(1), running) : running;
}

} // namespace

extended two_to_power(arithmetic& math, extended y) {
    // Rounding down keeps the fraction non-negative: y = -2.5 splits into -3 and 0.5, giving 2^0.5
    // × 2^-3.
    const extended whole = math.round_to_integer(y, rounding::toward_minus_infinity);
    const extended fraction = math.subtract(y, whole);
    const extended fraction_power = math.add(math.two_to_x_minus_1(fraction), math.from_integer(1));
    return math.scale(fraction_power, whole);
}

extended natural_log(arithmetic& math, extended x) {
    if (!logarithm_accepts(x)) {
        math.latch(error_invalid_operation);
        return indefinite_nan;
    }
    return math.y_log2_x(math.unit().ln_2(), x);
}

extended power(arithmetic& math, extended base, extended exponent) {
    const extended zero = math.from_integer(0);
    const ordering exponent_sign = math.compare(exponent, zero);
    if (exponent_sign == ordering::unordered) return indefinite_nan; // latched as invalid
    if (exponent_sign == ordering::equal) return math.from_integer(1);

    const ordering base_sign = math.compare(base, zero);
    if (base_sign == ordering::unordered) return indefinite_nan;
    if (base_sign == ordering::equal) {
        return exponent_sign == ordering::greater ? base : indefinite_nan;
    }

    const extended whole = math.round_to_integer(exponent, rounding::to_nearest_even);
    const bool is_whole = math.compare(whole, exponent) == ordering::equal;
    // Built by scaling because 2^64 does not fit the signed 64-bit argument of from_integer.
    const extended two_to_64 = math.scale(math.from_integer(1), math.from_integer(64));
    if (is_whole && math.compare(absolute(whole), two_to_64) == ordering::less) {
        const std::uint64_t n = whole_magnitude(whole);
        if (n < 65536) {
            return by_repeated_squaring(math, base, n, exponent_sign == ordering::less);
        }
        // The logarithm rejects negatives, so the magnitude is raised and the sign put back from
        // the lowest bit of n: (-1)^65537 gives -1.
        const extended result = by_logarithm(math, absolute(base), exponent);
        const bool odd = (n & 1) != 0;
        return (base_sign == ordering::less && odd) ? negated(result) : result;
    }
    return by_logarithm(math, base, exponent);
}

} // namespace octaloop
