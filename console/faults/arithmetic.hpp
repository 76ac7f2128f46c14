// The program's extended arithmetic: one arithmetic_unit underneath, the fault rules on top.
#pragma once

#include <cstdint>

#include "console/faults/fault_numbers.hpp"
#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop {

// Runs every operation on the chosen unit and turns the exceptions it raises into error numbers.
// The first fault of a statement is latched in pending_fault(); from then on every operation does
// nothing and gives the indefinite value, and store() assigns nothing, so the rest of the
// statement has no effect until its end-of-statement check reports the fault.
class arithmetic {
  public:
    explicit arithmetic(const arithmetic_unit& unit) : unit_(&unit) {}

    const arithmetic_unit& unit() const { return *unit_; }

    std::uint16_t pending_fault() const { return pending_fault_; }
    // Latches `error_number` unless a fault is already pending (the first one wins).
    void latch(std::uint16_t error_number) {
        if (pending_fault_ == 0) pending_fault_ = error_number;
    }
    // Gives the pending fault (0 when none) and clears it.
    std::uint16_t take_pending_fault() {
        const std::uint16_t number = pending_fault_;
        pending_fault_ = 0;
        return number;
    }
    // Clears the latch, as at a fresh start. The unit itself needs no reset: every operation
    // loads the settings it runs under.
    void clear_pending_fault() { pending_fault_ = 0; }

    extended from_double(double value) const { return unit_->from_double(value); }
    extended from_single(single value) const { return unit_->from_single(value); }
    extended from_integer(std::int64_t value) const { return unit_->from_integer(value); }

    extended add(extended a, extended b);
    extended subtract(extended a, extended b);
    extended multiply(extended a, extended b);
    extended divide(extended a, extended b);
    extended square_root(extended x);
    extended round_to_integer(extended x, rounding direction);
    extended scale(extended x, extended power);
    extended two_to_x_minus_1(extended x);
    extended y_log2_x(extended y, extended x);
    // A comparison; a not-a-number operand is an invalid operation (5) and gives `unordered`.
    ordering compare(extended a, extended b);

    // x rounded to the nearest single; a magnitude too large for it is an overflow (6), and then
    // 0 is given.
    single to_single(extended x);
    // The assignment at the end of a statement: x rounded to single into `target`, unless a
    // fault is pending (before or by this rounding), in which case `target` keeps its value.
    void store(single& target, extended x);

  private:
    // Latches the fault of one operation's exceptions; true when the result may be used.
    bool accept(std::uint8_t exceptions, operation_kind kind);

    const arithmetic_unit* unit_;
    std::uint16_t pending_fault_ = 0;
};

} // namespace octaloop
