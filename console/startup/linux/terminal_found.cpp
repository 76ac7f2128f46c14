#include "console/startup/linux/terminal_found.hpp"

namespace octaloop {

namespace {

// DEC private modes asked for at start.
constexpr int cursor_visible_mode = 25;
constexpr int autowrap_mode = 7;

// A mode state: set (1) and set for good (3) are on, reset (2) and reset for good (4) off.
std::optional<bool> mode_is_on(int state) {
    if (state == 1 || state == 3) return true;
    if (state == 2 || state == 4) return false;
    return std::nullopt;
}

} // namespace

void terminal_found::note(const terminal_report& report) {
    switch (report.what) {
    case terminal_report::kind::cursor_position:
        // The latest report wins: a key such as Shift+F3 ("ESC [ 1 ; 2 R") typed before the
        // start looks like a report too, but the terminal's own answer comes after it.
        cursor_row = report.first - 1;
        cursor_column = report.second - 1;
        break;
    case terminal_report::kind::mode_state:
        if (report.first == cursor_visible_mode) {
            if (const auto on = mode_is_on(report.second)) cursor_visible = on;
        } else if (report.first == autowrap_mode) {
            if (const auto on = mode_is_on(report.second)) autowrap = on;
        }
        break;
    case terminal_report::kind::device_attributes: all_answered = true; break;
    }
}

} // namespace octaloop
