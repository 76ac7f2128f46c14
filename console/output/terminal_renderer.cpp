#include "console/output/terminal_renderer.hpp"

#include "console/output/cp437.hpp"
#include "console/output/escape_sequences.hpp"

namespace octaloop {

void terminal_renderer::set_widths(int screen_columns, int terminal_columns) {
    screen_columns_ = screen_columns;
    terminal_columns_ = terminal_columns;
}

int terminal_renderer::terminal_row(int row, int column) const {
    const int per_row = (screen_columns_ + terminal_columns_ - 1) / terminal_columns_;
    return row * per_row + column / terminal_columns_;
}

void terminal_renderer::cells_written(int row, int column, std::string_view codes) {
    for_each_cp437_piece(codes, [this](std::string_view text) { sink_->write(text); });
    row_ = row;
    column_ = column + static_cast<int>(codes.size());
    wrap_pending_ = narrow() && column_ > 0 && column_ % terminal_columns_ == 0;
}

void terminal_renderer::next_row(int, int to_row, bool) {
    sink_->write(escape_sequences::next_row);
    row_ = to_row;
    column_ = 0;
    wrap_pending_ = false;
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
    row_ = to_row;
    column_ = to_column;
    wrap_pending_ = false;
}

void terminal_renderer::homed(int, int) {
    sink_->write(escape_sequences::home);
    row_ = 0;
    column_ = 0;
    wrap_pending_ = false;
}

void terminal_renderer::cleared() { sink_->write(escape_sequences::home_and_clear); }

void terminal_renderer::row_restarted() {
    sink_->write(escape_sequences::restart_row);
    column_ = 0;
    wrap_pending_ = false;
}

void terminal_renderer::bell() { sink_->write(escape_sequences::bell); }

void terminal_renderer::cursor_shown(bool shown) {
    sink_->write(shown ? escape_sequences::cursor_shown : escape_sequences::cursor_hidden);
}

void terminal_renderer::flush() { sink_->flush(); }

} // namespace octaloop
