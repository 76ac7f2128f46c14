// One value of a formula: an extended value inside a statement, with the operators that run it
// through `arithmetic`, so a statement reads like its formula while every step keeps the fault
// rules.
#pragma once

#include "console/faults/arithmetic.hpp"

namespace octaloop {

class formula_value {
  public:
    formula_value(arithmetic& math, extended value) : math_(&math), value_(value) {}

    extended value() const { return value_; }
    arithmetic& math() const { return *math_; }

    friend formula_value operator+(formula_value a, formula_value b) {
        return {*a.math_, a.math_->add(a.value_, b.value_)};
    }
    friend formula_value operator-(formula_value a, formula_value b) {
        return {*a.math_, a.math_->subtract(a.value_, b.value_)};
    }
    friend formula_value operator*(formula_value a, formula_value b) {
        return {*a.math_, a.math_->multiply(a.value_, b.value_)};
    }
    friend formula_value operator/(formula_value a, formula_value b) {
        return {*a.math_, a.math_->divide(a.value_, b.value_)};
    }

  private:
    arithmetic* math_;
    extended value_;
};

inline formula_value square_root(formula_value x) {
    return {x.math(), x.math().square_root(x.value())};
}

} // namespace octaloop
