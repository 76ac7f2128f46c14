// natural_log and power: results and the faults of their argument tests, case by case.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console/faults/logarithm_and_powers.hpp"
#include "tests/support/arithmetic_paths.hpp"

namespace octaloop {
namespace {

// Checks power and natural_log by the value returned and the fault left in the arithmetic object
// passed to them. Results that must be exact are compared for equality; those that pass through a
// rounded logarithm are held to one unit in the last place or to a tolerance after rounding to
// single. The tables use a new arithmetic object per row, since a pending fault would otherwise
// spoil the rows after it. The remaining tests share the fixture's object and end by checking that
// nothing is pending.
constexpr double inf = std::numeric_limits<double>::infinity();

class logarithm_and_powers : public on_both_paths {
  protected:
    extended num(double v) { return math.from_double(v); }
    arithmetic math{unit()};
};

// How far apart two finite extended values of the same sign and exponent are, in units of the
// last place.
std::uint64_t ulps_apart(extended a, extended b) {
    // Significands are on the same scale only when sign and exponent agree; otherwise the largest
    // count is returned, so a closeness check fails.
    if (a.sign_exponent != b.sign_exponent) return ~std::uint64_t{0};
    return a.significand > b.significand ? a.significand - b.significand
                                         : b.significand - a.significand;
}

struct power_case {
    std::string name;
    double base;
    double exponent;
    double expected; // exact expected value; ignored when `fault` is set
    std::uint16_t fault;
};

TEST_P(logarithm_and_powers, power_cases) {
    // The rows for 2^y turn on y = exponent x log2(base): 3 to the 65536 gives y of about 103872,
    // past 16384, hence 6, while 4 to the 0.5 gives y = 1 and exactly 2.
    const power_case cases[] = {
        {"a negative base squared", -3, 2, 9, 0},
        {"zero squared keeps zero", 0, 2, 0, 0},
        {"exponent zero gives 1 for a zero base", 0, 0, 1, 0},
        {"exponent zero gives 1 for any base", -7.5, -0.0, 1, 0},
        {"exponent zero does not examine a not-a-number base", std::nan(""), 0, 1, 0},
        {"whole exponent by repeated squaring", 3, 5, 243, 0},
        {"negative whole exponent is 1 over the power", 2, -3, 0.125, 0},
        {"negative base, odd whole exponent", -2, 3, -8, 0},
        {"negative base, fractional exponent", -8, 0.5, 0, 5},
        {"not-a-number exponent", 2, std::nan(""), 0, 5},
        {"not-a-number base", std::nan(""), 2, 0, 5},
        {"logarithm route rejects an infinite base", inf, 0.5, 0, 5},
        {"2^y with 2048 <= |y| < 16384 is invalid", 2, 2048.5, 0, 5},
        {"2^y with |y| >= 16384 is an invalid integer conversion", 2, 16384.5, 0, 6},
        {"large whole exponent takes the logarithm route to 2^y", 3, 65536, 0, 6},
        {"exactly representable power by the logarithm route", 4, 0.5, 2, 0},
    };
    for (const power_case& c : cases) {
        arithmetic m{unit()};
        const extended result = power(m, m.from_double(c.base), m.from_double(c.exponent));
        EXPECT_EQ(m.pending_fault(), c.fault) << c.name;
        // After a fault the returned value is not examined, so the 0 in those rows is only a
        // filler.
        if (c.fault == 0) {
            EXPECT_EQ(result, m.from_double(c.expected)) << c.name;
        }
    }
}

TEST_P(logarithm_and_powers,
       power_of_zero_base_keeps_the_sign_and_negative_exponent_gives_indefinite) {
    // Multiplying -0 by itself would give +0, so the kept sign shows that a zero base is not
    // squared.
    const extended minus_zero = power(math, num(-0.0), num(2));
    EXPECT_TRUE(is_zero(minus_zero) && is_negative(minus_zero));
    // Equality has to compare representations here, because a NaN is unequal to itself as a
    // floating-point value.
    EXPECT_EQ(power(math, num(0), num(-1)), indefinite_nan);
    EXPECT_EQ(math.pending_fault(), 0) << "a zero base with a negative exponent raises nothing";
}

TEST_P(logarithm_and_powers, power_with_a_fractional_exponent_is_close_to_the_root) {
    const extended root_two = power(math, num(2), num(0.5));
    // The logarithm route rounds at several steps, so it may miss the correctly rounded root by
    // one last place.
    EXPECT_LE(ulps_apart(root_two, math.square_root(num(2))), 1u);
    EXPECT_EQ(math.pending_fault(), 0);
}

TEST_P(logarithm_and_powers, power_with_a_huge_odd_exponent_keeps_the_sign_of_a_negative_base) {
    const extended positive = power(math, num(1.0001), num(70001));
    // Exact equality with the negated positive power requires the same magnitude for both bases,
    // with the sign set by the exponent being odd.
    const extended negative = power(math, num(-1.0001), num(70001));
    const extended even = power(math, num(-1.0001), num(70000));
    EXPECT_EQ(negative, negated(positive));
    EXPECT_FALSE(is_negative(even));
    // 1.0001^70001 = e^(70001 ln 1.0001) = about 1096.
    EXPECT_NEAR(math.to_single(positive), 1096.0, 1.0);
    EXPECT_EQ(math.pending_fault(), 0);
}

TEST_P(logarithm_and_powers, natural_log_values) {
    EXPECT_EQ(natural_log(math, num(1)), num(0));
    const extended e = math.from_double(2.718281828459045);
    // The argument is e rounded to double, so its logarithm is not exactly 1. The tolerance admits
    // 1 and the single just below it, about 6e-8 away.
    EXPECT_NEAR(math.to_single(natural_log(math, e)), 1.0, 1e-7);
    EXPECT_NEAR(math.to_single(natural_log(math, num(100))), 4.605170185988091, 1e-6);
    EXPECT_EQ(math.pending_fault(), 0);
}

TEST_P(logarithm_and_powers,
       natural_log_rejects_every_argument_that_is_not_positive_normal_and_finite) {
    // Positive and finite but below the normal range, so testing only for sign, zero and infinity
    // would let it through.
    const extended denormal{1, 0};
    const extended rejected[] = {num(0), num(-0.0), num(-1), num(inf), num(std::nan("")), denormal};
    for (const extended x : rejected) {
        arithmetic m{unit()};
        natural_log(m, x);
        EXPECT_EQ(m.pending_fault(), 5) << std::hex << x.sign_exponent << ":" << x.significand;
    }
}

OCTALOOP_ON_BOTH_PATHS(logarithm_and_powers);

} // namespace
} // namespace octaloop
