// The terminal settings with which the program takes a terminal for its run. A pure value:
// terminal_session applies it (the bytes it writes are in console/output/escape_sequences.hpp).
#pragma once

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

} // namespace octaloop
