// What kind of console the program has, decided from plain facts so it can be tested without a
// terminal: whether the output is drawn as a terminal or written as a stream, and the screen
// width W.
#pragma once

namespace octaloop {

// The output is drawn with escape sequences only when it is a terminal (`output_isatty`) and
// the terminal type `term` (the TERM setting; null when unset) says it can take them: set, not
// empty and not "dumb". Anything else gets the plain stream.
bool output_is_terminal(bool output_isatty, const char* term);

// W: 80, or 40 when the output is a terminal (`output_isatty`, whatever its type) narrower than
// 80 columns at start. A pipe or file, and a terminal that does not tell its width (0 columns),
// get 80.
int screen_width_for(bool output_isatty, int terminal_columns);

// What start-up learns about the console once, before taking it.
struct console_facts {
    bool input_is_terminal = false;  // raw mode is set only then
    bool output_is_terminal = false; // escape sequences are written only then
    int width = 80;
    // Input and output are one and the same terminal, so what is written to the output can be
    // answered on the input.
    bool one_terminal = false;
};

} // namespace octaloop
