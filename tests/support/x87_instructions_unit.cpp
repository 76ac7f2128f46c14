// Every operation but the two is the program's x87 unit; the two are blocks of the same form as
// the program's (x87_blocks.hpp).

#include "tests/support/x87_instructions_unit.hpp"

#include "console/faults/units/x87_unit.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include "console/faults/units/x87_blocks.hpp"
#include "tests/support/forwarding_unit.hpp"

namespace octaloop {
namespace {

class x87_instructions final : public forwarding_unit {
  public:
    x87_instructions() : forwarding_unit(x87_unit()) {}

    const char* name() const override { return "x87 instructions"; }

    unit_result two_to_x_minus_1(extended x) const override {
        OCTALOOP_X87_UNARY("f2xm1", x87_blocks::control_nearest);
    }

    // FYL2X takes st(1) = y and st(0) = x and leaves y * log2(x) with one pop; a copy of it
    // (FLD of a register raises nothing) is what the block's second pop takes.
    unit_result y_log2_x(extended y, extended x) const override {
        const extended a = x, b = y;
        OCTALOOP_X87_BINARY("fyl2x\n\tfld %%st(0)");
    }
};

} // namespace
} // namespace octaloop

#endif

namespace octaloop {

const arithmetic_unit& x87_instructions_unit() {
#if defined(__x86_64__) || defined(__i386__)
    static const x87_instructions unit;
    return unit;
#else
    return x87_unit(); // which, without an x87, ends the program
#endif
}

} // namespace octaloop
