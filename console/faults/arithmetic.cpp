/*
 * Runs each arithmetic step on the unit behind unit_ and turns the exception flags it returns into
 * at most one fault number. While pending_fault_ is nonzero the unit is not called at all, so a
 * formula can run to its end without testing each step, and its placeholder results never reach a
 * stored variable through store.
 */
#include "console/faults/arithmetic.hpp"

namespace octaloop {

// True means the result may be used. The kind goes along with the flags because the fault number
// depends on both.
bool arithmetic::accept(std::uint8_t exceptions, operation_kind kind) {
    const std::uint16_t number = classify_fault(exceptions, kind);
    if (number == 0) return true;
    latch(number);
    return false;
}

// Each operation: nothing once the statement is spoilt, otherwise the unit's result unless the
// operation itself faults.
#define OCTALOOP_OPERATION(KIND, CALL)                                                             \
    if (pending_fault_ != 0) return indefinite_nan;                                                \
    const unit_result r = CALL;                                                                    \
    return accept(r.exceptions, KIND) ? r.value : indefinite_nan

extended arithmetic::add(extended a, extended b) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->add(a, b));
}
extended arithmetic::subtract(extended a, extended b) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->subtract(a, b));
}
extended arithmetic::multiply(extended a, extended b) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->multiply(a, b));
}
// Passes its own kind, so that its flags can be classified apart from those of the other
// operations.
extended arithmetic::divide(extended a, extended b) {
    OCTALOOP_OPERATION(operation_kind::division, unit_->divide(a, b));
}
extended arithmetic::square_root(extended x) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->square_root(x));
}
extended arithmetic::round_to_integer(extended x, rounding direction) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->round_to_integer(x, direction));
}
extended arithmetic::scale(extended x, extended power) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->scale(x, power));
}
extended arithmetic::two_to_x_minus_1(extended x) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->two_to_x_minus_1(x));
}
extended arithmetic::y_log2_x(extended y, extended x) {
    OCTALOOP_OPERATION(operation_kind::other, unit_->y_log2_x(y, x));
}

#undef OCTALOOP_OPERATION

// Unordered is also the answer after a fault, so it does not by itself prove that an operand was a
// NaN.
ordering arithmetic::compare(extended a, extended b) {
    if (pending_fault_ != 0) return ordering::unordered;
    const compare_result r = unit_->compare(a, b);
    return accept(r.exceptions, operation_kind::other) ? r.order : ordering::unordered;
}

// The 0 returned on a fault looks like a genuine zero; only pending_fault_ tells them apart.
single arithmetic::to_single(extended x) {
    if (pending_fault_ != 0) return 0;
    const single_result r = unit_->to_single(x);
    return accept(r.exceptions, operation_kind::other) ? r.value : 0;
}

// The test has to follow the conversion, which can itself fault: tested earlier, the placeholder 0
// would overwrite target, which instead keeps its old value.
void arithmetic::store(single& target, extended x) {
    const single value = to_single(x);
    if (pending_fault_ == 0) target = value;
}

} // namespace octaloop
