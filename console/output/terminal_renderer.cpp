#include "console/output/terminal_renderer.hpp"

#include "console/output/cp437.hpp"
#include "console/output/escape_sequences.hpp"

namespace octaloop {

void terminal_renderer::set_widths(int screen_columns, int terminal_columns) {
    screen_columns_ = screen_columns;
    terminal_columns_ = terminal_columns;
    line_rows_up_ = -1;
}

void terminal_renderer::terminal_width_changed(int terminal_columns,
                                               std::optional<int> cursor_column) {
    const int old_columns = terminal_columns_;
    const bool was_narrow = narrow();
    set_widths(screen_columns_, terminal_columns);
    if (!cursor_column || terminal_columns <= 0) return;
    // Where the cursor stands within its own line: in the line's rows as they stood, its column
    // cut to the new width, or in the line wrapped again at the new width.
    int kept_up = 0;
    int kept_column = column_;
    if (was_narrow) {
        kept_up = column_ / old_columns - (wrap_pending_ ? 1 : 0);
        kept_column = wrap_pending_ ? old_columns - 1 : column_ % old_columns;
    }
    if (kept_column > terminal_columns - 1) kept_column = terminal_columns - 1;
    const int rewrapped_up = column_ / terminal_columns;
    const int rewrapped_column = column_ % terminal_columns;
    const bool kept = *cursor_column == kept_column;
    const bool rewrapped = *cursor_column == rewrapped_column;
    if (!kept && !rewrapped) return;
    if (kept != rewrapped) keeps_the_cursor_line_ = kept;
    const int up_in_line = kept && (!rewrapped || keeps_the_cursor_line_) ? kept_up : rewrapped_up;
    line_rows_up_ = rows_wrapped_into_ * rows_per_screen_row() + up_in_line;
}

int terminal_renderer::rows_per_screen_row() const {
    return narrow() ? (screen_columns_ + terminal_columns_ - 1) / terminal_columns_ : 1;
}

int terminal_renderer::terminal_row(int row, int column) const {
    return row * rows_per_screen_row() + column / terminal_columns_;
}

void terminal_renderer::cells_written(int row, int column, std::string_view codes) {
    for_each_cp437_piece(codes, [this](std::string_view text) { sink_->write(text); });
    row_ = row;
    column_ = column + static_cast<int>(codes.size());
    wrap_pending_ = narrow() && column_ > 0 && column_ % terminal_columns_ == 0;
    line_rows_up_ = -1;
}

void terminal_renderer::next_row(int, int to_row, bool) {
    sink_->write(escape_sequences::next_row);
    // A step from the margin, right after its last cell was written, is the screen's wrap.
    rows_wrapped_into_ = column_ == screen_columns_ ? rows_wrapped_into_ + 1 : 0;
    row_ = to_row;
    column_ = 0;
    wrap_pending_ = false;
    line_rows_up_ = -1;
}

void terminal_renderer::moved(int from_row, int from_column, int to_row, int to_column) {
    int up = from_row - to_row;
    int column = to_column;
    if (narrow()) {
        // Counted from where the terminal cursor stands: in the last column while a wrap is
        // held, the row above the one its column would say.
        const int from = terminal_row(from_row, from_column) -
                         (wrap_pending_ && from_row == row_ && from_column == column_ ? 1 : 0);
        up = from - terminal_row(to_row, to_column);
        column = to_column % terminal_columns_;
    }
    if (up > 0) sink_->write(escape_sequences::rows_up(up));
    if (up < 0) sink_->write(escape_sequences::rows_down(-up));
    sink_->write(escape_sequences::to_column(column + 1));
    // Back into the rows the line wrapped from (erasing across the margin) stays in the line;
    // a move down is no wrap.
    rows_wrapped_into_ = to_row <= from_row && from_row - to_row <= rows_wrapped_into_
                             ? rows_wrapped_into_ - (from_row - to_row)
                             : 0;
    row_ = to_row;
    column_ = to_column;
    wrap_pending_ = false;
    line_rows_up_ = -1;
}

void terminal_renderer::homed(int, int) {
    sink_->write(escape_sequences::home);
    row_ = 0;
    column_ = 0;
    wrap_pending_ = false;
    rows_wrapped_into_ = 0;
    line_rows_up_ = -1;
}

void terminal_renderer::cleared() {
    sink_->write(escape_sequences::home_and_clear);
    rows_wrapped_into_ = 0;
    line_rows_up_ = -1;
}

void terminal_renderer::row_restarted() {
    sink_->write(escape_sequences::restart_row);
    for (int up = 0; up < line_rows_up_; ++up)
        sink_->write(escape_sequences::blank_row_above);
    column_ = 0;
    wrap_pending_ = false;
    rows_wrapped_into_ = 0;
    line_rows_up_ = -1;
}

void terminal_renderer::bell() { sink_->write(escape_sequences::bell); }

void terminal_renderer::cursor_shown(bool shown) {
    sink_->write(shown ? escape_sequences::cursor_shown : escape_sequences::cursor_hidden);
}

void terminal_renderer::flush() { sink_->flush(); }

} // namespace octaloop
