#include "tests/software_unit/extended_samples.hpp"

#include <cstdio>
#include <cstring>

namespace octaloop::test {

std::string hex(extended x) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", x.sign_exponent,
                  static_cast<unsigned long long>(x.significand));
    return text;
}

std::uint32_t single_bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

std::string hex(float x) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(single_bits(x)));
    return text;
}

const std::vector<extended>& edge_operands() {
    static const std::vector<extended> table = [] {
        const extended positive[] = {
            bits(0x0000, 0),                  // zero
            bits(0x0000, 1),                  // smallest denormal
            bits(0x0000, 0x7FFFFFFFFFFFFFFF), // largest denormal
            bits(0x0000, 0x8000000000000000), // pseudo-denormal, worth 2^-16382
            bits(0x0000, 0x4000000000000000), // 2^-16383
            bits(0x0001, 0x8000000000000000), // smallest normal
            bits(0x0001, 0x8000000000000001),
            bits(0x0001, 0xFFFFFFFFFFFFFFFF),
            bits(0x3FFF, 0x8000000000000000), // 1
            bits(0x3FFF, 0x8000000000000001), // 1 + 2^-63
            bits(0x3FFE, 0xFFFFFFFFFFFFFFFF), // 1 - 2^-64
            bits(0x4000, 0x8000000000000000), // 2
            bits(0x4000, 0xC000000000000000), // 3
            bits(0x3FFE, 0x8000000000000000), // 1/2
            bits(0x3FFF, 0xC000000000000000), // 1.5
            bits(0x4000, 0xA000000000000000), // 2.5, a whole-number tie
            bits(0x403D, 0xFFFFFFFFFFFFFFFF), // 2^63 - 1/2
            bits(0x403E, 0xFFFFFFFFFFFFFFFF), // 2^64 - 1, whole
            bits(0x403F, 0x8000000000000000), // 2^64
            bits(0x407E, 0xFFFFFF8000000000), // 2^128 - 2^103: first single overflow
            bits(0x407E, 0xFFFFFF7FFFFFFFFF), // just below it
            bits(0x3F81, 0x8000000000000000), // 2^-126, the smallest normal single
            bits(0x3F80, 0xFFFFFF8000000000), // rounds up to 2^-126
            bits(0x3F6A, 0x8000000000000000), // 2^-149, the smallest subnormal single
            bits(0x3F69, 0x8000000000000000), // 2^-150, a tie with zero
            bits(0x3F69, 0x8000000000000001), // just above it
            bits(0x7FFE, 0xFFFFFFFFFFFFFFFF), // largest finite
            bits(0x7FFE, 0x8000000000000000), // 2^16383
            bits(0x7FFF, 0x8000000000000000), // infinity
            bits(0x7FFF, 0xC000000000000000), // quiet NaN (the indefinite, positive)
            bits(0x7FFF, 0xC000000000000001), // quiet NaN with a payload
            bits(0x7FFF, 0xFFFFFFFFFFFFFFFF), // quiet NaN, largest payload
            bits(0x7FFF, 0x8000000000000001), // signaling NaN
            bits(0x7FFF, 0xBFFFFFFFFFFFFFFF), // signaling NaN, largest payload
            bits(0x7FFF, 0x0000000000000000), // pseudo-infinity
            bits(0x7FFF, 0x4000000000000000), // pseudo-NaN
            bits(0x3FFF, 0x4000000000000000), // unnormal
            bits(0x3FFF, 0x0000000000000000), // pseudo-zero
        };
        std::vector<extended> t;
        for (const extended& x : positive) {
            t.push_back(x);
            t.push_back(bits(x.sign_exponent | 0x8000, x.significand));
        }
        return t;
    }();
    return table;
}

int extended_source::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

std::uint64_t extended_source::significand() {
    const std::uint64_t top = std::uint64_t{1} << 63;
    const std::uint64_t r = next();
    switch (between(0, 9)) {
    case 0: { // a short significand: few leading bits, then zeros
        const int kept = between(1, 40);
        return top | ((r >> kept) << kept);
    }
    case 1: { // a run of ones at the bottom, as left by a value just below a rounding boundary
        const int ones = between(1, 63);
        return top | (r & ~((std::uint64_t{1} << ones) - 1) & ~top) |
               ((std::uint64_t{1} << ones) - 1);
    }
    case 2: // 1, or 1 plus a single bit
        return one_in(2) ? top : top | (std::uint64_t{1} << between(0, 62));
    case 3: // all ones
        return ~std::uint64_t{0};
    case 4: { // a halfway tail at a random position
        const int at = between(1, 62);
        const std::uint64_t mask = (std::uint64_t{1} << at) - 1;
        return top | (r & ~mask) | (std::uint64_t{1} << (at - 1));
    }
    default: return top | r;
    }
}

int extended_source::exponent() {
    switch (between(0, 9)) {
    case 0: return between(-16382 - 70, -16382 + 70); // the denormal boundary (and below)
    case 1: return between(16383 - 70, 16383);        // the top of the range
    case 2: return between(-16445, 16383);            // anywhere
    case 3: return between(-160, 130);                // the single range and its edges
    default: return between(-70, 70);
    }
}

extended extended_source::finite(int unbiased_exponent) {
    int biased = unbiased_exponent + 16383;
    if (biased < 1) biased = 1;
    if (biased > 0x7FFE) biased = 0x7FFE;
    const std::uint16_t sign = one_in(2) ? 0x8000 : 0;
    return bits(static_cast<std::uint16_t>(sign | biased), significand());
}

extended extended_source::any() {
    switch (between(0, 19)) {
    case 0: {
        const auto& edges = edge_operands();
        return edges[static_cast<std::size_t>(between(0, static_cast<int>(edges.size()) - 1))];
    }
    case 1: // a denormal
        return bits(one_in(2) ? 0x8000 : 0, next() >> between(1, 63));
    case 2: // any bit pattern at all
        return bits(static_cast<std::uint16_t>(next()), next());
    default: return finite(exponent());
    }
}

std::uint64_t ulps_apart(extended a, extended b) {
    constexpr std::uint64_t far = ~std::uint64_t{0};
    if ((a.sign_exponent & 0x8000) != (b.sign_exponent & 0x8000)) return a == b ? 0 : far;
    // Position on the line of finite values of one sign: the exponent field counts whole
    // binades of 2^63 steps above the denormals.
    auto position = [](extended x, std::uint64_t& binade) {
        binade = x.sign_exponent & 0x7FFF;
        return x.significand & ~(std::uint64_t{1} << 63);
    };
    std::uint64_t ba, bb;
    const std::uint64_t pa = position(a, ba), pb = position(b, bb);
    if (ba == bb) return pa > pb ? pa - pb : pb - pa;
    if (ba + 1 == bb) return (std::uint64_t{1} << 63) - pa + pb;
    if (bb + 1 == ba) return (std::uint64_t{1} << 63) - pb + pa;
    return far;
}

} // namespace octaloop::test
