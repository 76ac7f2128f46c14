// Where the output begins: at the cursor, wherever a front end learnt it stands (a terminal's
// answer, the Windows console's buffer information).
#pragma once

#include <optional>

namespace octaloop {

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

// Where the screen model starts for a screen `width` columns wide, the cursor standing in
// `row` and `column` (from 0; empty when not known). Not knowing the row, it takes row 23, the
// window's last row, where a shell most often leaves the cursor. Rows below the 25th of a taller
// screen count as row 24. The row only decides where a move up stops at the top.
start_position start_position_at(std::optional<int> row, std::optional<int> column, int width);

} // namespace octaloop
