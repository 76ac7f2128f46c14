#include "console/output/format_number.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "console/faults/powers_of_ten.hpp"

namespace octaloop {

namespace {

constexpr int figure_digits = 16;

constexpr int largest_exact_power = static_cast<int>(exact_powers_of_ten.size()) - 1;

constexpr std::uint64_t ten_to_the_16 = 10'000'000'000'000'000ULL;

// Needs 0 <= n <= 18.
extended exact_power_of_ten(const arithmetic& math, int n) {
    return math.from_integer(exact_powers_of_ten[static_cast<std::size_t>(n)]);
}

std::int64_t whole_value(extended x) {
    const auto magnitude = static_cast<std::int64_t>(whole_magnitude(x));
    return is_negative(x) ? -magnitude : magnitude;
}

bool is_whole_number(arithmetic& math, extended x) {
    return math.compare(math.round_to_integer(x, rounding::to_nearest_even), x) == ordering::equal;
}

// 10^n outside the exact table, formed as 2^t with t = n * log2(10): the whole part of t goes to
// the exponent by scaling, the fraction r through 2^r = ((2^(r/2) - 1) + 1)^2. The fraction is
// already inside the range of the 2^x - 1 step; the halving and the squaring are there because
// they are the steps of the display form, and with each step rounded to extended they decide the
// last bit of the power, and so the rare values whose shown last digit depends on it.
extended formed_power_of_ten(arithmetic& math, int n) {
    const extended t = math.multiply(math.from_integer(n), math.unit().log2_10());
    const extended whole = math.round_to_integer(t, rounding::toward_minus_infinity);
    const extended fraction = math.subtract(t, whole);
    const extended half = math.divide(fraction, math.from_integer(2));
    const extended root = math.add(math.two_to_x_minus_1(half), math.from_integer(1));
    return math.scale(math.multiply(root, root), whole);
}

// The figure shown: exactly 16 digits (10^15 <= D < 10^16) and the decimal exponent E, the value
// being D * 10^E.
struct decimal_figure {
    std::array<char, 20> digits{}; // room for every std::uint64_t
    std::size_t count = 0;
    int exponent = 0;

    std::string_view text() const { return {digits.data(), count}; }
};

// 10^0 to 10^19: every power of ten a std::uint64_t holds.
constexpr std::array<std::uint64_t, 20> powers_of_ten_64 = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// "00" to "99", so that each division by 100 gives two digits at once.
constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The decimal digits of `n`, at least `at_least` (at most 20) of them (zeros in front), written
// from the last digit back into their places.
decimal_figure figure_of(std::uint64_t n, std::size_t at_least, int exponent) {
    // The digits of n (of 1 for 0): from its binary length, as 1233 / 4096 is just above
    // log10(2), the estimate t is floor(log10(n)) or one more, which the table then tells.
    const std::uint64_t m = n | 1;
    const auto t = static_cast<std::size_t>((std::bit_width(m) * 1233) >> 12);
    const std::size_t count = t + 1 - (m < powers_of_ten_64[t] ? 1 : 0);
    decimal_figure figure;
    figure.exponent = exponent;
    figure.count = std::max(count, at_least);
    std::size_t at = figure.count;
    for (; n >= 100; n /= 100) {
        at -= 2;
        const std::size_t pair = static_cast<std::size_t>(n % 100) * 2;
        figure.digits[at] = digit_pairs[pair];
        figure.digits[at + 1] = digit_pairs[pair + 1];
    }
    if (n >= 10) {
        at -= 2;
        figure.digits[at] = digit_pairs[static_cast<std::size_t>(n) * 2];
        figure.digits[at + 1] = digit_pairs[static_cast<std::size_t>(n) * 2 + 1];
    } else {
        figure.digits[--at] = static_cast<char>('0' + n);
    }
    std::fill_n(figure.digits.begin(), at, '0');
    return figure;
}

// D has 16 digits for every value that reaches here (y lies within a factor of 10^0.8 of 10^15
// before normalising); the padding only keeps the text well formed whatever comes.
decimal_figure digits_of(std::uint64_t d, int exponent) {
    return figure_of(d, figure_digits, exponent);
}

// A whole number below 10^16 shows itself exactly: its digits, then zeros up to 16 digits.
decimal_figure whole_figure(std::uint64_t value) {
    decimal_figure figure = figure_of(value, 1, 0);
    figure.exponent = static_cast<int>(figure.count) - figure_digits;
    while (figure.count < figure_digits)
        figure.digits[figure.count++] = '0';
    return figure;
}

// Every other magnitude: scaled by 10^(15 - k) into about 16 digits, put into [10^15, 10^16] by
// at most one step of ten, rounded to a whole number to nearest even.
decimal_figure scaled_figure(arithmetic& math, extended magnitude, int estimate) {
    const int n = (figure_digits - 1) - estimate;
    int exponent = estimate - (figure_digits - 1);
    const extended power = (n >= 0 && n <= largest_exact_power) ? exact_power_of_ten(math, n)
                                                                : formed_power_of_ten(math, n);
    extended y = math.multiply(magnitude, power);

    const extended ten = exact_power_of_ten(math, 1);
    if (math.compare(y, exact_power_of_ten(math, 16)) == ordering::greater) {
        y = math.divide(y, ten);
        ++exponent;
    } else if (math.compare(y, exact_power_of_ten(math, 15)) == ordering::less) {
        y = math.multiply(y, ten);
        --exponent;
    }

    std::uint64_t d = whole_magnitude(math.round_to_integer(y, rounding::to_nearest_even));
    if (d >= ten_to_the_16) {
        // A rounding that reached 10^16 keeps 16 digits, so the text stays within 24 characters.
        d /= 10;
        ++exponent;
    }
    return digits_of(d, exponent);
}

void drop_trailing_zeros_after_point(number_text& text) {
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
}

// Plain notation for -16 <= E <= 0, exponent notation otherwise, appended to `text`.
void append_figure_text(number_text& text, const decimal_figure& figure) {
    const int e = figure.exponent;
    const std::string_view digits = figure.text();
    if (e == 0) {
        text.append(digits); // no point, so no zero may go
        return;
    }
    if (e >= -figure_digits && e < 0) {
        const auto whole = static_cast<std::size_t>(figure_digits + e); // 0 to 15 digits
        text.append(digits.substr(0, whole));
        text.push_back('.');
        text.append(digits.substr(whole));
        drop_trailing_zeros_after_point(text);
        return;
    }
    text.append(digits.substr(0, 1));
    text.push_back('.');
    text.append(digits.substr(1));
    drop_trailing_zeros_after_point(text);
    const int shown_exponent = e + (figure_digits - 1);
    text.append(shown_exponent > 0 ? "E+" : "E-");
    // Three digits; only an extended value far outside the single range needs a fourth.
    text.append(figure_of(static_cast<std::uint64_t>(std::abs(shown_exponent)), 3, 0).text());
}

} // namespace

void number_text::append(std::string_view piece) {
    const std::size_t taken = std::min(piece.size(), capacity - size_);
    std::copy_n(piece.begin(), taken, chars_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += taken;
}

number_text format_number(arithmetic& math, extended value) {
    number_text text;
    if (!is_normal(value)) {
        text.append(" 0 ");
        return text;
    }
    const extended magnitude = absolute(value);

    // k estimates the decimal exponent from the binary one: e * log10(2), to nearest.
    const int binary_exponent = biased_exponent(magnitude) - extended_exponent_bias;
    const extended estimate_bits = math.round_to_integer(
        math.multiply(math.from_integer(binary_exponent), math.unit().log10_2()),
        rounding::to_nearest_even);
    const auto estimate = static_cast<int>(whole_value(estimate_bits));

    const decimal_figure figure =
        (estimate <= figure_digits - 1 && is_whole_number(math, magnitude))
            ? whole_figure(whole_magnitude(magnitude))
            : scaled_figure(math, magnitude, estimate);

    text.push_back(is_negative(value) ? '-' : ' ');
    append_figure_text(text, figure);
    text.push_back(' ');
    return text;
}

} // namespace octaloop
