// Conversion of a typed line: every form and every way of giving 0, checked bit for bit as the
// single the input statement stores, and the overflow of values too large for a single.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <ostream>
#include <string>

#include "console/faults/arithmetic.hpp"
#include "console/input/scan_number.hpp"
#include "tests/support/arithmetic_paths.hpp"

namespace octaloop {
namespace {

class scan_test : public ::testing::Test {
  protected:
    arithmetic math{unit_for_tests()};
};

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

struct scan_case {
    const char* line;
    float expected; // compared bit for bit, so the sign of a zero counts

    friend void PrintTo(const scan_case& c, std::ostream* out) { *out << '"' << c.line << '"'; }
};

// Expected values are the compiler's own reading of the decimal text, the single nearest to the
// exact value. The conversion rounds twice (to extended, then to single), and for exponents
// beyond 18 forms 10^t approximately; both stay within about 2^-53 of the exact value. Every
// decimal value below lies at least 2^-31 (relative) away from a point halfway between two
// singles (worked out with exact rationals), so the nearest single is the same either way.
const scan_case scan_cases[] = {
    // Plain numbers, blanks first, signs.
    {"1.5", 1.5f},
    {"  2", 2.0f},
    {"-3", -3.0f},
    {"+4", 4.0f},
    {"0", 0.0f},
    {"25", 25.0f},
    // Exponents: both letters in both cases, signs, leading zeros.
    {"1E3", 1000.0f},
    {"1e3", 1000.0f},
    {"1D3", 1000.0f},
    {"1d3", 1000.0f},
    {"1E+3", 1000.0f},
    {"1E0000000003", 1000.0f}, // exponent digits keep coming while the value stays <= 324
    {"25E-1", 2.5f},
    {"2.5E-3", 2.5E-3f},
    {"-2.5e-3", -2.5E-3f},
    // The point in every place.
    {".5", 0.5f},
    {"-.5", -0.5f},
    {"5.", 5.0f},
    {"5.E2", 500.0f},
    {"1.2", 1.2f},
    {"123.456", 123.456f},
    {"0.1", 0.1f},
    {"0.0001", 0.0001f},
    // No number at the start: positive zero.
    {"", 0.0f},
    {"     ", 0.0f},
    {"abc", 0.0f},
    {"-", 0.0f},
    {"+", 0.0f},
    {".", 0.0f},
    {"-.", 0.0f},
    {"- 3", 0.0f},   // nothing between the sign and the digits
    {"-&H10", 0.0f}, // the radix form only straight after the blanks
    {"+&H10", 0.0f},
    {"-abc", 0.0f},
    {"E5", 0.0f},
    // The number ends where its form ends; the rest is ignored.
    {"1,2", 1.0f},
    {"1 2", 1.0f},
    {"12abc", 12.0f},
    {"1.2.3", 1.2f},
    {"5#", 5.0f},
    {"5%", 5.0f},
    {"5!", 5.0f},
    {"1 E5", 1.0f}, // a blank before the letter ends the number
    // An exponent letter with no digit: 0, not the mantissa.
    {"1E", 0.0f},
    {"1E+", 0.0f},
    {"1E-", 0.0f},
    {"1Ex", 0.0f},
    {"1E+x", 0.0f},
    {"-1E", 0.0f},
    // Negative zero comes only from a minus sign before a mantissa of zeros.
    {"-0", -0.0f},
    {"-0.000", -0.0f},
    {"-0E5", -0.0f},
    {"-.0", -0.0f},
    {"+0", 0.0f},
    // At most 18 mantissa digits, leading and trailing zeros and those after the point included.
    {"123456789012345678", 123456789012345678.0f},
    {"0123456789012345678", 0.0f},
    {"1234567890123456780", 0.0f},
    {"1.00000000000000000", 1.0f},  // 18 digits
    {"1.000000000000000000", 0.0f}, // 19 digits
    {"-1.000000000000000000", 0.0f},
    // Large and small values, exponents beyond the exact powers.
    {"1E19", 1E19f},
    {"1E-19", 1E-19f},
    {"1E38", 1E38f},
    {"1E-38", 1E-38f},
    {"6.02214076E23", 6.02214076E23f},
    {"1.6E-19", 1.6E-19f},
    {"3.4E38", 3.4E38f},
    {"3.40282356E38", FLT_MAX},  // below 2^128 - 2^103: rounds down to the largest single
    {"1.17549435E-38", FLT_MIN}, // the smallest normal single
    {"1E-40", 1E-40f},           // a subnormal
    {"1E-45", 1E-45f},           // rounds up to the smallest subnormal, 2^-149
    {"7E-46", 0.0f},             // just under half of 2^-149: rounds to zero
    {"-7E-46", -0.0f},           // and keeps its sign
    {"1E-50", 0.0f},             // converts, then is too small for a single
    {"1E-306", 0.0f},            // total exponent -306: still converted
    {"1E-307", 0.0f},            // total exponent out of range
    {"1E307", 0.0f},             // total exponent out of range: 0, no overflow
    {"1E324", 0.0f},             // exponent value 324 allowed, total 324 out of range
    {"1E325", 0.0f},             // exponent value above 324
    {"1E99999", 0.0f},
    {".000000000000000001E325", 0.0f}, // above 324: with at most 18 digits after the point,
                                       // such an exponent is also out of the total range
    // The radix forms.
    {"&H1F", 31.0f},
    {"&h1f", 31.0f},
    {"&HfF", 255.0f},
    {"&17", 15.0f},
    {"&O17", 15.0f},
    {"&o17", 15.0f},
    {"&Q17", 15.0f},
    {"&q17", 15.0f},
    {"&B101", 5.0f},
    {"&b101", 5.0f},
    {"&HFFFF", -1.0f},
    {"&H8000", -32768.0f},
    {"&H7FFF", 32767.0f},
    {"&H10000", 0.0f},    // 65536 at the last step
    {"&HFFFF0", 0.0f},    // above 65535 at a step: the later digit does not bring it back
    {"&H00000001", 1.0f}, // leading zeros never exceed anything
    {"&177777", -1.0f},   // 65535 in base 8
    {"&200000", 0.0f},    // 65536 in base 8
    {"&B1111111111111111", -1.0f},
    {"&B10000000000000000", 0.0f},
    {"&8", 0.0f}, // base 8 by default, and 8 is not one of its digits
    {"&9", 0.0f},
    {"&H", 0.0f},
    {"&", 0.0f},
    {"&HG", 0.0f},
    {"&B2", 0.0f},
    {"&O8", 0.0f},
    {"&X1", 0.0f}, // X is no base letter: base 8 at X, which is no digit
    {"  &H10", 16.0f},
    {"&H1F junk", 31.0f},
    {"&17.5", 15.0f},
    {"&B1012", 5.0f},
    {"&H-1", 0.0f},
};

class scan_table : public scan_test, public ::testing::WithParamInterface<scan_case> {};

TEST_P(scan_table, gives_the_stated_single) {
    const scan_case& c = GetParam();
    const extended value = scan_number(math, c.line);
    EXPECT_EQ(math.pending_fault(), 0) << "the conversion itself never faults";
    const float stored = math.to_single(value);
    EXPECT_EQ(math.pending_fault(), 0);
    EXPECT_EQ(bits(stored), bits(c.expected)) << '"' << c.line << "\" gave " << stored;
}

INSTANTIATE_TEST_SUITE_P(lines, scan_table, ::testing::ValuesIn(scan_cases));

// Values too large for a single: the conversion succeeds, the rounding latches error 6 and gives
// 0. The threshold is 2^128 - 2^103, about 3.4028235678E38.
TEST_F(scan_test, too_large_for_a_single_is_an_overflow) {
    for (const char* line : {"1E40", "-1E40", "3.5E38", "-3.5E38", "3.40282357E38", "1E306",
                             "0.1E307", ".000000000000000001E324", "999999999999999999E288"}) {
        const extended value = scan_number(math, line);
        EXPECT_EQ(math.pending_fault(), 0) << line;
        EXPECT_FALSE(is_zero(value)) << line;
        EXPECT_EQ(bits(math.to_single(value)), bits(0.0f)) << line;
        EXPECT_EQ(math.take_pending_fault(), error_overflow) << line;
    }
}

// The extended result itself, where its bits are known independently.
TEST_F(scan_test, extended_results_bit_for_bit) {
    // 1/10 = 1.6 * 2^-4; 1.6 is 1.1001 1001 ... in binary, so the 64-bit significand is
    // CCCC...CCC and the next bits 1100... round it up to ...CCD.
    EXPECT_EQ(scan_number(math, "0.1"), (extended{0xCCCCCCCCCCCCCCCDULL, 16383 - 4}));
    EXPECT_EQ(scan_number(math, "-0.1"), (extended{0xCCCCCCCCCCCCCCCDULL, 0x8000 | (16383 - 4)}));
    // 18 digits are held exactly: 123456789012345678 needs 57 bits.
    EXPECT_EQ(scan_number(math, "123456789012345678"), math.from_integer(123456789012345678LL));
    // An exact power of ten: 5 * 10^18 = 5000000000000000000 < 2^63, exact.
    EXPECT_EQ(scan_number(math, "5E18"), math.from_integer(5000000000000000000LL));
    EXPECT_EQ(scan_number(math, "-0"), (extended{0, 0x8000}));
    EXPECT_EQ(scan_number(math, "-abc"), (extended{0, 0}));
    EXPECT_EQ(scan_number(math, "&H8000"), math.from_integer(-32768));
}

// The two kinds of zero for tiny values: 1E-306 is converted (and only the single rounding makes
// it 0), 1E-307 is refused by the exponent range. The same for the large side.
TEST_F(scan_test, exponent_range_limits) {
    EXPECT_FALSE(is_zero(scan_number(math, "1E-306")));
    EXPECT_TRUE(is_zero(scan_number(math, "1E-307")));
    EXPECT_FALSE(is_zero(scan_number(math, "1E306")));
    EXPECT_TRUE(is_zero(scan_number(math, "1E307")));
    // 18 digits after the point take 18 off the exponent: 324 - 18 = 306 is in range.
    EXPECT_FALSE(is_zero(scan_number(math, ".000000000000000001E324")));
    EXPECT_FALSE(is_zero(scan_number(math, "1.00000000000000000E-289"))); // t = -289 - 17
    EXPECT_TRUE(is_zero(scan_number(math, "1.00000000000000000E-290")));  // t = -307
}

// For t beyond 18 the power of ten is formed through 2^x, so it is not exact, but it must be
// within a few units of 2^-64 of it. 10^19 to 10^27 are exact in an extended (5^27 < 2^63), which
// gives an exact reference: 5^t scaled by 2^t. The error expected is below 2^-57 (the rounding of
// t log2 10 near 90 and of the log2 10 constant, and the 2^x step); 2^-55 is the bound.
TEST_F(scan_test, formed_powers_of_ten_are_close_to_exact) {
    std::int64_t five_to_t = 1;
    for (int t = 1; t <= 27; ++t) {
        five_to_t *= 5;
        if (t < 19) continue;
        const extended exact = math.scale(math.from_integer(five_to_t), math.from_integer(t));
        const extended one = math.from_integer(1);
        const extended large = scan_number(math, "1E" + std::to_string(t));
        const extended small = scan_number(math, "1E-" + std::to_string(t));
        // |large / exact - 1| and |small * exact - 1|, each scaled by 2^55, stay below 1.
        for (const extended ratio : {math.divide(large, exact), math.multiply(small, exact)}) {
            const extended off = absolute(math.subtract(ratio, one));
            EXPECT_EQ(math.compare(math.scale(off, math.from_integer(55)), one), ordering::less)
                << "10^" << t;
        }
    }
    EXPECT_EQ(math.pending_fault(), 0);
}

} // namespace
} // namespace octaloop
