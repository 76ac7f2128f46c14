// The same listing on every machine: the number display form of singles, whose powers of ten
// below 10^-3 and from 10^16 up are formed with 2^x - 1, must give the same text on the x87 and
// on the software path, every step of it from the x87's own instructions or the software ones.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console/faults/units/software_unit.hpp"
#include "console/faults/units/x87_unit.hpp"
#include "console/output/format_number.hpp"

namespace octaloop {
namespace {

TEST(display_agreement, singles_show_the_same_text_on_both_paths) {
    if (!x87_unit_built()) GTEST_SKIP() << "no x87 unit in this build";
    arithmetic unit{x87_unit()};
    arithmetic software{software_unit()};
    // Every decimal exponent a single can have (subnormals through the largest), stepping through
    // the bit patterns of the positive finite singles with a stride that visits every binary
    // exponent many times at varied significands.
    int compared = 0;
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 10007u) {
        const float value = std::bit_cast<float>(bits);
        const std::string shown = format_number(unit, unit.from_single(value));
        ASSERT_EQ(format_number(software, software.from_single(value)), shown)
            << "bits 0x" << std::hex << bits;
        ++compared;
    }
    EXPECT_GT(compared, 200000);
    EXPECT_EQ(unit.pending_fault(), 0);
    EXPECT_EQ(software.pending_fault(), 0);
}

} // namespace
} // namespace octaloop
