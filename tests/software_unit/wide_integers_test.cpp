// The 128-bit integer steps under the software path. The portable product and quotient (used
// where the compiler has no 128-bit integer) are checked on every build, against the defining
// identities and, where the compiler has one, against its native 128-bit arithmetic.

#include <gtest/gtest.h>

#include <random>

#include "console/faults/units/software/transcendental.hpp"
#include "console/faults/units/software/u128.hpp"

namespace octaloop::software {
namespace {

constexpr std::uint64_t top = std::uint64_t{1} << 63;

// n = q d + r with r < d, checked with the product of the other kind than the one under test.
void expect_division_identity(u128 n, std::uint64_t d) {
    const quotient_remainder qr = divide_portable(n, d);
    const u128 back = add(multiply(qr.quotient, d), u128{0, qr.remainder});
    EXPECT_EQ(back, n) << std::hex << n.high << ":" << n.low << " / " << d;
    EXPECT_LT(qr.remainder, d);
#if defined(OCTALOOP_SOFT_HAVE_INT128)
    const quotient_remainder native = divide(n, d);
    EXPECT_EQ(qr.quotient, native.quotient);
    EXPECT_EQ(qr.remainder, native.remainder);
#endif
}

TEST(wide_integers, portable_product_is_the_full_product) {
    std::mt19937_64 random(7);
    const std::uint64_t edges[] = {0, 1, 0xFFFFFFFF, 0x100000000, top, ~std::uint64_t{0}};
    auto check = [](std::uint64_t a, std::uint64_t b) {
        const u128 p = multiply_portable(a, b);
        EXPECT_EQ(p.low, a * b) << "the low half is the product modulo 2^64";
#if defined(OCTALOOP_SOFT_HAVE_INT128)
        EXPECT_EQ(p, multiply(a, b));
#endif
    };
    for (std::uint64_t a : edges) {
        for (std::uint64_t b : edges)
            check(a, b);
    }
    // (2^64 - 1)^2 = 2^128 - 2^65 + 1
    EXPECT_EQ(multiply_portable(~std::uint64_t{0}, ~std::uint64_t{0}),
              (u128{0xFFFFFFFFFFFFFFFE, 1}));
    for (int i = 0; i < 20000; ++i)
        check(random(), random() >> (random() % 64));
}

TEST(wide_integers, portable_quotient_meets_the_division_identity) {
    // Divisors whose low half is large make the first digit estimate too big, which the
    // correction steps must catch; numerators just below d x 2^64 give the largest quotients.
    const std::uint64_t divisors[] = {top,
                                      top | 1,
                                      ~std::uint64_t{0},
                                      0x80000000FFFFFFFF,
                                      0xFFFFFFFF00000000,
                                      0x8000000100000000};
    for (std::uint64_t d : divisors) {
        expect_division_identity(u128{d - 1, ~std::uint64_t{0}}, d);
        expect_division_identity(u128{0, 0}, d);
        expect_division_identity(u128{d - 1, 0}, d);
        expect_division_identity(u128{d >> 1, d}, d);
    }
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t d = random() | top;
        expect_division_identity(u128{random() % d, random()}, d);
    }
}

TEST(wide_integers, shifts_keep_lost_bits_as_a_jam) {
    EXPECT_EQ(shift_right_jam(u128{0, 0b1011}, 2), (u128{0, 0b11})) << "a lost 1 sets bit 0";
    EXPECT_EQ(shift_right_jam(u128{0, 0b1000}, 2), (u128{0, 0b10})) << "lost zeros set nothing";
    EXPECT_EQ(shift_right_jam(u128{1, 0}, 64), (u128{0, 1}));
    EXPECT_EQ(shift_right_jam(u128{1, 1}, 64), (u128{0, 1}));
    EXPECT_EQ(shift_right_jam(u128{1, 0}, 200), (u128{0, 1})) << "everything lost is still a jam";
    EXPECT_EQ(shift_right_jam(u128{0, 0}, 200), (u128{0, 0}));
    EXPECT_EQ(shift_right_jam(std::uint64_t{5}, 1), std::uint64_t{3});
    EXPECT_EQ(shift_right_jam(std::uint64_t{5}, 64), std::uint64_t{1});
    EXPECT_EQ(shift_left(u128{0, 3}, 127), (u128{top, 0}));
    EXPECT_EQ(shift_right(u128{top, 0}, 127), (u128{0, 1}));
    EXPECT_EQ(leading_zeros(u128{0, 1}), 127);
    EXPECT_EQ(leading_zeros(u128{}), 128);
    EXPECT_EQ(leading_zeros(std::uint64_t{top}), 0);
}

// The written-out coefficients of the 2^x - 1 and log2 series are exactly the wide quotients:
// 1/k! as each previous one divided by k, 1/(2k + 1) as 1 divided by 2k + 1.
TEST(wide_integers, series_coefficients_are_the_wide_quotients) {
    wide factorial = to_wide(1);
    for (int k = 0; k <= expm1_terms; ++k) {
        if (k > 0) factorial = divide(factorial, to_wide(k));
        EXPECT_EQ(inverse_factorials[k].negative, false) << "1/" << k << "!";
        EXPECT_EQ(inverse_factorials[k].exponent, factorial.exponent) << "1/" << k << "!";
        EXPECT_EQ(inverse_factorials[k].significand, factorial.significand) << "1/" << k << "!";
    }
    for (int k = 0; k < atanh_terms; ++k) {
        const wide quotient = divide(to_wide(1), to_wide(2 * k + 1));
        EXPECT_EQ(inverse_odd_numbers[k].negative, false) << "1/" << 2 * k + 1;
        EXPECT_EQ(inverse_odd_numbers[k].exponent, quotient.exponent) << "1/" << 2 * k + 1;
        EXPECT_EQ(inverse_odd_numbers[k].significand, quotient.significand) << "1/" << 2 * k + 1;
    }
}

} // namespace
} // namespace octaloop::software
