// The second in which a run that is ending writes what it still has to write: a terminal that has
// stopped taking output (a paused emulator, a stalled connection) holds the end up no longer.
#pragma once

#include <csignal>

namespace octaloop::write_deadline {

// How long every write still to be made may take in all, from the moment the run began to end.
inline constexpr int bound_ms = 1000;

// The run is ending (a break signal came, or the terminal is being given back): from the first
// call on, a write that waits stops waiting `bound_ms` later. Later calls change nothing. Where
// ticks are allowed, SIGALRM then comes every few milliseconds until the process ends, so that a
// write blocked on a terminal (which no poll() can bound: a terminal that says it takes bytes may
// still block for more of them) is interrupted, also one that blocked just after the signal that
// started the second. Async-signal-safe.
void start();

// A run begins (one signal_watch for the process): no second has started, so nothing is bounded.
void forget();

// Milliseconds left of the second: -1 while it has not started, 0 once it has passed.
// Async-signal-safe.
int ms_left();

// Whether a write may wait: `wait_ms` (-1 without limit) shortened to what is left of the second.
// 0 means the write waits no more.
int wait_left(int wait_ms);

// A tick handler for SIGALRM is installed (tick_handler_installed) or no longer (false): only then
// does start() set the timer that sends the ticks.
void allow_ticks(bool allowed);

// Stops the ticks (before the handler that takes them is removed).
void stop_ticks();

// Whether a SIGALRM, as its handler sees it (SA_SIGINFO), is one of the ticks rather than a
// signal sent from outside.
bool is_tick(const siginfo_t* info);

} // namespace octaloop::write_deadline
