#include "console/output/console_output.hpp"

#include "console/output/format_number.hpp"

namespace octaloop {

namespace {
constexpr char line_end_code = 13;
} // namespace

void console_output::write_text(std::string_view codes) { screen_->write_text(codes); }

void console_output::print_line_end() { write_text(std::string_view(&line_end_code, 1)); }

void console_output::print_text(std::string_view text) {
    fit(text.size());
    write_text(text);
}

bool console_output::print_number(single value) {
    const extended widened = math_->from_single(value);
    if (is_nonfinite(widened)) return false;
    const number_text text = format_number(*math_, widened);
    fit(text.view().size());
    write_text(text);
    return true;
}

// An item that does not fit in the rest of the row starts on the next one; one that exactly
// fills the rest stays, and its last character wraps the position.
void console_output::fit(std::size_t length) {
    const auto column = static_cast<std::size_t>(screen_->cursor_column());
    const auto width = static_cast<std::size_t>(screen_->width());
    if (column + length > width) screen_->move_item_down();
}

} // namespace octaloop
