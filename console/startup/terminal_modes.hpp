// The terminal settings and the bytes with which the program takes a terminal for its run and
// gives it back. Pure values: terminal_session applies them.
#pragma once

#include <string_view>

#include <termios.h>

namespace octaloop {

// The input modes for the run, from the modes `found` at start; everything not named stays as
// found (the output flags, OPOST among them, in particular):
// - no echo and no line editing by the terminal (ECHO, ICANON off): line entry echoes and edits;
// - IEXTEN off, so no character is taken for "literal next" or "discard";
// - bytes arrive as typed: no CR-to-LF translation (ICRNL off; INLCR and IGNCR off as well, so
//   that Enter always arrives as CR) and no Ctrl+S / Ctrl+Q flow control (IXON off);
// - read() returns as soon as one byte is there (VMIN 1, VTIME 0);
// - ISIG on, with the interrupt and suspend characters disabled: Ctrl+C and Ctrl+Z arrive as
//   ordinary (ignored) keys, while the quit character (Ctrl+\) is still withheld from the input
//   and sent as SIGQUIT, which stands for the break key. ISIG is switched on even when it was
//   off, since otherwise no key could break.
termios raw_mode_from(const termios& found);

// Written when the output terminal is taken: output starts at column 0 of the row the cursor is
// on, in the normal attributes, with the terminal's auto-wrap off (the screen model wraps) and the
// cursor hidden.
inline constexpr std::string_view terminal_take_bytes = "\r\x1b[0m\x1b[?7l\x1b[?25l";

// Written when it is given back: normal attributes, auto-wrap on, the cursor visible (a
// terminal's cursor is taken as visible at start). The cursor stays where the output stopped; no
// line end is added.
inline constexpr std::string_view terminal_give_back_bytes = "\x1b[0m\x1b[?7h\x1b[?25h";

// Written when the terminal is taken again after a suspend: as at the start but without the
// "\r" (the output position is wherever the output stopped), then the cursor as it was.
inline constexpr std::string_view terminal_retake_bytes = "\x1b[0m\x1b[?7l";
inline constexpr std::string_view terminal_cursor_shown_bytes = "\x1b[?25h";
inline constexpr std::string_view terminal_cursor_hidden_bytes = "\x1b[?25l";

} // namespace octaloop
