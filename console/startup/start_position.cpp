#include "console/startup/start_position.hpp"

#include <algorithm>

namespace octaloop {

namespace {

constexpr int unknown_row = 23;
constexpr int last_row = 24;
constexpr int last_window_row = 23;

} // namespace

start_position start_position_at(std::optional<int> row, std::optional<int> column, int width) {
    if (!column) return {unknown_row, 0, start_move::to_column_0};
    const int start_row = std::clamp(row.value_or(unknown_row), 0, last_row);
    // A cursor beyond the last column (on a screen wider than the width in use) stands where a
    // character in the last column would have left it: at the start of the next row.
    if (*column >= width)
        return {std::min(start_row + 1, last_window_row), 0, start_move::to_the_next_row};
    return {start_row, *column, start_move::none};
}

} // namespace octaloop
