/*
 * Maps the exception bits of one operation to a single error number, testing invalid first, then
 * zero_divide, then overflow.
 */
#include "console/faults/fault_numbers.hpp"

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop {

std::uint16_t classify_fault(std::uint8_t exceptions, operation_kind kind) {
    if (exceptions & exception_flag::invalid) {
        switch (kind) {
        // 0 / 0 raises invalid, not zero_divide, yet is numbered 11 just as 1 / 0 is.
        case operation_kind::division: return error_division_by_zero;
        case operation_kind::integer_conversion: return error_overflow;
        case operation_kind::other: return error_invalid_operation;
        }
    }
    if (exceptions & exception_flag::zero_divide) return error_division_by_zero;
    if (exceptions & exception_flag::overflow) return error_overflow;
    return 0;
}

} // namespace octaloop
