// A run started in the background waits, stopped, for the foreground before it takes the
// terminal, as a job-control program does.
#pragma once

#include "console/startup/linux/pending_signals.hpp"

namespace octaloop {

// Returns true once the program's process group is the foreground one of `terminal_fd`, or at
// once when that is nobody's controlling terminal of ours (nothing to wait for): the terminal may
// then be taken and asked. Until then the whole job stops (SIGTTIN to its process group, as a
// read from the background does), and the shell's fg brings it on; its bg lets it run on in the
// background, where it stops again. False when it cannot be stopped so (SIGTTIN is ignored, or
// the process group is orphaned, where the system stops nothing) or a break signal came: the run
// goes on as the terminal allows, without asking it or taking it. In the background, taking the
// terminal with SIGTTOU ignored would succeed, and the terminal's answers to its queries would
// reach the shell as typed commands. Needs the continue handler of `signals` to tell a stop.
bool wait_for_the_foreground(int terminal_fd, pending_signals& signals);

} // namespace octaloop
