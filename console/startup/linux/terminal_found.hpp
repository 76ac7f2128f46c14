// What the terminal said about itself at start, in answer to the program's queries, and where
// the output therefore begins.
#pragma once

#include <optional>

#include "console/input/key_decoder.hpp"

namespace octaloop {

// Each fact is empty when the terminal did not answer for it (tmux 3.3 answers the cursor
// position and the device attributes but no mode query; a terminal may answer nothing at all).
struct terminal_found {
    std::optional<int> cursor_row;    // from 0
    std::optional<int> cursor_column; // from 0
    std::optional<bool> cursor_visible;
    std::optional<bool> autowrap;
    // The device attributes came, the answer to the last query: nothing more is owed.
    bool all_answered = false;

    // Takes in one answer. A mode the terminal does not know (state 0) tells nothing.
    void note(const terminal_report& report);
};

// How the output position is reached at start.
enum class start_move {
    none,           // the output goes on where the cursor stands
    to_column_0,    // the column is not known: output starts at column 0 of the cursor's row
    to_the_next_row // the cursor stands beyond the last column of the width in use
};

struct start_position {
    int row;
    int column;
    start_move move;
};

// Where the screen model starts for a screen `width` columns wide. Not knowing the row, it takes
// row 23, the window's last row, where a shell most often leaves the cursor. Rows below the 25th
// of a taller terminal count as row 24. The row only decides where a move up stops at the top.
start_position start_position_for(const terminal_found& found, int width);

} // namespace octaloop
