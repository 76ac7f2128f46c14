// One run of the dialogue written as a stream, exactly as the terminal program writes it to a
// pipe: 80 columns, from column 0 of the window's last row, ended on a fresh row. The node
// program runs it on standard input and output; the page runs it again at the end of each of its
// runs, with the keys that run took, for its transcript.
//
// There is no x87 unit in WebAssembly: the unit choice gives the software path whatever 87 says,
// so the settings are not read (a page has no environment, and CGASNOWCHK has no display adapter
// to act on).
#pragma once

#include "console/faults/arithmetic.hpp"
#include "console/input/keyboard.hpp"
#include "console/output/byte_sink.hpp"

namespace octaloop {

// The arithmetic of every run of this build.
const arithmetic_unit& web_unit();

// Gives the exit status.
int run_on_a_stream(byte_sink& sink, keyboard& keys);

} // namespace octaloop
