// The PC character set symbols in UTF-8.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/output/cp437.hpp"

namespace octaloop {
namespace {

// Decodes one UTF-8 sequence of one to three bytes; -1 when it is not one well-formed symbol.
long decode_one(std::string_view s) {
    // Where char is signed, a byte of 0x80 or more would be negative and pass the one-byte test
    // below without this cast.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const auto continuation = [&](std::size_t i) { return (b(i) & 0xC0) == 0x80; };
    if (s.size() == 1 && b(0) < 0x80) return b(0);
    if (s.size() == 2 && (b(0) & 0xE0) == 0xC0 && continuation(1)) {
        // Five bits come from the first byte and six from the second: C3 87 gives 3 * 64 + 7 =
        // 0xC7.
        const long c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        // A value below 0x80 fits in one byte, so its two-byte form is overlong and refused.
        return c >= 0x80 ? c : -1;
    }
    if (s.size() == 3 && (b(0) & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
        // Four, six and six bits: E2 98 BA gives 0x2000 + 0x600 + 0x3A = 0x263A.
        const long c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        return c >= 0x800 ? c : -1;
    }
    // An empty text, a sequence of four bytes and two symbols in a row all end here.
    return -1;
}

TEST(cp437, landmark_symbols) {
    struct landmark {
        int code;
        long code_point;
    };
    // Well-known cells of the PC character set.
    const landmark landmarks[] = {
        {0, 0x20},     {1, 0x263A},   {2, 0x263B},   {3, 0x2665},   {8, 0x25D8},   {13, 0x266A},
        {24, 0x2191},  {27, 0x2190},  {31, 0x25BC},  {32, 0x20},    {65, 'A'},     {126, '~'},
        {127, 0x2302}, {128, 0x00C7}, {155, 0x00A2}, {158, 0x20A7}, {159, 0x0192}, {169, 0x2310},
        {176, 0x2591}, {179, 0x2502}, {196, 0x2500}, {201, 0x2554}, {219, 0x2588}, {224, 0x03B1},
        {225, 0x00DF}, {227, 0x03C0}, {236, 0x221E}, {248, 0x00B0}, {251, 0x221A}, {254, 0x25A0},
        {255, 0x00A0},
    };
    for (const landmark& l : landmarks) {
        EXPECT_EQ(decode_one(cp437_utf8(static_cast<std::uint8_t>(l.code))), l.code_point)
            << "code " << l.code;
    }
}

TEST(cp437, printable_ascii_is_itself_and_every_symbol_is_one_distinct_character) {
    std::set<long> seen;
    // Code 0 is left out because it shows as a blank, the same symbol as code 32, and would count
    // as a repeat.
    for (int code = 1; code < 256; ++code) {
        const std::string_view symbol = cp437_utf8(static_cast<std::uint8_t>(code));
        const long c = decode_one(symbol);
        ASSERT_GE(c, 0) << "code " << code << " is not one UTF-8 symbol";
        if (code >= 32 && code <= 126) {
            EXPECT_EQ(c, code);
        } else {
            EXPECT_GE(c, 0x80) << "code " << code << " must not send a control or ASCII byte";
        }
        // insert gives false in second when the code point is already in the set.
        EXPECT_TRUE(seen.insert(c).second) << "code " << code << " repeats a symbol";
    }
}

} // namespace
} // namespace octaloop
