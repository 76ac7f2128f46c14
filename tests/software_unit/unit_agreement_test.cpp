// The software path against the x87, operation by operation: for the correctly rounded
// operations, the conversions and the comparison, every result and every exception flag must be
// the same bit for bit, over the edge operands (all pairs) and a large deterministic random
// sample built to land on the difficult places of each operation. Then the program's x87 unit,
// which leaves the silent flags standing, against the one that clears them all.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "tests/software_unit/extended_samples.hpp"

namespace octaloop {
namespace {

using test::bits;
using test::hex;
namespace flag = exception_flag;

constexpr int random_cases = 100000;
constexpr int shown_mismatches = 8;

class software_against_x87 : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!x87_unit_built()) GTEST_SKIP() << "no x87 unit in this build";
    }

    const arithmetic_unit& soft = software_unit();
    const arithmetic_unit& x87() const { return x87_unit(); }
    test::extended_source source{0x0C7A100Bu};

    // Counts a difference in value or flags and shows the first few.
    void check(const std::string& what, const unit_result& s, const unit_result& h) {
        count_flags(h.exceptions);
        if (s.value == h.value && s.exceptions == h.exceptions) return;
        if (++mismatches_ <= shown_mismatches) {
            ADD_FAILURE() << what << ": software " << hex(s.value) << " flags " << int(s.exceptions)
                          << ", x87 " << hex(h.value) << " flags " << int(h.exceptions);
        }
    }
    void check(const std::string& what, const single_result& s, const single_result& h) {
        count_flags(h.exceptions);
        if (test::single_bits(s.value) == test::single_bits(h.value) &&
            s.exceptions == h.exceptions) {
            return;
        }
        if (++mismatches_ <= shown_mismatches) {
            ADD_FAILURE() << what << ": software " << hex(s.value) << " flags " << int(s.exceptions)
                          << ", x87 " << hex(h.value) << " flags " << int(h.exceptions);
        }
    }
    void check(const std::string& what, extended s, extended h) { check(what, {s, 0}, {h, 0}); }

    using binary = unit_result (arithmetic_unit::*)(extended, extended) const;

    // Every pair of edge operands, then `random_cases` pairs from `pair`.
    void compare_binary(const char* name, binary operation,
                        const std::function<std::pair<extended, extended>()>& pair) {
        for (const extended& a : test::edge_operands()) {
            for (const extended& b : test::edge_operands()) {
                check(std::string(name) + " " + hex(a) + " " + hex(b), (soft.*operation)(a, b),
                      (x87().*operation)(a, b));
            }
        }
        for (int i = 0; i < random_cases; ++i) {
            const auto [a, b] = pair();
            check(std::string(name) + " " + hex(a) + " " + hex(b), (soft.*operation)(a, b),
                  (x87().*operation)(a, b));
        }
        EXPECT_EQ(mismatches_, 0) << name << " differs from the x87";
    }

    static int exponent_of(extended x) { return (x.sign_exponent & 0x7FFF) - 16383; }
    extended with_sign_of_choice(extended x) {
        if (source.one_in(2)) x.sign_exponent ^= 0x8000;
        return x;
    }

    // A partner for an addition: often of nearly the same magnitude (cancellation), or exactly
    // half a unit of the other's last place away (ties).
    extended addend_for(extended a) {
        const int e = exponent_of(a);
        switch (source.between(0, 9)) {
        case 0:
        case 1:
        case 2: return source.any();
        case 3:
        case 4: return source.finite(e + source.between(-3, 3));
        case 5:
        case 6: return source.finite(e + source.between(-70, 70));
        case 7: { // nearly -a: the significand a few units away
            extended b = a;
            b.significand += static_cast<std::uint64_t>(source.between(-3, 3));
            b.significand |= std::uint64_t{1} << 63;
            return with_sign_of_choice(b);
        }
        default: { // a tail of exactly half a unit in a's last place, or an odd multiple of it
            extended b = source.finite(e - 64 + source.between(-1, 1));
            if (source.one_in(2)) b.significand = std::uint64_t{1} << 63;
            return b;
        }
        }
    }

    // A partner for a product or quotient: putting the result near the denormal boundary, near
    // overflow, or making it exact or a tie through short significands.
    extended factor_for(extended a, int direction) {
        const int e = exponent_of(a);
        switch (source.between(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3: return source.any();
        case 4:
        case 5:
        case 6: return source.finite(direction * (-16382 - e) + source.between(-70, 70));
        case 7: return source.finite(direction * (16383 - e) + source.between(-3, 3));
        default: {
            extended b = source.finite(source.between(-5, 5));
            b.significand &= ~((std::uint64_t{1} << source.between(20, 62)) - 1);
            b.significand |= std::uint64_t{1} << 63;
            return b;
        }
        }
    }

    // The sample must reach every kind of result the operation can give: the x87's flags over
    // the sample include each of `expected` at least once, and some results are exact.
    void count_flags(std::uint8_t flags) {
        ++results_;
        for (int bit = 0; bit < 6; ++bit) {
            if (flags & (1 << bit)) ++flag_counts_[bit];
        }
    }
    void expect_sample_reached(std::uint8_t expected) {
        static const char* const names[] = {"invalid",  "denormal",  "zero_divide",
                                            "overflow", "underflow", "precision"};
        for (int bit = 0; bit < 6; ++bit) {
            if (expected & (1 << bit)) {
                EXPECT_GT(flag_counts_[bit], 0) << "no result in the sample raised " << names[bit];
            }
        }
        EXPECT_LT(flag_counts_[5], results_) << "no exact result in the sample";
    }

    int mismatches_ = 0;
    int results_ = 0;
    int flag_counts_[6] = {};
};

TEST_F(software_against_x87, addition) {
    compare_binary("add", &arithmetic_unit::add, [&] {
        const extended a = source.any();
        return std::pair{a, addend_for(a)};
    });
    expect_sample_reached(flag::invalid | flag::denormal | flag::overflow | flag::precision);
}

TEST_F(software_against_x87, subtraction) {
    compare_binary("subtract", &arithmetic_unit::subtract, [&] {
        const extended a = source.any();
        return std::pair{a, addend_for(a)};
    });
    expect_sample_reached(flag::invalid | flag::denormal | flag::overflow | flag::precision);
}

TEST_F(software_against_x87, multiplication) {
    compare_binary("multiply", &arithmetic_unit::multiply, [&] {
        const extended a = source.any();
        return std::pair{a, factor_for(a, 1)};
    });
    expect_sample_reached(flag::invalid | flag::denormal | flag::overflow | flag::underflow |
                          flag::precision);
}

TEST_F(software_against_x87, division) {
    compare_binary("divide", &arithmetic_unit::divide, [&] {
        const extended a = source.any();
        return std::pair{a, factor_for(a, -1)};
    });
    expect_sample_reached(flag::invalid | flag::denormal | flag::zero_divide | flag::overflow |
                          flag::underflow | flag::precision);
}

TEST_F(software_against_x87, scaling_by_a_power_of_two) {
    compare_binary("scale", &arithmetic_unit::scale, [&] {
        const extended x = source.any();
        extended power;
        switch (source.between(0, 4)) {
        case 0:
        case 1: power = x87().from_integer(source.between(-17000, 17000)); break;
        case 2: power = source.finite(source.between(-2, 15)); break; // fractions truncate
        case 3: power = source.finite(source.between(14, 70)); break; // far out of range
        default: power = source.any(); break;
        }
        return std::pair{x, power};
    });
    expect_sample_reached(flag::invalid | flag::denormal | flag::overflow | flag::underflow |
                          flag::precision);
}

TEST_F(software_against_x87, square_root) {
    auto one = [&](extended x) {
        check("square_root " + hex(x), soft.square_root(x), x87().square_root(x));
    };
    for (const extended& x : test::edge_operands())
        one(x);
    for (int i = 0; i < random_cases; ++i) {
        extended x = source.any();
        if (!source.one_in(4)) x.sign_exponent &= 0x7FFF;
        one(x);
    }
    EXPECT_EQ(mismatches_, 0);
    expect_sample_reached(flag::invalid | flag::denormal | flag::precision);
}

TEST_F(software_against_x87, rounding_to_a_whole_number_both_ways) {
    auto one = [&](extended x) {
        for (rounding direction : {rounding::to_nearest_even, rounding::toward_minus_infinity}) {
            check("round_to_integer " + hex(x) +
                      (direction == rounding::to_nearest_even ? " nearest" : " down"),
                  soft.round_to_integer(x, direction), x87().round_to_integer(x, direction));
        }
    };
    for (const extended& x : test::edge_operands())
        one(x);
    for (int i = 0; i < random_cases; ++i) {
        // Mostly values with a fraction, many with a tail of exactly one half.
        one(source.one_in(3) ? source.any() : source.finite(source.between(-3, 66)));
    }
    EXPECT_EQ(mismatches_, 0);
    expect_sample_reached(flag::invalid | flag::denormal | flag::precision);
}

TEST_F(software_against_x87, rounding_to_single) {
    auto one = [&](extended x) {
        check("to_single " + hex(x), soft.to_single(x), x87().to_single(x));
    };
    for (const extended& x : test::edge_operands())
        one(x);
    for (int i = 0; i < random_cases; ++i) {
        extended x;
        switch (source.between(0, 4)) {
        case 0: x = source.any(); break;
        case 1: { // a tie exactly at the single's last place, near the subnormal range too
            x = source.finite(source.between(-152, 128));
            x.significand =
                (x.significand & ~((std::uint64_t{1} << 40) - 1)) | (std::uint64_t{1} << 39);
            break;
        }
        default: x = source.finite(source.between(-160, 130)); break;
        }
        one(x);
    }
    EXPECT_EQ(mismatches_, 0);
    expect_sample_reached(flag::invalid | flag::overflow | flag::underflow | flag::precision);
}

TEST_F(software_against_x87, comparison) {
    auto one = [&](extended a, extended b) {
        const compare_result s = soft.compare(a, b), h = x87().compare(a, b);
        if (s.order != h.order || s.exceptions != h.exceptions) {
            if (++mismatches_ <= shown_mismatches) {
                ADD_FAILURE() << "compare " << hex(a) << " " << hex(b) << ": software order "
                              << int(s.order) << " flags " << int(s.exceptions) << ", x87 order "
                              << int(h.order) << " flags " << int(h.exceptions);
            }
        }
    };
    for (const extended& a : test::edge_operands()) {
        for (const extended& b : test::edge_operands())
            one(a, b);
    }
    for (int i = 0; i < random_cases; ++i) {
        const extended a = source.any();
        switch (source.between(0, 3)) {
        case 0: one(a, a); break;
        case 1: one(a, with_sign_of_choice(a)); break;
        case 2: {
            extended b = a;
            b.significand += static_cast<std::uint64_t>(source.between(-1, 1));
            one(a, b);
            break;
        }
        default: one(a, source.any()); break;
        }
    }
    EXPECT_EQ(mismatches_, 0);
}

TEST_F(software_against_x87, widening_conversions) {
    test::extended_source& s = source;
    auto random_double = [&] {
        std::uint64_t b = s.next();
        switch (s.between(0, 4)) {
        case 0: b &= 0x800FFFFFFFFFFFFFULL; break; // zero or subnormal
        case 1: b |= 0x7FF0000000000000ULL; break; // infinity or NaN
        case 2: b &= s.one_in(2) ? 0x8FFFFFFFFFFFFFFFULL : ~std::uint64_t{0}; break;
        default: break;
        }
        double d;
        std::memcpy(&d, &b, sizeof d);
        return d;
    };
    auto random_float = [&] {
        std::uint32_t b = static_cast<std::uint32_t>(s.next());
        switch (s.between(0, 4)) {
        case 0: b &= 0x807FFFFFu; break;
        case 1: b |= 0x7F800000u; break;
        default: break;
        }
        float f;
        std::memcpy(&f, &b, sizeof f);
        return f;
    };
    for (std::int64_t v :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1},
          std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        check("from_integer " + std::to_string(v), soft.from_integer(v), x87().from_integer(v));
    }
    for (int i = 0; i < random_cases; ++i) {
        const double d = random_double();
        const float f = random_float();
        const std::int64_t n =
            static_cast<std::int64_t>(s.next() >> s.between(0, 63)) * (s.one_in(2) ? -1 : 1);
        check("from_double " + std::to_string(d), soft.from_double(d), x87().from_double(d));
        check("from_single " + std::to_string(f), soft.from_single(f), x87().from_single(f));
        check("from_integer " + std::to_string(n), soft.from_integer(n), x87().from_integer(n));
    }
    EXPECT_EQ(mismatches_, 0);
}

TEST_F(software_against_x87, the_constants_have_the_units_bits) {
    EXPECT_EQ(hex(soft.ln_2()), hex(x87().ln_2()));
    EXPECT_EQ(hex(soft.log10_2()), hex(x87().log10_2()));
    EXPECT_EQ(hex(soft.log2_10()), hex(x87().log2_10()));
}

// The faults of the fault rules (fault_numbers.hpp), which must be each operation's own.
constexpr std::uint8_t faults = flag::invalid | flag::zero_divide | flag::overflow;

// After each fault the next operation of the program's unit must report nothing, as every flag
// it reports is its own: a fault left standing would stop a statement that raised nothing. A
// conversion that raises a flag without reporting it (a signalling NaN widened) is the hardest
// case, as nothing reads the status then.
TEST(x87_unit_flags, a_fault_of_one_operation_is_not_reported_by_the_next) {
    if (!x87_unit_built()) GTEST_SKIP() << "no x87 unit in this build";
    const arithmetic_unit& unit = x87_unit();
    const extended one = unit.from_integer(1), two = unit.from_integer(2),
                   zero = unit.from_integer(0);
    const extended not_a_number = unit.divide(zero, zero).value;
    const extended huge = unit.from_double(1e300);
    const extended near_the_top = unit.scale(one, unit.from_integer(16000)).value;
    const float signalling = std::bit_cast<float>(0x7F800001u);

    struct step {
        const char* why;
        std::function<std::uint8_t()> fault; // the operation that leaves a flag set
        std::uint8_t raised;                 // what it reports, if anything
    };
    const step steps[] = {
        {"a division by zero", [&] { return unit.divide(one, zero).exceptions; },
         flag::zero_divide},
        {"0 / 0", [&] { return unit.divide(zero, zero).exceptions; }, flag::invalid},
        {"a comparison with a NaN", [&] { return unit.compare(not_a_number, one).exceptions; },
         flag::invalid},
        {"a single too large", [&] { return unit.to_single(huge).exceptions; }, flag::overflow},
        {"an overflowing product",
         [&] { return unit.multiply(near_the_top, near_the_top).exceptions; }, flag::overflow},
        {"a signalling NaN widened",
         [&] {
             unit.from_single(signalling);
             return std::uint8_t{0};
         },
         0},
    };
    for (const step& s : steps) {
        EXPECT_EQ(s.fault() & faults, s.raised) << s.why;
        const unit_result next = unit.add(one, two);
        EXPECT_EQ(next.exceptions, 0) << "an addition after " << s.why;
        EXPECT_EQ(hex(next.value), hex(unit.from_integer(3))) << s.why;
        s.fault();
        EXPECT_EQ(unit.compare(one, two).exceptions, 0) << "a comparison after " << s.why;
        s.fault();
        EXPECT_EQ(unit.to_single(one).exceptions, 0) << "a rounding after " << s.why;
    }
}

// An exact operation raises nothing, even after an inexact one has set the precision flag.
TEST(x87_unit_flags, an_exact_operation_after_an_inexact_one_reports_nothing) {
    if (!x87_unit_built()) GTEST_SKIP() << "no x87 unit in this build";
    const arithmetic_unit& unit = x87_unit();
    const extended one = unit.from_integer(1), three = unit.from_integer(3);
    EXPECT_EQ(unit.divide(one, three).exceptions, flag::precision);
    EXPECT_EQ(unit.add(one, one).exceptions, 0);
    EXPECT_EQ(unit.divide(one, unit.from_integer(0)).exceptions, flag::zero_divide);
    EXPECT_EQ(unit.multiply(three, three).exceptions, 0);
}

} // namespace
} // namespace octaloop
