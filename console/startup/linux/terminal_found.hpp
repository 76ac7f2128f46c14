// What the terminal said about itself at start, in answer to the program's queries, and where
// the output therefore begins.
#pragma once

#include <optional>

#include "console/input/key_decoder.hpp"
#include "console/startup/start_position.hpp"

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

// Where the screen model starts for a screen `width` columns wide, from the cursor's position
// the terminal told (start_position_at).
inline start_position start_position_for(const terminal_found& found, int width) {
    return start_position_at(found.cursor_row, found.cursor_column, width);
}

} // namespace octaloop
