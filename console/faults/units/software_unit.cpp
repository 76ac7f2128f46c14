#include "console/faults/units/software_unit.hpp"

#include "console/faults/units/software/operations.hpp"

namespace octaloop {
namespace {

class software_operations final : public arithmetic_unit {
  public:
    const char* name() const override { return "software"; }

    extended from_double(double value) const override { return software::from_double(value); }
    extended from_single(single value) const override { return software::from_single(value); }
    extended from_integer(std::int64_t value) const override {
        return software::from_integer(value);
    }

    unit_result add(extended a, extended b) const override { return software::add(a, b); }
    unit_result subtract(extended a, extended b) const override { return software::subtract(a, b); }
    unit_result multiply(extended a, extended b) const override { return software::multiply(a, b); }
    unit_result divide(extended a, extended b) const override { return software::divide(a, b); }
    unit_result square_root(extended x) const override { return software::square_root(x); }

    unit_result round_to_integer(extended x, rounding direction) const override {
        return software::round_to_integer(x, direction);
    }
    unit_result scale(extended x, extended power) const override {
        return software::scale(x, power);
    }
    unit_result two_to_x_minus_1(extended x) const override {
        return software::two_to_x_minus_1(x);
    }
    unit_result y_log2_x(extended y, extended x) const override { return software::y_log2_x(y, x); }

    single_result to_single(extended x) const override { return software::to_single(x); }
    compare_result compare(extended a, extended b) const override {
        return software::compare(a, b);
    }

    // The x87's constants (FLDLN2, FLDLG2, FLDL2T) under round to nearest: each is the exact
    // value rounded to a 64-bit significand. Written below as the first 64 significand bits of
    // the exact value and the 16 bits after them (hexadecimal):
    // ln 2     = B17217F7D1CF79AB C9E3... x 2^-64: the next bits are above half, rounds up;
    extended ln_2() const override { return {0xB17217F7D1CF79ACULL, 0x3FFE}; }
    // log10 2  = 9A209A84FBCFF798 8F89... x 2^-65: above half, rounds up;
    extended log10_2() const override { return {0x9A209A84FBCFF799ULL, 0x3FFD}; }
    // log2 10  = D49A784BCD1B8AFE 492B... x 2^-62: below half, rounds down.
    extended log2_10() const override { return {0xD49A784BCD1B8AFEULL, 0x4000}; }
};

} // namespace

const arithmetic_unit& software_unit() {
    static const software_operations unit;
    return unit;
}

} // namespace octaloop
