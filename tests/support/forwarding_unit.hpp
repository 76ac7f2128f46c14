// An arithmetic unit that hands every operation to another one: the base of the units with which
// tests and measuring tools watch or record some operations and leave every result as it is.
#pragma once

#include <cstdint>

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop {

// Passes each arithmetic call to a second unit and returns that unit's result unchanged. A derived
// class overrides just the operations it wants to watch and calls the version here to get the real
// result. Calls that the inner unit makes to its own operations do not come back through this
// object, so a derived class sees only what is asked of it from outside.
class forwarding_unit : public arithmetic_unit {
  public:
    // Keeps the address and takes no ownership, so the inner unit must outlive this object; a
    // temporary must not be passed.
    explicit forwarding_unit(const arithmetic_unit& inner) : inner_(&inner) {}

    // Reports the inner unit's name, so a wrapped unit cannot be told apart by name unless a
    // derived class overrides this.
    const char* name() const override { return inner_->name(); }
    extended from_double(double value) const override { return inner_->from_double(value); }
    extended from_single(single value) const override { return inner_->from_single(value); }
    extended from_integer(std::int64_t value) const override { return inner_->from_integer(value); }
    unit_result add(extended a, extended b) const override { return inner_->add(a, b); }
    unit_result subtract(extended a, extended b) const override { return inner_->subtract(a, b); }
    unit_result multiply(extended a, extended b) const override { return inner_->multiply(a, b); }
    unit_result divide(extended a, extended b) const override { return inner_->divide(a, b); }
    unit_result square_root(extended x) const override { return inner_->square_root(x); }
    unit_result round_to_integer(extended x, rounding direction) const override {
        return inner_->round_to_integer(x, direction);
    }
    unit_result scale(extended x, extended power) const override { return inner_->scale(x, power); }
    unit_result two_to_x_minus_1(extended x) const override { return inner_->two_to_x_minus_1(x); }
    unit_result y_log2_x(extended y, extended x) const override { return inner_->y_log2_x(y, x); }
    single_result to_single(extended x) const override { return inner_->to_single(x); }
    compare_result compare(extended a, extended b) const override { return inner_->compare(a, b); }
    extended ln_2() const override { return inner_->ln_2(); }
    extended log10_2() const override { return inner_->log10_2(); }
    extended log2_10() const override { return inner_->log2_10(); }

  private:
    const arithmetic_unit* inner_;
};

} // namespace octaloop
