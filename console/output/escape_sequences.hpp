// Every byte sequence the program sends to a terminal, in one place: the drawing of the screen
// and the taking and giving back of the terminal. All are ECMA-48 / DEC private sequences that
// every terminal emulator in use takes.
#pragma once

#include <string>
#include <string_view>

namespace octaloop::escape_sequences {

// --- drawing -------------------------------------------------------------------------------
inline constexpr std::string_view next_row = "\r\n";
inline constexpr std::string_view home = "\x1b[H";
inline constexpr std::string_view home_and_clear = "\x1b[H\x1b[2J";
inline constexpr std::string_view bell = "\a";
inline constexpr std::string_view cursor_shown = "\x1b[?25h";
inline constexpr std::string_view cursor_hidden = "\x1b[?25l";

// CUU, CUD and CHA: `count` rows up or down, or to column `count` (counted from 1).
inline std::string rows_up(int count) { return "\x1b[" + std::to_string(count) + 'A'; }
inline std::string rows_down(int count) { return "\x1b[" + std::to_string(count) + 'B'; }
inline std::string to_column(int column_from_1) {
    return "\x1b[" + std::to_string(column_from_1) + 'G';
}

// --- taking and giving back the terminal ---------------------------------------------------
inline constexpr std::string_view normal_attributes = "\x1b[0m";
inline constexpr std::string_view autowrap_off = "\x1b[?7l";
inline constexpr std::string_view autowrap_on = "\x1b[?7h";

// Written when the output terminal is taken: output starts at column 0 of the row the cursor is
// on, in the normal attributes, with the terminal's auto-wrap off (the screen model wraps) and the
// cursor hidden.
inline constexpr std::string_view take = "\r\x1b[0m\x1b[?7l\x1b[?25l";

// Written when it is given back: normal attributes, auto-wrap on, the cursor visible (a
// terminal's cursor is taken as visible at start). The cursor stays where the output stopped; no
// line end is added.
inline constexpr std::string_view give_back = "\x1b[0m\x1b[?7h\x1b[?25h";

// Written when the terminal is taken again after a suspend: as at the start but without the
// "\r" (the output position is wherever the output stopped); the cursor follows as it was.
inline constexpr std::string_view retake = "\x1b[0m\x1b[?7l";

} // namespace octaloop::escape_sequences
