// The symbols of the PC character set (code page 437) as UTF-8, for drawing stored cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/output/byte_runs.hpp"

namespace octaloop {

// The UTF-8 text of the symbol a PC screen shows for `code`: the ASCII character itself for 32
// to 126, the graphic symbols (U+263A for 1 ... U+2302 for 127) and the accented letters, box
// drawing and Greek letters from 128 to 255 (U+00A0 for 255). Code 0 shows as a blank.
std::string_view cp437_utf8(std::uint8_t code);

// Hands the UTF-8 text of `codes` to `out` (a callable taking a std::string_view) in as few
// pieces as it can: every run of codes 32 to 126 is its own text, whole.
template <typename Out> void for_each_cp437_piece(std::string_view codes, Out&& out) {
    while (!codes.empty()) {
        const std::size_t ascii = length_in_range<32, 126>(codes);
        if (ascii > 0) {
            out(codes.substr(0, ascii));
            codes.remove_prefix(ascii);
            continue;
        }
        out(cp437_utf8(static_cast<std::uint8_t>(codes.front())));
        codes.remove_prefix(1);
    }
}

// The UTF-8 text of `codes`, whole.
inline std::string cp437_text(std::string_view codes) {
    std::string text;
    for_each_cp437_piece(codes, [&](std::string_view piece) { text += piece; });
    return text;
}

} // namespace octaloop
