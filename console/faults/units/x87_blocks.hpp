// The x87 unit's asm blocks, for the program's unit (x87_unit.cpp) and the tests' unit with the
// x87's own F2XM1 and FYL2X: each block loads the settings, clears the flags, runs the
// instruction and stores both the result and the status word (x87_unit.cpp says why so). x86
// machines only.
#pragma once

#include <cstdint>

#include "console/faults/units/arithmetic_unit.hpp"

namespace octaloop::x87_blocks {

// Precision control 64 bits, all six exceptions masked: faults are found from the flags.
inline constexpr std::uint16_t control_nearest = 0x037F;
inline constexpr std::uint16_t control_down = 0x077F; // rounding control "toward minus infinity"

// The six exception flags, in the low bits of the status word.
inline constexpr std::uint8_t every_flag = 0x3F;

inline constexpr std::uint8_t flags_of(std::uint16_t status) { return status & every_flag; }

} // namespace octaloop::x87_blocks

// Each macro is the whole body of a unit's function: it declares the result and the status, runs
// its block and returns them. The arguments are `a` and `b`, or `x`.

// Two operands: st(0) = a, st(1) = b; INSN leaves its result in st(0) without popping.
#define OCTALOOP_X87_BINARY(INSN)                                                                  \
    extended result;                                                                               \
    std::uint16_t status;                                                                          \
    asm volatile("fldcw %[cw]\n\t"                                                                 \
                 "fnclex\n\t"                                                                      \
                 "fldt %[b]\n\t"                                                                   \
                 "fldt %[a]\n\t" INSN "\n\t"                                                       \
                 "fstpt %[r]\n\t"                                                                  \
                 "fstp %%st(0)\n\t"                                                                \
                 "fnstsw %[sw]"                                                                    \
                 : [r] "=m"(result), [sw] "=m"(status)                                             \
                 : [a] "m"(a), [b] "m"(b), [cw] "m"(::octaloop::x87_blocks::control_nearest)       \
                 : "st", "st(1)");                                                                 \
    return { result, ::octaloop::x87_blocks::flags_of(status) }

// One operand in st(0), replaced by the result.
#define OCTALOOP_X87_UNARY(INSN, CONTROL)                                                          \
    extended result;                                                                               \
    std::uint16_t status;                                                                          \
    const std::uint16_t control = CONTROL;                                                         \
    asm volatile("fldcw %[cw]\n\t"                                                                 \
                 "fnclex\n\t"                                                                      \
                 "fldt %[x]\n\t" INSN "\n\t"                                                       \
                 "fstpt %[r]\n\t"                                                                  \
                 "fnstsw %[sw]"                                                                    \
                 : [r] "=m"(result), [sw] "=m"(status)                                             \
                 : [x] "m"(x), [cw] "m"(control)                                                   \
                 : "st");                                                                          \
    return { result, ::octaloop::x87_blocks::flags_of(status) }

#define OCTALOOP_X87_CONSTANT(INSN)                                                                \
    extended result;                                                                               \
    asm volatile("fldcw %[cw]\n\t" INSN "\n\t"                                                     \
                 "fstpt %[r]"                                                                      \
                 : [r] "=m"(result)                                                                \
                 : [cw] "m"(::octaloop::x87_blocks::control_nearest)                               \
                 : "st");                                                                          \
    return result
