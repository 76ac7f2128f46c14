// 2^x - 1 and y log2 x: both units take them from the one correctly rounded computation (the
// exact model test holds its values against exact arithmetic), so they must give the same bits
// and flags on every operand. Against the x87's own F2XM1 and FYL2X, which the program does not
// use, that computation must keep the instructions' flags (so the fault rules and the rejected
// arguments are the instructions') and the special cases (zeros, infinities, not-a-number values,
// out-of-range arguments) bit for bit; its values may differ from the instructions' by one unit
// in the last place, where the instruction is not correctly rounded. The test reports how often.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "tests/software_unit/extended_samples.hpp"
#include "tests/support/x87_instructions_unit.hpp"

namespace octaloop {
namespace {

using test::bits;
using test::hex;

constexpr int random_cases = 20000;
constexpr int shown_mismatches = 8;

struct difference_tally {
    int cases = 0;
    int different = 0;   // values one unit apart
    int far_apart = 0;   // values more than one unit apart, or flags different
    int units_apart = 0; // the two units' results not identical
    std::uint64_t largest = 0;
};

class transcendental_against_x87 : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!x87_unit_built()) GTEST_SKIP() << "no x87 unit in this build";
    }

    // The software unit and the x87 unit against each other (identical) and against the
    // instruction (the same flags, the value at most one unit away).
    void tally(const std::string& what, const unit_result& s, const unit_result& u,
               const unit_result& h) {
        ++t.cases;
        if (!(s.value == u.value && s.exceptions == u.exceptions) &&
            ++t.units_apart <= shown_mismatches) {
            ADD_FAILURE() << what << ": software unit " << hex(s.value) << " flags "
                          << int(s.exceptions) << ", x87 unit " << hex(u.value) << " flags "
                          << int(u.exceptions);
        }
        if (s.value == h.value && s.exceptions == h.exceptions) return;
        const std::uint64_t ulps = test::ulps_apart(s.value, h.value);
        t.largest = std::max(t.largest, ulps);
        if (ulps <= 1 && s.exceptions == h.exceptions) {
            ++t.different;
            return;
        }
        if (++t.far_apart <= shown_mismatches) {
            ADD_FAILURE() << what << ": software " << hex(s.value) << " flags " << int(s.exceptions)
                          << ", x87 instruction " << hex(h.value) << " flags " << int(h.exceptions);
        }
    }

    // Shown in the test output and recorded in the XML report.
    void report(const char* name) {
        std::cout << name << ": " << t.cases << " cases, " << t.different
                  << " one unit in the last place from the x87 instruction ("
                  << 100.0 * t.different / std::max(t.cases, 1) << " %), " << t.far_apart
                  << " further apart or with other flags; largest difference " << t.largest
                  << " units; " << t.units_apart << " different between the two units\n";
        RecordProperty(std::string(name) + "_cases", t.cases);
        RecordProperty(std::string(name) + "_one_ulp_apart", t.different);
        RecordProperty(std::string(name) + "_largest_ulps", std::to_string(t.largest));
        EXPECT_EQ(t.far_apart, 0);
        EXPECT_LE(t.largest, 1u);
        EXPECT_EQ(t.units_apart, 0);
    }

    // The exact-result and special cases: identical on both units and to the instruction.
    void expect_identical(const std::string& what, const unit_result& s, const unit_result& u,
                          const unit_result& h) {
        EXPECT_EQ(hex(s.value), hex(h.value)) << what;
        EXPECT_EQ(int(s.exceptions), int(h.exceptions)) << what;
        EXPECT_EQ(hex(u.value), hex(h.value)) << what << " (x87 unit)";
        EXPECT_EQ(int(u.exceptions), int(h.exceptions)) << what << " (x87 unit)";
    }

    void two_to_x_minus_1(const extended& x, bool must_be_identical) {
        const std::string what = "two_to_x_minus_1 " + hex(x);
        const unit_result s = soft.two_to_x_minus_1(x), u = x87_unit().two_to_x_minus_1(x),
                          h = x87_instructions_unit().two_to_x_minus_1(x);
        if (must_be_identical) {
            expect_identical(what, s, u, h);
        } else {
            tally(what, s, u, h);
        }
    }

    void y_log2_x(const extended& y, const extended& x, bool must_be_identical) {
        const std::string what = "y_log2_x " + hex(y) + " " + hex(x);
        const unit_result s = soft.y_log2_x(y, x), u = x87_unit().y_log2_x(y, x),
                          h = x87_instructions_unit().y_log2_x(y, x);
        if (must_be_identical) {
            expect_identical(what, s, u, h);
        } else {
            tally(what, s, u, h);
        }
    }

    const arithmetic_unit& soft = software_unit();
    test::extended_source source{0x2F1E2u};
    difference_tally t;
};

TEST_F(transcendental_against_x87, two_to_x_minus_1_special_and_out_of_range_operands) {
    const extended cases[] = {
        bits(0x0000, 0),
        bits(0x8000, 0), // +-0
        bits(0x7FFF, 0x8000000000000000),
        bits(0xFFFF, 0x8000000000000000), // +-inf
        bits(0x3FFF, 0x8000000000000000),
        bits(0xBFFF, 0x8000000000000000), // +-1: 1, -1/2
        bits(0x3FFF, 0x8000000000000001),
        bits(0xBFFF, 0xC000000000000000), // beyond +-1
        bits(0x7000, 0x8000000000000000), // far beyond
        bits(0x7FFF, 0xC000000000000001),
        bits(0xFFFF, 0x8000000000000001), // NaNs
        bits(0x3FFE, 0x4000000000000000),
        bits(0x7FFF, 0x4000000000000000), // unsupported
    };
    for (const extended& x : cases)
        two_to_x_minus_1(x, true);
}

TEST_F(transcendental_against_x87, two_to_x_minus_1_keeps_the_instructions_flags_within_one_unit) {
    for (const extended& x : test::edge_operands())
        two_to_x_minus_1(x, false);
    for (int i = 0; i < random_cases; ++i) {
        extended x;
        switch (source.between(0, 5)) {
        case 0: x = source.finite(source.between(-16445, -1)); break;
        case 1:
            x = bits(source.one_in(2) ? 0x8000 : 0, source.next() >> source.between(1, 63));
            break;
        default: x = source.finite(source.between(-70, -1)); break; // the range 2^x - 1 is used in
        }
        two_to_x_minus_1(x, false);
    }
    report("two_to_x_minus_1");
}

TEST_F(transcendental_against_x87, y_log2_x_special_operands) {
    const extended special[] = {
        bits(0x0000, 0),
        bits(0x8000, 0),
        bits(0x7FFF, 0x8000000000000000),
        bits(0xFFFF, 0x8000000000000000),
        bits(0x3FFF, 0x8000000000000000),
        bits(0xBFFF, 0x8000000000000000),
        bits(0x3FFE, 0x8000000000000000),
        bits(0x4000, 0xC000000000000000),
        bits(0x0000, 1),
        bits(0x8000, 1),
        bits(0x7FFF, 0xC000000000000001),
        bits(0xFFFF, 0x8000000000000002),
        bits(0x3FFF, 0x4000000000000000),
    };
    for (const extended& y : special) {
        for (const extended& x : special)
            y_log2_x(y, x, true);
    }
}

TEST_F(transcendental_against_x87, y_log2_x_of_powers_of_two_is_exact) {
    // log2 of 2^k is k; y k is then exact unless it needs more than 64 bits, and the unit still
    // reports it as inexact.
    for (int i = 0; i < 2000; ++i) {
        const extended y = source.finite(source.between(-70, 70));
        const extended x =
            bits(static_cast<std::uint16_t>(source.between(1, 0x7FFE)), std::uint64_t{1} << 63);
        y_log2_x(y, x, true);
    }
}

TEST_F(transcendental_against_x87, y_log2_x_keeps_the_instructions_flags_within_one_unit) {
    for (const extended& y : test::edge_operands()) {
        for (const extended& x : test::edge_operands())
            y_log2_x(y, x, false);
    }
    for (int i = 0; i < random_cases; ++i) {
        const extended y = source.one_in(5) ? source.any() : source.finite(source.between(-70, 70));
        extended x;
        switch (source.between(0, 3)) {
        case 0: // near 1, where log2 x is small and must keep its relative precision
            x = source.one_in(2)
                    ? bits(0x3FFF,
                           (std::uint64_t{1} << 63) + (source.next() >> source.between(1, 63)))
                    : bits(0x3FFE, ~std::uint64_t{0} - (source.next() >> source.between(1, 63)));
            break;
        case 1: x = source.any(); break;
        default: x = source.finite(source.exponent()); break;
        }
        x.sign_exponent &= 0x7FFF; // a positive argument, as the program passes
        y_log2_x(y, x, false);
    }
    report("y_log2_x");
}

// The arguments the program itself passes: natural_log's ln 2 times log2 x for every positive
// normal x (statement 16 and power's logarithm route), and 2^x - 1 of the fractions in [0, 1)
// that the powers of ten of the display form and the conversion give it.
TEST_F(transcendental_against_x87, the_programs_own_arguments_keep_the_instructions_flags) {
    const extended ln_2 = x87_unit().ln_2();
    for (int i = 0; i < random_cases; ++i) {
        extended x = source.finite(source.one_in(4) ? source.exponent() : source.between(-40, 40));
        x.sign_exponent &= 0x7FFF;
        y_log2_x(ln_2, x, false);
        extended fraction = source.finite(source.between(-64, -1));
        fraction.sign_exponent &= 0x7FFF;
        two_to_x_minus_1(fraction, false);
    }
    report("program_arguments");
}

} // namespace
} // namespace octaloop
