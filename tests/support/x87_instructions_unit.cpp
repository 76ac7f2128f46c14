// Every operation but the two is the program's x87 unit; the two are one asm block each, which,
// as the program's blocks do, loads the settings, clears the flags, runs the instruction and
// stores the result and the status word in the 80-bit format.

#include "tests/support/x87_instructions_unit.hpp"

#include "console/faults/units/x87_unit.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include <cstdint>

#include "tests/support/forwarding_unit.hpp"

namespace octaloop {
namespace {

// Precision control 64 bits, round to nearest, all six exceptions masked.
constexpr std::uint16_t control_nearest = 0x037F;
constexpr std::uint8_t every_flag = 0x3F;

class x87_instructions final : public forwarding_unit {
  public:
    x87_instructions() : forwarding_unit(x87_unit()) {}

    const char* name() const override { return "x87 instructions"; }

    unit_result two_to_x_minus_1(extended x) const override {
        extended result;
        std::uint16_t status;
        asm volatile("fldcw %[cw]\n\t"
                     "fnclex\n\t"
                     "fldt %[x]\n\t"
                     "f2xm1\n\t"
                     "fstpt %[r]\n\t"
                     "fnstsw %[sw]"
                     : [r] "=m"(result), [sw] "=m"(status)
                     : [x] "m"(x), [cw] "m"(control_nearest)
                     : "st");
        return {result, static_cast<std::uint8_t>(status & every_flag)};
    }

    // FYL2X: st(1) = y, st(0) = x; pops once, leaving y * log2(x).
    unit_result y_log2_x(extended y, extended x) const override {
        extended result;
        std::uint16_t status;
        asm volatile("fldcw %[cw]\n\t"
                     "fnclex\n\t"
                     "fldt %[y]\n\t"
                     "fldt %[x]\n\t"
                     "fyl2x\n\t"
                     "fstpt %[r]\n\t"
                     "fnstsw %[sw]"
                     : [r] "=m"(result), [sw] "=m"(status)
                     : [x] "m"(x), [y] "m"(y), [cw] "m"(control_nearest)
                     : "st", "st(1)");
        return {result, static_cast<std::uint8_t>(status & every_flag)};
    }
};

} // namespace

const arithmetic_unit& x87_instructions_unit() {
    static const x87_instructions unit;
    return unit;
}

} // namespace octaloop

#else

#include <cstdlib>

namespace octaloop {
const arithmetic_unit& x87_instructions_unit() { std::abort(); }
} // namespace octaloop

#endif
