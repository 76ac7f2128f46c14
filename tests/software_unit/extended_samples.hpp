// Operands for holding the software path against the x87: a deterministic source of random
// extended values weighted toward the places where arithmetic goes wrong (the ends of the
// exponent range, denormals, significands with long runs of ones or zeros, results on rounding
// boundaries), the table of edge operands, and ways to show and measure results.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop::test {

inline extended bits(std::uint16_t sign_exponent, std::uint64_t significand) {
    return {significand, sign_exponent};
}

// "SEXP:SIGNIFICAND" in hexadecimal, as the values are written in the tests.
std::string hex(extended x);
std::string hex(float x);
std::uint32_t single_bits(float x);

// Operands every operation must get right: zeros, the denormal range (smallest, largest,
// pseudo-denormal), the smallest normal, the largest finite, values around 1, infinities,
// not-a-number values of both kinds, the encodings the unit refuses, and values on the
// boundaries of whole numbers and of the single range. Both signs of each.
const std::vector<extended>& edge_operands();

class extended_source {
  public:
    explicit extended_source(std::uint64_t seed) : random_(seed) {}

    std::uint64_t next() { return random_(); }
    // A whole number in [low, high].
    int between(int low, int high);
    bool one_in(int n) { return between(1, n) == 1; }

    // A 64-bit significand with the integer bit set: random bits, or a pattern (few leading bits
    // then zeros, runs of ones, single bits, halfway tails) that puts results on rounding
    // boundaries.
    std::uint64_t significand();
    // An unbiased exponent: mostly near 0, often near the ends of the range or in the denormal
    // range, sometimes anywhere.
    int exponent();
    // A finite normal value with the given unbiased exponent (clamped into the normal range)
    // and a random sign.
    extended finite(int unbiased_exponent);
    // Any operand: mostly finite normals from exponent(), sometimes an edge operand, a denormal
    // or a random bit pattern.
    extended any();

  private:
    std::mt19937_64 random_;
};

// How many units in the last place lie between two results of the same sign (a denormal and a
// normal neighbour count as neighbours); the largest value for results of different sign or
// class.
std::uint64_t ulps_apart(extended a, extended b);

} // namespace octaloop::test
