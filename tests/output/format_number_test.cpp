// The number display form: the documented examples, the printed results of the loop dialogue,
// and an exact decimal expansion of singles as an independent check of the rounding.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "console/output/format_number.hpp"
#include "tests/support/arithmetic_paths.hpp"
#include "tests/support/worked_examples.hpp"

namespace octaloop {
namespace {

class format_number_test : public ::testing::Test {
  protected:
    // What print_number shows for a single: the value widened exactly.
    std::string shown(float value) { return format_number(math, math.from_single(value)); }

    arithmetic math{unit_for_tests()};
};

struct shown_case {
    const char* value;
    float single;
    const char* text;
};

TEST_F(format_number_test, documented_examples) {
    const shown_case cases[] = {
        {"1", 1.0f, " 1 "},
        {"-1", -1.0f, "-1 "},
        {"0", 0.0f, " 0 "},
        {"-0", -0.0f, " 0 "},
        {"0.5", 0.5f, " .5 "},
        {"-0.5", -0.5f, "-.5 "},
        {"1.5", 1.5f, " 1.5 "},
        {"100.5", 100.5f, " 100.5 "},
        {"single nearest 0.1", 0.1f, " .1000000014901161 "},
        {"single nearest 0.7", 0.7f, " .699999988079071 "},
        {"single nearest 123.456", 123.456f, " 123.4560012817383 "},
        {"1000.0001220703125, an exact half", 1000.0001220703125f, " 1000.000122070312 "},
        {"1234567", 1234567.0f, " 1234567 "},
        {"single nearest 123456789", 123456789.0f, " 123456792 "},
        {"10000000000", 10000000000.0f, " 10000000000 "},
        {"single nearest 1E15", 1e15f, " 999999986991104 "},
        {"single nearest 1E16", 1e16f, " 1.000000027256422E+016 "},
        {"0.0625", 0.0625f, " 6.25E-002 "},
        {"single nearest 0.05", 0.05f, " 5.000000074505806E-002 "},
        {"single nearest 0.01", 0.01f, " 9.999999776482582E-003 "},
        {"single nearest 0.001", 0.001f, " 1.000000047497451E-003 "},
        {"single nearest 1.5E-06", 1.5e-06f, " 1.500000053056283E-006 "},
        {"single nearest 3.4E38", 3.4e38f, " 3.399999952144364E+038 "},
    };
    for (const shown_case& c : cases)
        EXPECT_EQ(shown(c.single), c.text) << c.value;
}

TEST_F(format_number_test, the_sign_position_holds_the_minus_of_a_negative_value) {
    // The same figures as for the positive values, "-" in place of the leading blank.
    EXPECT_EQ(shown(-0.1f), "-.1000000014901161 ");
    EXPECT_EQ(shown(-123456789.0f), "-123456792 ");
    EXPECT_EQ(shown(-1e16f), "-1.000000027256422E+016 ");
    EXPECT_EQ(shown(-0.0625f), "-6.25E-002 ");
}

// The number texts of the two worked examples of the loop dialogue. Each is the display of a
// single, and 16 digits pin a single down, so the single rebuilt from the text must show it again.
TEST_F(format_number_test, results_of_the_documented_dialogue_runs) {
    for (const examples::worked_example* example : {&examples::first, &examples::second}) {
        for (const std::string_view text : example->numbers) {
            const float value = std::strtof(std::string(text).c_str(), nullptr);
            EXPECT_EQ(shown(value), text);
        }
    }
}

TEST_F(format_number_test, whole_numbers_of_the_error_report) {
    // Error 11 at location 397 reads " 11 " and " 397 "; every number there is below 2^31.
    EXPECT_EQ(format_number(math, math.from_integer(11)), " 11 ");
    EXPECT_EQ(format_number(math, math.from_integer(397)), " 397 ");
    EXPECT_EQ(format_number(math, math.from_integer(6)), " 6 ");
    EXPECT_EQ(format_number(math, math.from_integer(2147483647)), " 2147483647 ");
}

TEST_F(format_number_test, whole_numbers_of_every_length_show_every_digit) {
    // Each side of every power of ten below 10^16, where a whole number gains a digit, and a
    // number of each length that uses every digit.
    std::vector<std::int64_t> values{0, 1, 9, 1234567890123456, 9876543210987654};
    for (std::int64_t power = 10; power <= 1'000'000'000'000'000; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1, power / 10 * 7 + 3});
    }
    for (const std::int64_t value : values) {
        // 0 is not a normal value and shows as " 0 " by its own rule; the others as integers.
        EXPECT_EQ(format_number(math, math.from_integer(value)),
                  std::string(" ").append(std::to_string(value)).append(" "))
            << value;
    }
}

TEST_F(format_number_test, extended_values_that_are_not_normal_show_as_zero) {
    const extended negative_zero{0, extended_sign_bit};
    const extended denormal{1, 0};
    const extended unnormal{0x4000000000000000ULL, extended_exponent_bias}; // integer bit clear
    EXPECT_EQ(format_number(math, negative_zero), " 0 ");
    EXPECT_EQ(format_number(math, denormal), " 0 ");
    EXPECT_EQ(format_number(math, unnormal), " 0 ");
}

TEST_F(format_number_test, a_single_below_the_normal_range_shows_its_digits) {
    // 2^-149 widens to a normal extended. Its exact value is 1.40129846432481707...E-45; far
    // outside the exact powers of ten the unit's 2^x step may move the 16th digit by one.
    const float smallest = std::numeric_limits<float>::denorm_min();
    const std::string text = shown(smallest);
    ASSERT_EQ(text.size(), 24u) << text;
    EXPECT_EQ(text.substr(0, 17), " 1.40129846432481");
    EXPECT_EQ(text.substr(18), "E-045 ");
    EXPECT_TRUE(text[17] >= '6' && text[17] <= '8') << text;
}

TEST_F(format_number_test, text_length_stays_within_3_and_24_characters) {
    // The extremes of the single range and a few values that round up to a new power of ten.
    const float values[] = {std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            9.9999999e15f,
                            0.099999994f,
                            std::numeric_limits<float>::denorm_min()};
    for (const float v : values) {
        const std::string text = shown(v);
        EXPECT_GE(text.size(), 3u) << text;
        EXPECT_LE(text.size(), 24u) << text;
        EXPECT_EQ(text.back(), ' ') << text;
    }
}

// ---- An independent reference: the exact decimal value of a single, rounded to 16 digits ----

// A positive single m * 2^q written exactly as the decimal integer `digits` times 10^-scale.
struct exact_decimal {
    std::string digits;
    int scale = 0;
};

// Multiplies the decimal integer in `digits` (most significant first) by a small factor.
void multiply_decimal(std::string& digits, int factor) {
    int carry = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int d = (*it - '0') * factor + carry;
        *it = static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    while (carry > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
        carry /= 10;
    }
}

exact_decimal exact_value(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t m = bits & 0x7FFFFF;
    int q = -149;
    if (biased != 0) {
        m |= 0x800000;
        q = biased - 150;
    }
    exact_decimal e{std::to_string(m), 0};
    if (q >= 0) {
        for (int i = 0; i < q; ++i)
            multiply_decimal(e.digits, 2);
    } else {
        // m / 2^-q = m * 5^-q / 10^-q
        for (int i = 0; i < -q; ++i)
            multiply_decimal(e.digits, 5);
        e.scale = -q;
    }
    return e;
}

// 16 significant digits and the decimal exponent of the first one.
struct sixteen_digits {
    std::uint64_t d = 0; // 10^15 <= d < 10^16
    int first_exponent = 0;
};

sixteen_digits round_to_16_digits(const exact_decimal& e) {
    const std::string& s = e.digits;
    const int length = static_cast<int>(s.size());
    sixteen_digits r;
    r.first_exponent = length - 1 - e.scale;
    std::string head = s.substr(0, 16);
    head.append(16 - head.size(), '0');
    r.d = std::stoull(head);
    if (length > 16) {
        const std::string rest = s.substr(16);
        const bool above_half =
            rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != rest.npos);
        const bool exact_half = rest[0] == '5' && rest.find_first_not_of('0', 1) == rest.npos;
        if (above_half || (exact_half && r.d % 2 == 1)) ++r.d;
        if (r.d == 10'000'000'000'000'000ULL) {
            r.d /= 10;
            ++r.first_exponent;
        }
    }
    return r;
}

// Reads the digits back out of a display text, whichever notation it uses.
sixteen_digits digits_of_text(const std::string& text) {
    std::string figure = text.substr(1, text.size() - 2);
    int exponent_shift = 0;
    if (const auto e = figure.find('E'); e != figure.npos) {
        exponent_shift = std::stoi(figure.substr(e + 1));
        figure.erase(e);
    }
    const auto point = figure.find('.');
    const int whole_digits = static_cast<int>(point == figure.npos ? figure.size() : point);
    if (point != figure.npos) figure.erase(point, 1);
    int first_exponent = whole_digits - 1 + exponent_shift;
    const auto first = figure.find_first_not_of('0');
    first_exponent -= static_cast<int>(first);
    figure.erase(0, first);
    figure.append(16 - figure.size(), '0');
    return {std::stoull(figure), first_exponent};
}

float single_from_bits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
std::uint32_t bits_of(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

struct agreement {
    int samples = 0;
    int differing = 0;
    int off_by_more_than_one = 0;
};

// Shows about `count` singles spread evenly from `low` up to below `high` and compares each
// with the exact rounding.
agreement compare_with_exact(arithmetic& math, float low, float high, int count) {
    agreement a;
    const std::uint32_t first = bits_of(low), last = bits_of(high);
    const std::uint32_t step = (last - first) / static_cast<std::uint32_t>(count);
    for (std::uint32_t bits = first; bits < last; bits += step) {
        const float value = single_from_bits(bits);
        const sixteen_digits expected = round_to_16_digits(exact_value(value));
        const sixteen_digits got = digits_of_text(format_number(math, math.from_single(value)));
        ++a.samples;
        if (got.d == expected.d && got.first_exponent == expected.first_exponent) continue;
        ++a.differing;
        const std::uint64_t gap = got.d > expected.d ? got.d - expected.d : expected.d - got.d;
        if (got.first_exponent != expected.first_exponent || gap > 1) {
            ++a.off_by_more_than_one;
            ADD_FAILURE() << "single " << std::hexfloat << value << ": shown " << got.d << "e"
                          << got.first_exponent << ", exact rounding " << expected.d << "e"
                          << expected.first_exponent;
        }
    }
    return a;
}

TEST_F(format_number_test, reference_rounding_is_itself_right) {
    // The reference must agree with the documented examples before it can judge anything.
    const sixteen_digits tenth = round_to_16_digits(exact_value(0.1f));
    EXPECT_EQ(tenth.d, 1000000014901161u);
    EXPECT_EQ(tenth.first_exponent, -1);
    const sixteen_digits half = round_to_16_digits(exact_value(1000.0001220703125f));
    EXPECT_EQ(half.d, 1000000122070312u); // the exact half goes to the even figure
    EXPECT_EQ(half.first_exponent, 3);
}

TEST_F(format_number_test, within_the_exact_powers_of_ten_digits_are_the_exact_rounding) {
    // From about 10^-3 up to below 10^16 the shown figure is the exact value rounded to 16
    // digits, but for a few values in ten thousand where one rounding of y decides.
    const agreement a = compare_with_exact(math, 1.0e-3f, 1.0e16f, 50000);
    EXPECT_EQ(a.off_by_more_than_one, 0);
    EXPECT_LE(a.differing * 1000, a.samples) << a.differing << " of " << a.samples;
}

TEST_F(format_number_test, outside_the_table_the_last_digit_is_at_most_one_unit_off) {
    // Below 10^-3 and from 10^16 up the power of ten is formed, and a few values in a thousand
    // show a last digit one unit away from the exact rounding.
    const agreement small = compare_with_exact(math, 1.0e-38f, 1.0e-3f, 20000);
    const agreement large = compare_with_exact(math, 1.0e16f, 3.4e38f, 20000);
    EXPECT_EQ(small.off_by_more_than_one + large.off_by_more_than_one, 0);
    EXPECT_LE(small.differing * 50, small.samples) << small.differing << " of " << small.samples;
    EXPECT_LE(large.differing * 50, large.samples) << large.differing << " of " << large.samples;
}

TEST_F(format_number_test, whole_singles_show_all_their_digits_and_no_point) {
    // From 2^23 up every single is whole; below 10^16 it shows exactly as an integer prints.
    const std::uint32_t first = bits_of(8388608.0f), last = bits_of(1.0e16f);
    for (std::uint32_t bits = first; bits < last; bits += 997) {
        const float value = single_from_bits(bits);
        const auto whole = static_cast<std::uint64_t>(value);
        ASSERT_EQ(shown(value), std::string(" ").append(std::to_string(whole)).append(" "));
    }
}

} // namespace
} // namespace octaloop
