// The run of bytes within a range of codes, for every code at every place of a text.

#include <gtest/gtest.h>

#include <string>

#include "console/output/byte_runs.hpp"

namespace octaloop {
namespace {

// Every code 0 to 255 put at each place of texts of every length up to 20 (longer than two words
// of eight bytes) made of one code inside the range; the run must end exactly there when the code
// is outside the range and take the whole text when it is inside.
template <std::uint8_t low, std::uint8_t high> void check_every_code_at_every_place(char filler) {
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            for (int code = 0; code < 256; ++code) {
                std::string text(length, filler);
                text[place] = static_cast<char>(code);
                const bool inside = code >= low && code <= high;
                EXPECT_EQ((length_in_range<low, high>(text)), inside ? length : place)
                    << "code " << code << " at " << place << " of " << length;
            }
        }
    }
}

TEST(byte_runs, printable_ascii_ends_at_the_first_code_outside_32_to_126) {
    check_every_code_at_every_place<32, 126>('a');
    check_every_code_at_every_place<32, 126>(' ');
    check_every_code_at_every_place<32, 126>('~');
}

TEST(byte_runs, codes_from_32_on_end_at_the_first_code_below_32) {
    check_every_code_at_every_place<32, 255>('a');
    check_every_code_at_every_place<32, 255>(static_cast<char>(0x80));
    check_every_code_at_every_place<32, 255>(static_cast<char>(0xFF));
}

TEST(byte_runs, a_code_outside_after_codes_of_the_top_half_is_found) {
    // Bytes of 128 and more next to a code outside the range, where a carry or a borrow between
    // the bytes of a word could hide or fake one.
    const std::string text = "\xff\xff\x7f\x80\x1f\xff\xfe\x81\xff";
    EXPECT_EQ((length_in_range<32, 255>(text)), 4u);
    EXPECT_EQ((length_in_range<32, 126>(text)), 0u);
    EXPECT_EQ((length_in_range<32, 126>(std::string("abcdefg\x7f"))), 7u);
    EXPECT_EQ((length_in_range<32, 126>(std::string_view())), 0u);
}

} // namespace
} // namespace octaloop
