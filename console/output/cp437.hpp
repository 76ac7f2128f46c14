// The symbols of the PC character set (code page 437) as UTF-8, for drawing stored cells.
#pragma once

#include <cstdint>
#include <string_view>

namespace octaloop {

// The UTF-8 text of the symbol a PC screen shows for `code`: the ASCII character itself for 32
// to 126, the graphic symbols (U+263A for 1 ... U+2302 for 127) and the accented letters, box
// drawing and Greek letters from 128 to 255 (U+00A0 for 255). Code 0 shows as a blank.
std::string_view cp437_utf8(std::uint8_t code);

} // namespace octaloop
