// Every operation runs on the x87 except 2^x - 1 and y log2 x. The x87's F2XM1 and FYL2X are one
// unit in the last place off the correctly rounded value for about 2 arguments in 100, and x87s of
// different makers differ among themselves there, so a listing would depend on the processor. The
// unit takes those two from the software path's correctly rounded steps instead, on the same
// 80-bit bits and with the same flags, and every processor shows the same digits. The basic
// operations, the square root, FRNDINT, FSCALE, the conversions and the constants are exact or
// correctly rounded by definition and stay on the x87.
//
// Each instruction is one asm block that loads the settings, clears the flags, runs the instruction
// and stores both the result and the status word. Because the flags are read inside the same block,
// no compiler can move another floating-point operation between the instruction and the test of its
// flags, at any optimisation level; and because every operand and result passes through memory in
// the 80-bit format, no value is ever kept in a wider or narrower form.
//
// The flags are sticky, so every block clears them (FNCLEX) before its instruction, and every flag
// it reports is the operation's own. Clearing them costs the x87 several times an addition, yet
// a piped run of the first worked example (165 such operations) only about 0.6% of its wall clock
// against clearing them only when a fault flag stands: 1.006, the median of 2000 paired rounds
// with three copies of each program, whose copies stand within 0.3% of each other. Its user-space
// instructions go down by 0.3% (106.5 K against 106.8 K, callgrind), as the test of the flags goes.

// Every block loads the program's control word and none puts the previous one back: after the
// first operation the unit's control word stays at the program's settings (64-bit precision, all
// exceptions masked, the rounding of the last operation). Nothing else in the program uses the
// x87, and the compiler's own floating-point code runs in SSE registers on x86-64.

#include "console/faults/units/x87_unit.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include "console/faults/units/software/operations.hpp"
#include "console/faults/units/x87_blocks.hpp"

namespace octaloop {
namespace {

using namespace x87_blocks;

// The comparison codes C0 (bit 8), C2 (bit 10) and C3 (bit 14) of the status word after FCOM.
ordering ordering_of(std::uint16_t status) {
    const bool c0 = status & 0x0100, c2 = status & 0x0400, c3 = status & 0x4000;
    if (c2) return ordering::unordered;
    if (c3) return ordering::equal;
    return c0 ? ordering::less : ordering::greater;
}

class x87 final : public arithmetic_unit {
  public:
    const char* name() const override { return "x87"; }

    extended from_double(double value) const override {
        extended result;
        asm volatile("fldcw %[cw]\n\tfldl %[v]\n\tfstpt %[r]"
                     : [r] "=m"(result)
                     : [v] "m"(value), [cw] "m"(control_nearest)
                     : "st");
        return result;
    }
    extended from_single(single value) const override {
        extended result;
        asm volatile("fldcw %[cw]\n\tflds %[v]\n\tfstpt %[r]"
                     : [r] "=m"(result)
                     : [v] "m"(value), [cw] "m"(control_nearest)
                     : "st");
        return result;
    }
    extended from_integer(std::int64_t value) const override {
        extended result;
        asm volatile("fldcw %[cw]\n\tfildll %[v]\n\tfstpt %[r]"
                     : [r] "=m"(result)
                     : [v] "m"(value), [cw] "m"(control_nearest)
                     : "st");
        return result;
    }

    // With st(0) the destination, "fsub %st(1), %st" is st(0) - st(1) and "fdiv" st(0) / st(1).
    unit_result add(extended a, extended b) const override {
        OCTALOOP_X87_BINARY("fadd %%st(1), %%st");
    }
    unit_result subtract(extended a, extended b) const override {
        OCTALOOP_X87_BINARY("fsub %%st(1), %%st");
    }
    unit_result multiply(extended a, extended b) const override {
        OCTALOOP_X87_BINARY("fmul %%st(1), %%st");
    }
    unit_result divide(extended a, extended b) const override {
        OCTALOOP_X87_BINARY("fdiv %%st(1), %%st");
    }
    // FSCALE: st(0) = x scaled by st(1) = power.
    unit_result scale(extended x, extended power) const override {
        const extended a = x, b = power;
        OCTALOOP_X87_BINARY("fscale");
    }

    unit_result square_root(extended x) const override {
        OCTALOOP_X87_UNARY("fsqrt", control_nearest);
    }
    unit_result round_to_integer(extended x, rounding direction) const override {
        OCTALOOP_X87_UNARY("frndint",
                           direction == rounding::to_nearest_even ? control_nearest : control_down);
    }
    unit_result two_to_x_minus_1(extended x) const override {
        return software::two_to_x_minus_1(x);
    }
    unit_result y_log2_x(extended y, extended x) const override { return software::y_log2_x(y, x); }

    single_result to_single(extended x) const override {
        single result;
        std::uint16_t status;
        asm volatile("fldcw %[cw]\n\t"
                     "fnclex\n\t"
                     "fldt %[x]\n\t"
                     "fstps %[r]\n\t"
                     "fnstsw %[sw]"
                     : [r] "=m"(result), [sw] "=m"(status)
                     : [x] "m"(x), [cw] "m"(control_nearest)
                     : "st");
        return {result, flags_of(status)};
    }

    // FCOMPP compares st(0) = a with st(1) = b and pops both.
    compare_result compare(extended a, extended b) const override {
        std::uint16_t status;
        asm volatile("fldcw %[cw]\n\t"
                     "fnclex\n\t"
                     "fldt %[b]\n\t"
                     "fldt %[a]\n\t"
                     "fcompp\n\t"
                     "fnstsw %[sw]"
                     : [sw] "=m"(status)
                     : [a] "m"(a), [b] "m"(b), [cw] "m"(control_nearest)
                     : "st", "st(1)");
        return {ordering_of(status), flags_of(status)};
    }

    extended ln_2() const override { OCTALOOP_X87_CONSTANT("fldln2"); }
    extended log10_2() const override { OCTALOOP_X87_CONSTANT("fldlg2"); }
    extended log2_10() const override { OCTALOOP_X87_CONSTANT("fldl2t"); }
};

} // namespace

bool x87_unit_built() { return true; }

const arithmetic_unit& x87_unit() {
    static const x87 unit;
    return unit;
}

} // namespace octaloop

#else

#include <cstdlib>

namespace octaloop {
bool x87_unit_built() { return false; }
const arithmetic_unit& x87_unit() { std::abort(); }
} // namespace octaloop

#endif
