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

// The terminal lost its place (it was given back and taken again, and the shell wrote on it
// meanwhile): the row under its cursor starts again, blank, at column 0.
inline constexpr std::string_view restart_row = "\r\x1b[K";
// Then, for each row above that the line covered, up one row and that row blank too.
inline constexpr std::string_view blank_row_above = "\x1b[A\x1b[K";

// --- asking the terminal ---------------------------------------------------------------------
// Written once at start, before anything else: where is the cursor (CPR), is it visible and is
// auto-wrap on (DECRQM of DEC modes 25 and 7), then the primary device attributes (DA), which
// every terminal answers and answers last, so the answers are complete when that one has come.
inline constexpr std::string_view ask_state = "\x1b[6n\x1b[?25$p\x1b[?7$p\x1b[c";
// Written after the terminal's width changed: where is the cursor now, then the device
// attributes again, so that the answers are complete when that one has come.
inline constexpr std::string_view ask_cursor = "\x1b[6n\x1b[c";

// --- taking and giving back the terminal ---------------------------------------------------
inline constexpr std::string_view normal_attributes = "\x1b[0m";
inline constexpr std::string_view autowrap_off = "\x1b[?7l";
inline constexpr std::string_view autowrap_on = "\x1b[?7h";
inline constexpr std::string_view to_column_0 = "\r";
inline constexpr std::string_view to_the_next_row = "\r\n";

// Written when the output terminal is taken, at start and again after a suspend: `move` (at
// start, when the cursor is not known to stand on the output position; empty otherwise), the
// normal attributes, auto-wrap off (the screen model wraps) unless `autowrap` (a terminal
// narrower than the width in use, where only its own wrap keeps every character in sight), and
// the cursor shown or hidden as the screen has it.
inline std::string take(std::string_view move, bool autowrap, bool show_cursor) {
    std::string bytes(move);
    bytes += normal_attributes;
    bytes += autowrap ? autowrap_on : autowrap_off;
    bytes += show_cursor ? cursor_shown : cursor_hidden;
    return bytes;
}

// Written when it is given back: the normal attributes, then auto-wrap and the cursor as they
// were found at start. The cursor stays where the output stopped; no line end is added.
inline std::string give_back(bool autowrap, bool cursor_visible) {
    return take("", autowrap, cursor_visible);
}

} // namespace octaloop::escape_sequences
