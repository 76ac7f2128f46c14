// The run-time error numbers this program can report, and how an exception becomes one.
#pragma once

#include <cstdint>

namespace octaloop {

inline constexpr std::uint16_t error_invalid_operation = 5;
inline constexpr std::uint16_t error_overflow = 6;
inline constexpr std::uint16_t error_division_by_zero = 11;

// What kind of operation raised an exception: an invalid operation is numbered by it.
enum class operation_kind { division, integer_conversion, other };

// The error number for the exceptions one operation raised, or 0 when none of them is a fault.
// Invalid operation, division by zero and overflow are faults; underflow, inexact result and
// denormal operand pass silently.
std::uint16_t classify_fault(std::uint8_t exceptions, operation_kind kind);

} // namespace octaloop
