#include "console/output/console_output.hpp"

#include <string>

#include "console/faults/fault_numbers.hpp"
#include "console/output/format_number.hpp"

namespace octaloop {

namespace {
constexpr char line_end_code = 13;
} // namespace

void console_output::write_text(std::string_view codes) { screen_->write_text(codes); }

void console_output::print_line_end() { write_text(std::string_view(&line_end_code, 1)); }

void console_output::print_text(std::string_view text) {
    check_point();
    fit(text.size());
    write_text(text);
}

void console_output::print_number(single value) {
    check_point();
    const extended widened = math_->from_single(value);
    // An infinity or a not-a-number has no display form: the stop comes before any of it shows.
    if (is_nonfinite(widened)) hooks_->error_stop(error_overflow);
    const std::string text = format_number(*math_, widened);
    fit(text.size());
    write_text(text);
}

// After a suspend the row being written is drawn again on the terminal's row, so the item that
// follows stands after what it belongs to.
void console_output::check_point() {
    hooks_->poll_break();
    if (hooks_->take_redraw_request()) screen_->redraw_row();
}

// An item that does not fit in the rest of the row starts on the next one; one that exactly
// fills the rest stays, and its last character wraps the position.
void console_output::fit(std::size_t length) {
    const auto column = static_cast<std::size_t>(screen_->cursor_column());
    const auto width = static_cast<std::size_t>(screen_->width());
    if (column + length > width) print_line_end();
}

} // namespace octaloop
