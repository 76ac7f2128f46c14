// The fault rules of the extended arithmetic: which exception of which operation gives which
// error number, that the first fault of a statement wins, and that a spoilt statement stores
// nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "console/faults/arithmetic.hpp"
#include "tests/support/arithmetic_paths.hpp"

namespace octaloop {
namespace {

// Feeds chosen operands to the arithmetic object and checks both the value it returns and the
// fault it leaves pending, on the unit the test parameter selects. A fault stays in the object
// that ran the operation, so it carries over from one call to the next within a test. Reading it
// with pending_fault leaves it in place, while take_pending_fault returns and clears it. The
// fixture's math is new for each test, and the table of faults builds a further object for each
// row.
class arithmetic_faults : public on_both_paths {
  protected:
    arithmetic math{unit()};
    extended num(double v) const { return math.from_double(v); }
};

TEST_P(arithmetic_faults, operand_order_of_the_non_commutative_operations) {
    // 5 - 2 and 6 / 3: a reversed operand order would give -3 and 0.5.
    EXPECT_EQ(math.subtract(num(5), num(2)), num(3));
    EXPECT_EQ(math.divide(num(6), num(3)), num(2));
    // The second operand is the power of two: 3 x 2^4 = 48, where swapped operands would give 4 x
    // 2^3 = 32.
    EXPECT_EQ(math.scale(num(3), num(4)), num(48));
    EXPECT_EQ(math.pending_fault(), 0);
}

TEST_P(arithmetic_faults, extended_keeps_64_significant_bits_and_rounds_ties_to_even) {
    // 2^63 + 1 is exact in a 64-bit significand (binary64 would lose the 1).
    const extended big = math.from_integer(std::int64_t{1} << 62);
    // The sum starts from 2^62 because 2^63 does not fit a signed 64-bit integer. Doubled, it sets
    // the top significand bit, and the added 1 lands in the lowest.
    const extended sum = math.add(math.add(big, big), math.from_integer(1));
    EXPECT_EQ(sum.significand, 0x8000000000000001ULL);
    // 2^64 + 1 lies halfway between two neighbours: it goes to the even one, 2^64.
    const extended two_to_64 = math.add(math.add(big, big), math.add(big, big));
    EXPECT_EQ(math.add(two_to_64, math.from_integer(1)), two_to_64);
}

struct fault_case {
    std::string name;
    // Runs on the object passed in; the operands are converted by the fixture's math, so only the
    // operation itself can leave a fault there.
    std::function<void(arithmetic&)> operation;
    std::uint16_t expected;
};

TEST_P(arithmetic_faults, each_exception_gives_its_number) {
    const double inf = std::numeric_limits<double>::infinity();
    const fault_case cases[] = {
        {"non-zero divided by zero", [&](arithmetic& m) { m.divide(num(1), num(0)); }, 11},
        {"non-zero divided by negative zero", [&](arithmetic& m) { m.divide(num(-3), num(-0.0)); },
         11},
        {"zero divided by zero (invalid, but a division)",
         [&](arithmetic& m) { m.divide(num(0), num(0)); }, 11},
        {"infinity divided by infinity", [&](arithmetic& m) { m.divide(num(inf), num(inf)); }, 11},
        {"root of a negative number", [&](arithmetic& m) { m.square_root(num(-2)); }, 5},
        {"infinity minus infinity", [&](arithmetic& m) { m.add(num(inf), num(-inf)); }, 5},
        {"zero times infinity", [&](arithmetic& m) { m.multiply(num(0), num(inf)); }, 5},
        {"comparison with a not-a-number value",
         [&](arithmetic& m) { m.compare(num(std::nan("")), num(1)); }, 5},
        {"storing too large a value into a single", [&](arithmetic& m) { m.to_single(num(1e39)); },
         6},
        {"storing 2^128 - 2^103, the first magnitude that rounds beyond the largest single",
         [&](arithmetic& m) { m.to_single(num(3.4028235677973366e38)); }, 6},
        {"storing a negative value too large for a single",
         [&](arithmetic& m) { m.to_single(num(-1e39)); }, 6},
    };
    for (const fault_case& c : cases) {
        // The first fault stays pending, so one shared object would report 11, the first row's
        // number, for every row.
        arithmetic m{unit()};
        c.operation(m);
        EXPECT_EQ(m.pending_fault(), c.expected) << c.name;
    }
}

TEST_P(arithmetic_faults, silent_exceptions_are_no_faults) {
    // Inexact, underflow to a single subnormal or zero, the root of negative zero.
    EXPECT_EQ(math.to_single(num(0.1)), 0.1f);
    EXPECT_EQ(math.to_single(num(1e-40)), 1e-40f);
    // Less than half the smallest subnormal single, about 1.4e-45, so it rounds to zero; the next
    // check shows that the sign survives.
    EXPECT_EQ(math.to_single(num(1e-50)), 0.0f);
    EXPECT_TRUE(std::signbit(math.to_single(num(-1e-50))));
    // This is the largest single, 2^128 - 2^104, stored unchanged. Overflow begins half a step
    // higher, at 2^128 - 2^103, where the tie goes to 2^128.
    EXPECT_EQ(math.to_single(num(3.4028234663852886e38)), std::numeric_limits<float>::max());
    const extended root = math.square_root(num(-0.0));
    EXPECT_TRUE(is_zero(root) && is_negative(root));
    EXPECT_EQ(math.pending_fault(), 0);
}

TEST_P(arithmetic_faults, the_first_fault_wins_and_the_rest_of_the_statement_has_no_effect) {
    math.square_root(num(-1));                          // 5
    const extended later = math.divide(num(1), num(0)); // would be 11
    EXPECT_EQ(math.pending_fault(), 5);
    // 1 / 0 alone would give an infinity; the NaN shows that the pending fault decides the result.
    EXPECT_TRUE(is_nan(later));
    float target = 42;
    math.store(target, num(7));
    EXPECT_EQ(target, 42) << "a spoilt statement assigns nothing";
    EXPECT_EQ(math.take_pending_fault(), 5);
    EXPECT_EQ(math.pending_fault(), 0);
    // The same store now succeeds because taking the fault cleared it.
    math.store(target, num(7));
    EXPECT_EQ(target, 7);
}

TEST_P(arithmetic_faults, an_overflowing_store_assigns_nothing) {
    float target = 1;
    // 1e300 fits the extended format, so the fault arises inside the store, which has to detect it
    // before writing the target.
    math.store(target, num(1e300));
    EXPECT_EQ(target, 1);
    EXPECT_EQ(math.pending_fault(), 6);
}

OCTALOOP_ON_BOTH_PATHS(arithmetic_faults);

} // namespace
} // namespace octaloop
