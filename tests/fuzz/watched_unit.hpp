// An arithmetic unit that hands every operation to another one and counts the two steps that are
// not exact by definition (2^x - 1 and y log2 x), so that a check can tell a result that came
// from a table of exact powers from one formed through those steps.
#pragma once

#include "tests/support/forwarding_unit.hpp"

namespace octaloop::fuzz {

class watched_unit final : public forwarding_unit {
  public:
    using forwarding_unit::forwarding_unit;

    // How many 2^x - 1 and y log2 x steps ran since the unit was made.
    int transcendental_steps() const { return transcendental_steps_; }

    unit_result two_to_x_minus_1(extended x) const override {
        ++transcendental_steps_;
        return forwarding_unit::two_to_x_minus_1(x);
    }
    unit_result y_log2_x(extended y, extended x) const override {
        ++transcendental_steps_;
        return forwarding_unit::y_log2_x(y, x);
    }

  private:
    mutable int transcendental_steps_ = 0;
};

} // namespace octaloop::fuzz
