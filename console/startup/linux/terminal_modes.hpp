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
// - no signal characters (ISIG off): Ctrl+C and Ctrl+Z arrive as ordinary (ignored) keys, and
//   Ctrl+\ arrives as the break key, so that the break ends this program alone and never the
//   shell or the script that ran it (as a SIGQUIT sent to the whole foreground job would);
// - the terminal's break condition (Ctrl+Break on the Linux console) arrives as the bytes
//   0xFF 0x00 0x00 rather than as a signal or a lone NUL (IGNBRK, BRKINT off, PARMRK on), with a
//   0xFF typed as a character doubled; parity errors are not looked for (INPCK off), so that no
//   other byte is marked.
termios raw_mode_from(const termios& found);

} // namespace octaloop
