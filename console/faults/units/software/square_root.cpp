// The square root.

#include "console/faults/units/software/operations.hpp"
#include "console/faults/units/software/packing.hpp"

namespace octaloop::software {
namespace {

struct root_remainder {
    std::uint64_t root;
    u128 remainder; // m - root^2, at most 2 x root
};

// floor(sqrt(m)) for m >= 2^126, so that the root has exactly 64 bits, digit by digit: each step
// brings down two bits of m and decides one bit of the root, keeping remainder = (m so far) -
// root^2.
root_remainder integer_square_root(u128 m) {
    std::uint64_t root = 0;
    u128 remainder;
    for (int i = 63; i >= 0; --i) {
        const std::uint64_t pair = (i >= 32 ? m.high >> (2 * i - 64) : m.low >> (2 * i)) & 3;
        remainder = shift_left(remainder, 2);
        remainder.low |= pair;
        // (2 root + 1)^2 - (2 root)^2 = 4 root + 1
        const u128 trial = add(shift_left(u128{0, root}, 2), u128{0, 1});
        root <<= 1;
        if (!less(remainder, trial)) {
            remainder = subtract(remainder, trial);
            root |= 1;
        }
    }
    return {root, remainder};
}

} // namespace

// With x = m x 2^(2k) and m a 128-bit integer in [2^126, 2^128), sqrt(x) = sqrt(m) x 2^k and
// sqrt(m) has a 64-bit integer part r. The root is never exactly halfway between two 64-bit
// neighbours (m is an integer), and it lies above r + 1/2 exactly when m - r^2 > r, since
// (r + 1/2)^2 = r^2 + r + 1/4. That gives the round bit; a non-zero remainder gives the sticky
// bit. The root of an extended value is never tiny and never overflows.
unit_result square_root(extended a) {
    using enum operand_class;
    const operand x = unpack(a);
    if (is_special(x)) return special_result(x);
    if (x.kind == zero) return {a, 0};       // the root of -0 is -0
    if (x.negative) return invalid_result(); // negative infinities and denormals too
    if (x.kind == infinity) return {a, 0};

    // x = significand x 2^(exponent - 63)
    const bool odd = (x.exponent & 1) != 0;
    const u128 m = odd ? u128{x.significand, 0} : shift_right(u128{x.significand, 0}, 1);
    const int k = odd ? (x.exponent - 127) / 2 : (x.exponent - 126) / 2;
    const root_remainder rr = integer_square_root(m);
    const bool above_half = less(u128{0, rr.root}, rr.remainder);
    const u128 significand{rr.root, (above_half ? extended_integer_bit : 0) |
                                        (is_zero(rr.remainder) ? 0u : 1u)};
    return with_denormal_flag(round_pack(false, k + 63, significand), x.denormal);
}

} // namespace octaloop::software
