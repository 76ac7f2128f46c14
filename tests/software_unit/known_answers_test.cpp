// Known answers of the software path, written as bit patterns with the reason for each. These
// need no x87 and run on every machine (on ARM they stand in for the comparison with the unit).
// Values are "SEXP:SIGNIFICAND": sign and biased exponent (bias 16383), then the 64-bit
// significand with its explicit integer bit. Transcendental values were worked out to 80 decimal
// digits with an arbitrary-precision calculator and rounded by hand at the 64th bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "console/faults/units/software_unit.hpp"
#include "tests/software_unit/extended_samples.hpp"

namespace octaloop {
namespace {

using test::bits;
using test::hex;
namespace flag = exception_flag;

// The tests below reach the software unit through this one reference. It and the constants after
// it live at namespace scope, so the table lambdas can use them with an empty capture list; the
// lambdas that need a test's own local values capture by reference instead. Flags are read from
// the result each operation returns, not from the unit.
const arithmetic_unit& unit = software_unit();

// The two zeros differ in the sign bit alone, bit 15 of the first argument. bits takes the sign
// and exponent first, although an extended value itself starts with the significand.
const extended zero = bits(0x0000, 0);
const extended negative_zero = bits(0x8000, 0);
// An exponent field of 0x3FFF is the bias, 16383, so the scale is 2^0, and a significand of
// 0x8000000000000000 is the integer bit alone, worth 1.0. In the same way three is 2^1 times 1.5:
// field 0x4000, with the bit worth one half set below the integer bit.
const extended one = bits(0x3FFF, 0x8000000000000000);
const extended two = bits(0x4000, 0x8000000000000000);
const extended three = bits(0x4000, 0xC000000000000000);
const extended half = bits(0x3FFE, 0x8000000000000000);
// Infinity has the exponent field all ones and just the integer bit set. Any further significand
// bit would make it a NaN.
const extended infinity = bits(0x7FFF, 0x8000000000000000);
const extended negative_infinity = bits(0xFFFF, 0x8000000000000000);
// This negative quiet NaN is the answer the tables expect from an invalid operation that had no
// NaN among its operands. The sign is part of the expected pattern.
const extended indefinite = bits(0xFFFF, 0xC000000000000000);
// The value is 2^-16382. The denormals below it are counted in units of 2^-16445, and the smallest
// normal is 2^63 of those units, an even count, which matters for ties at this boundary.
const extended smallest_normal = bits(0x0001, 0x8000000000000000);
const extended largest_finite = bits(0x7FFE, 0xFFFFFFFFFFFFFFFF);

// One row of a table. The operation is stored as a callable so that it runs inside the checking
// loop, next to the text that explains a failure. Lambdas that capture test locals by reference
// stay valid because the table is consumed before the test body ends.
struct known_answer {
    const char* why;
    std::function<unit_result()> operation;
    extended expected;
    std::uint8_t flags;
};

// Runs the rows in order and goes on after a mismatch, so one run shows every wrong row.
void expect_answers(const std::vector<known_answer>& answers) {
    for (const known_answer& k : answers) {
        const unit_result r = k.operation();
        // The comparison is made on the hexadecimal text, that is, on the encoding and not the
        // numeric value: +0 and -0 differ, a NaN can match itself, and a pseudo-denormal is not
        // accepted in place of the normal of the same value.
        EXPECT_EQ(hex(r.value), hex(k.expected)) << k.why;
        // The flags must match exactly, so a flag too many fails as surely as a missing one. The
        // casts to int make the failure message print numbers instead of characters.
        EXPECT_EQ(int(r.exceptions), int(k.flags)) << k.why;
    }
}

// The rows pair exact results, which must raise nothing, with inexact ones, which must raise
// precision even where the returned value equals an operand, as in 1 + 2^-64.
TEST(software_known_answers, correctly_rounded_arithmetic) {
    expect_answers({
        {"1 + 1 = 2, exact", [] { return unit.add(one, one); }, two, 0},
        {"1/3 = 1.0101...b x 2^-2: the 65th bit is 1 with more ones after it, so it rounds up",
         [] { return unit.divide(one, three); }, bits(0x3FFD, 0xAAAAAAAAAAAAAAAB), flag::precision},
        {"2/3 rounds up the same way", [] { return unit.divide(two, three); },
         bits(0x3FFE, 0xAAAAAAAAAAAAAAAB), flag::precision},
        {"sqrt 2 = B504F333F9DE6484 597D... x 2^-63: the bits after the 64th are below half",
         [] { return unit.square_root(two); }, bits(0x3FFF, 0xB504F333F9DE6484), flag::precision},
        {"sqrt 9 = 3, exact", [] { return unit.square_root(bits(0x4002, 0x9000000000000000)); },
         three, 0},
        {"the root of -0 is -0", [] { return unit.square_root(negative_zero); }, negative_zero, 0},
        {"1 + 2^-64 is halfway between 1 and 1 + 2^-63: ties go to the even 1",
         [] { return unit.add(one, bits(0x3FBF, 0x8000000000000000)); }, one, flag::precision},
        {"(1 + 2^-63) + 2^-64 is halfway again: the even neighbour is 1 + 2^-62",
         [] {
             // The kept significand ends in 1 and the remainder is exactly half a unit, so the
             // result moves up to the one ending in 2. The row before has the same remainder over
             // an even significand and stays put. Rounding halves up would fail that row, and
             // rounding halves down would fail this one.
             return unit.add(bits(0x3FFF, 0x8000000000000001), bits(0x3FBF, 0x8000000000000000));
         },
         bits(0x3FFF, 0x8000000000000002), flag::precision},
        {"x - x is +0 when rounding to nearest", [] { return unit.subtract(three, three); }, zero,
         0},
        {"-0 + -0 keeps the sign", [] { return unit.add(negative_zero, negative_zero); },
         negative_zero, 0},
        {"(1 + 2^-32)^2 = 1 + 2^-31 + 2^-64: exactly half a unit above 1 + 2^-31, which is even",
         [] {
             // In 0x8000000080000000 the low set bit is bit 31, worth 2^-32. Squaring gives 2^-31
             // at bit 32 of the result, and the 2^-64 left over lies one place below the last kept
             // bit.
             return unit.multiply(bits(0x3FFF, 0x8000000080000000),
                                  bits(0x3FFF, 0x8000000080000000));
         },
         bits(0x3FFF, 0x8000000100000000), flag::precision},
        {"(1 + 2^-32)(1 + 2^-32 + 2^-63) = 1 + 2^-31 + 2^-63 + 2^-64 + 2^-95: the tie is broken "
         "by a bit 31 places further down, so it rounds up",
         [] {
             return unit.multiply(bits(0x3FFF, 0x8000000080000000),
                                  bits(0x3FFF, 0x8000000080000001));
         },
         bits(0x3FFF, 0x8000000100000002), flag::precision},
    });
}

// Underflow is expected when a result is both tiny and inexact, so an exact denormal raises no
// flag. Tininess is judged after rounding to 64 bits as if the exponent had no lower limit, which
// is what separates the two rows that both return the smallest normal.
TEST(software_known_answers, the_ends_of_the_range) {
    expect_answers({
        {"the largest finite doubled overflows to infinity",
         [] { return unit.add(largest_finite, largest_finite); }, infinity,
         flag::overflow | flag::precision},
        {"half the smallest normal is the denormal 2^-16383, exact: no underflow",
         [] { return unit.multiply(smallest_normal, half); }, bits(0x0000, 0x4000000000000000), 0},
        {"the smallest normal times 0.AAA...AB: 2AAAAAAAAAAAAAAA.C units of 2^-16445, rounds up "
         "with underflow",
         [] { return unit.multiply(smallest_normal, bits(0x3FFD, 0xAAAAAAAAAAAAAAAB)); },
         bits(0x0000, 0x2AAAAAAAAAAAAAAB), flag::underflow | flag::precision},
        {"2^-16382 (1 - 2^-126) rounds to the smallest normal; rounded to 64 bits it is not tiny, "
         "so there is no underflow",
         [] {
             // The factors are 1 - 2^-63 and 2^-16382 (1 + 2^-63). Just below 1 the 64-bit steps
             // are 2^-64 wide, so 1 - 2^-126 rounds to 1 and the result counts as normal. In the
             // next row 1 - 2^-64 fits in 64 bits as it stands, remains below the smallest normal,
             // and so raises underflow.
             return unit.multiply(bits(0x3FFE, 0xFFFFFFFFFFFFFFFE),
                                  bits(0x0001, 0x8000000000000001));
         },
         smallest_normal, flag::precision},
        {"2^-16382 (1 - 2^-64) is tiny even rounded to 64 bits: underflow, and the denormal "
         "rounding (a tie) goes to the even smallest normal",
         [] { return unit.multiply(bits(0x3FFE, 0xFFFFFFFFFFFFFFFF), smallest_normal); },
         smallest_normal, flag::underflow | flag::precision},
        {"a pseudo-denormal plus zero comes out as the normal encoding of the same value",
         [] { return unit.add(bits(0x0000, 0x8000000000000001), zero); },
         bits(0x0001, 0x8000000000000001), flag::denormal},
    });
}

// Division by zero is flagged for a finite nonzero dividend. With 0 as dividend the quotient has
// no meaning and is invalid, and with infinity it is already infinite, so no flag is due. The
// unnormal is refused because its exponent field is not zero while its integer bit is clear.
TEST(software_known_answers, invalid_operations_and_division_by_zero) {
    expect_answers({
        {"1/0 is infinity with division by zero", [] { return unit.divide(one, zero); }, infinity,
         flag::zero_divide},
        {"1/-0 is -infinity", [] { return unit.divide(one, negative_zero); }, negative_infinity,
         flag::zero_divide},
        {"0/0 is invalid", [] { return unit.divide(zero, zero); }, indefinite, flag::invalid},
        {"infinity/0 is infinity with no flag", [] { return unit.divide(infinity, zero); },
         infinity, 0},
        {"infinity - infinity is invalid", [] { return unit.add(infinity, negative_infinity); },
         indefinite, flag::invalid},
        {"0 x infinity is invalid", [] { return unit.multiply(zero, infinity); }, indefinite,
         flag::invalid},
        {"the root of -1 is invalid",
         [] { return unit.square_root(bits(0xBFFF, 0x8000000000000000)); }, indefinite,
         flag::invalid},
        {"an unnormal is refused", [] { return unit.add(bits(0x3FFF, 0x4000000000000000), one); },
         indefinite, flag::invalid},
    });
}

// Bit 62 tells the two kinds of NaN apart: set for quiet, clear for signaling. A signaling operand
// raises invalid even when the other operand supplies the result, and making a NaN quiet sets bit
// 62 and leaves the payload as it was.
TEST(software_known_answers, not_a_number_operands) {
    const extended quiet_small = bits(0x7FFF, 0xC000000000000001);
    // The sign is set on purpose of the checks below: it must travel with the payload when this
    // NaN is chosen, and a subtraction done as an addition of the negated second operand would
    // return it with the sign cleared.
    const extended quiet_large = bits(0xFFFF, 0xC000000000000002);
    // Made quiet, this significand becomes 0xFFFFFFFFFFFFFFFF, larger than that of quiet_small.
    // Choosing by size after quieting would therefore pick the wrong operand, so the kinds have to
    // be compared first.
    const extended signaling_large = bits(0x7FFF, 0xBFFFFFFFFFFFFFFF);
    expect_answers({
        {"a quiet NaN goes through unchanged", [&] { return unit.add(quiet_small, one); },
         quiet_small, 0},
        {"a signaling NaN is made quiet, with invalid",
         [] { return unit.multiply(two, bits(0x7FFF, 0x8000000000000005)); },
         bits(0x7FFF, 0xC000000000000005), flag::invalid},
        {"of two quiet NaNs the larger significand wins, whatever the order",
         [&] { return unit.add(quiet_small, quiet_large); }, quiet_large, 0},
        {"a quiet NaN wins over a signaling one even with a smaller significand",
         [&] { return unit.add(signaling_large, quiet_small); }, quiet_small, flag::invalid},
        {"equal significands, different signs: the positive one",
         [] {
             // The negative NaN comes first, so simply keeping the first operand on equal
             // significands would fail.
             return unit.add(bits(0xFFFF, 0xC000000000000001), bits(0x7FFF, 0xC000000000000001));
         },
         bits(0x7FFF, 0xC000000000000001), 0},
        {"a subtraction does not flip a NaN's sign",
         [&] { return unit.subtract(one, quiet_large); }, quiet_large, 0},
    });
}

// In the scaling rows the power is itself an extended value. For 0xC00D:807A000000000000 the sign
// is negative, the exponent is 14, and 0x807A / 0x8000 x 2^14 = 32890 / 2 = 16445. Underflow again
// depends on lost bits: 2^-16445 is exact and raises nothing, while 3 x 2^-16446 has to be
// rounded.
TEST(software_known_answers, whole_numbers_and_scaling) {
    // The exponent field 0x3FFD stands for 2^-2 and the significand is just under 1.2, giving just
    // under 0.3. The rows need a negative value nearer to 0 than to -1, so that the two rounding
    // modes give different answers.
    const extended minus_point_three = bits(0xBFFD, 0x9999999999999999);
    expect_answers({
        {"2.5 rounds to the even 2",
         [] {
             return unit.round_to_integer(bits(0x4000, 0xA000000000000000),
                                          rounding::to_nearest_even);
         },
         two, flag::precision},
        {"3.5 rounds to the even 4",
         [] {
             // Rounding carries out of the top of the significand: 1.75 x 2^1 becomes 1.0 x 2^2,
             // so the exponent field goes from 0x4000 to 0x4001. With 2.5 going down and 3.5 going
             // up, neither truncation nor rounding halves up can pass both rows.
             return unit.round_to_integer(bits(0x4000, 0xE000000000000000),
                                          rounding::to_nearest_even);
         },
         bits(0x4001, 0x8000000000000000), flag::precision},
        {"1/2 rounds to the even 0",
         [] { return unit.round_to_integer(half, rounding::to_nearest_even); }, zero,
         flag::precision},
        {"-0.3 rounds to -0, keeping its sign",
         [&] { return unit.round_to_integer(minus_point_three, rounding::to_nearest_even); },
         negative_zero, flag::precision},
        {"-0.3 rounded toward minus infinity is -1",
         [&] { return unit.round_to_integer(minus_point_three, rounding::toward_minus_infinity); },
         bits(0xBFFF, 0x8000000000000000), flag::precision},
        {"2.5 rounded toward minus infinity is 2",
         [] {
             // The same operand as in the first row gives the same 2, but here because 2 lies
             // below 2.5, not because it is even.
             return unit.round_to_integer(bits(0x4000, 0xA000000000000000),
                                          rounding::toward_minus_infinity);
         },
         two, flag::precision},
        {"3 x 2^-2.7: the power is truncated toward zero to -2, giving 0.75 exactly",
         [] { return unit.scale(three, bits(0xC000, 0xACCCCCCCCCCCCCCD)); },
         bits(0x3FFE, 0xC000000000000000), 0},
        {"1 x 2^16384 overflows", [] { return unit.scale(one, bits(0x400D, 0x8000000000000000)); },
         infinity, flag::overflow | flag::precision},
        {"1 x 2^-16445 is the smallest denormal, exact",
         [] { return unit.scale(one, bits(0xC00D, 0x807A000000000000)); }, bits(0x0000, 1), 0},
        {"3 x 2^-16446 is 1.5 smallest denormals: a tie, to the even 2",
         [] { return unit.scale(three, bits(0xC00D, 0x807C000000000000)); }, bits(0x0000, 2),
         flag::underflow | flag::precision},
    });
}

// In the texts, the hexadecimal digits after the point are what rounding drops: .65F and .734 are
// below .8 and leave the last digit alone, while .86F and .D00 are above it and add one. y_log2_x
// takes y first, so a first operand of one gives the plain logarithm. Finite nonzero results are
// expected to carry the precision flag even when exact, as for 2^1 - 1; an infinite power and the
// logarithm of 1 are not.
TEST(software_known_answers, two_to_x_minus_1_and_y_log2_x) {
    expect_answers({
        {"2^0.5 - 1 = sqrt 2 - 1 = D413CCCFE7799211.65F... x 2^-65",
         [] { return unit.two_to_x_minus_1(half); }, bits(0x3FFD, 0xD413CCCFE7799211),
         flag::precision},
        {"2^-0.5 - 1 = -95F619980C4336F7.4D0... x 2^-65",
         [] { return unit.two_to_x_minus_1(bits(0xBFFE, 0x8000000000000000)); },
         bits(0xBFFD, 0x95F619980C4336F7), flag::precision},
        {"2^0.75 - 1 = AE89F995AD3AD5E8.734... x 2^-64",
         [] { return unit.two_to_x_minus_1(bits(0x3FFE, 0xC000000000000000)); },
         bits(0x3FFE, 0xAE89F995AD3AD5E8), flag::precision},
        {"2^(2^-10) - 1 = B18178BA33B141B4.86F... x 2^-74, just above half",
         [] { return unit.two_to_x_minus_1(bits(0x3FF5, 0x8000000000000000)); },
         bits(0x3FF4, 0xB18178BA33B141B5), flag::precision},
        {"2^1 - 1 = 1; the unit reports it inexact", [] { return unit.two_to_x_minus_1(one); }, one,
         flag::precision},
        {"2^-inf - 1 = -1", [] { return unit.two_to_x_minus_1(negative_infinity); },
         bits(0xBFFF, 0x8000000000000000), 0},
        {"log2 3 = CAE00D1CFDEB43CF.D00... x 2^-63", [] { return unit.y_log2_x(one, three); },
         bits(0x3FFF, 0xCAE00D1CFDEB43D0), flag::precision},
        {"log2 10 rounds to the unit's own log2 10 constant",
         [] { return unit.y_log2_x(one, bits(0x4002, 0xA000000000000000)); }, unit.log2_10(),
         flag::precision},
        {"ln 10 as the program forms it: the rounded ln 2 times log2 10, rounded once",
         [] { return unit.y_log2_x(unit.ln_2(), bits(0x4002, 0xA000000000000000)); },
         bits(0x4000, 0x935D8DDDAAA8AC17), flag::precision},
        {"log2(1 + 2^-63) = 2^-63 log2 e (1 - 2^-64 + ...): keeps its full precision near 1",
         [] { return unit.y_log2_x(one, bits(0x3FFF, 0x8000000000000001)); },
         bits(0x3FC0, 0xB8AA3B295C17F0BB), flag::precision},
        {"3 log2 8 = 9 exactly, still reported inexact as the unit does",
         [] { return unit.y_log2_x(three, bits(0x4002, 0x8000000000000000)); },
         bits(0x4002, 0x9000000000000000), flag::precision},
        {"log2 0 is -infinity with division by zero", [] { return unit.y_log2_x(one, zero); },
         negative_infinity, flag::zero_divide},
        {"0 log2 0 is invalid", [] { return unit.y_log2_x(zero, zero); }, indefinite,
         flag::invalid},
        {"log2 of a negative number is invalid",
         [] { return unit.y_log2_x(one, bits(0xBFFF, 0x8000000000000000)); }, indefinite,
         flag::invalid},
        {"-1 log2 1 is -0", [] { return unit.y_log2_x(bits(0xBFFF, 0x8000000000000000), one); },
         negative_zero, 0},
    });
}

// The operation is the same for each row, so the operand is stored instead of a callable. The
// expected single is kept as its bit pattern, which can express -0 and a NaN's payload.
struct single_answer {
    const char* why;
    extended value;
    std::uint32_t expected;
    std::uint8_t flags;
};

// A normal single keeps the top 24 of the 64 significand bits, so the last kept bit is bit 40 and
// half a unit is bit 39. For 0x8000018000000000 the kept part is 0x800001, which is odd, and the
// remainder is exactly half, so it goes to 0x800002. Subnormal singles keep fewer bits, since
// their last place is fixed at 2^-149.
TEST(software_known_answers, rounding_to_single) {
    const single_answer answers[] = {
        {"1 + 2^-24 is halfway between 1 and 1 + 2^-23: to the even 1",
         bits(0x3FFF, 0x8000008000000000), 0x3F800000, flag::precision},
        {"1 + 3 x 2^-24 is halfway again: to the even 1 + 2^-22", bits(0x3FFF, 0x8000018000000000),
         0x3F800002, flag::precision},
        {"1 + 2^-24 + 2^-63 is above halfway: up", bits(0x3FFF, 0x8000008000000001), 0x3F800001,
         flag::precision},
        {"2^-150 is halfway between 0 and the smallest subnormal: to the even 0, with underflow",
         bits(0x3F69, 0x8000000000000000), 0x00000000, flag::underflow | flag::precision},
        {"just above 2^-150: the smallest subnormal", bits(0x3F69, 0x8000000000000001), 0x00000001,
         flag::underflow | flag::precision},
        {"-2^-160 gives -0", bits(0xBF5F, 0x8000000000000000), 0x80000000,
         flag::underflow | flag::precision},
        {"2^-149 exactly is the smallest subnormal, no flag", bits(0x3F6A, 0x8000000000000000),
         0x00000001, 0},
        {"(1 - 2^-25) 2^-126 rounds up to the smallest normal: not tiny after rounding, so no "
         "underflow",
         bits(0x3F80, 0xFFFFFF8000000000), 0x00800000, flag::precision},
        {"2^128 - 2^103 rounds up to 2^128: overflow", bits(0x407E, 0xFFFFFF8000000000), 0x7F800000,
         flag::overflow | flag::precision},
        {"2^128 - 2^104 is the largest single, exact", bits(0x407E, 0xFFFFFF0000000000), 0x7F7FFFFF,
         0},
        {"the double nearest 0.1 rounds up to the single nearest 0.1",
         bits(0x3FFB, 0xCCCCCCCCCCCCD000), 0x3DCCCCCD, flag::precision},
        {"a signaling NaN keeps its top 23 fraction bits (bits 62..40: 000003) and becomes quiet, "
         "with invalid",
         bits(0xFFFF, 0x8000030000000001), 0xFFC00003, flag::invalid},
    };
    for (const single_answer& a : answers) {
        const single_result r = unit.to_single(a.value);
        // Compared as floats, -0 would equal +0 and the NaN row would fail against itself, so the
        // bits are compared.
        EXPECT_EQ(test::single_bits(r.value), a.expected) << a.why;
        EXPECT_EQ(int(r.exceptions), int(a.flags)) << a.why;
    }
}

// The 64-bit significand holds the 53 bits of a double, the 24 of a single and the magnitude of
// any 64-bit integer, so nothing is rounded. These conversions return the value itself, with no
// flags to check.
TEST(software_known_answers, widening_is_exact) {
    // The 53-bit significand 0x1999999999999A moves up 11 places to bring its leading one to bit
    // 63, giving 0xCCCCCCCCCCCCD000.
    EXPECT_EQ(hex(unit.from_double(0.1)), hex(bits(0x3FFB, 0xCCCCCCCCCCCCD000)))
        << "0.1 as a double is 1.999999999999A (hexadecimal) x 2^-4";
    // A subnormal has no implicit leading one, so its highest set bit must be found and moved to
    // bit 63 with the exponent lowered to match: -1074 + 16383 = 15309 = 0x3BCD.
    EXPECT_EQ(hex(unit.from_double(std::numeric_limits<double>::denorm_min())),
              hex(bits(0x3BCD, 0x8000000000000000)))
        << "the smallest double subnormal is 2^-1074, normal in extended";
    // Zero has no leading one to move up, so it needs its own path, and that path must still carry
    // the sign.
    EXPECT_EQ(hex(unit.from_double(-0.0)), hex(negative_zero));
    EXPECT_EQ(hex(unit.from_single(std::numeric_limits<float>::denorm_min())),
              hex(bits(0x3F6A, 0x8000000000000000)))
        << "the smallest single subnormal is 2^-149";
    EXPECT_EQ(hex(unit.from_single(-1.5f)), hex(bits(0xBFFF, 0xC000000000000000)));
    // Negating this integer as a signed value would overflow. Its magnitude, 2^63, has to be
    // formed unsigned, and there it is just the integer bit, with exponent field 0x3FFF + 63 =
    // 0x403E and the sign set.
    EXPECT_EQ(hex(unit.from_integer(std::numeric_limits<std::int64_t>::min())),
              hex(bits(0xC03E, 0x8000000000000000)))
        << "-2^63 has a magnitude but no positive counterpart";
    EXPECT_EQ(hex(unit.from_integer(-3)), hex(bits(0xC000, 0xC000000000000000)));
    // Integer zero has no sign to keep and gives +0, with both fields zero.
    EXPECT_EQ(hex(unit.from_integer(0)), hex(zero));
}

TEST(software_known_answers, comparison) {
    EXPECT_EQ(unit.compare(negative_zero, zero).order, ordering::equal) << "-0 equals +0";
    EXPECT_EQ(unit.compare(one, two).order, ordering::less) << "the first operand is the left one";
    // Among negative values the larger magnitude is the smaller number, so -infinity comes before
    // the most negative finite value.
    EXPECT_EQ(unit.compare(negative_infinity, bits(0xFFFE, 0xFFFFFFFFFFFFFFFF)).order,
              ordering::less);
    EXPECT_EQ(unit.compare(bits(0x0000, 1), zero).order, ordering::greater)
        << "a denormal is not zero";
    // The significands are equal but the exponent fields are 0 and 1. Comparing the fields
    // directly would call the first one less; field 0 has to be read with the same scale as field
    // 1.
    EXPECT_EQ(unit.compare(bits(0x0000, 0x8000000000000000), smallest_normal).order,
              ordering::equal)
        << "a pseudo-denormal is worth the smallest normal";
    // The NaN is a quiet one, which passes through an addition without a flag, yet a comparison
    // has to raise invalid for it as well as report that no order exists.
    const compare_result nan = unit.compare(bits(0x7FFF, 0xC000000000000000), one);
    EXPECT_EQ(nan.order, ordering::unordered);
    EXPECT_EQ(int(nan.exceptions), int(flag::invalid)) << "any NaN is invalid for FCOM";
}

} // namespace
} // namespace octaloop
